// Every way the program can end, for every module: a signal (with the preview or the lock-up
// drawing), a key or a click on the lock-up, and the X server going away. Each run has a virtual X server and settings
// of its own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/host/running_nimgl.hpp"
#include "tests/support/saver_cases.hpp"

namespace {

using namespace hosttest;

using Ending = NimglRun;

using savercases::caseName;
using savercases::ModuleCase;
using savercases::registeredModules;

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

// A key or a click of any button, on the scene or beside it, ends the host's own lock-up with
// status 0 and nothing reported; the wheel ends nothing, and a key then does.
TEST_P(EndingModule, TheLockupEndsByAKeyOrAClickOnTheSceneOrTheMargin)
{
    const ModuleCase& module = GetParam();
    const std::string settings = dir + "/nimgl";  // the program's working directory
    ASSERT_EQ(mkdir(settings.c_str(), 0700), 0);
    for (const savercases::Place& place : savercases::places) {
        if (!place.onScene && !module.rendered) continue;
        char* testFolder = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(settings.c_str()), 0);
        savercases::placeScenes(place);
        ASSERT_EQ(chdir(testFolder), 0);
        std::free(testFolder);
        int x = 0, y = 0;
        savercases::placePoint(display, place, x, y);
        for (const savercases::Input& input : savercases::inputs) {
            SCOPED_TRACE(std::string(input.name) + " on the " + place.name);
            start({"lockup", "--module", module.name}, std::nullopt);
            ASSERT_TRUE(drawing(module.rendered)) << errors();
            // Below the host's window, the saver and its client: the module's windows.
            ASSERT_TRUE(waitFor([&] { return (savercases::windowsAt(display, x, y).size() > 3) == place.onScene; }));
            savercases::give(display, input, x, y);
            if (!input.ends) savercases::give(display, savercases::inputs[0], x, y);
            Ended ended = end();
            ASSERT_TRUE(ended.ended);
            EXPECT_FALSE(ended.bySignal) << "signal " << ended.code << "\n" << errors();
            EXPECT_EQ(ended.code, 0);
            expectNoSanitizerReport(errors());
        }
    }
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

namespace {

// The signals the process catches, from its status line: a bit for each signal (bit 0: signal 1).
unsigned long long caughtSignals(pid_t pid)
{
    std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
    std::size_t at = status.find("SigCgt:");
    return at == std::string::npos ? ~0ull : std::strtoull(status.c_str() + at + 7, nullptr, 16);
}

}  // namespace

// A picture read through GraphicsMagick: the library's signal handlers stay out of the process, so a
// daemon's SIGTERM ends the slide show as it ends every module, with nothing said.
TEST_F(Ending, ASlideShowThatLoadedAPictureEndsBySigtermSayingNothing)
{
    const std::string pictures = dir + "/pictures";
    ASSERT_EQ(mkdir(pictures.c_str(), 0700), 0);
    {
        std::ofstream picture(pictures + "/orange.ppm", std::ios::binary);
        picture << "P6\n16 16\n255\n";
        for (int i = 0; i < 16 * 16; ++i) picture << char(255) << char(128) << char(0);
    }
    environment = {{"XDG_PICTURES_DIR", pictures}};
    start({"lockup", "--module", "Slide Show"}, "");
    auto pictureShown = [&] {
        const int width = DisplayWidth(display, 0), height = DisplayHeight(display, 0);
        XImage* image =
            XGetImage(display, DefaultRootWindow(display), width / 2 - 4, height / 2 - 4, 8, 8, AllPlanes, ZPixmap);
        if (!image) return false;
        bool orange = XGetPixel(image, 4, 4) == 0xff8000;
        XDestroyImage(image);
        return orange;
    };
    ASSERT_TRUE(waitFor(pictureShown)) << errors();
    // The program blocks the signals it ends by and takes them with sigwait; none of those that end
    // a process is caught by a handler (a sanitizer's own for SIGSEGV, SIGBUS and SIGFPE may be).
    unsigned long long ending = 0;
    for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGTERM, SIGXCPU, SIGXFSZ}) ending |= 1ull << (s - 1);
    EXPECT_EQ(caughtSignals(program) & ending, 0ull) << std::hex << caughtSignals(program);
    kill(program, SIGTERM);
    Ended ended = end();
    ASSERT_TRUE(ended.ended);
    EXPECT_TRUE(ended.bySignal && ended.code == SIGTERM) << ended.code;
    EXPECT_EQ(errors(), "");
}
