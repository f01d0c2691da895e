/*
 * Decodes PICT data built in memory from a PictSpec and compares size, stride, indexes, palette
 * and the text written to standard error. A test sets the spec fields it is about and lets decode
 * do the rest; the last one goes through loadImage with a path instead. Decoded rows count from
 * the bottom, so the data's first row has the highest index.
 */
#include <gtest/gtest.h>

#include "slideshow/image_loader.hpp"
#include "slideshow/pict_reader.hpp"
#include "tests/slideshow/slideshow_fixtures.hpp"

namespace {

// Standard error is captured around the decoding, and GoogleTest allows one capture at a time, so
// a caller must not hold its own.
Picture decode(const PictSpec& spec, int targetWidth = -1, int targetHeight = -1, std::string* errors = nullptr)
{
    ImageRequest request = fitRequest("", targetWidth, targetHeight);
    testing::internal::CaptureStderr();
    Picture pic = decodePict(makePict(spec), request);
    std::string written = testing::internal::GetCapturedStderr();
    if (errors) *errors = written;
    return pic;
}

TEST(Pict, ReducesWhileDecodingKeepingTheLastPixelOfEachBlock)
{
    PictSpec spec;
    spec.width = 640, spec.height = 480, spec.rowBytes = 640, spec.colors = 256;
    Picture pic = decode(spec, 320, 240);
    ASSERT_NE(pic, nullptr);
    ASSERT_EQ(pic->width, 320);
    ASSERT_EQ(pic->height, 240);
    EXPECT_EQ(pic->stride, 320u);
    // Halving keeps the lower right pixel of each 2 by 2 block. For i = 5, j = 7 that is source
    // column 11, row 15, and 11 + 3 * 15 = 56; j counts from the top, hence row 239 - 7 = 232 of
    // the picture.
    for (auto [i, j] : {std::pair{0, 0}, {5, 7}, {319, 239}, {100, 200}})
        EXPECT_EQ(pixelIndex(*pic, i, 239 - j), (2 * i + 1 + 3 * (2 * j + 1)) % 256) << i << "," << j;
    // Entry i of the test palette is red i, green 255 - i, blue 0x20.
    EXPECT_EQ(pic->palette[7], (PaletteEntry{7, 248, 0x20}));
}

TEST(Pict, SmallPictureKeepsItsSize)
{
    PictSpec spec;
    spec.width = 100, spec.height = 75, spec.rowBytes = 100, spec.colors = 16;
    spec.pixel = [](int x, int y) { return (x + y) % 16; };
    Picture pic = decode(spec, 640, 480);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, 100);
    EXPECT_EQ(pic->height, 75);
    EXPECT_EQ(pic->stride, 100u);
    EXPECT_EQ(pixelIndex(*pic, 99, 74), 99 % 16);  // top row, last column
    EXPECT_EQ(pic->palette[16], (PaletteEntry{}));
}

TEST(Pict, HighlightOpcodeRepeatRunsAndTrailingDataReadNormally)
{
    PictSpec spec;
    spec.highlight = true;
    spec.repeatRuns = true;
    spec.extraRows = 3;  // data after the last row is not looked at
    // The value names the row: the first row holds 1 and lands in row 3, the fourth holds 4 and
    // lands in row 0.
    spec.pixel = [](int, int y) { return y + 1; };
    std::string errors;
    Picture pic = decode(spec, -1, -1, &errors);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pixelIndex(*pic, 7, 3), 1);
    EXPECT_EQ(pixelIndex(*pic, 0, 0), 4);
    EXPECT_EQ(errors, "");
}

TEST(Pict, WideRowsUseTwoByteCounts)
{
    PictSpec spec;
    // PICT packs a row longer than 250 bytes with a two-byte count. Finding 299 % 256 = 43 in the
    // last column shows that the row was read to its end.
    spec.width = 300, spec.height = 2, spec.rowBytes = 300;
    Picture pic = decode(spec);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pixelIndex(*pic, 299, 1), 299 % 256);
}

TEST(Pict, FormatErrorsAreWrittenAndGiveNoPicture)
{
    struct Case {
        const char* name;
        PictSpec spec;
        const char* message;
    } cases[] = {
        {"version", [] { PictSpec s; s.versionByte = 1; return s; }(), "<< PICT ERROR : Unrecognized PICT format >>\n"},
        {"opcode", [] { PictSpec s; s.packOpcode = 0x0090; return s; }(), "<< PICT ERROR : Unrecognized PICT format >>\n"},
        {"pack type", [] { PictSpec s; s.packType = 1; return s; }(), "<< PICT ERROR : Unrecognized PICT pack type >>\n"},
        {"long rows", [] { PictSpec s; s.storedRowBytes = 10; return s; }(), "<< PICT ERROR - only 10 row bytes read, 8 expected >>\n"},
        {"short rows", [] { PictSpec s; s.storedRowBytes = 6; return s; }(), "<< PICT ERROR - only 6 row bytes read, 8 expected >>\n"},
        {"zero width", [] { PictSpec s; s.width = 0; return s; }(), "<< PICT ERROR : Unrecognized PICT format >>\n"},
    };
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_EQ(decode(c.spec, -1, -1, &errors), nullptr) << c.name;
        // The whole text is compared, so a second message would fail the test too.
        EXPECT_EQ(errors, c.message) << c.name;
    }
}

TEST(Pict, OpenFailureIsWritten)
{
    ImageRequest request;
    request.path = "/nonexistent/mac.pict";
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadImage(request), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "<< PICT ERROR : Failed attempt to open PICT file /nonexistent/mac.pict >>\n");
}

}  // namespace
