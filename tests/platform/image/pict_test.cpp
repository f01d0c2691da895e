#include <gtest/gtest.h>

#include "platform/image/pict.hpp"
#include "tests/platform/image/image_fixtures.hpp"

namespace {

// What the reader wrote: to the standard error stream and to the standard output stream.
struct Written {
    std::string errors, output;
};

// The reader says once per file what it finds wrong, so each call decodes under a name of its
// own, "mac.pict" in a folder of its own; what was written names it "mac.pict".
std::string asMacPict(std::string text, const std::string& name)
{
    for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), "mac.pict");
    return text;
}

std::string freshName()
{
    static int calls = 0;
    return "pict-" + std::to_string(++calls) + "/mac.pict";
}

using Picture = std::unique_ptr<PixelRecord>;

Picture decodeBytes(const Bytes& bytes, int targetWidth = -1, int targetHeight = -1, Written* out = nullptr,
                    const std::string& name = freshName())
{
    DecodeTarget target{targetWidth, targetHeight, 24};
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    Picture pic = decodePict(bytes, target, name.c_str());
    std::string output = testing::internal::GetCapturedStdout();
    std::string errors = testing::internal::GetCapturedStderr();
    if (out) *out = {asMacPict(errors, name), asMacPict(output, name)};
    return pic;
}

Picture decode(const PictSpec& spec, int targetWidth = -1, int targetHeight = -1, std::string* errors = nullptr)
{
    Written written;
    Picture pic = decodeBytes(makePict(spec), targetWidth, targetHeight, &written);
    if (errors) *errors = written.errors;
    return pic;
}

// Where the pixel rows of a file of makePict start: before its rows and its end opcode.
std::size_t rowsStart(const PictSpec& spec, std::size_t rowRecordBytes)
{
    return makePict(spec).size() - 2 - rowRecordBytes * std::size_t(spec.height);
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
    for (auto [i, j] : {std::pair{0, 0}, {5, 7}, {319, 239}, {100, 200}})
        EXPECT_EQ(pixelIndex(*pic, i, 239 - j), (2 * i + 1 + 3 * (2 * j + 1)) % 256) << i << "," << j;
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

TEST(Pict, HighlightOpcodeRepeatRunsAndTheEndOpcodeReadNormally)
{
    PictSpec spec;
    spec.highlight = true;
    spec.repeatRuns = true;
    spec.pixel = [](int, int y) { return y + 1; };
    Written written;
    Picture pic = decodeBytes(makePict(spec), -1, -1, &written);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pixelIndex(*pic, 7, 3), 1);
    EXPECT_EQ(pixelIndex(*pic, 0, 0), 4);
    EXPECT_EQ(written.errors, "");
    EXPECT_EQ(written.output, "");
}

// A file that ends early, wherever it is cut in the rows, gives the rows decoded up to there; the
// pixels not decoded are index 0. Nothing is written: the reader does not tell a short file.
TEST(Pict, FileThatEndsEarlyShowsTheRowsDecoded)
{
    PictSpec narrow;  // 8 x 4, rows of 10 bytes: a count, a flag and 8 pixels (x + 3y)
    const std::size_t narrowRows = rowsStart(narrow, 10);
    PictSpec wide;
    wide.width = 300, wide.height = 2, wide.rowBytes = 300;  // rows of 305 bytes, two-byte counts
    const std::size_t wideRows = rowsStart(wide, 305);
    struct Case {
        const char* name;
        PictSpec spec;
        std::size_t length;
        int fullRows;      // source rows decoded whole, from the top
        int pixelsOfNext;  // pixels decoded of the row after them
    } cases[] = {
        {"before the first row", narrow, narrowRows, 0, 0},
        {"between rows", narrow, narrowRows + 20, 2, 0},
        {"inside a row's pixels", narrow, narrowRows + 20 + 5, 2, 3},
        {"after a row's flag", narrow, narrowRows + 20 + 2, 2, 0},
        {"inside a two-byte count", wide, wideRows + 305 + 1, 1, 0},
        {"inside a wide row", wide, wideRows + 305 + 2 + 1 + 100, 1, 100},
    };
    for (const Case& c : cases) {
        Bytes file = makePict(c.spec);
        file.resize(c.length);
        Written written;
        Picture pic = decodeBytes(file, -1, -1, &written);
        ASSERT_NE(pic, nullptr) << c.name;
        ASSERT_EQ(pic->width, c.spec.width) << c.name;
        ASSERT_EQ(pic->height, c.spec.height) << c.name;
        EXPECT_EQ(written.errors, "") << c.name;
        EXPECT_EQ(written.output, "") << c.name;
        for (int y = 0; y < c.spec.height; ++y)
            for (int x = 0; x < c.spec.width; ++x) {
                const bool decoded = y < c.fullRows || (y == c.fullRows && x < c.pixelsOfNext);
                EXPECT_EQ(pixelIndex(*pic, x, c.spec.height - 1 - y), decoded ? c.spec.pixel(x, y) % 256 : 0)
                    << c.name << " at " << x << "," << y;
            }
    }
}

// Rows past the frame's bottom have no place in the picture.
TEST(Pict, RowsBeyondTheFrameAreAnOutputError)
{
    PictSpec spec;
    spec.extraRows = 3;
    Written written;
    EXPECT_EQ(decodeBytes(makePict(spec), -1, -1, &written), nullptr);
    EXPECT_EQ(written.errors,
              "nimgl: mac.pict: << PICT Output Error width 8, height 4, outWidth 8, outHeight 4, div 1, "
              "lRowBytes 8, lRowsRead 5, RowBytesRead 1 >>\n");
    EXPECT_EQ(written.output, "");

    // Reduced by 2, each output row takes two source rows: a fifth row of 5 still has its place.
    spec.height = 5, spec.extraRows = 1, spec.width = 640, spec.rowBytes = 640;
    EXPECT_NE(decodeBytes(makePict(spec), 320, 240, &written), nullptr);
    spec.extraRows = 2;
    EXPECT_EQ(decodeBytes(makePict(spec), 320, 240, &written), nullptr);
    EXPECT_EQ(written.errors,
              "nimgl: mac.pict: << PICT Output Error width 640, height 5, outWidth 320, outHeight 3, div 2, "
              "lRowBytes 320, lRowsRead 7, RowBytesRead 1 >>\n");
}

TEST(Pict, WideRowsUseTwoByteCounts)
{
    PictSpec spec;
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
        // One case a line, each a change of one field of a good file.
        // clang-format off
        {"version", [] { PictSpec s; s.versionByte = 1; return s; }(), "nimgl: mac.pict: << PICT ERROR : Unrecognized PICT format >>\n"},
        {"opcode", [] { PictSpec s; s.packOpcode = 0x0090; return s; }(), "nimgl: mac.pict: << PICT ERROR : Unrecognized PICT format >>\n"},
        {"pack type", [] { PictSpec s; s.packType = 1; return s; }(), "nimgl: mac.pict: << PICT ERROR : Unrecognized PICT pack type >>\n"},
        {"long rows", [] { PictSpec s; s.storedRowBytes = 10; return s; }(), "nimgl: mac.pict: << PICT ERROR - only 10 row bytes read, 8 expected >>\n"},
        {"short rows", [] { PictSpec s; s.storedRowBytes = 6; return s; }(), "nimgl: mac.pict: << PICT ERROR - only 6 row bytes read, 8 expected >>\n"},
        {"zero width", [] { PictSpec s; s.width = 0; return s; }(), "nimgl: mac.pict: << PICT ERROR : Unrecognized PICT format >>\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_EQ(decode(c.spec, -1, -1, &errors), nullptr) << c.name;
        EXPECT_EQ(errors, c.message) << c.name;
    }
}

// The slide show may try a damaged file on every tick: its complaint is said once per file, the
// first one, whatever the later tries would say; another file has its own.
TEST(Pict, AComplaintIsSaidOncePerFile)
{
    PictSpec damaged;
    damaged.storedRowBytes = 10;
    PictSpec beyond;
    beyond.extraRows = 3;
    const std::string name = freshName(), other = freshName();
    Written first, again, otherFile;
    EXPECT_EQ(decodeBytes(makePict(damaged), -1, -1, &first, name), nullptr);
    EXPECT_EQ(first.errors, "nimgl: mac.pict: << PICT ERROR - only 10 row bytes read, 8 expected >>\n");
    for (int target : {-1, 64}) {
        EXPECT_EQ(decodeBytes(makePict(damaged), target, target, &again, name), nullptr);
        EXPECT_EQ(again.errors, "") << target;
        EXPECT_EQ(decodeBytes(makePict(beyond), target, target, &again, name), nullptr);
        EXPECT_EQ(again.errors, "") << "another complaint about the same file, for " << target;
    }
    EXPECT_EQ(decodeBytes(makePict(beyond), -1, -1, &otherFile, other), nullptr);
    EXPECT_NE(otherFile.errors.find("<< PICT Output Error"), std::string::npos) << otherFile.errors;
}

}  // namespace
