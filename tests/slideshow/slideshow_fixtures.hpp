// Fixtures of the slide show's reader tests: PICT files built in code.
#pragma once
#include <functional>

#include "slideshow/image_accessor.hpp"
#include "tests/platform/image/image_fixtures.hpp"

// A version-2 PICT file with one 8-bit packed pixel rectangle.
struct PictSpec {
    int width = 8;
    int height = 4;
    int rowBytes = 8;
    int colors = 4;
    bool highlight = false;
    std::uint8_t versionByte = 0;
    std::uint16_t packOpcode = 0x0098;
    std::uint8_t packType = 0;
    int extraRows = 0;  // rows of data after the picture's last row
    std::function<int(int, int)> pixel = [](int x, int y) { return (x + 3 * y) % 256; };
    // Bytes of each stored row: rowBytes, unless this changes it.
    int storedRowBytes = -1;
    bool repeatRuns = false;  // each row as one repeat run of its first pixel
};

// Encodes in chunks of at most 128 bytes, the most one count byte can cover; an empty row gives no
// bytes. With repeat, each chunk repeats the row's first byte, so the other pixels are lost unless
// the row is of one colour.
inline Bytes packBits(const Bytes& row, bool repeat)
{
    Bytes out;
    if (repeat) {
        for (std::size_t at = 0; at < row.size(); at += 128) {
            std::size_t n = std::min<std::size_t>(128, row.size() - at);
            // A run's count byte is 1 - n as a signed byte: 128 gives -127 (0x81), 8 gives -7
            // (0xF9). A last chunk of 1 gives 0, which reads as one literal byte and unpacks the
            // same.
            out.push_back(std::uint8_t(1 - int(n)));
            out.push_back(row[0]);
        }
        return out;
    }
    for (std::size_t at = 0; at < row.size(); at += 128) {
        std::size_t n = std::min<std::size_t>(128, row.size() - at);
        out.push_back(std::uint8_t(n - 1));
        out.insert(out.end(), row.begin() + std::ptrdiff_t(at), row.begin() + std::ptrdiff_t(at + n));
    }
    return out;
}

inline Bytes makePict(const PictSpec& s)
{
    Bytes out(512, 0);
    // After a size word of 0 the frame goes top, left, bottom, right, so height comes before
    // width.
    putBe16(out, 0), putBe16(out, 0), putBe16(out, 0), putBe16(out, unsigned(s.height)),
        putBe16(out, unsigned(s.width));
    out.insert(out.end(), {s.versionByte, 0x11, 0x02, 0xFF});
    putBe16(out, 0x0C00);
    out.insert(out.end(), 24, 0);
    if (s.highlight) putBe16(out, 0x001E);
    putBe16(out, 0x0001);
    putBe16(out, 10), out.insert(out.end(), 8, 0);
    putBe16(out, s.packOpcode);
    // The high bit marks a pixel map rather than a one-bit bitmap; the rest is the row length.
    putBe16(out, 0x8000u | unsigned(s.rowBytes));
    out.insert(out.end(), 8, 0);
    out.insert(out.end(), {0, s.packType});
    out.insert(out.end(), 34, 0);
    out.insert(out.end(), 6, 0);
    putBe16(out, unsigned(s.colors - 1));
    for (int i = 0; i < s.colors; ++i) {
        putBe16(out, unsigned(i));
        putBe16(out, unsigned(i * 0x0101)), putBe16(out, unsigned((255 - i) * 0x0101)), putBe16(out, 0x2020);
    }
    out.insert(out.end(), 18, 0);
    // Only the rows' data takes this length; the header and the width of the count below still
    // follow rowBytes. 0 counts as set and gives empty rows.
    int stored = s.storedRowBytes >= 0 ? s.storedRowBytes : s.rowBytes;
    for (int y = 0; y < s.height + s.extraRows; ++y) {
        Bytes row(std::size_t(stored), 0);
        for (int x = 0; x < stored && x < s.width; ++x) row[std::size_t(x)] = std::uint8_t(s.pixel(x, y));
        Bytes packed = packBits(row, s.repeatRuns);
        // The count's width follows the row length in the header: 8 bytes in one literal chunk
        // pack to 9, under a one-byte count.
        if (s.rowBytes > 250)
            putBe16(out, unsigned(packed.size()));
        else
            out.push_back(std::uint8_t(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    putBe16(out, 0x00FF);  // end of picture
    return out;
}
