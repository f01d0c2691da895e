// A display for the GL tests (the test command's server, or one of another depth), windows on it
// and pixels read back from them.
#pragma once
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include "platform/gl/gl_display.hpp"
#include "tests/support/xvfb_server.hpp"

struct Rgb {
    int red, green, blue;
};

inline bool near(const Rgb& a, const Rgb& b, int tolerance = 8)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

inline bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds timeout = std::chrono::seconds(20))
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A screen for tests that read pixels back: on a server of their own, since windows of tests
// that run at the same time would cover theirs on the shared one.
inline constexpr const char* privateScreen = "320x240x24";

// Opens the display and makes it the GL binding's one; screen empty means the test command's
// server, else a server of its own with that screen ("320x240x16").
class TestDisplay {
public:
    explicit TestDisplay(const std::string& screen = "")
    {
        if (!screen.empty()) server_ = std::make_unique<XvfbServer>(screen);
        XInitThreads();
        display_ = XOpenDisplay(server_ ? server_->displayName().c_str() : nullptr);
        pglSetDisplay(display_);
    }
    // The connection stays open to the end of the process: closing it unloads Mesa's driver,
    // whose allocations then leak from a library that the leak checker can no longer name.
    ~TestDisplay() { pglSetDisplay(nullptr); }
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    Display* get() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }

    // A mapped, black top-level window of the visual; returns once it can be read back.
    Window createWindow(const XVisualInfo& visual, int width, int height)
    {
        XSetWindowAttributes attributes{};
        attributes.colormap = XCreateColormap(display_, root(), visual.visual, AllocNone);
        attributes.border_pixel = 0;
        attributes.background_pixel = 0;
        attributes.override_redirect = True;
        Window window =
            XCreateWindow(display_, root(), 0, 0, width, height, 0, visual.depth, InputOutput, visual.visual,
                          CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect, &attributes);
        XMapWindow(display_, window);
        EXPECT_TRUE(waitUntil([&] {
            XWindowAttributes state{};
            XGetWindowAttributes(display_, window, &state);
            return state.map_state == IsViewable;
        }));
        return window;
    }

    Window createGLWindow(int width, int height) { return createWindow(glWindowVisual(display_)->info, width, height); }

    // The colour at (x, y), top-left origin, in 8 bits a component.
    Rgb pixel(Window window, int x, int y)
    {
        XWindowAttributes state{};
        XGetWindowAttributes(display_, window, &state);
        XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return {-1, -1, -1};
        unsigned long value = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        auto component = [&](unsigned long mask) {
            int shift = __builtin_ctzl(mask);
            unsigned long maximum = mask >> shift;
            return int(((value & mask) >> shift) * 255 / maximum);
        };
        const Visual* visual = state.visual;
        return {component(visual->red_mask), component(visual->green_mask), component(visual->blue_mask)};
    }

private:
    std::unique_ptr<XvfbServer> server_;
    Display* display_ = nullptr;
};
