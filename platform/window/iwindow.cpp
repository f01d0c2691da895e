/*
 * Binds IWindow objects to native windows and carries messages from one to the other. A
 * process-wide registry maps each handle to its object; windowProcedure, installed by subclassing,
 * looks the object up, offers the event to its handlers and otherwise calls the procedure that was
 * there before. An object may be asked to go while its own dispatch is still on the stack, so
 * deletion then waits for the outermost dispatch to return. Most of the remaining operations pass
 * handle_ on to the window calls.
 */
#include "platform/window/iwindow.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/window/ihandler.hpp"

namespace {

// Objects are made and deleted on their windows' threads, and several threads may have windows.
struct Registry {
    // Guards the three members below. It is not recursive, so it must be released before any call
    // that can send a message or delete an object, since both take it again.
    std::mutex lock;
    std::unordered_map<HWND, IWindow*> byHandle;
    // Lets isLive judge a pointer by comparison alone, without touching what it points to.
    std::unordered_set<const IWindow*> live;
    std::vector<IExceptionFn*> exceptionFunctions;  // newest last
};

Registry& registry()
{
    static Registry* instance = new Registry;  // outlives every static window object
    return *instance;
}

}  // namespace

IWindow::IWindow()
{
    std::lock_guard guard(registry().lock);
    registry().live.insert(this);
}

// Delegates first, so the object is in the live set before any event can reach it.
IWindow::IWindow(HWND handle) : IWindow()
{
    if (handle) startHandlingEventsFor(handle);
}

IWindow::~IWindow()
{
    // Goes first so that no handler keeps a pointer to this object.
    detachAll();
    {
        std::lock_guard guard(registry().lock);
        registry().live.erase(this);
        // Only the object that registered the handle may remove it; a second object for the same
        // handle must leave the first one's entry alone.
        if (registered_) registry().byHandle.erase(handle_);
    }
    // Zero when the object never had a window, or when windowGone has already cleared it.
    if (!handle_) return;
    if (registered_) {
        // The hook must go before the window is destroyed below, or windowGone would run on an
        // object that is already being deleted.
        platformSetWindowGoneHook(handle_, nullptr, nullptr);
        if (previousProcedure_) WinSubclassWindow(handle_, previousProcedure_);
    }
    // Set by create(); a window that was merely wrapped outlives its object.
    if (ownsWindow_) WinDestroyWindow(handle_);
}

IWindow* IWindow::windowWithHandle(HWND handle)
{
    // startHandlingEventsFor converts the handle the same way before storing it, so both sides use
    // the same key.
    handle = platformXWindow(handle);
    std::lock_guard guard(registry().lock);
    auto it = registry().byHandle.find(handle);
    return it == registry().byHandle.end() ? nullptr : it->second;
}

bool IWindow::isLive(const IWindow* window)
{
    std::lock_guard guard(registry().lock);
    return window && registry().live.count(window);
}

void IWindow::deleteObject(IWindow* window)
{
    // isLive comes first, so a null or already deleted pointer is never dereferenced. A second
    // request while one is pending does nothing.
    if (!isLive(window) || window->deletePending_) return;
    if (window->dispatchDepth_ > 0)
        window->deletePending_ = true;
    else
        delete window;
}

IWindow* IWindow::desktopWindow()
{
    static IWindow* desktop = new IWindow(WinQueryDesktopWindow(0, 0));
    return desktop;
}

IWindow* IWindow::objectWindow()
{
    static IWindow* object = new IWindow(WinQueryObjectWindow(HWND_DESKTOP));
    return object;
}

IExceptionFn* IWindow::setExceptionFunction(IExceptionFn* fn)
{
    std::lock_guard guard(registry().lock);
    auto& stack = registry().exceptionFunctions;
    IExceptionFn* previous = stack.empty() ? nullptr : stack.back();
    // Null drops the whole stack, not just the newest function.
    if (!fn) {
        stack.clear();
        return previous;
    }
    // A function set again moves to the top instead of appearing twice. With A, B on the stack,
    // setting A returns B and leaves B, A; removing A then puts B back in force.
    std::erase(stack, fn);
    stack.push_back(fn);
    return previous;
}

IExceptionFn* IWindow::exceptionFunction()
{
    std::lock_guard guard(registry().lock);
    auto& stack = registry().exceptionFunctions;
    return stack.empty() ? nullptr : stack.back();
}

void IWindow::removeExceptionFunction(IExceptionFn* fn)
{
    std::lock_guard guard(registry().lock);
    std::erase(registry().exceptionFunctions, fn);
}

HWND IWindow::create(ULONG id, const char* text, ULONG style, const char* windowClass, HWND parent, HWND owner,
                     const IRectangle& rect, const PlatformVisual* visual)
{
    // The window is created hidden and shown only at the end, so this object is already subclassed
    // when the messages of showing arrive.
    ULONG hidden = style & ~WS_VISIBLE;
    HWND hwnd = visual ? platformCreateWindow(parent, windowClass, hidden, rect.minX(), rect.minY(), rect.width(),
                                              rect.height(), owner, id, *visual)
                       : WinCreateWindow(parent, windowClass, text, hidden, rect.minX(), rect.minY(), rect.width(),
                                         rect.height(), owner, HWND_TOP, id, nullptr, nullptr);
    if (!hwnd) return 0;
    // platformCreateWindow takes no text, so it is set separately here.
    if (visual && text) WinSetWindowText(hwnd, text);
    ownsWindow_ = true;
    startHandlingEventsFor(hwnd);
    if (style & WS_VISIBLE) show();
    return hwnd;
}

IWindow& IWindow::startHandlingEventsFor(HWND handle)
{
    handle = platformXWindow(handle);
    // Stored even if another object already has the handle, so position, size and the other calls
    // work on this object too.
    handle_ = handle;
    {
        std::lock_guard guard(registry().lock);
        // A second object for a handle only holds it; the first keeps the events.
        if (!registry().byHandle.emplace(handle, this).second) return *this;
        registered_ = true;
    }
    // Follows the registration, because windowProcedure finds its object through the registry and
    // a message may come as soon as the procedure is in place.
    previousProcedure_ = WinSubclassWindow(handle, windowProcedure);
    platformSetWindowGoneHook(handle, windowGone, this);
    return *this;
}

MRESULT IWindow::defaultProcedure(IEvent& event)
{
    PFNWP procedure = previousProcedure_ ? previousProcedure_ : WinDefWindowProc;
    return procedure(event.handle(), event.eventId(), event.parameter1(), event.parameter2());
}

MRESULT IWindow::windowProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    IWindow* window = windowWithHandle(hwnd);
    // A message may still come for a handle that has no object in the registry; it gets the
    // default processing.
    if (!window) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    IEvent event(window, hwnd, msg, mp1, mp2);
    // Keeps the object until the outermost dispatch to it has returned.
    struct Depth {
        IWindow* window;
        explicit Depth(IWindow* w) : window(w) { ++window->dispatchDepth_; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        ~Depth()
        {
            // Runs when an exception leaves the dispatch, too. If a handler sends its window
            // another event, the depth is 2; a deleteObject in there only marks the object, the
            // inner return lowers the depth to 1, and the outer one reaches 0 and deletes. The
            // return value has been computed by then.
            if (--window->dispatchDepth_ == 0 && window->deletePending_) delete window;
        }
    } depth(window);
    if (window->dispatchToHandlers(event)) return event.result();
    return window->defaultProcedure(event);
}

bool IWindow::dispatchToHandlers(IEvent& event)
{
    // Handlers may come and go while one of them runs: walk a copy, skip the ones gone.
    std::vector<IHandler*> handlers = handlers_;
    // New handlers are appended, so walking backwards asks the newest first. One attached during
    // the walk is not in the copy and first sees the next event.
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        IHandler* handler = *it;
        // The membership test must come before isEnabled: a handler that is gone may be deleted,
        // and its pointer may then only be compared.
        if (std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end() || !handler->isEnabled())
            continue;
        try {
            if (handler->dispatchHandlerEvent(event)) return true;
        } catch (IException& exception) {
            IExceptionFn* fn = exceptionFunction();
            // An exception that the function accepts ends the event as if the handler had answered
            // true. Otherwise it travels on to whoever dispatched the message.
            if (fn && fn->handleException(exception, event)) return true;
            throw;
        }
    }
    return false;
}

void IWindow::windowGone(HWND, void* object)
{
    auto* window = static_cast<IWindow*>(object);
    {
        std::lock_guard guard(registry().lock);
        // Needs the old handle_, so it comes before the clearing below.
        registry().byHandle.erase(window->handle_);
    }
    window->registered_ = false;
    // With the handle cleared, the destructor skips the native teardown of a window that no longer
    // exists.
    window->handle_ = 0;
    if (!window->autoDelete_) return;
    // The window may vanish inside one of its own handlers; the object then stays until Depth
    // deletes it.
    if (window->dispatchDepth_ > 0)
        window->deletePending_ = true;
    else
        delete window;
}

void IWindow::detachAll()
{
    // Erases from the handlers' lists directly, since stopHandlingEventsFor would change handlers_
    // during this loop. The handlers themselves are not deleted.
    for (IHandler* handler : handlers_) std::erase(handler->windows_, this);
    handlers_.clear();
}

unsigned long IWindow::id() const { return WinQueryWindowUShort(handle_, QWS_ID); }
HWND IWindow::parentHandle() const { return WinQueryWindow(handle_, QW_PARENT); }
HWND IWindow::ownerHandle() const { return WinQueryWindow(handle_, QW_OWNER); }

IWindow* IWindow::parent() const
{
    HWND hwnd = parentHandle();
    // The desktop and object windows are compared by handle because their objects are made on
    // first use and may not be in the registry yet. Any other parent without an object gives null.
    if (hwnd && hwnd == WinQueryDesktopWindow(0, 0)) return desktopWindow();
    if (hwnd && hwnd == WinQueryObjectWindow(HWND_DESKTOP)) return objectWindow();
    return windowWithHandle(hwnd);
}

IWindow* IWindow::owner() const { return windowWithHandle(ownerHandle()); }

IWindow& IWindow::setParent(const IWindow* parent)
{
    // A null parent means the desktop, whereas a null owner in setOwner means no owner at all.
    WinSetParent(handle_, parent ? parent->handle() : HWND_DESKTOP, TRUE);
    return *this;
}

IWindow& IWindow::setOwner(const IWindow* owner)
{
    WinSetOwner(handle_, owner ? owner->handle() : 0);
    return *this;
}

IWindow& IWindow::show(bool visible)
{
    WinShowWindow(handle_, visible);
    return *this;
}

bool IWindow::isVisible() const { return WinIsWindowVisible(handle_); }
bool IWindow::isShowing() const { return WinIsWindowShowing(handle_); }

IWindow& IWindow::moveTo(const IPoint& position)
{
    // Only SWP_MOVE is set, so the zero size and the zero window to insert behind are ignored.
    WinSetWindowPos(handle_, 0, position.x(), position.y(), 0, 0, SWP_MOVE);
    return *this;
}

IWindow& IWindow::sizeTo(const ISize& size)
{
    WinSetWindowPos(handle_, 0, 0, 0, size.width(), size.height(), SWP_SIZE);
    return *this;
}

IWindow& IWindow::moveSizeTo(const IRectangle& rect)
{
    WinSetWindowPos(handle_, 0, rect.minX(), rect.minY(), rect.width(), rect.height(), SWP_MOVE | SWP_SIZE);
    return *this;
}

IPoint IWindow::position() const
{
    SWP swp{};
    WinQueryWindowPos(handle_, &swp);
    return IPoint(swp.x, swp.y);
}

ISize IWindow::size() const
{
    SWP swp{};
    WinQueryWindowPos(handle_, &swp);
    return ISize(swp.cx, swp.cy);
}

// Position (10, 20) with size 100 by 50 gives the corners (10, 20) and (110, 70).
IRectangle IWindow::rect() const { return IRectangle(position(), size()); }

IWindow& IWindow::setFocus()
{
    WinSetFocus(HWND_DESKTOP, handle_);
    return *this;
}

// Without the handle_ test, an object without a window would seem focused whenever no window has
// the focus.
bool IWindow::hasFocus() const { return handle_ && WinQueryFocus(HWND_DESKTOP) == handle_; }

IWindow& IWindow::postEvent(ULONG eventId, MPARAM parameter1, MPARAM parameter2)
{
    // Queues the event and returns without its result; sendEvent waits for the window's procedure
    // and returns what it answers.
    WinPostMsg(handle_, eventId, parameter1, parameter2);
    return *this;
}

MRESULT IWindow::sendEvent(ULONG eventId, MPARAM parameter1, MPARAM parameter2) const
{
    return WinSendMsg(handle_, eventId, parameter1, parameter2);
}
