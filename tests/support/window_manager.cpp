/*
 * Starts openbox as a child process unless a client already owns the screen's WM_S selection, and
 * waits until it manages windows. A positive pid_ means that this object started the process and
 * must stop it; the destructor goes by that alone. The constructor reports no failure: runs()
 * tells whether a manager holds the screen, whoever started it.
 */
#include "tests/support/window_manager.hpp"

#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/window/pmwin.hpp"
#include "tests/support/window_test_util.hpp"

#include <X11/Xlib.h>

extern char** environ;

namespace {

bool screenHeld()
{
    Display* display = platformDisplay();
    std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != 0;
}

}  // namespace

WindowManager::WindowManager()
{
    if (screenHeld()) return;
    // Its environment is ours with the window system's display; it goes with that display's
    // server at the latest.
    std::string display = std::string("DISPLAY=") + DisplayString(platformDisplay());
    std::vector<char*> environment;
    // The old DISPLAY is dropped rather than followed by a second one, since a lookup usually
    // takes the first match.
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0) environment.push_back(*entry);
    environment.push_back(display.data());
    environment.push_back(nullptr);
    // A member, so that the folder outlasts the process: the destructor's body stops openbox
    // before the members go.
    config_ = std::make_unique<ScratchFolder>("nimgl-openbox");
    std::string configFile = config_->file("rc.xml");
    std::ofstream(configFile) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                 "  <theme><animateIconify>no</animateIconify></theme>\n"
                                 "</openbox_config>\n";
    std::string program = "openbox", noSession = "--sm-disable", configOption = "--config-file";
    char* arguments[] = {program.data(), noSession.data(), configOption.data(), configFile.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Standard error copies standard output, so this must follow the opening of /dev/null.
    posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawnp(&pid_, program.c_str(), &quiet, nullptr, arguments, environment.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&quiet);
    // It holds the selection before it manages windows: it is ready once it has managed a window
    // of another connection. The loop runs meanwhile, so that our windows answer what it asks.
    auto gone = [this] {
        // WNOHANG gives 0 while the child runs. Once it is reaped its number may be reused, so
        // pid_ is cleared and the destructor signals nobody.
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;  // it could not start
        return pid_ <= 0;
    };
    // After a timeout pid_ stays set, and the destructor still ends the process.
    if (!wintest::runUntil([&] { return gone() || screenHeld(); }) || gone()) return;
    std::unique_ptr<Display, int (*)(Display*)> probe(XOpenDisplay(DisplayString(platformDisplay())), XCloseDisplay);
    if (!probe) return;
    ::Window window = XCreateSimpleWindow(probe.get(), DefaultRootWindow(probe.get()), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(probe.get(), window);
    XFlush(probe.get());
    Atom wmState = XInternAtom(probe.get(), "WM_STATE", False);
    wintest::runUntil([&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(probe.get(), window, wmState, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &data);
        if (data) XFree(data);
        // The type stays None until the property exists, so a match means that the manager has
        // taken the window.
        if (type == wmState) return true;
        XMapWindow(probe.get(), window);  // asked again: one asked while it was starting may be lost
        XFlush(probe.get());
        return gone();
    });
    XDestroyWindow(probe.get(), window);
    XSync(probe.get(), False);
}

WindowManager::~WindowManager()
{
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    // The server drops the selection when it notices the closed connection, which can be after the
    // process has ended.
    wintest::runUntil([] { return !screenHeld(); });
}

bool WindowManager::runs() { return screenHeld(); }

void writeWmState(Display* other, unsigned long window, long state)
{
    Atom wmState = XInternAtom(other, "WM_STATE", False);
    // Xlib takes format 32 data as an array of long, even where long has 64 bits.
    long value[2] = {state, 0};  // and no icon window
    XChangeProperty(other, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(value), 2);
}
