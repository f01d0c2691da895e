// nimgl on a screen of two monitors side by side (2048 x 768, the right one the primary): the
// configuration window opens on one monitor, and the lock-up covers both in black with the scene
// on the primary one, laid out as on a screen of that monitor's size.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

#include "platform/frame/window_pos.hpp"
#include "tests/host/running_nimgl.hpp"

namespace {

using namespace hosttest;

constexpr int monitorWidth = 1024, monitorHeight = 768;

// A rectangle in X's root coordinates, right and bottom exclusive.
struct Box {
    // The defaults make an empty box, which is how the searches below say that they found nothing.
    long left = 0, top = 0, right = 0, bottom = 0;
    // An inverted box counts as empty too; nonBlackArea() relies on that for an all-black screen.
    bool empty() const { return right <= left || bottom <= top; }
    // Shared edges count as inside. An all-zero box is inside leftMonitor, so the tests wait for a
    // box that is not empty before they ask this.
    bool inside(const Box& other) const
    {
        return left >= other.left && top >= other.top && right <= other.right && bottom <= other.bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.left << ", " << box.top << ") to (" << box.right << ", " << box.bottom << ")";
}

const Box leftMonitor{0, 0, monitorWidth, monitorHeight};
const Box rightMonitor{monitorWidth, 0, 2 * monitorWidth, monitorHeight};

class TwoMonitors : public NimglRun {
protected:
    TwoMonitors() : NimglRun("2048x768x24") {}
    void SetUp() override
    {
        NimglRun::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so without this
        // check setMonitors() could run with a null display.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(setMonitors());
    }

    // The left monitor takes the screen's one output (so the server drops the monitor it made for
    // it), the right one has none and is the primary.
    bool setMonitors()
    {
        Window root = DefaultRootWindow(display);
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
        if (!resources || resources->noutput < 1) return false;
        const struct {
            const char* name;
            int x;
            bool primary;
        } monitors[] = {{"left", 0, false}, {"right", monitorWidth, true}};
        for (const auto& m : monitors) {
            // The second argument is the number of outputs to make room for: one for the left
            // monitor, none for the right, whose outputs[] must therefore not be written.
            XRRMonitorInfo* info = XRRAllocateMonitor(display, m.primary ? 0 : 1);
            info->name = XInternAtom(display, m.name, False);
            info->primary = m.primary;
            info->x = m.x;
            info->y = 0;
            info->width = monitorWidth;
            info->height = monitorHeight;
            // Physical size in millimetres: 1024 pixels over 270 mm come to about 96 dpi.
            info->mwidth = 270;
            info->mheight = 203;
            if (!m.primary) info->outputs[0] = resources->outputs[0];
            XRRSetMonitor(display, root, info);
            XRRFreeMonitors(info);
        }
        XRRFreeScreenResources(resources);
        int count = 0;
        // XRRSetMonitor returns nothing, and the error handler set in NimglRun::SetUp() swallows X
        // errors, so reading the active monitors back is what shows whether the requests took
        // effect. A count of 2 also proves that the server's own monitor is gone.
        XRRMonitorInfo* set = XRRGetMonitors(display, root, True, &count);
        bool primaryIsRight = false;
        for (int i = 0; i < count; ++i)
            if (set[i].primary && set[i].x == monitorWidth) primaryIsRight = true;
        if (set) XRRFreeMonitors(set);
        return count == 2 && primaryIsRight;
    }

    // The viewable top-level window wider than a pixel, in root coordinates; empty when none.
    Box shownTopLevel()
    {
        Window root = DefaultRootWindow(display), parent, *children = nullptr;
        unsigned count = 0;
        Box found;
        XQueryTree(display, root, &root, &parent, &children, &count);
        // XQueryTree lists children from the bottom of the stack to the top, so with several
        // matches the topmost one is returned.
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.width > 1)
                found = Box{a.x, a.y, a.x + a.width, a.y + a.height};
        }
        if (children) XFree(children);
        return found;
    }

    // Where the screen shows anything but black; empty while all is black.
    Box nonBlackArea()
    {
        // Starts inverted so that the first lit pixel sets all four edges: one at (1100, 50) gives
        // 1100 to 1101 and 50 to 51. With none, right stays 0 and left 2048, which is empty.
        Box area{2 * monitorWidth, monitorHeight, 0, 0};
        XImage* image =
            XGetImage(display, DefaultRootWindow(display), 0, 0, 2 * monitorWidth, monitorHeight, AllPlanes, ZPixmap);
        // A failed capture looks like a black screen, so a caller inside waitFor() simply tries
        // again.
        if (!image) return Box{};
        for (int y = 0; y < monitorHeight; ++y)
            for (int x = 0; x < 2 * monitorWidth; ++x)
                if (XGetPixel(image, x, y) & 0xffffff) {
                    area.left = std::min<long>(area.left, x);
                    area.top = std::min<long>(area.top, y);
                    area.right = std::max<long>(area.right, x + 1);
                    area.bottom = std::max<long>(area.bottom, y + 1);
                }
        XDestroyImage(image);
        return area;
    }
};

}  // namespace

TEST_F(TwoMonitors, TheConfigurationWindowOpensCentredOnThePointersMonitor)
{
    const struct {
        const char* name;
        int pointerX;
        Box monitor;
    } cases[] = {{"pointer on the left", 200, leftMonitor}, {"pointer on the right", 1800, rightMonitor}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no source window and the root as destination, the coordinates are absolute. The
        // XSync makes the server handle the move before the program starts on its own connection.
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, c.pointerX, 300);
        XSync(display, False);
        start({"config"}, "");  // a fresh user profile: no stored position
        Box frame;
        ASSERT_TRUE(waitFor([&] { return !(frame = shownTopLevel()).empty(); }));
        EXPECT_TRUE(frame.inside(c.monitor)) << frame;
        long middle = (c.monitor.left + c.monitor.right) / 2;
        // Integer halves may be one off: a frame 497 wide from 263 to 760 has its middle at 511,
        // against 512 for the left monitor.
        EXPECT_LE(std::abs((frame.left + frame.right) / 2 - middle), 1) << frame;
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
        // The process has been reaped, so TearDown() must not signal or wait for its id any more.
        program = -1;
    }
}

TEST_F(TwoMonitors, AStoredPositionWinsAndOneOffEveryMonitorComesBackOntoThePointersMonitor)
{
    const struct {
        const char* name;
        LONG x, y;  // stored, from the lower left
        Box within;
        long left;  // where it opens; -1: anywhere within
    } cases[] = {{"on the right monitor", 1500, 100, rightMonitor, 1500},
                 {"right of the screen", 5000, 100, leftMonitor, -1}};
    // The pointer stays on the left while the primary monitor is the right one, so the second case
    // tells a fallback to the pointer's monitor from one to the primary.
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 200, 300);
    XSync(display, False);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string record;
        for (char byte : encodeWindowPos(StoredWindowPos{c.x, c.y, 248, 209, false, true})) {
            char escaped[8];
            // The cast to unsigned char stops sign extension: where char is signed, a byte DC
            // would otherwise print as FFFFFFDC and be cut off by the buffer.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(static_cast<unsigned char>(byte)));
            record += escaped;
        }
        // The folder must exist before the stream opens the file. On the second pass mkdir fails
        // because it is there already, which does no harm.
        mkdir((dir + "/nimgl").c_str(), 0700);
        std::ofstream(dir + "/nimgl/user.ini") << "[NimGL]\nModule=\"\"\nWinPos=\"" << record << "\"\n";
        // Passing no module keeps start() from overwriting the user.ini just written.
        start({"config"}, std::nullopt);
        Box frame;
        ASSERT_TRUE(waitFor([&] { return !(frame = shownTopLevel()).empty(); }));
        EXPECT_TRUE(frame.inside(c.within)) << frame;
        if (c.left >= 0) {
            EXPECT_EQ(frame.left, c.left) << frame;
            // The stored y counts up from the screen's lower edge: 100 puts the frame's bottom at
            // 768 - 100 = 668.
            EXPECT_EQ(frame.bottom, monitorHeight - c.y) << frame;
        }
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
        program = -1;
    }
}

TEST_F(TwoMonitors, TheLockupIsBlackWithTheSceneOnThePrimaryMonitorAsOnAScreenOfItsSize)
{
    mkdir((dir + "/nimgl").c_str(), 0700);
    // start() rewrites only user.ini, so this setting survives it.
    std::ofstream(dir + "/nimgl/nimgl.ini") << "[Cube]\nScale=2\n";
    start({"lockup", "--module", "Color Cube"}, "");
    ASSERT_TRUE(waitFor([&] {
        Box window = shownTopLevel();
        return window.left == 0 && window.right == 2 * monitorWidth && window.bottom == monitorHeight;
    })) << "the lock-up covers both monitors";
    Box scene;
    ASSERT_TRUE(waitFor([&] { return !(scene = nonBlackArea()).empty(); }));
    EXPECT_TRUE(scene.inside(rightMonitor)) << scene;
    // "Scale" 2 on a 1024 x 768 screen: a 512 x 384 canvas.
    EXPECT_LE(scene.right - scene.left, monitorWidth / 2) << scene;
    // These are upper limits because the black parts of the canvas do not count towards the area
    // found.
    EXPECT_LE(scene.bottom - scene.top, monitorHeight / 2) << scene;
}

TEST_F(TwoMonitors, InADaemonsWindowOfOneMonitorTheSaverFillsThatWindow)
{
    Window foreign =
        XCreateSimpleWindow(display, DefaultRootWindow(display), monitorWidth, 0, monitorWidth, monitorHeight, 0, 0, 0);
    XMapWindow(display, foreign);
    // The window must exist on the server before another client is given its id, here in decimal
    // where plainWindow() writes hexadecimal.
    XSync(display, False);
    start({"lockup", "--window-id", std::to_string(foreign), "--module", "Slide Show"}, "");
    // The saver frame inside the window, and its canvas inside the frame.
    auto onlyChild = [&](Window of) {
        // Stays None unless there is exactly one child, so the wait below goes on until each level
        // holds a single window.
        Window root, parent, *children = nullptr, child = None;
        unsigned count = 0;
        if (XQueryTree(display, of, &root, &parent, &children, &count) && count == 1) child = children[0];
        if (children) XFree(children);
        return child;
    };
    Window canvas = None;
    ASSERT_TRUE(waitFor([&] {
        Window saver = onlyChild(foreign);
        return saver && (canvas = onlyChild(saver)) != None;
    }));
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(display, canvas, &a));
    // The position is relative to the parent, the saver frame, so 0 is right although the daemon's
    // window starts at 1024 on the screen.
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.width, monitorWidth);
    EXPECT_EQ(a.height, monitorHeight);
}
