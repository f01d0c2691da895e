#include <gtest/gtest.h>

#include "platform/base/iexception.hpp"
#include "platform/image/bitmap_kit.hpp"
#include "tests/platform/image/image_fixtures.hpp"

namespace {

class BitmapKitFiles : public ::testing::Test {
protected:
    TempDir dir;
};

// Files the image library reads, made by ImageMagick: an 8 x 6 picture, red on the left half and
// blue on the right. Each loads at its size with those colours, whatever its depth.
TEST_F(BitmapKitFiles, LibraryFormatsByExtension)
{
    const std::string picture = "-size 4x6 xc:red -size 4x6 xc:blue +append";
    struct Case {
        std::string file;
        std::string arguments;  // extra options before the output
    } cases[] = {
        {"a.gif", ""},         {"win.bmp", "-type truecolor"},
        {"os21.bmp", "BMP2:"}, {"a.pcx", ""},
        {"a.tif", ""},         {"a.tiff", ""},
        {"a.tga", ""},         {"a.vst", "TGA:"},
        {"a.afi", "TGA:"},     {"a.ppm", ""},
        {"A.GIF", ""},
    };
    for (const Case& c : cases) {
        std::string output = c.arguments.ends_with(":") ? c.arguments + c.file : c.file;
        std::string options = c.arguments.ends_with(":") ? "" : c.arguments;
        ASSERT_TRUE(dir.convert(picture + " " + options, output)) << c.file;
        PixelRecord pic = BitmapKit::load(IString(dir.file(c.file)));
        ASSERT_EQ(pic.width, 8) << c.file;
        ASSERT_EQ(pic.height, 6) << c.file;
        EXPECT_EQ(pixelColor(pic, 0, 0), (PaletteEntry{255, 0, 0})) << c.file;
        EXPECT_EQ(pixelColor(pic, 7, 5), (PaletteEntry{0, 0, 255})) << c.file;
    }
}

TEST_F(BitmapKitFiles, MonochromeXbm)
{
    ASSERT_TRUE(dir.convert("-size 8x2 xc:white -fill black -draw 'point 0,0'", "a.xbm"));
    PixelRecord pic = BitmapKit::load(IString(dir.file("a.xbm")));
    ASSERT_EQ(pic.width, 8);
    EXPECT_EQ(pixelColor(pic, 0, 1), (PaletteEntry{0, 0, 0}));
    EXPECT_EQ(pixelColor(pic, 1, 1), (PaletteEntry{255, 255, 255}));
}

TEST_F(BitmapKitFiles, Os2BitmapsGoToTheOwnReader)
{
    // An OS/2 2.0 bitmap with a 16-byte header, which the library does not read.
    BmpSpec spec;
    spec.headerSize = 16;
    spec.width = 2;
    spec.height = 1;
    spec.bits = 8;
    spec.palette = std::vector<std::uint32_t>(256, 0);
    spec.palette[1] = 0x00FF00;
    spec.data = {1, 0, 0, 0};
    PixelRecord pic = BitmapKit::load(IString(dir.write("os2.vga", makeBmp(spec))));
    EXPECT_EQ(pixelColor(pic, 0, 0), (PaletteEntry{0, 255, 0}));
}

TEST_F(BitmapKitFiles, FailuresRaise)
{
    ASSERT_TRUE(dir.convert("-size 4x4 xc:red", "png.gif.png"));
    std::rename(dir.file("png.gif.png").c_str(), dir.file("png.gif").c_str());
    // The coder follows the extension: PNG bytes named .gif are not read as PNG.
    EXPECT_THROW(BitmapKit::load(IString(dir.file("png.gif"))), IException);
    EXPECT_THROW(BitmapKit::load(IString(dir.write("page.pseg", Bytes(100, 0x5A)))), IInvalidRequest);
    EXPECT_THROW(BitmapKit::load(IString(dir.file("missing.gif"))), IAccessError);
    EXPECT_THROW(BitmapKit::load(IString(dir.path() + "/.")), IAccessError);
    EXPECT_THROW(BitmapKit::load(IString(dir.write("x.unknown", Bytes(10, 0)))), IInvalidRequest);
}

}  // namespace
