// The canvas in which one OpenGL scene runs: it borrows the GL window of its flavour, and once
// that window has its context, a render thread draws frame after frame (elapsed time, advance,
// draw, an optional wait to hold the frame rate, then a swap, a flush or a read-back).
//
// Threads: construction, setup, checkVisibility (by a 5 s timer), resize, stop and destruction
// run on the window's thread; the scene operations setupModel, clearFrame, advance, drawFrame
// and resetViewport run on the render thread with the context current there. A size change of
// the drawing window is recorded on the window's thread and applied by the render thread before
// its next frame (and once before setupModel). The render thread sends no messages, so stop can
// simply wake it and join it.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/base/ithread.hpp"
#include "platform/controls/icanvas.hpp"
#include "platform/window/ihandler.hpp"
#include "platform/window/itimer.hpp"

class GLWindow;

class GLCanvas : public ICanvas {
public:
    // id is not used: the canvas's window id is always 333.
    GLCanvas(unsigned long id, IWindow* parent, const IRectangle& rectangle, bool direct);
    ~GLCanvas() override;

    // The scene operations, on the render thread.
    // Viewport and a 40-degree perspective; a height of 0 keeps the previous projection.
    virtual void resetViewport(long width, long height);
    virtual void setupModel() {}
    virtual void clearFrame();
    virtual void advance(float seconds) {}
    virtual void drawFrame() {}
    // Asked once, at the set-up.
    virtual bool isDoubleBuffered() { return true; }
    virtual int framesPerSecond() { return 0; }  // 0: no limit

    // The canvas's size changed: the drawing window follows it.
    bool resize(long width, long height);
    // At every paint of the drawing window with its context current here; acts once: starts
    // the visibility timer and the render thread.
    void setup();
    // Refreshes whether the drawing window is visible and showing; frames stop while it is not.
    void checkVisibility();
    // Ends rendering; returns once the render thread has ended. Then the context is current on
    // the calling thread, for the scene's destructor.
    void stop();
    // The drawing window has this size now (window's thread).
    void viewportChanged(long width, long height);
    // The shared drawing window is being destroyed under a stopped canvas: the canvas then
    // stays empty and never touches it again.
    void forgetGLWindow() { glWindow_ = nullptr; }

    enum class Present { swap, flush, readBack };

    bool isDirect() const { return direct_; }
    bool isSetUp() const { return setupDone_.load(); }
    // A render thread has been started and has not ended.
    bool isRendering() const { return renderThread_.isStarted(); }
    bool isShowingFrames() const { return visible_.load(); }
    int msPerFrame() const { return msPerFrame_.load(); }
    // How frames reach the screen, as chosen by the render thread at its start.
    Present presentStep() const { return presentStep_.load(); }
    GLWindow* glWindow() const { return glWindow_; }

    // The frame period in ms for a frame rate; 0 (no wait) for 0 or less.
    static int framePeriod(int framesPerSecond);
    // Seconds between two timer readings, from their full 64-bit difference, at most 10.
    static float elapsedSeconds(std::uint64_t previous, std::uint64_t now, double secondsPerTick);
    // The reading that frame times come from; null puts the system's timer back. For tests.
    using TimerReading = std::uint64_t (*)();
    static void setTimerReading(TimerReading reading);

protected:
    // The context current on the window's thread while no render thread runs; false when it
    // cannot be (no context, or the drawing window has gone).
    bool makeContextCurrent();
    // Rendering stops when the canvas's window is being destroyed, before its children go.
    MRESULT defaultProcedure(IEvent& event) override;

private:
    void idle();
    void renderWithRestarts(long width, long height, std::uint64_t started);
    void renderFrames(long width, long height, std::uint64_t previous);
    bool present(long width, long height, std::uint8_t* pixels, std::uint32_t rowLength);
    void applyPendingViewport();
    // Sleeps until the system timer reaches deadline, or until stop (or, with untilVisible,
    // until the window shows again).
    void sleepUntil(std::uint64_t deadline, bool untilVisible = false);
    std::uint64_t ticksOf(std::uint64_t milliseconds) const;

    std::atomic<bool> setupDone_{false};
    std::atomic<bool> running_{true};
    IThread renderThread_;
    ITimer visibilityTimer_;
    bool direct_;
    std::atomic<bool> doubleBuffered_{true};
    std::atomic<int> msPerFrame_{100};
    std::uint32_t tickFrequency_ = 1000000;
    double secondsPerTick_ = 1e-6;
    std::atomic<bool> visible_{false};
    std::atomic<Present> presentStep_{Present::swap};
    GLWindow* glWindow_;
    HAB anchorBlock_ = 0;
    HWND windowHandle_ = 0;

    std::mutex wakeMutex_;
    std::condition_variable wake_;

    std::mutex viewportMutex_;
    std::optional<ISize> pendingViewport_;
};

// Sizes a canvas's drawing window with the canvas; one serves every canvas.
class CanvasResizeHandler : public IResizeHandler {
public:
    static CanvasResizeHandler& instance();

protected:
    bool windowResize(IResizeEvent& event) override;
};
