// Frames under a reparenting window manager (the test command's openbox pass): the children's
// places, the size hints of fixed-size dialogs and the title bar, read back from the X server.
#include "tests/platform/frame/frame_fixture.hpp"

#include <cstdlib>

#include "platform/frame/frame_x11.hpp"
#include "platform/window/ihandler.hpp"

using namespace frametest;

namespace {

class UnderAWindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!wintest::windowManagerRuns())
            GTEST_SKIP() << "needs a window manager: scripts/test.sh runs these under openbox";
    }
};

struct XGeometry {
    int x = 0, y = 0;
    unsigned int width = 0, height = 0;
    bool operator==(const XGeometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const XGeometry& g)
{
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

XGeometry xGeometry(HWND hwnd)
{
    XGeometry g;
    ::Window root = 0;
    unsigned int border = 0, depth = 0;
    XGetGeometry(platformDisplay(), platformXWindow(hwnd), &root, &g.x, &g.y, &g.width, &g.height, &border, &depth);
    return g;
}

// Where X must show a child of the frame: its rectangle counted from the frame's top edge.
XGeometry inFrame(const IRectangle& rect, long frameHeight)
{
    return XGeometry{int(rect.minX()), int(frameHeight - rect.maxY()), unsigned(rect.width()), unsigned(rect.height())};
}

// The top-left corner of the window on the screen, as X has it.
IPoint xRootCorner(HWND hwnd)
{
    int x = 0, y = 0;
    ::Window child = 0;
    Display* d = platformDisplay();
    XTranslateCoordinates(d, platformXWindow(hwnd), DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return IPoint(x, y);
}

// WM_NORMAL_HINTS' minimum and maximum size, as the window manager reads them.
std::pair<ISize, ISize> sizeHints(HWND hwnd)
{
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(platformDisplay(), platformXWindow(hwnd), &hints, &supplied)) return {};
    return {(hints.flags & PMinSize) ? ISize(hints.min_width, hints.min_height) : ISize(),
            (hints.flags & PMaxSize) ? ISize(hints.max_width, hints.max_height) : ISize()};
}

TEST_F(UnderAWindowManager, ChildrenSitInTheFramesOwnCoordinates)
{
    std::unique_ptr<IFrameWindow> frame(new IFrameWindow(16, "Managed", decorated, nullptr, nullptr, IRectangle()));
    auto* logo = new ICanvas(259, frame.get(), frame.get());
    logo->setMinimumSize(ISize(45, 23)).setAutoDeleteObject();
    auto* row = new ICanvas(5555, frame.get(), frame.get());
    row->setMinimumSize(ISize(0, 21)).setAutoDeleteObject();
    auto* client = new ICanvas(2, frame.get(), frame.get());
    client->setAutoDeleteObject();
    frame->addExtension(logo, IFrameWindow::leftOfTitleBar, IFrameWindow::thinLine);
    frame->addExtension(row, IFrameWindow::aboveClient, IFrameWindow::thinLine);
    frame->setClient(client);
    // As the configuration window measures itself: shown at 0 x 0, hidden, sized, shown.
    frame->show();
    ISize size = frame->frameRectFor(IRectangle(0, 0, 240, 156)).size();
    frame->hide();
    frame->sizeTo(size);
    frame->moveTo(IPoint(300, 250));
    frame->show();
    ASSERT_TRUE(wintest::waitViewable(frame->handle()));
    const std::pair<ICanvas*, const char*> children[] = {{client, "client"}, {row, "row"}, {logo, "logo"}};
    auto placed = [&] {
        XGeometry g = xGeometry(frame->handle());
        if (g.width != unsigned(size.width()) || g.height != unsigned(size.height())) return false;
        for (auto [child, name] : children)
            if (xGeometry(child->handle()) != inFrame(child->rect(), size.height())) return false;
        return frame->size() == size;
    };
    EXPECT_TRUE(runUntil(placed));
    for (auto [child, name] : children)
        EXPECT_EQ(xGeometry(child->handle()), inFrame(child->rect(), size.height())) << name;
    EXPECT_EQ(frame->size(), size);
}

TEST_F(UnderAWindowManager, FixedSizeDialogsOpenAtTheirSizeWithHintsThatMatch)
{
    // As the settings dialog opens: made at one size, sized to 0 x 0 and shown, then centred at
    // its real size. Several times: what went wrong did so in some openings only.
    for (int opening = 0; opening < 24; ++opening) {
        IFrameWindow dialog(60, "Settings", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_CLOSEBUTTON, nullptr,
                            nullptr, IRectangle(IPoint(20, 20), ISize(500, 400)));
        dialog.setDialog(true);
        dialog.sizeTo(ISize(0, 0));
        dialog.show();
        ISize size(380 + opening, 300 + opening);
        dialog.moveTo(IPoint(200, 150));
        dialog.sizeTo(size);
        ASSERT_TRUE(wintest::waitViewable(dialog.handle()));
        auto open = [&] {
            XGeometry g = xGeometry(dialog.handle());
            return g.width == unsigned(size.width()) && g.height == unsigned(size.height()) &&
                   sizeHints(dialog.handle()) == std::pair(size, size) && dialog.size() == size;
        };
        ASSERT_TRUE(runUntil(open)) << "opening " << opening << ": " << xGeometry(dialog.handle()) << ", hints "
                                    << sizeHints(dialog.handle()).first.width() << "x"
                                    << sizeHints(dialog.handle()).first.height() << ", recorded "
                                    << dialog.size().width() << "x" << dialog.size().height();
    }
}

// Whether another client can grab the pointer: no window manager holds it for a move.
bool pointerFree()
{
    Display* d = platformDisplay();
    int grabbed =
        XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
    if (grabbed == GrabSuccess) XUngrabPointer(d, CurrentTime);
    XSync(d, False);
    return grabbed == GrabSuccess;
}

void pointerTo(IPoint desktopPoint)
{
    Display* d = platformDisplay();
    XTestFakeMotionEvent(d, DefaultScreen(d), int(desktopPoint.x()), screenHeight() - 1 - int(desktopPoint.y()),
                         CurrentTime);
    XFlush(d);
}

void button1(bool down)
{
    XTestFakeButtonEvent(platformDisplay(), 1, down ? True : False, CurrentTime);
    XFlush(platformDisplay());
}

TEST_F(UnderAWindowManager, AClickOnTheTitleBarMovesNothingAndADragMovesTheFrame)
{
    ASSERT_TRUE(framex::windowManagerMoves());
    std::unique_ptr<IFrameWindow> frame(
        new IFrameWindow(16, "Title", decorated, nullptr, nullptr, IRectangle(200, 200, 500, 400)));
    ASSERT_TRUE(showAndActivate(*frame));
    IPoint title = onDesktop(*frame, frame->layout().titleText.center());
    IPoint corner = xRootCorner(frame->handle());

    struct Buttons : IHandler {
        int presses = 0, releases = 0;
        bool dispatchHandlerEvent(IEvent& event) override
        {
            presses += event.eventId() == WM_BUTTON1DOWN;
            releases += event.eventId() == WM_BUTTON1UP;
            return false;
        }
    } buttons;
    buttons.handleEventsFor(frame.get());
    pointerTo(title);
    button1(true);
    button1(false);
    ASSERT_TRUE(runUntil([&] { return buttons.releases == 1; })) << "the frame saw the click";
    // Then the pointer goes on, with no button down.
    for (int step = 1; step <= 4; ++step) pointerTo(title + IPoint(15 * step, -10 * step));
    // A move of the frame's own through the window manager: once the window manager has done
    // it, it has also seen whatever the click sent before.
    frame->moveTo(IPoint(260, 220));
    EXPECT_TRUE(runUntil([&] { return xRootCorner(frame->handle()) != corner; }));
    corner = xRootCorner(frame->handle());
    EXPECT_TRUE(pointerFree()) << "the window manager holds the pointer for a move with no button down";

    // A drag: the window manager moves the frame while button 1 is held, the grabbed point
    // under the pointer. The pointer goes on moving a pixel to and fro, so that a move that
    // began after the drag still sees motion.
    // Away from the click, which would make it a double click.
    title = onDesktop(*frame, frame->layout().titleText.center() - IPoint(30, 0));
    pointerTo(title);
    button1(true);
    ASSERT_TRUE(runUntil([&] { return buttons.presses == 2; })) << "the frame saw the press";
    for (int step = 1; step <= 8; ++step) pointerTo(title + IPoint(5 * step, -5 * step));
    bool aside = false;
    EXPECT_TRUE(runUntil([&] {
        aside = !aside;
        pointerTo(title + IPoint(aside ? 41 : 40, -40));
        IPoint moved = xRootCorner(frame->handle()) - corner;
        return moved.y() == 40 && (moved.x() == 40 || moved.x() == 41);
    })) << "the drag did not move the frame";
    button1(false);
    EXPECT_TRUE(runUntil([] { return pointerFree(); }));
    buttons.stopHandlingEventsFor(frame.get());
}

}  // namespace
