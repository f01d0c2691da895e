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

#include <X11/Xlib.h>  // after gtest: Xlib defines None
#include <X11/Xutil.h>

namespace pixels {

// A virtual X server of the test's own, made the display before the window system opens its
// connection: tests that run at once on the shared server would cover each other's windows and
// take each other's pointer and focus. The window system keeps its connection to the end of the
// process, so the server is not stopped by the test: it ends when the test process does.
class PrivateScreen {
public:
    explicit PrivateScreen(const std::string& screen = "640x480x24")
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        for (char c = 0;;) {
            pollfd ready{fds[0], POLLIN, 0};
            if (pid < 0 || poll(&ready, 1, int(wintest::generousMs)) <= 0 || read(fds[0], &c, 1) != 1)
                break;
            if (c == '\n') {
                name_ = ":" + number;
                setenv("DISPLAY", name_.c_str(), 1);
                break;
            }
            number += c;
        }
        close(fds[0]);
    }
    bool started() const { return !name_.empty(); }

private:
    std::string name_;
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
        image_ = XGetImage(display, platformXWindow(hwnd), 0, 0, unsigned(width_), unsigned(height_), AllPlanes,
                           ZPixmap);
    }
    ~Snapshot()
    {
        if (image_)
            XDestroyImage(image_);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    bool valid() const { return image_ != nullptr; }
    long width() const { return width_; }
    long height() const { return height_; }
    // The pixel at (x, y) from the lower left, on a 24-bit TrueColor screen.
    IColor at(long x, long y) const { return IColor::fromRgb(XGetPixel(image_, int(x), int(height_ - 1 - y)) & 0xFFFFFF); }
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
            for (long x = within.minX(); x < within.maxX(); ++x)
                n += at(x, y) == color;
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
    return "(" + std::to_string(c.redMix()) + "," + std::to_string(c.greenMix()) + "," + std::to_string(c.blueMix()) + ")";
}

}  // namespace pixels
