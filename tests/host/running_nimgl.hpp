// Runs nimgl as a user or a daemon does, on a virtual X server of the test's own, with settings
// of its own, and watches it: its threads, its windows, how it ends, what it wrote on stderr.
#pragma once
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/scratch_folder.hpp"
#include "tests/support/xvfb_server.hpp"

namespace hosttest {

inline constexpr auto generous = std::chrono::seconds(30);

template <typename Condition>
inline bool waitFor(Condition condition)
{
    auto deadline = std::chrono::steady_clock::now() + generous;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

using ::readFile;

// The scheduling policy of a thread, from field 41 of its stat line.
inline int threadPolicy(const std::string& statPath)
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
inline bool hasRenderThread(pid_t pid)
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

class NimglRun : public ::testing::Test {
protected:
    // On a virtual X server with a screen as Xvfb takes it ("2048x768x24").
    explicit NimglRun(const std::string& screen = "640x480x24") : server(screen) {}
    void SetUp() override
    {
        ASSERT_FALSE(server.displayName().empty());
        display = XOpenDisplay(server.displayName().c_str());
        ASSERT_NE(display, nullptr);
        // The program's windows come and go while the test looks at them: a request about one that
        // has just gone fails, and must not end the test program (Xlib's default handler exits).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        dir = scratch.path();
    }
    void TearDown() override
    {
        if (program > 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        if (display) XCloseDisplay(display);
    }

    // nimgl with the arguments on the display, the module stored as the user's choice (none: the
    // user profile stays as it is); stderr goes to a file.
    void start(std::vector<std::string> arguments, const std::optional<std::string>& module,
               const std::string& displayName)
    {
        std::string folder = dir + "/nimgl";
        mkdir(folder.c_str(), 0700);
        if (module) std::ofstream(folder + "/user.ini") << "[NimGL]\nModule=\"" << *module << "\"\n";
        program = fork();
        if (program == 0) {
            setenv("DISPLAY", displayName.c_str(), 1);
            setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
            unsetenv("USER_INI");
            unsetenv("XSCREENSAVER_WINDOW");
            unsetenv("HELP");
            unsetenv("LP_NUM_THREADS");
            for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
            std::freopen((dir + "/stderr").c_str(), "w", stderr);
            if (user && (setgid(user) != 0 || setuid(user) != 0)) _exit(126);
            if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
            std::string path = executable;
            std::vector<char*> argv{path.data()};
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
    }
    void start(const std::vector<std::string>& arguments, const std::optional<std::string>& module)
    {
        start(arguments, module, server.displayName());
    }
    // Until the module draws: its render thread runs, or (the slide show) a window shows.
    bool drawing(bool rendered)
    {
        return waitFor([&] { return rendered ? hasRenderThread(program) : viewableTopLevels() > 0; });
    }
    unsigned viewableTopLevels() { return viewableChildren(DefaultRootWindow(display)); }
    unsigned viewableChildren(Window window)
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0, viewable = 0;
        XQueryTree(display, window, &root, &parent, &children, &count);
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
    // The exit status of a program that ends by itself; -1 when it did not end or ended by a signal.
    int exitStatus()
    {
        Ended ended = end();
        return ended.ended && !ended.bySignal ? ended.code : -1;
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

    // Set in the program's environment after the defaults above.
    std::vector<std::pair<std::string, std::string>> environment;
    // When not 0, the program runs as this user and group id (a test run as root cannot take
    // rights away from itself otherwise).
    uid_t user = 0;
    std::string executable = std::string(NIMGL_BINARY_DIR) + "/bin/nimgl";
    std::string workingDirectory;  // empty: the test's own
    XvfbServer server;
    Display* display = nullptr;
    ScratchFolder scratch{"nimgl-run"};
    std::string dir;
    pid_t program = -1;
};

inline void expectNoSanitizerReport(const std::string& errors)
{
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
}

}  // namespace hosttest
