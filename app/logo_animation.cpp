/*
 * Draws the title-bar strip from a worker thread that polls two atomic flags: paintWindow() sets
 * repaintWanted_, and the destructor clears running_ and waits for the thread to end.
 */
#include "app/logo_animation.hpp"

#include "platform/graphics/igraphiccontext.hpp"

LogoAnimation::LogoAnimation(IWindow* parentFrame, ULONG id) : ICanvas(id, parentFrame, parentFrame)
{
    handleEventsFor(this);
    setBackgroundColor(IColor::black);
    setAutoDeleteObject(true);
    long cy = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    setMinimumSize(ISize(width, cy));
    picture_ = std::make_unique<IGBitmap>(pictureId);
    // A title bar 25 high puts the picture at (1, 3), from (25 - 19) / 2.
    picture_->moveTo(picturePoint(cy));
    // Started last, because run() uses the window handle and picture_ straight away.
    thread_.start([this] { run(); });
}

LogoAnimation::~LogoAnimation()
{
    stopHandlingEventsFor(this);
    while (thread_.isStarted()) {
        running_ = 0;
        IThread::sleep(100);
    }
    thread_.join();
}

bool LogoAnimation::paintWindow(IPaintEvent&)
{
    repaintWanted_ = 1;
    return true;
}

void LogoAnimation::run()
{
    IThread::setCurrentPriority(IThread::timeCritical, 0);
    IGraphicContext gc(handle());
    while (running_) {
        if (repaintWanted_) {
            gc.fillRectangle(IRectangle(IPoint(0, 0), gc.size()), gc.fillColor());
            gc.drawBitmap(*picture_);
            repaintWanted_ = 0;
            IThread::sleep(75);
        } else {
            IThread::sleep(500);
        }
    }
}
