// nimgl: the host program. It loads libnimgl.so from its own directory and calls the library's
// numbered entry points, after making the settings folder its working directory.
//
//   config    the configuration window as an application (entry point 1000)
//   dialog    the configuration window as a modal dialog (entry point 1002)
//   lockup    the chosen module full screen in a window of the host's own, until the first key
//             or click that the saver passes back (entry point 1006); with --window-id XID or
//             $XSCREENSAVER_WINDOW inside that window of another program, until SIGTERM or until
//             the window goes
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/base/iexception.hpp"
#include "platform/base/log.hpp"
#include "platform/module/module.hpp"
#include "platform/module/nimgl_exports.hpp"
#include "platform/profile/profilefile.hpp"
#include "platform/window/pmwin.hpp"

namespace {

const char usage[] = "usage: nimgl [config | dialog | lockup [--window-id XID] [--module NAME]] [--profile FILE]\n";

struct Options {
    std::string command = "config";
    std::optional<std::string> module;
    std::optional<HWND> windowId;
};

int usageError(const std::string& why)
{
    platformLog("%s", why.c_str());
    std::fputs(usage, stderr);
    return 2;
}

// An X window id: "0x3a00007" as the daemons write it, or decimal. X ids have 32 bits; a longer
// number is refused rather than cut to another window's id.
std::optional<HWND> parseWindowId(const char* text)
{
    if (!text || !*text || *text == '-') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || *end != '\0' || value == 0 || value > 0xffffffffULL) return std::nullopt;
    return HWND(value);
}

// The configuration window's GL work is its 240 x 156 preview (and the full-screen test). Mesa's
// software rasterizer, llvmpipe, starts a thread per core and wakes every one for each frame; on a
// machine of many cores that costs more than the preview's dozen tiles take: about half of the
// preview's CPU. So the configuration window asks it for two, which hold the full-screen test at
// 60 frames a second at 1024 x 768, unless the user has chosen a count (LP_NUM_THREADS) or the
// process may run on two cores or fewer; other drivers ignore the variable. A lock-up keeps Mesa's
// own count. Before any thread starts, as setenv wants.
constexpr int configurationRasterizerThreads = 2;

void limitSoftwareRasterizerThreads(const Options& options)
{
    if (options.command == "lockup" || std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0 || CPU_COUNT(&cores) <= configurationRasterizerThreads) return;
    setenv("LP_NUM_THREADS", std::to_string(configurationRasterizerThreads).c_str(), 1);
}

// ${XDG_CONFIG_HOME:-~/.config}/nimgl (the home folder from the password database when HOME is
// unset), made private with its parents when missing, becomes the working directory. Why it
// cannot be when it cannot.
std::optional<std::string> enterSettingsFolder()
{
    try {
        const std::string folder = nimgl::profile::makeSettingsFolder();
        if (chdir(folder.c_str()) == 0) return std::nullopt;
        return "cannot use the settings folder \"" + folder + "\": " + std::strerror(errno);
    } catch (const IException& e) {
        return std::string(e.what());
    }
}

// Without its settings folder a lock-up still runs, on the defaults: no settings are read, and
// none is made in whatever folder the program was started in. The other commands stop.
bool goOnWithoutSettingsFolder(const Options& options, const std::string& why)
{
    if (options.command != "lockup") {
        platformLog("%s", why.c_str());
        return false;
    }
    platformLog("%s; the lock-up runs on the default settings", why.c_str());
    nimgl::profile::refuseRelativeProfileNames("there is no settings folder");
    return true;
}

// SIGTERM, SIGINT and SIGHUP end the program as a session's end does: a thread waits for them
// (a signal handler may not touch the window system), sends the frames WM_SAVEAPPLICATION so that
// they store what they keep (the configuration window its position), then posts WM_QUIT to the
// main thread's queue. The signal is kept, so that main ends by it after the clean shutdown.
std::atomic<int> quitSignal{0};

void quitOnSignals(HMQ queue)
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, s);
    std::thread([signals, queue] {
        int received = 0;
        if (sigwait(&signals, &received) != 0) return;
        quitSignal = received;
        WinBroadcastMsg(HWND_DESKTOP, WM_SAVEAPPLICATION, nullptr, nullptr, BMSG_SEND | BMSG_FRAMEONLY);
        WinPostQueueMsg(queue, WM_QUIT, nullptr, nullptr);
    }).detach();
}

// Ends the process by the signal that asked it to end, as the Unix convention wants (a daemon
// that sent SIGTERM then sees "killed by SIGTERM", not "exited with status 0").
void endBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
}

void blockQuitSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

// The host's own lock-up window: it ends the lock-up on the first key press or click that the
// saver passes back, and ignores mouse moves.
MRESULT hostWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    bool keyPress = msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP);
    bool click = msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN || msg == WM_BUTTON3DOWN;
    if (keyPress || click) {
        WinDestroyWindow(hwnd);
        return MRFROMLONG(TRUE);
    }
    if (msg == WM_DESTROY) WinPostMsg(0, WM_QUIT, nullptr, nullptr);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A full-screen window above everything, which the window manager leaves alone, with the
// keyboard and the pointer grabbed so that every key and click reaches the saver inside it.
HWND createHostWindow(HAB hab)
{
    if (!WinRegisterClass(hab, "NimglLockup", hostWindowProc, 0, 0)) return 0;
    LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    HWND window =
        WinCreateWindow(HWND_DESKTOP, "NimglLockup", "Nimbra GL", 0, 0, 0, cx, cy, 0, HWND_TOP, 1, nullptr, nullptr);
    // Without the grabs (another client holds them) the saver still runs, with the focus it sets.
    if (window) platformShowLockWindow(window);
    return window;
}

int runLockup(IDynamicLinkLibrary& saver, const Options& options, HAB hab)
{
    std::optional<HWND> foreign = options.windowId;
    HWND window = foreign ? *foreign : createHostWindow(hab);
    // A foreign window becomes known to the window system when it is first asked about it.
    bool usable = foreign ? platformIsForeignWindow(window) : window && WinIsWindow(hab, window);
    if (!usable) {
        if (foreign)
            platformLog("window 0x%lx is not there to run the saver in", static_cast<unsigned long>(window));
        else
            platformLog("no window to run the saver in");
        return 1;
    }
    if (foreign) {
        // The other program's window may go at any time; then the lock-up is over.
        platformStartTimer(250, [window, hab] {
            if (!WinIsWindow(hab, window)) WinPostMsg(0, WM_QUIT, nullptr, nullptr);
        });
    }
    saver.entry(nimgl::exports::lockup)(window);
    QMSG message;
    while (WinGetMsg(hab, &message, 0, 0, 0)) WinDispatchMsg(hab, &message);
    // Our own window takes the saver with it; in another program's window the saver's black
    // frame stays until the connection closes.
    if (!foreign && WinIsWindow(hab, window)) WinDestroyWindow(window);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    bool commandGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--profile" || arg == "--module" || arg == "--window-id") {
            if (i + 1 >= argc) return usageError("option " + arg + " needs a value");
            const char* value = argv[++i];
            if (arg == "--profile") {
                setenv("USER_INI", value, 1);
            } else if (arg == "--module") {
                options.module = value;
            } else if (!(options.windowId = parseWindowId(value))) {
                return usageError(std::string("bad window id ") + value);
            }
            continue;
        }
        if (!arg.empty() && arg[0] == '-') return usageError("unknown option " + arg);
        if (commandGiven) return usageError("only one command may be given");
        options.command = arg;
        commandGiven = true;
    }
    if (options.command != "config" && options.command != "dialog" && options.command != "lockup")
        return usageError("unknown command " + options.command);
    if (options.windowId && options.command != "lockup") return usageError("--window-id belongs to lockup");
    if (options.module && options.command != "lockup") return usageError("--module belongs to lockup");
    // The daemons' convention; a value that is not a window id must not fall back to a lock-up
    // of the whole screen.
    if (const char* daemon = std::getenv("XSCREENSAVER_WINDOW");
        options.command == "lockup" && !options.windowId && daemon && *daemon) {
        if (!(options.windowId = parseWindowId(daemon))) {
            platformLog("XSCREENSAVER_WINDOW is not a window id: \"%s\"", daemon);
            return 2;
        }
    }

    // Relative profile paths name files where the user typed them, before the folder changes.
    if (const char* ini = std::getenv("USER_INI"); ini && *ini && *ini != '/') {
        if (char* absolute = realpath(".", nullptr)) {
            setenv("USER_INI", (std::string(absolute) + "/" + ini).c_str(), 1);
            std::free(absolute);
        }
    }
    // A profile named by --profile or USER_INI lives in a folder that exists; only the default
    // settings folder is made.
    if (const char* ini = std::getenv("USER_INI"); ini && *ini) {
        try {
            nimgl::profile::userProfilePath();
        } catch (const IException& e) {
            platformLog("%s", e.what());
            return 2;
        }
    }
    if (auto why = enterSettingsFolder(); why && !goOnWithoutSettingsFolder(options, *why)) return 1;
    // The help file ships beside the libraries in a build, in share/nimgl when installed; one in
    // the settings folder or along $HELP wins.
    const std::string libraries = platformLibraryDirectory();
    std::string help = libraries + ":" + libraries + "/" NIMGL_HELPDIR_FROM_LIBDIR;
    if (const char* own = std::getenv("HELP"); own && *own) help = std::string(own) + ":" + help;
    setenv("HELP", help.c_str(), 1);
    limitSoftwareRasterizerThreads(options);
    blockQuitSignals();  // before any thread starts, so only the waiting thread receives them
    int status = 0;
    try {
        IDynamicLinkLibrary saver("nimgl");
        if (options.module && !saver.entry(nimgl::exports::chooseModule)(options.module->c_str())) return 2;
        HAB hab = WinInitialize(0);
        quitOnSignals(WinCreateMsgQueue(hab, 0));
        if (options.command == "lockup") {
            status = runLockup(saver, options, hab);
        } else {
            saver.entry(options.command == "dialog" ? nimgl::exports::runDialog : nimgl::exports::runApplication)();
        }
        // Every render thread is joined and every GL context destroyed here, while X is there;
        // nothing of it is left to the exit handlers.
        saver.entry(nimgl::exports::shutdown)();
    } catch (const IException& e) {
        platformLog("%s", e.what());
        status = 1;
    }
    if (int signal = quitSignal.load()) endBySignal(signal);
    return status;
}
