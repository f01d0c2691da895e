// The canvas in which one OpenGL scene runs: it borrows the GL window of its flavour, and once
// that window has its context, a render thread draws frame after frame (elapsed time, advance,
// draw, a wait to hold the frame rate, then a swap, a flush or a read-back).
//
// Pacing: at most one frame per display refresh. The render thread asks for a swap interval of 1;
// where the swap then does not wait (measured once at the thread's start: software renderers and
// virtual servers return at once), and for a flush or a read-back, its own wait holds frames to
// the refresh rate of the monitor that shows the window. A scene's own lower frame rate wins.
// The wait is a sleep on a monotonic deadline that stop wakes; the scenes advance by elapsed time,
// so pacing changes how often they draw, never how fast they move.
//
// Threads: construction, setup, checkVisibility (by a 5 s timer), resize, stop and destruction
// run on the window's thread; the scene operations renewScene, setupModel, clearFrame, advance,
// drawFrame and resetViewport run on the render thread with the context current there. A size
// change of the drawing window is recorded on the window's thread and applied by the render thread
// before its next frame (and once before setupModel). The render thread sends no messages, so stop
// can simply wake it and join it.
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
    // The canvas's window id is always 333.
    GLCanvas(IWindow* parent, const IRectangle& rectangle, bool direct);
    GLCanvas(const GLCanvas&) = delete;
    GLCanvas& operator=(const GLCanvas&) = delete;
    ~GLCanvas() override;

    // The scene operations, on the render thread.
    // Viewport and a 40-degree perspective; a height of 0 keeps the previous projection.
    virtual void resetViewport(long width, long height);
    virtual void setupModel() {}
    virtual void clearFrame();
    virtual void advance(float seconds) {}
    virtual void drawFrame() {}
    // Before the set-up of a scene started again after an error: what the failed run made goes,
    // so the restart starts as fresh as the first start. The base keeps nothing of a scene.
    virtual void renewScene() {}
    // Asked once, at the set-up.
    virtual bool isDoubleBuffered() { return true; }
    virtual int framesPerSecond() { return 0; }  // 0: no limit

    // The canvas's size changed: the drawing window follows it.
    bool resize(long width, long height);
    // At every paint of the drawing window with its context current here; acts once: starts
    // the visibility timer and the render thread.
    void setup();
    // Refreshes whether the drawing window is visible and showing; frames stop while it is not.
    // Called by the visibility timer, and at once when the window system tells the drawing
    // window that what of it shows changed (mapped, unmapped, iconified, covered, uncovered).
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
    // How the render thread holds frames to the display, as chosen at its start.
    enum class Pacing {
        unpaced,       // lifted by setPacing(false): only the scene's own limit
        swapInterval,  // the swap waits for the display's refresh
        deadline,      // the thread's own wait holds the refresh rate
    };

    bool isDirect() const { return direct_; }
    bool isSetUp() const { return setupDone_.load(); }
    // A render thread has been started and has not ended.
    bool isRendering() const { return renderThread_.isStarted(); }
    int msPerFrame() const { return msPerFrame_.load(); }
    // How frames reach the screen, as chosen by the render thread at its start.
    Present presentStep() const { return presentStep_.load(); }
    Pacing pacing() const { return pacing_.load(); }
    // Seconds from one frame's deadline to the next that the render thread's own wait holds (0:
    // none): the scene's period, or the refresh period where the swap does not wait, the longer.
    double framePeriodSeconds() const { return periodTicks_.load() / tickFrequency_; }
    // Frames presented since the render thread started.
    std::uint64_t framesPresented() const { return framesPresented_.load(); }
    // Waits of the render thread (500 ms each at most) that ended with the window not showing.
    std::uint64_t hiddenWaits() const { return hiddenWaits_.load(); }
    GLWindow* glWindow() const { return glWindow_; }

    // The frame period in ms for a frame rate; 0 (no wait) for 0 or less.
    static int framePeriod(int framesPerSecond);
    // Seconds between two timer readings, from their full 64-bit difference, at most 10.
    static float elapsedSeconds(std::uint64_t previous, std::uint64_t now, double secondsPerTick);
    // The reading that frame times come from; null puts the system's timer back. For tests.
    using TimerReading = std::uint64_t (*)();
    static void setTimerReading(TimerReading reading);
    // Lifts (false) or restores the pacing of render threads that start afterwards. For
    // benchmarks and tests only: nothing in the product turns pacing off.
    static void setPacing(bool paced);
    // The period of the visibility timer of canvases set up afterwards; 0 puts the 5 s back. For
    // tests that must tell the window system's notice from the timer's.
    static void setVisibilityTimerPeriod(unsigned long milliseconds);

    // The rate that frames are held to: the monitor's when it is known (10 to 1000 Hz), else 60.
    static double heldRefreshRate(double reportedRate);
    // Bare swaps wait for the display when they take at least 3/4 of a refresh period each.
    static bool swapsWait(std::uint64_t ticks, int swaps, double periodTicks);
    // The deadline after previous: one period later, so frames keep their pace without drift;
    // re-based to a period after now when that has passed already (a slow frame, a pause).
    static double nextDeadline(double previous, double period, double now);

protected:
    // The context current on the window's thread while no render thread runs; false when it
    // cannot be (no context, or the drawing window has gone).
    bool makeContextCurrent();
    // Rendering stops when the canvas's window is being destroyed, before its children go.
    MRESULT defaultProcedure(IEvent& event) override;

private:
    void idle();
    Present chosenPresentStep();
    void choosePacing();
    bool swapWaitsForTheDisplay(double refreshTicks);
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
    std::atomic<Pacing> pacing_{Pacing::unpaced};
    std::atomic<double> periodTicks_{0};
    std::atomic<std::uint64_t> framesPresented_{0};
    std::atomic<std::uint64_t> hiddenWaits_{0};
    GLWindow* glWindow_;
    HAB anchorBlock_ = 0;
    HWND windowHandle_ = 0;

    std::mutex wakeMutex_;
    std::condition_variable wake_;

    std::mutex viewportMutex_;
    std::optional<ISize> pendingViewport_;
    std::optional<ISize> appliedViewport_;  // render thread only
};

// Sizes a canvas's drawing window with the canvas; one serves every canvas.
class CanvasResizeHandler : public IResizeHandler {
public:
    static CanvasResizeHandler& instance();

protected:
    bool windowResize(IResizeEvent& event) override;
};
