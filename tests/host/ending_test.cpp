// Every way the program can end, for every module: a signal (with the preview or the lock-up
// drawing), and the X server going away. Each run has a virtual X server and settings of its own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/registry.hpp"
#include "tests/support/xvfb_server.hpp"

namespace {

constexpr auto generous = std::chrono::seconds(30);

template <typename Condition>
bool waitFor(Condition condition)
{
    auto deadline = std::chrono::steady_clock::now() + generous;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scheduling policy of a thread, from field 41 of its stat line.
int threadPolicy(const std::string& statPath)
{
    std::string stat = readFile(statPath);
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int number = 3; fields >> field; ++number)
        if (number == 41) return std::atoi(field.c_str());
    return -1;
}

// A render thread draws: it runs at idle time, the only thread of the process that does.
bool hasRenderThread(pid_t pid)
{
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.' && threadPolicy(tasks + "/" + entry->d_name + "/stat") == SCHED_IDLE) found = true;
    closedir(dir);
    return found;
}

struct Ended {
    bool ended = false;
    bool bySignal = false;
    int code = -1;  // the signal or the exit status
};

class Ending : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(server.displayName().empty());
        display = XOpenDisplay(server.displayName().c_str());
        ASSERT_NE(display, nullptr);
        char pattern[] = "/tmp/nimgl-ending-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        if (program > 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        if (display) XCloseDisplay(display);
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // nimgl with the arguments on the display, the module stored as the user's choice; stderr
    // goes to a file.
    void start(std::vector<std::string> arguments, const std::string& module, const std::string& displayName)
    {
        std::string folder = dir + "/nimgl";
        mkdir(folder.c_str(), 0700);
        std::ofstream(folder + "/user.ini") << "[NimGL]\nModule=\"" << module << "\"\n";
        program = fork();
        if (program == 0) {
            setenv("DISPLAY", displayName.c_str(), 1);
            setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
            unsetenv("USER_INI");
            unsetenv("XSCREENSAVER_WINDOW");
            std::freopen((dir + "/stderr").c_str(), "w", stderr);
            std::string path = std::string(NIMGL_BINARY_DIR) + "/bin/nimgl";
            std::vector<char*> argv{path.data()};
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
    }
    void start(const std::vector<std::string>& arguments, const std::string& module)
    {
        start(arguments, module, server.displayName());
    }
    // Until the module draws: its render thread runs, or (the slide show) a window shows.
    bool drawing(bool rendered)
    {
        return waitFor([&] { return rendered ? hasRenderThread(program) : viewableTopLevels() > 0; });
    }
    unsigned viewableTopLevels()
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0, viewable = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                ++viewable;
        }
        if (children) XFree(children);
        return viewable;
    }
    Ended end()
    {
        Ended result;
        int status = 0;
        result.ended = waitFor([&] { return waitpid(program, &status, WNOHANG) == program; });
        if (!result.ended) return result;
        program = -1;
        result.bySignal = WIFSIGNALED(status);
        result.code = result.bySignal ? WTERMSIG(status) : WEXITSTATUS(status);
        return result;
    }
    std::string errors() { return readFile(dir + "/stderr"); }
    // A plain window, as a screen-saver daemon makes one; its id as the daemons write it.
    static std::string plainWindow(Display* on)
    {
        Window window = XCreateSimpleWindow(on, DefaultRootWindow(on), 0, 0, 640, 480, 0, 0, 0);
        XMapWindow(on, window);
        XSync(on, False);
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", window);
        return id;
    }

    XvfbServer server{"640x480x24"};
    Display* display = nullptr;
    std::string dir;
    pid_t program = -1;
};

void expectNoSanitizerReport(const std::string& errors)
{
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
}

struct ModuleCase {
    std::string name;
    bool rendered;  // a model: it has a render thread
};

void PrintTo(const ModuleCase& module, std::ostream* out) { *out << module.name; }

std::vector<ModuleCase> registeredModules()
{
    std::vector<ModuleCase> modules;
    ScreenSaverModules& registry = screenSaverModules();
    for (std::int32_t i = 0; i < registry.count(); ++i)
        modules.push_back({registry.item(i)->name(), std::string(registry.item(i)->name()) != "Slide Show"});
    return modules;
}

std::string caseName(const ::testing::TestParamInfo<ModuleCase>& info)
{
    std::string name;
    for (char c : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

class EndingModule : public Ending, public ::testing::WithParamInterface<ModuleCase> {
protected:
    // While the module draws, SIGTERM: the process ends by it, with nothing reported.
    void expectEndsBySigterm(const std::vector<std::string>& arguments, const ModuleCase& module)
    {
        start(arguments, module.name);
        ASSERT_TRUE(drawing(module.rendered));
        kill(program, SIGTERM);
        Ended ended = end();
        ASSERT_TRUE(ended.ended);
        EXPECT_TRUE(ended.bySignal) << "exit status " << ended.code << "\n" << errors();
        EXPECT_EQ(ended.code, SIGTERM);
        expectNoSanitizerReport(errors());
    }
};

}  // namespace

TEST_P(EndingModule, ThePreviewEndsBySigterm)
{
    expectEndsBySigterm({"config"}, GetParam());
}

TEST_P(EndingModule, TheLockupEndsBySigterm)
{
    expectEndsBySigterm({"lockup", "--module", GetParam().name}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Registered, EndingModule, ::testing::ValuesIn(registeredModules()), caseName);

// A session's end: the configuration window keeps its position, whichever signal ends it.
TEST_F(Ending, EachQuitSignalStoresThePositionAndEndsByItself)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::remove((dir + "/nimgl/user.ini").c_str());
        start({"config"}, "DNA");
        ASSERT_TRUE(drawing(true));
        kill(program, signal);
        Ended ended = end();
        ASSERT_TRUE(ended.ended);
        EXPECT_TRUE(ended.bySignal);
        EXPECT_EQ(ended.code, signal);
        EXPECT_NE(readFile(dir + "/nimgl/user.ini").find("WinPos="), std::string::npos);
    }
}

// The X server goes (a logout, a display manager's restart): every mode ends, with one line and
// a status that is not 0, instead of waiting for ever on the dead connection.
TEST_F(Ending, EveryModeEndsWhenTheXServerGoes)
{
    struct Mode {
        const char* what;
        bool foreign;
        std::vector<std::string> arguments;
    };
    const Mode modes[] = {{"config", false, {"config"}},
                          {"lockup", false, {"lockup", "--module", "Warp"}},
                          {"lockup --window-id", true, {"lockup", "--module", "Warp", "--window-id"}}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        XvfbServer own("640x480x24");
        ASSERT_FALSE(own.displayName().empty());
        Display* ownDisplay = XOpenDisplay(own.displayName().c_str());
        ASSERT_NE(ownDisplay, nullptr);
        std::vector<std::string> arguments = mode.arguments;
        if (mode.foreign) arguments.push_back(plainWindow(ownDisplay));
        start(arguments, "Warp", own.displayName());
        ASSERT_TRUE(waitFor([&] { return hasRenderThread(program); }));
        XCloseDisplay(ownDisplay);
        own.kill();
        Ended ended = end();
        ASSERT_TRUE(ended.ended) << "still running without its X server";
        EXPECT_FALSE(ended.bySignal) << "signal " << ended.code;
        EXPECT_NE(ended.code, 0);
        EXPECT_NE(errors().find("nimgl: the connection to the X display"), std::string::npos) << errors();
        expectNoSanitizerReport(errors());
    }
}

// Inside a daemon's window the saver has no activation of its own: a window of another program
// taking the focus (a notification, the daemon's unlock dialog) leaves the scene drawing.
TEST_F(Ending, TheLockupInADaemonsWindowKeepsDrawingWhenAnotherWindowTakesTheFocus)
{
    Window daemon = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
    XSelectInput(display, daemon, ButtonPressMask);
    XMapWindow(display, daemon);
    XSync(display, False);
    start({"lockup", "--module", "Warp", "--window-id", std::to_string(daemon)}, "");
    ASSERT_TRUE(drawing(true));

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    Window dialog = XCreateWindow(display, DefaultRootWindow(display), 100, 100, 200, 100, 0, CopyFromParent,
                                  InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(display, dialog);
    XSync(display, False);
    XSetInputFocus(display, dialog, RevertToParent, CurrentTime);
    // A click on the saver comes back to the daemon's window once the saver has seen the focus go
    // (its events arrive in order), so the answer below is the one after the focus change.
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 500, 400);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    bool passedBack = waitFor([&] {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.xany.window == daemon && event.xany.send_event && event.type == ButtonPress) return true;
        }
        return false;
    });
    ASSERT_TRUE(passedBack);
    EXPECT_TRUE(hasRenderThread(program)) << "the scene stopped when the focus went";
}
