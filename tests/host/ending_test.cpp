// Every way the program can end, for every module: a signal (with the preview or the lock-up
// drawing), and the X server going away. Each run has a virtual X server and settings of its own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "module/registry.hpp"
#include "tests/host/running_nimgl.hpp"

namespace {

using namespace hosttest;

using Ending = NimglRun;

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

TEST_P(EndingModule, ThePreviewEndsBySigterm) { expectEndsBySigterm({"config"}, GetParam()); }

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
