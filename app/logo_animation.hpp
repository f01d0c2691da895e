// The small black strip with a picture at the left of the configuration window's title bar.
// It is drawn by a thread of its own: a paint request only marks the strip, and the thread,
// looking every 500 ms, fills it and draws the picture.
#pragma once
#include <atomic>
#include <memory>

#include "platform/base/ithread.hpp"
#include "platform/controls/icanvas.hpp"
#include "platform/graphics/igbitmap.hpp"
#include "platform/window/ihandler.hpp"

class IFrameWindow;

class LogoAnimation : public ICanvas, public IPaintHandler {
public:
    static constexpr ULONG pictureId = 4096;
    static constexpr long width = 45;

    LogoAnimation(IWindow* parentFrame, ULONG id);
    LogoAnimation(const LogoAnimation&) = delete;
    LogoAnimation& operator=(const LogoAnimation&) = delete;
    // Stops the thread and waits until it has ended, then frees the picture.
    ~LogoAnimation() override;

    // The picture's lower left in a strip `stripHeight` high: centred vertically, 1 from the left.
    static IPoint picturePoint(long stripHeight) { return IPoint(1, (stripHeight - 19) / 2); }

protected:
    bool paintWindow(IPaintEvent& event) override;

private:
    // The thread's body, started by the constructor: not virtual, so no subclass's override can
    // run on an object still being built.
    void run();

    IThread thread_;
    std::atomic<int> running_{1};
    std::atomic<int> repaintWanted_{1};
    std::unique_ptr<IGBitmap> picture_;
};
