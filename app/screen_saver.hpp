// The window in which a module runs as a screen saver: a frame without frame controls that fills
// its parent, black, with the module's window inside and the pointer hidden.
//
// With seconds > 0 (the test command) or -1 (a test without limit) the first key press or click,
// the time limit or a loss of the activation ends and closes it. With 0 (lock-up) every key,
// click and mouse move is sent on to the owner, the host's window; losing the activation stops
// the module and shows the pointer, but the black window stays until the host destroys it.
#pragma once
#include <cstdint>

#include "app/quiet_exception_fn.hpp"
#include "platform/frame/iframehandler.hpp"
#include "platform/frame/iframewindow.hpp"
#include "platform/window/ihandler.hpp"
#include "platform/window/itimer.hpp"

class IStaticText;

class ScreenSaver : public IFrameWindow, public IFrameHandler, public IKeyboardHandler, public IMouseHandler {
public:
    static constexpr unsigned long frameId = 1633;
    static constexpr ULONG clientId = 222;
    static constexpr ULONG fillerId = 2;

    // Made on the heap; it deletes itself when its window is destroyed.
    ScreenSaver(IWindow* parent, IWindow* owner, long seconds);
    ScreenSaver(const ScreenSaver&) = delete;
    ScreenSaver& operator=(const ScreenSaver&) = delete;
    ~ScreenSaver() override;

    std::int32_t moduleIndex() const { return moduleIndex_; }
    IWindow* moduleWindow() const { return moduleWindow_; }

protected:
    bool deactivated(IFrameEvent& event) override;
    bool key(IKeyboardEvent& event) override;
    bool mouseClicked(IMouseClickEvent& event) override;
    bool mouseMoved(IMouseEvent& event) override;

private:
    // Stops the module, the timer and shows the pointer; closes a test saver.
    void end();
    void passToOwner(const IEvent& event);
    void showPointer();

    QuietExceptionFn exceptionFn_;
    ITimer timer_;
    long seconds_;
    IWindow* moduleWindow_ = nullptr;
    IStaticText* filler_ = nullptr;
    std::int32_t moduleIndex_ = -1;
    bool pointerHidden_ = false;
};

// Entry point 1006: runs the chosen module in the host's window; returns once the saver exists.
extern "C" void Lockup(HWND window);
