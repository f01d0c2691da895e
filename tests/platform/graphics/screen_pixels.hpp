// Test helpers: top-level windows that tests draw on, and their pixels read back from the X
// server in the system's lower-left coordinates.
#pragma once
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "platform/graphics/icolor.hpp"
#include "platform/window/igeometry.hpp"
#include "platform/window/pmwin.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

#include <X11/Xlib.h>  // after gtest: Xlib defines None
#include <X11/Xutil.h>

namespace pixels {

// A virtual X server of the test's own (tests/support/xvfb_server.hpp), made the display
// before the window system opens its connection.
class PrivateScreen {
public:
    explicit PrivateScreen(const std::string& screen = "640x480x24") : started_(usePrivateScreen(screen.c_str())) {}
    bool started() const { return started_; }

private:
    bool started_;
};

// The window's pixels, fetched once; reading is then free of round trips.
class Snapshot {
public:
    explicit Snapshot(HWND hwnd)
    {
        Display* display = platformDisplay();
        XSync(display, False);
        RECTL rect{};
        WinQueryWindowRect(hwnd, &rect);
        width_ = rect.xRight;
        height_ = rect.yTop;
        image_ =
            XGetImage(display, platformXWindow(hwnd), 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
    }
    ~Snapshot()
    {
        if (image_) XDestroyImage(image_);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    bool valid() const { return image_ != nullptr; }
    long width() const { return width_; }
    long height() const { return height_; }
    // The pixel at (x, y) from the lower left, on a 24-bit TrueColor screen.
    IColor at(long x, long y) const
    {
        return IColor::fromRgb(XGetPixel(image_, int(x), int(height_ - 1 - y)) & 0xFFFFFF);
    }
    IColor at(IPoint p) const { return at(p.x(), p.y()); }
    // The smallest rectangle holding every pixel that differs from the colour; empty if none.
    IRectangle boundsOfOther(const IColor& background, const IRectangle& within) const
    {
        long minX = within.maxX(), minY = within.maxY(), maxX = within.minX(), maxY = within.minY();
        for (long y = within.minY(); y < within.maxY(); ++y)
            for (long x = within.minX(); x < within.maxX(); ++x)
                if (at(x, y) != background) {
                    minX = std::min(minX, x), minY = std::min(minY, y);
                    maxX = std::max(maxX, x + 1), maxY = std::max(maxY, y + 1);
                }
        return minX < maxX ? IRectangle(minX, minY, maxX, maxY) : IRectangle();
    }
    long count(const IColor& color, const IRectangle& within) const
    {
        long n = 0;
        for (long y = within.minY(); y < within.maxY(); ++y)
            for (long x = within.minX(); x < within.maxX(); ++x) n += at(x, y) == color;
        return n;
    }

private:
    XImage* image_ = nullptr;
    long width_ = 0, height_ = 0;
};

// Waits (running the loop) until the pixel has the colour.
inline bool waitForPixel(HWND hwnd, IPoint p, const IColor& color)
{
    return wintest::runUntil([&] {
        Snapshot snapshot(hwnd);
        return snapshot.valid() && snapshot.at(p) == color;
    });
}

inline std::string describe(const IColor& c)
{
    return "(" + std::to_string(c.redMix()) + "," + std::to_string(c.greenMix()) + "," + std::to_string(c.blueMix()) +
           ")";
}

}  // namespace pixels
