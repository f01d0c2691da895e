#include "gl/gl_canvas.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <new>

#include <GL/gl.h>

#include "gl/gl_window.hpp"
#include "gl/model.hpp"
#include "platform/base/clock.hpp"
#include "platform/base/log.hpp"
#include "platform/base/random.hpp"
#include "platform/gl/gpi_bits.hpp"

namespace {

constexpr unsigned long canvasId = 333;
constexpr long windowMargin = 2;  // the drawing window starts this much smaller: its first sizing is a change
constexpr std::size_t renderStackSize = 2000000;
constexpr float maximumStep = 10.0f;
constexpr LONG readBackColours = 65536;
constexpr int maximumRestarts = 3;
constexpr double unknownRefreshRate = 60.0;
constexpr double lowestRefreshRate = 10.0, highestRefreshRate = 1000.0;  // beyond: a wrong report
constexpr int queueFillingSwaps = 2;  // a driver may take this many swaps before one waits
constexpr int measuredSwaps = 4;
constexpr unsigned long visibilityPeriod = 5000;  // ms
constexpr unsigned long hiddenWait = 500;         // ms

std::atomic<GLCanvas::TimerReading> timerReading{nullptr};
std::atomic<bool> pacingOn{true};
std::atomic<unsigned long> visibilityTimerPeriod{0};

std::uint64_t frameTime()
{
    GLCanvas::TimerReading reading = timerReading.load();
    return reading ? reading() : timerCount();
}

// The desktop's colour count, asked until it gives an answer.
LONG desktopColourCount()
{
    static std::atomic<LONG> count{0};
    if (!count.load()) count = GpiQueryPaletteInfo(0, platformXWindow(HWND_DESKTOP), 0, 0, 0, nullptr);
    return count.load();
}

}  // namespace

bool CanvasResizeHandler::windowResize(IResizeEvent& event)
{
    auto* canvas = dynamic_cast<GLCanvas*>(event.window());
    return canvas && canvas->resize(event.newSize().width(), event.newSize().height());
}

GLCanvas::GLCanvas(IWindow* parent, const IRectangle& rectangle, bool direct)
    : ICanvas(canvasId, parent, parent, rectangle),
      direct_(direct),
      glWindow_(direct ? static_cast<GLWindow*>(&DirectGLWindow::instance()) : &IndirectGLWindow::instance())
{
    CanvasResizeHandler::instance().handleEventsFor(this);
    glWindow_->setCanvas(this);
    // A canvas smaller than the margin still gets a window of 1 x 1.
    glWindow_->moveSizeTo(IRectangle(0, 0, std::max(rectangle.width() - windowMargin, 1L),
                                     std::max(rectangle.height() - windowMargin, 1L)));
    glWindow_->show();
}

GLCanvas::~GLCanvas()
{
    CanvasResizeHandler::instance().stopHandlingEventsFor(this);
    stop();
    if (glWindow_ && glWindow_->canvas() == this) {
        glWindow_->hide();
        glWindow_->setCanvas(nullptr);
    }
}

void GLCanvas::resetViewport(long width, long height)
{
    GLModel defaultProjection(nullptr);  // a model's default reshape is the canvas's too
    defaultProjection.reshape(width, height);
}

void GLCanvas::clearFrame() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

bool GLCanvas::resize(long, long)
{
    if (glWindow_) glWindow_->sizeTo(size());
    return true;
}

int GLCanvas::framePeriod(int framesPerSecond) { return framesPerSecond > 0 ? 1000 / framesPerSecond : 0; }

float GLCanvas::elapsedSeconds(std::uint64_t previous, std::uint64_t now, double secondsPerTick)
{
    double seconds = static_cast<double>(now - previous) * secondsPerTick;
    return seconds > maximumStep ? maximumStep : static_cast<float>(seconds);
}

void GLCanvas::setTimerReading(TimerReading reading) { timerReading = reading; }

void GLCanvas::setPacing(bool paced) { pacingOn = paced; }

void GLCanvas::setVisibilityTimerPeriod(unsigned long milliseconds) { visibilityTimerPeriod = milliseconds; }

double GLCanvas::heldRefreshRate(double reportedRate)
{
    return reportedRate >= lowestRefreshRate && reportedRate <= highestRefreshRate ? reportedRate : unknownRefreshRate;
}

bool GLCanvas::swapsWait(std::uint64_t ticks, int swaps, double periodTicks)
{
    return swaps > 0 && static_cast<double>(ticks) >= 0.75 * swaps * periodTicks;
}

double GLCanvas::nextDeadline(double previous, double period, double now)
{
    const double next = previous + period;
    return next < now ? now + period : next;
}

void GLCanvas::setup()
{
    if (setupDone_ || !running_ || !glWindow_) return;  // a stopped canvas never starts
    ULONG frequency = 0;
    DosTmrQueryFreq(&frequency);
    if (frequency) tickFrequency_ = frequency;
    secondsPerTick_ = 1.0 / tickFrequency_;
    sysSrand(static_cast<std::uint32_t>(timerCount()));  // the window thread's sequence, for placements
    msPerFrame_ = framePeriod(framesPerSecond());
    doubleBuffered_ = isDoubleBuffered();
    const unsigned long period = visibilityTimerPeriod.load();
    visibilityTimer_.start(period ? period : visibilityPeriod, [this] { checkVisibility(); });

    // The drawing window gets the canvas's full size before the thread starts, and the thread
    // applies that size before setupModel even when it did not change.
    glWindow_->sizeTo(size());
    viewportChanged(glWindow_->size().width(), glWindow_->size().height());
    anchorBlock_ = glWindow_->anchorBlock();
    windowHandle_ = glWindow_->handle();
    checkVisibility();
    setupDone_ = true;

    glWindow_->releaseContext();  // the render thread makes it current
    renderThread_.setStackSize(renderStackSize);
    renderThread_.start([this] { idle(); });
}

void GLCanvas::checkVisibility()
{
    bool visible = glWindow_ && glWindow_->isVisible() && glWindow_->isShowing();
    if (visible == visible_.exchange(visible)) return;
    std::lock_guard lock(wakeMutex_);  // wakes a thread that waits for the window to show
    wake_.notify_all();
}

void GLCanvas::viewportChanged(long width, long height)
{
    std::lock_guard lock(viewportMutex_);
    pendingViewport_ = ISize(width, height);
}

void GLCanvas::applyPendingViewport()
{
    std::optional<ISize> size;
    {
        std::lock_guard lock(viewportMutex_);
        size.swap(pendingViewport_);
    }
    if (!size) return;
    appliedViewport_ = *size;
    resetViewport(size->width(), size->height());
}

void GLCanvas::stop()
{
    if (!running_) return;
    {
        std::lock_guard lock(wakeMutex_);
        running_ = false;
    }
    wake_.notify_all();
    doubleBuffered_ = false;
    visibilityTimer_.stop();
    if (!setupDone_) return;
    // Raising an idle-time thread may be refused; the wake-up above is what ends its sleeps.
    renderThread_.setPriority(IThread::timeCritical, 0);
    renderThread_.join();
    makeContextCurrent();
}

bool GLCanvas::makeContextCurrent() { return !isRendering() && glWindow_ && glWindow_->makeCurrent(); }

MRESULT GLCanvas::defaultProcedure(IEvent& event)
{
    if (event.eventId() == WM_DESTROY) stop();
    return ICanvas::defaultProcedure(event);
}

std::uint64_t GLCanvas::ticksOf(std::uint64_t milliseconds) const { return milliseconds * tickFrequency_ / 1000; }

void GLCanvas::sleepUntil(std::uint64_t deadline, bool untilVisible)
{
    std::unique_lock lock(wakeMutex_);
    while (running_ && !(untilVisible && visible_)) {
        std::uint64_t now = timerCount();
        if (now >= deadline) return;
        wake_.wait_for(lock, std::chrono::microseconds((deadline - now) * 1000000 / tickFrequency_));
    }
}

void GLCanvas::idle()
{
    // Floating-point exceptions are masked on Linux by default: invalid results become special values.
    sleepUntil(timerCount() + ticksOf(10));
    if (!running_ || !pglMakeCurrent(anchorBlock_, glWindow_->context(), windowHandle_)) return;

    // A context is shared with earlier scenes of the flavour: none of their state carries over.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    presentStep_ = chosenPresentStep();
    choosePacing();
    // The first frame's time counts from here, so a long setupModel reaches the scene (capped).
    const std::uint64_t started = frameTime();
    sysSrand(static_cast<std::uint32_t>(started));  // the scene's own sequence
    ISize canvasSize = size();
    renderWithRestarts(canvasSize.width(), canvasSize.height(), started);
    glFinish();
    glPopAttrib();
    pglMakeCurrent(anchorBlock_, 0, 0);
}

// A scene that throws starts again from its set-up, a few times, and says so each time; it is
// never left as a silent still picture.
void GLCanvas::renderWithRestarts(long width, long height, std::uint64_t started)
{
    for (int failures = 0;; ++failures) {
        try {
            if (failures > 0) renewScene();
            renderFrames(width, height, started);
            return;
        } catch (const std::exception& e) {
            platformLog("the scene stopped on an error: %s", e.what());
        } catch (...) {
            platformLog("the scene stopped on an unknown error");
        }
        if (failures == maximumRestarts || !running_) {
            platformLog("the scene is not started again");
            return;
        }
        platformLog("the scene starts again");
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Its projection went with the matrices: the set-up gets the size again, as at the start,
        // unless a newer one is pending.
        {
            std::lock_guard lock(viewportMutex_);
            if (!pendingViewport_ && appliedViewport_) pendingViewport_ = appliedViewport_;
        }
        started = frameTime();
    }
}

GLCanvas::Present GLCanvas::chosenPresentStep()
{
    if (!direct_ && desktopColourCount() == readBackColours) return Present::readBack;
    return doubleBuffered_ ? Present::swap : Present::flush;
}

// Once per render thread, before the scene's set-up.
void GLCanvas::choosePacing()
{
    const double sceneTicks = static_cast<double>(ticksOf(msPerFrame_));
    const bool swaps = presentStep_ == Present::swap;
    if (!pacingOn) {
        if (swaps) pglSwapInterval(anchorBlock_, windowHandle_, 0);  // a driver's default may wait
        periodTicks_ = sceneTicks;
        pacing_ = Pacing::unpaced;
        return;
    }
    const double refreshTicks = tickFrequency_ / heldRefreshRate(pglQueryRefreshRate(anchorBlock_, windowHandle_));
    if (swaps && pglSwapInterval(anchorBlock_, windowHandle_, 1) && swapWaitsForTheDisplay(refreshTicks)) {
        periodTicks_ = sceneTicks;
        pacing_ = Pacing::swapInterval;
    } else {
        periodTicks_ = std::max(sceneTicks, refreshTicks);
        pacing_ = Pacing::deadline;
    }
}

// A few bare black frames, timed on the frame clock.
bool GLCanvas::swapWaitsForTheDisplay(double refreshTicks)
{
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    auto bareFrames = [&](int count) {
        for (int i = 0; i < count && running_; ++i) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            pglSwapBuffers(anchorBlock_, windowHandle_);
        }
        glFinish();
    };
    bareFrames(queueFillingSwaps);
    const std::uint64_t start = frameTime();
    bareFrames(measuredSwaps);
    const std::uint64_t ticks = frameTime() - start;
    glPopAttrib();
    return swapsWait(ticks, measuredSwaps, refreshTicks);
}

void GLCanvas::renderFrames(long width, long height, std::uint64_t previous)
{
    // The read-back's size stays that of the thread's start.
    const std::uint32_t rowLength = (3 * static_cast<std::uint32_t>(width) + 3) & ~3u;
    const bool readBack = presentStep_ == Present::readBack;
    std::unique_ptr<std::uint8_t[]> pixels;
    if (readBack) pixels.reset(new (std::nothrow) std::uint8_t[std::size_t(rowLength) * (height + 1)]);

    IThread::setCurrentPriority(IThread::idleTime, 31);
    glDrawBuffer(GL_FRONT);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawBuffer(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyPendingViewport();
    setupModel();
    // The read-back takes the back buffer, also of a scene that chose the front one.
    if (readBack && !doubleBuffered_) glDrawBuffer(GL_BACK);
    checkVisibility();

    double deadline = 0;  // of the frame being drawn, in timer ticks
    while (running_) {
        if (!visible_) {
            // Nothing is drawn or presented meanwhile; a window that shows again ends the wait.
            sleepUntil(timerCount() + ticksOf(hiddenWait), true);
            if (!visible_) ++hiddenWaits_;
            previous = frameTime();  // the time spent hidden never reaches the scene
            continue;
        }
        const std::uint64_t frameStart = timerCount();
        const std::uint64_t now = frameTime();
        const float seconds = elapsedSeconds(previous, now, secondsPerTick_);
        previous = now;
        applyPendingViewport();
        clearFrame();
        advance(seconds);
        drawFrame();
        // The first frame after a start or a pause counts its period from its own start.
        if (const double period = periodTicks_) {
            deadline = nextDeadline(deadline, period, static_cast<double>(frameStart));
            sleepUntil(static_cast<std::uint64_t>(std::ceil(deadline)));
        }
        if (!running_) break;
        if (!present(width, height, pixels.get(), rowLength)) break;
        ++framesPresented_;
    }
}

bool GLCanvas::present(long width, long height, std::uint8_t* pixels, std::uint32_t rowLength)
{
    switch (presentStep_.load()) {
    case Present::swap: pglSwapBuffers(anchorBlock_, windowHandle_); return true;
    case Present::flush: glFlush(); return true;
    case Present::readBack: break;
    }
    if (!pixels) return true;  // no buffer: the frame goes unpresented
    pglWaitGL(anchorBlock_);
    if (!running_) return false;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGB, GL_UNSIGNED_BYTE, pixels);
    // The bitmap's order is blue, green, red; both run bottom-up.
    for (long y = 0; y < height; ++y) {
        if (!running_) return false;
        std::uint8_t* row = pixels + std::size_t(y) * rowLength;
        for (long x = 0; x < width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
    }
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof(header);
    header.cx = ULONG(width);
    header.cy = ULONG(height);
    header.cPlanes = 1;
    header.cBitCount = 24;
    header.ulCompression = BCA_UNCOMP;
    header.cbImage = rowLength * ULONG(height);
    const POINTL points[4] = {{0, 0}, {LONG(width), LONG(height)}, {0, 0}, {LONG(width), LONG(height)}};
    if (!running_) return false;
    GpiDrawBits(platformXWindow(windowHandle_), pixels, &header, 4, points, ROP_SRCCOPY, BBO_IGNORE);
    return true;
}
