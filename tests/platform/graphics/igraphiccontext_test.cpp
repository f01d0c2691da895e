// Drawing on a window: where rectangles, lines, edges, text and bitmaps land, in the system's
// lower-left coordinates, read back from the X server.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>

#include "platform/base/iexception.hpp"
#include "platform/base/ithread.hpp"
#include "platform/graphics/igbitmap.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"
#include "platform/module/module.hpp"
#include "tests/platform/graphics/screen_pixels.hpp"

namespace {

// Gives each test a white 120 by 80 window on a private screen and a context to draw on it, so a
// pixel of another colour is one the test drew.
class Drawing : public ::testing::Test {
protected:
    static constexpr long width = 120, height = 80;
    void SetUp() override
    {
        // Checked before the first window call, since the private server must be in place when the
        // window system opens its connection.
        ASSERT_TRUE(screen.started());
        window = WinCreateWindow(HWND_DESKTOP, nullptr, nullptr, WS_VISIBLE, 0, 0, width, height, 0, HWND_TOP, 1,
                                 nullptr, nullptr);
        ASSERT_TRUE(window);
        // X discards drawing on a window that is not yet viewable, so the white fill has to wait
        // for this.
        ASSERT_TRUE(wintest::waitViewable(window));
        context = std::make_unique<IGraphicContext>(window);
        context->fillRectangle(IRectangle(0, 0, width, height), IColor::white);
    }
    void TearDown() override
    {
        // The context goes first because it draws on the window destroyed next.
        context.reset();
        WinDestroyWindow(window);
    }
    // As a member it is constructed before SetUp() runs, and so before the window exists.
    pixels::PrivateScreen screen;
    HWND window = 0;
    std::unique_ptr<IGraphicContext> context;
};

TEST_F(Drawing, FilledRectangleCoversItsPixelsFromTheLowerLeft)
{
    context->setFillColor(IColor::red).drawRectangle(IRectangle(10, 5, 30, 20));
    pixels::Snapshot shot(window);
    ASSERT_TRUE(shot.valid());
    // The upper bounds are exclusive: columns 10 to 29 and rows 5 to 19, 20 * 15 = 300 pixels. The
    // bounds show nothing was painted outside, the count below that there are no holes inside.
    EXPECT_EQ(shot.boundsOfOther(IColor::white, IRectangle(0, 0, width, height)), IRectangle(10, 5, 30, 20));
    EXPECT_EQ(shot.at(10, 5), IColor(IColor::red));
    EXPECT_EQ(shot.at(29, 19), IColor(IColor::red));
    EXPECT_EQ(shot.count(IColor::red, IRectangle(0, 0, width, height)), 20 * 15);
}

TEST_F(Drawing, OutlineLinesAndEdgesKeepToTheirPixels)
{
    context->setPenColor(IColor::blue).setFillColor(IColor::green).setDrawOperation(IGraphicContext::frame);
    context->drawRectangle(IRectangle(0, 0, 10, 10));
    context->setPenColor(IColor::black).drawLine(IPoint(20, 3), IPoint(29, 3));  // both ends drawn
    // With width 2 the outer ring lies on columns 40 and 59 and the second on 41 and 58, which is
    // why the checks below use (41, 18) and (58, 1).
    context->draw3DEdge(IRectangle(40, 0, 60, 20), IGraphicContext::raised, 2);
    context->drawFocusRect(IRectangle(70, 0, 80, 10));
    pixels::Snapshot shot(window);
    EXPECT_EQ(shot.at(0, 0), IColor(IColor::blue));
    EXPECT_EQ(shot.at(9, 9), IColor(IColor::blue));
    EXPECT_EQ(shot.at(5, 5), IColor(IColor::white));  // frame only: the inside stays
    EXPECT_EQ(shot.boundsOfOther(IColor::white, IRectangle(15, 0, 35, 10)), IRectangle(20, 3, 30, 4));
    EXPECT_EQ(shot.at(41, 18), look::edgeLight);        // second ring, upper left
    EXPECT_EQ(shot.at(58, 1), look::edgeShadow);        // second ring, lower right
    EXPECT_EQ(shot.at(50, 10), IColor(IColor::white));  // the inside is not painted
    // Dotted: every other pixel of the outline.
    EXPECT_EQ(shot.at(70, 0), look::text);
    EXPECT_EQ(shot.at(71, 0), IColor(IColor::white));
    // The outline of a 10 by 10 box has 4 * 10 - 4 = 36 pixels, and half of them are drawn.
    EXPECT_EQ(shot.count(look::text, IRectangle(70, 0, 80, 10)), 18);
}

TEST_F(Drawing, TextDrawsInsideItsMeasuredBox)
{
    IFont font("WarpSans", 9);
    context->setCurrentFont(font).setPenColor(IColor::black);
    // The point is the lower-left corner of the box, not the baseline, so descenders stay above y
    // = 30. Drawing also moves the current position to the box's right edge.
    IRectangle box = context->drawText("Hgy", IPoint(10, 30));
    EXPECT_EQ(box.minXMinY(), IPoint(10, 30));
    EXPECT_EQ(box.size(), font.textSize("Hgy"));
    EXPECT_EQ(box.height(), font.maxCharHeight());
    EXPECT_EQ(context->currentDrawingPosition(), IPoint(box.maxX(), 30));
    pixels::Snapshot shot(window);
    IRectangle ink = shot.boundsOfOther(IColor::white, IRectangle(0, 0, width, height));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.minX(), box.minX());
    EXPECT_LE(ink.maxX(), box.maxX());
    EXPECT_GE(ink.minY(), box.minY());
    EXPECT_LE(ink.maxY(), box.maxY());
    // "H" reaches near the top and "g", "y" below the baseline: the ink fills most of the line.
    EXPECT_GE(ink.height() * 4, box.height() * 3);
}

TEST_F(Drawing, TextInABoxIsPlacedByItsFlags)
{
    IFont font("Helv", 8);
    context->setCurrentFont(font);
    IRectangle area(0, 0, 100, 40);
    struct Case {
        unsigned flags;
        long x, y;
    } cases[] = {
        {IGraphicContext::alignLeft | IGraphicContext::alignTop, 0, 40 - font.maxCharHeight()},
        {IGraphicContext::alignRight | IGraphicContext::alignBottom, 100 - font.textWidth("Mid"), 0},
        {IGraphicContext::alignCenter | IGraphicContext::alignVerticalCenter, (100 - font.textWidth("Mid")) / 2,
         (40 - font.maxCharHeight()) / 2},
    };
    for (const Case& c : cases) {
        IRectangle box = context->drawText("Mid", area, c.flags);
        EXPECT_EQ(box.minXMinY(), IPoint(c.x, c.y)) << c.flags;
    }
}

TEST(Fonts, SystemNamesMapToInstalledFaces)
{
    EXPECT_EQ(IFont("WarpSans", 9).familyList(), "DejaVu Sans, sans-serif");
    EXPECT_EQ(IFont("System VIO", 4).familyList(), "DejaVu Sans Mono, monospace");
    EXPECT_EQ(IFont().name(), IString("WarpSans"));
    IFont vio("System VIO", 4);
    EXPECT_GT(vio.maxCharHeight(), 3);
    // Narrow and wide letters are equally wide only in a monospace face; the proportional font
    // below must differ.
    EXPECT_EQ(vio.textWidth("iiii"), vio.textWidth("MMMM"));  // a monospace face
    IFont warp("WarpSans", 9);
    EXPECT_LT(warp.textWidth("iiii"), warp.textWidth("MMMM"));
    EXPECT_GT(warp.maxCharHeight(), vio.maxCharHeight());
    EXPECT_GT(warp.avgCharWidth(), 0);
    EXPECT_EQ(warp.maxAscender() + warp.maxDescender(), warp.maxCharHeight());
}

TEST_F(Drawing, BitmapResourceLeavesItsTransparentPixelsAlone)
{
    IDynamicLinkLibrary library("nimgl");
    IGBitmap bitmap(library, 4384);
    ASSERT_EQ(bitmap.size(), ISize(16, 16));
    // The picture needs both grey and other pixels, or the test would show only one of skipping
    // and painting. Grey is counted as look::dialogBackground but made transparent as paleGray, so
    // the two must be the same colour.
    long grey = 0;
    for (long y = 0; y < 16; ++y)
        for (long x = 0; x < 16; ++x) grey += bitmap.pixel(x, y) == look::dialogBackground;
    ASSERT_GT(grey, 0) << "the picture has pale-grey pixels";
    ASSERT_LT(grey, 256);
    context->fillRectangle(IRectangle(0, 0, width, height), IColor::red);
    bitmap.setTransparencyColor(IColor::paleGray).moveTo(IPoint(7, 9)).drawOn(*context);
    pixels::Snapshot shot(window);
    for (long y = 0; y < 16; ++y)
        for (long x = 0; x < 16; ++x) {
            IColor own = bitmap.pixel(x, y);
            IColor expected = own == look::dialogBackground ? IColor(IColor::red) : own;
            ASSERT_EQ(shot.at(7 + x, 9 + y), expected) << x << "," << y;
        }
    // The picture covers x 7 to 22 and y 9 to 24; these two pixels lie just outside it.
    EXPECT_EQ(shot.at(6, 9), IColor(IColor::red));
    EXPECT_EQ(shot.at(23, 25), IColor(IColor::red));
}

TEST(Bitmaps, MissingResourceRaises)
{
    IDynamicLinkLibrary library("nimgl");
    EXPECT_THROW(IGBitmap bitmap(library, 4383), IAccessError);
}

TEST(Bitmaps, ErrorDiffusionOnA16BitDisplayKeepsTheMeanColour)
{
    // The window system keeps its first screen for the process: this one runs alone.
    if (!privateScreenIs("320x240x16") && !runningAloneInNewProcess()) {
        // The test runs itself again in a new process and takes over that result. The part below
        // runs only there, or where the 16-bit screen is already in use.
        EXPECT_TRUE(passesAloneInNewProcess());
        return;
    }
    Display* display = platformDisplay();
    ASSERT_EQ(DefaultDepth(display, DefaultScreen(display)), 16);
    HWND window =
        WinCreateWindow(HWND_DESKTOP, nullptr, nullptr, WS_VISIBLE, 0, 0, 64, 16, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_TRUE(wintest::waitViewable(window));
    // A grey between two levels of the display's 5-bit red and blue: shown plain, every pixel
    // takes the same level; diffused, the levels mix to the grey.
    PixelRecord picture = makePixelRecord(64, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) std::fill_n(picture.row(y) + x * 3, 3, std::uint8_t(100));
    IGBitmap bitmap(picture);
    IGraphicContext context(window);
    ASSERT_EQ(context.colorDepth(), 16);
    // The plain copy fills the upper half, image rows 0 to 7 from the top, and the diffused one
    // the lower half, rows 8 to 15.
    context.drawBitmap(bitmap, IPoint(0, 8));
    bitmap.setViewOption(IGBitmap::errorDiffusion);
    context.drawBitmap(bitmap, IPoint(0, 0));

    XSync(platformDisplay(), False);
    XImage* image = XGetImage(platformDisplay(), window, 0, 0, 64, 16, AllPlanes, ZPixmap);
    ASSERT_TRUE(image);
    // Red is the top five bits of a 5-6-5 pixel, scaled from 0..31 to 0..255.
    auto redOf = [&](int x, int rowFromTop) { return double((XGetPixel(image, x, rowFromTop) >> 11) & 31) * 255 / 31; };
    double plainSum = 0, ditheredSum = 0;
    std::set<int> plainLevels, ditheredLevels;
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 64; ++x) {
            plainSum += redOf(x, row);
            ditheredSum += redOf(x, row + 8);
            plainLevels.insert(int(redOf(x, row)));
            ditheredLevels.insert(int(redOf(x, row + 8)));
        }
    XDestroyImage(image);
    EXPECT_EQ(plainLevels.size(), 1u);
    EXPECT_EQ(ditheredLevels.size(), 2u);
    // Grey 100 falls between level 12 (98.7) and level 13 (106.9). Diffusion puts about 16 in 100
    // pixels on the higher level, which averages to 100 over the 64 * 8 = 512 pixels. The plain
    // copy stays at 98.7, more than 1 away.
    EXPECT_NEAR(ditheredSum / 512, 100.0, 1.0);
    EXPECT_GT(std::abs(plainSum / 512 - 100.0), 1.0);
    WinDestroyWindow(window);
}

TEST_F(Drawing, AnotherThreadDrawsWhileTheWindowThreadRuns)
{
    std::atomic<bool> drawn{false};
    IThread painter;
    painter.start([&] {
        // The painter makes a context of its own; the fixture's stays with the window thread.
        IGraphicContext own(window);
        // Fifty columns, each one pixel wide and 40 high, so a single lost request would leave the
        // count below 2000.
        for (int i = 0; i < 50; ++i) own.fillRectangle(IRectangle(i, 0, i + 1, 40), IColor::darkGreen);
        drawn = true;
    });
    // The window thread keeps using the display meanwhile.
    ASSERT_TRUE(wintest::runUntil([&] {
        // The blue square starts at x = 60, clear of the green columns 0 to 49, and cannot disturb
        // their count.
        context->fillRectangle(IRectangle(60, 60, 70, 70), IColor::blue);
        return drawn.load();
    }));
    // The flag is set while the painter's context still exists; joining waits until that is gone
    // too.
    painter.join();
    pixels::Snapshot shot(window);
    EXPECT_EQ(shot.count(IColor::darkGreen, IRectangle(0, 0, width, height)), 50 * 40);
    EXPECT_EQ(shot.at(65, 65), IColor(IColor::blue));
}

}  // namespace
