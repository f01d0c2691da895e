// The display's colour count and the 24-bit blit of the GL read-back, on screens of several depths.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gl/gpi_bits.hpp"
#include "tests/platform/gl/x_test_display.hpp"

namespace {

// Checks GpiQueryPaletteInfo and GpiDrawBits against real X screens. Bitmap builds a small 24-bit
// picture in memory and passes it with its header and corner points to GpiDrawBits; the tests then
// read window pixels back through TestDisplay and compare them within a tolerance. Bitmaps and
// corner points count y from the bottom, pixel() from the top, so expected rows are in reverse
// order. The parameterised tests repeat their checks on several depths.
struct PaletteCase {
    const char* screen;  // empty: the test command's 24-bit server
    LONG colours;
};

// Without this GoogleTest would print the struct as raw bytes in failure messages.
void PrintTo(const PaletteCase& c, std::ostream* out) { *out << (*c.screen ? c.screen : "test display"); }

class PaletteInfoTest : public ::testing::TestWithParam<PaletteCase> {};

// The count is 2 to the power of the screen's depth: 65536 for 16 planes, 256 for 8.
TEST_P(PaletteInfoTest, DesktopAnswersItsColourCount)
{
    TestDisplay display(GetParam().screen);
    ASSERT_NE(display.get(), nullptr);
    EXPECT_EQ(GpiQueryPaletteInfo(0, display.root(), 0, 0, 0, nullptr), GetParam().colours);
}

// Test names may hold just letters, digits and underscores and must be unique; the colour counts
// differ, so they serve, as in colours256.
INSTANTIATE_TEST_SUITE_P(Depths, PaletteInfoTest,
                         ::testing::Values(PaletteCase{"", 16777216}, PaletteCase{"320x240x16", 65536},
                                           PaletteCase{"320x240x8", 256}),
                         [](const auto& info) { return "colours" + std::to_string(info.param.colours); });

TEST(PaletteInfo, OnlyTheSizeQueryOfAWindowIsAnswered)
{
    TestDisplay display;
    ULONG entries[4] = {};
    EXPECT_EQ(GpiQueryPaletteInfo(7, display.root(), 0, 0, 0, nullptr), 0);  // a palette of its own
    EXPECT_EQ(GpiQueryPaletteInfo(0, display.root(), 0, 0, 4, entries), 0);
    EXPECT_EQ(GpiQueryPaletteInfo(0, 0x7ffffff0ul, 0, 0, 0, nullptr), 0);  // no such window
}

// A 24-bit bitmap: rows bottom-up, blue green red, each row padded to 4 bytes.
class Bitmap {
public:
    // Rounds the row length up to 4 bytes: width 3 gives 9 bytes, (9 + 3) & ~3 = 12. The 0xEE
    // filling stays in the 3 padding bytes, so a blit that took the rows as packed would show
    // wrong colours.
    Bitmap(int width, int height)
        : width_(width), height_(height), stride_((width * 3 + 3) & ~3), bits_(std::size_t(stride_) * height, 0xEE)
    {
        std::memset(&header_, 0, sizeof header_);
        header_.cbFix = sizeof header_;
        header_.cx = ULONG(width);
        header_.cy = ULONG(height);
        header_.cPlanes = 1;
        header_.cBitCount = 24;
    }
    // x from the left, y from the bottom.
    void set(int x, int y, const Rgb& c)
    {
        BYTE* p = &bits_[std::size_t(y) * stride_ + std::size_t(x) * 3];
        p[0] = BYTE(c.blue), p[1] = BYTE(c.green), p[2] = BYTE(c.red);
    }
    // The window goes in where an HPS is expected. The first two points are the target's lower
    // left and upper right corners, the next two the source's; the upper right ones are exclusive.
    LONG draw(HPS hps, std::vector<POINTL> points, LONG rop = ROP_SRCCOPY) const
    {
        return GpiDrawBits(hps, bits_.data(), &header_, LONG(points.size()), points.data(), rop, BBO_IGNORE);
    }
    BITMAPINFOHEADER2& header() { return header_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    // stride_ must stay declared before bits_: members are initialised in this order and the size
    // of bits_ is computed from it.
    int width_, height_, stride_;
    std::vector<BYTE> bits_;
    BITMAPINFOHEADER2 header_;
};

const Rgb black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
const Rgb white{255, 255, 255}, yellow{255, 255, 0}, grey{128, 128, 128};

// 3 x 2, so that its rows are padded: bottom row red green blue, top row white yellow grey.
Bitmap sixColours()
{
    Bitmap bitmap(3, 2);
    const Rgb colours[2][3] = {{red, green, blue}, {white, yellow, grey}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) bitmap.set(x, y, colours[y][x]);
    return bitmap;
}

struct WindowCase {
    const char* name;
    const char* screen;
    int depth;  // 0: the GL window visual
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class DrawBitsTest : public ::testing::TestWithParam<WindowCase> {
protected:
    // A fatal failure or a skip here keeps the test body from running, so the tests can rely on
    // window.
    void SetUp() override
    {
        ASSERT_NE(display.get(), nullptr);
        XVisualInfo visual{};
        if (GetParam().depth == 0) {
            ASSERT_NE(glWindowVisual(display.get()), nullptr);
            visual = glWindowVisual(display.get())->info;
        } else if (!XMatchVisualInfo(display.get(), DefaultScreen(display.get()), GetParam().depth, TrueColor,
                                     &visual)) {
            GTEST_SKIP() << "no TrueColor visual of depth " << GetParam().depth;
        }
        window = display.createWindow(visual, windowWidth, windowHeight);
    }

    static constexpr int windowWidth = 16, windowHeight = 12;
    TestDisplay display{GetParam().screen};
    Window window = 0;
};

TEST_P(DrawBitsTest, ColoursLandAtTheirPlaces)
{
    Bitmap bitmap = sixColours();
    // Lower left (4, 3) in the window's bottom-up coordinates: X rows 7 (top row) and 8 (bottom row).
    ASSERT_EQ(bitmap.draw(window, {{4, 3}, {7, 5}, {0, 0}, {3, 2}}), GPI_OK);
    XSync(display.get(), False);

    // On a 16-bit screen a component loses its low bits: grey 128 as level 16 of 31 reads back as
    // 131, which near() accepts with its tolerance of 8.
    const Rgb expected[2][3] = {{white, yellow, grey}, {red, green, blue}};  // top-left first
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_TRUE(near(display.pixel(window, 4 + column, 7 + row), expected[row][column]))
                << "x " << 4 + column << " y " << 7 + row << ": " << display.pixel(window, 4 + column, 7 + row);
    // Around it the window is untouched.
    for (auto [x, y] : {std::pair{3, 7}, {7, 8}, {4, 6}, {6, 9}})
        EXPECT_TRUE(near(display.pixel(window, x, y), black)) << "x " << x << " y " << y;
}

TEST_P(DrawBitsTest, SourceIsStretchedAndClippedToTheWindow)
{
    Bitmap bitmap = sixColours();
    // The bottom row, doubled, with its right end beyond the window's right edge.
    ASSERT_EQ(bitmap.draw(window, {{windowWidth - 4, 0}, {windowWidth + 2, 2}, {0, 0}, {3, 1}}), GPI_OK);
    XSync(display.get(), False);
    // Six target columns, 12 to 17, take three source pixels: red 12-13, green 14-15, blue 16-17,
    // which the 16-wide window cuts off. Two target rows, 11 and 10 in X's count, take the one
    // source row.
    const int bottom = windowHeight - 1;
    for (int y : {bottom, bottom - 1}) {
        EXPECT_TRUE(near(display.pixel(window, windowWidth - 4, y), red));
        EXPECT_TRUE(near(display.pixel(window, windowWidth - 3, y), red));
        EXPECT_TRUE(near(display.pixel(window, windowWidth - 2, y), green));
        EXPECT_TRUE(near(display.pixel(window, windowWidth - 1, y), green));
    }
    // Row 9 stays black: the white top row of the bitmap is not part of the source.
    EXPECT_TRUE(near(display.pixel(window, windowWidth - 4, bottom - 2), black));
}

INSTANTIATE_TEST_SUITE_P(Visuals, DrawBitsTest,
                         ::testing::Values(WindowCase{"depth24", privateScreen, 0},
                                           WindowCase{"depth16", "320x240x16", 0},
                                           WindowCase{"depth32", privateScreen, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawBits, RefusesWhatItCannotDraw)
{
    TestDisplay display;
    Window window = display.createGLWindow(8, 8);
    // The final call succeeds with these points, which shows that the refusals before it come from
    // what each of them changes and leave the window usable.
    const std::vector<POINTL> whole{{0, 0}, {3, 2}, {0, 0}, {3, 2}};

    Bitmap eightBit = sixColours();
    eightBit.header().cBitCount = 8;
    EXPECT_EQ(eightBit.draw(window, whole), GPI_ERROR);

    Bitmap compressed = sixColours();
    compressed.header().ulCompression = 1;
    EXPECT_EQ(compressed.draw(window, whole), GPI_ERROR);

    Bitmap bitmap = sixColours();
    EXPECT_EQ(bitmap.draw(window, {{0, 0}, {4, 2}, {0, 0}, {4, 2}}), GPI_ERROR);  // source beyond the bits
    EXPECT_EQ(bitmap.draw(window, whole, 0x0066), GPI_ERROR);                     // not a copy
    EXPECT_EQ(bitmap.draw(0x7ffffff0ul, whole), GPI_ERROR);                       // no such window
    EXPECT_EQ(bitmap.draw(window, whole), GPI_OK);
}

TEST(DrawBits, ColourMappedWindowIsRefused)
{
    TestDisplay display("320x240x8");
    ASSERT_NE(display.get(), nullptr);
    XVisualInfo visual{};
    // A PseudoColor pixel is an index into a colormap, so it has no component bits to pack red,
    // green and blue into.
    ASSERT_TRUE(XMatchVisualInfo(display.get(), DefaultScreen(display.get()), 8, PseudoColor, &visual));
    Window window = display.createWindow(visual, 8, 8);
    EXPECT_EQ(sixColours().draw(window, {{0, 0}, {3, 2}}), GPI_ERROR);
}

}  // namespace
