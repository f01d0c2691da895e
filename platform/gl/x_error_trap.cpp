#include "platform/gl/x_error_trap.hpp"

#include <atomic>
#include <mutex>

namespace {

std::mutex trapMutex;
// The handler may run on whichever thread reads the error from the connection, so the trap's
// state is read there without the mutex.
std::atomic<Display*> trappedDisplay{nullptr};
std::atomic<unsigned long> firstSerial{0};
std::atomic<bool> trapFailed{false};
std::atomic<XErrorHandler> previousHandler{nullptr};

int trapHandler(Display* display, XErrorEvent* error)
{
    if (display == trappedDisplay.load() && error->serial >= firstSerial.load()) {
        trapFailed = true;
        return 0;
    }
    XErrorHandler previous = previousHandler.load();
    return previous ? previous(display, error) : 0;
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display)
{
    // The display first: a thread that holds it (nested locks are allowed) may take a trap.
    XLockDisplay(display_);
    trapMutex.lock();
    XSync(display_, False);  // earlier errors belong to their senders
    trapFailed = false;
    firstSerial = NextRequest(display_);
    trappedDisplay = display_;
    previousHandler = XSetErrorHandler(trapHandler);
}

XErrorTrap::~XErrorTrap()
{
    XSync(display_, False);
    XSetErrorHandler(previousHandler.load());
    trappedDisplay = nullptr;
    trapMutex.unlock();
    XUnlockDisplay(display_);
}

bool XErrorTrap::failed()
{
    XSync(display_, False);
    return trapFailed.load();
}

bool queryWindowAttributes(Display* display, Window window, XWindowAttributes* attributes)
{
    XErrorTrap trap(display);
    return window && XGetWindowAttributes(display, window, attributes) && !trap.failed();
}
