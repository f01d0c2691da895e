// The class library's window: an object for one window handle, dispatching the window's
// messages to the handlers attached to it.
//
// Traps:
// - An object made with IWindow() has no window until a derived class calls create(); one made
//   with IWindow(HWND) wraps a window that exists (also another client's) and never destroys it.
// - An auto-delete object is deleted when its window is destroyed, by anyone and for any reason
//   (with its parent, or by X when a foreign ancestor goes). When that happens inside one of the
//   window's own handlers, the deletion waits until the outermost dispatch to it has returned.
// - A pointer kept to an auto-delete object may dangle: test it with isLive() before use.
// - Never delete an object with a plain delete while a dispatch to it may be under way (a click
//   that its window passed on ended what owns it): deleteObject waits for that dispatch.
// - An exception of the IException family that leaves a handler goes to the process's window
//   exception function; when that answers true the event counts as handled and dispatch goes on,
//   otherwise (or without one) the exception leaves the dispatch (out of WinDispatchMsg).
#pragma once
#include <vector>

#include "platform/base/iexception.hpp"
#include "platform/window/ievent.hpp"
#include "platform/window/igeometry.hpp"
#include "platform/window/pmwin.hpp"

class IHandler;

class IExceptionFn {
public:
    virtual ~IExceptionFn() = default;
    // True: the exception is handled and the window goes on.
    virtual bool handleException(IException& exception, IEvent& event) = 0;
};

class IWindow {
public:
    IWindow();
    explicit IWindow(HWND handle);
    virtual ~IWindow();  // destroys the window if this object created it
    IWindow(const IWindow&) = delete;
    IWindow& operator=(const IWindow&) = delete;

    // The object registered for a handle, or null.
    static IWindow* windowWithHandle(HWND handle);
    // Whether the pointer is an IWindow object that still exists.
    static bool isLive(const IWindow* window);
    // Deletes a live object, with its window if it made it. Inside a dispatch to the object the
    // deletion waits until the outermost dispatch has returned, as for an auto-delete object
    // whose window goes; an object whose deletion already waits is left to it.
    static void deleteObject(IWindow* window);
    static IWindow* desktopWindow();
    static IWindow* objectWindow();

    // The process's window exception functions form a stack; the newest is the one in force.
    // setExceptionFunction puts fn on top (moving it there if it is in the stack already; null
    // empties the stack) and returns the one that was in force. removeExceptionFunction takes fn
    // out wherever it is, so owners may give theirs back in any order.
    static IExceptionFn* setExceptionFunction(IExceptionFn* fn);
    static IExceptionFn* exceptionFunction();
    static void removeExceptionFunction(IExceptionFn* fn);

    HWND handle() const { return handle_; }
    bool isValid() const { return handle_ != 0; }
    unsigned long id() const;
    HWND parentHandle() const;
    HWND ownerHandle() const;
    // The objects for the parent and owner windows; null when they have none.
    IWindow* parent() const;
    IWindow* owner() const;
    IWindow& setParent(const IWindow* parent);
    IWindow& setOwner(const IWindow* owner);

    IWindow& setAutoDeleteObject(bool autoDelete = true)
    {
        autoDelete_ = autoDelete;
        return *this;
    }
    bool isAutoDeleteObject() const { return autoDelete_; }

    IWindow& show(bool visible = true);
    IWindow& hide() { return show(false); }
    bool isVisible() const;
    bool isShowing() const;

    // Positions are relative to the parent's lower left.
    IWindow& moveTo(const IPoint& position);
    IWindow& sizeTo(const ISize& size);
    IWindow& moveSizeTo(const IRectangle& rect);
    IPoint position() const;
    ISize size() const;
    IRectangle rect() const;

    IWindow& setFocus();
    bool hasFocus() const;
    IWindow& postEvent(ULONG eventId, MPARAM parameter1 = nullptr, MPARAM parameter2 = nullptr);
    MRESULT sendEvent(ULONG eventId, MPARAM parameter1 = nullptr, MPARAM parameter2 = nullptr) const;

protected:
    // Creates the window and starts handling its events; WS_VISIBLE shows it once the handlers
    // can see it. Returns 0 (and the object stays without a window) when it cannot be made.
    HWND create(ULONG id, const char* text, ULONG style, const char* windowClass, HWND parent, HWND owner,
                const IRectangle& rect, const PlatformVisual* visual = nullptr);
    // Routes the messages of an existing window through this object's handlers.
    IWindow& startHandlingEventsFor(HWND handle);
    // The processing that handlers did not take: the window's procedure before this object.
    virtual MRESULT defaultProcedure(IEvent& event);

private:
    friend class IHandler;
    static MRESULT windowProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    static void windowGone(HWND hwnd, void* object);
    bool dispatchToHandlers(IEvent& event);
    void detachAll();

    HWND handle_ = 0;
    PFNWP previousProcedure_ = nullptr;
    bool ownsWindow_ = false;
    bool autoDelete_ = false;
    bool registered_ = false;
    int dispatchDepth_ = 0;
    bool deletePending_ = false;
    std::vector<IHandler*> handlers_;  // oldest first
};

// Marks a new window object for deletion with its window and gives it back: made, marked and
// placed in one expression.
template <typename T>
T* autoDelete(T* window)
{
    window->setAutoDeleteObject(true);
    return window;
}
