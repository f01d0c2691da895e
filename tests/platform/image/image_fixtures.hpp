// Small helpers for image tests: a private temporary folder, files written from bytes, fixtures
// made with ImageMagick, and bitmap and PICT files built in code.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.hpp"

using Bytes = std::vector<std::uint8_t>;

class TempDir : public ScratchFolder {
public:
    TempDir() : ScratchFolder("nimgl-image") {}
    std::string write(const std::string& name, const Bytes& bytes) const
    {
        std::string target = file(name);
        std::ofstream(target, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return target;
    }
    // Runs /usr/bin/convert with the arguments; the output name is relative to the folder.
    bool convert(const std::string& arguments, const std::string& output) const
    {
        std::string command = "cd '" + path() + "' && /usr/bin/convert " + arguments + " '" + output + "' 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }
};

inline Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void putLe16(Bytes& out, unsigned value)
{
    out.push_back(std::uint8_t(value)), out.push_back(std::uint8_t(value >> 8));
}
inline void putLe32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}
inline void putBe16(Bytes& out, unsigned value)
{
    out.push_back(std::uint8_t(value >> 8)), out.push_back(std::uint8_t(value));
}
inline void putBe32(Bytes& out, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// A bitmap file: "BM" file header, an information header of headerSize bytes (16 to 64: the OS/2
// 2.0 layout, 12: OS/2 1.x), the colour table, then the bits.
struct BmpSpec {
    std::uint32_t headerSize = 64;
    std::int32_t width = 4;
    std::int32_t height = 2;
    int bits = 8;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    Bytes data;
    // The file header's second field: the file's size (0 here), or 78 in OS/2 2.x files.
    std::uint32_t sizeField = 0;
};

inline Bytes makeBmp(const BmpSpec& spec)
{
    Bytes header;
    putLe32(header, spec.headerSize);
    if (spec.headerSize == 12) {
        putLe16(header, unsigned(spec.width)), putLe16(header, unsigned(spec.height));
        putLe16(header, 1), putLe16(header, unsigned(spec.bits));
    } else {
        putLe32(header, std::uint32_t(spec.width)), putLe32(header, std::uint32_t(spec.height));
        putLe16(header, 1), putLe16(header, unsigned(spec.bits));
        putLe32(header, spec.compression);
        putLe32(header, std::uint32_t(spec.data.size()));
        putLe32(header, 0), putLe32(header, 0);
        putLe32(header, spec.colorsUsed);
        while (header.size() < 64) header.push_back(0);
        header.resize(spec.headerSize);
    }
    Bytes table;
    for (std::uint32_t c : spec.palette) {
        table.push_back(std::uint8_t(c)), table.push_back(std::uint8_t(c >> 8)), table.push_back(std::uint8_t(c >> 16));
        if (spec.headerSize != 12) table.push_back(0);
    }
    Bytes file{'B', 'M'};
    putLe32(file, spec.sizeField);
    putLe32(file, 0);
    putLe32(file, std::uint32_t(14 + header.size() + table.size()));
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), table.begin(), table.end());
    file.insert(file.end(), spec.data.begin(), spec.data.end());
    return file;
}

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

inline Bytes packBits(const Bytes& row, bool repeat)
{
    Bytes out;
    if (repeat) {
        for (std::size_t at = 0; at < row.size(); at += 128) {
            std::size_t n = std::min<std::size_t>(128, row.size() - at);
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
    putBe16(out, 0), putBe16(out, 0), putBe16(out, 0), putBe16(out, unsigned(s.height)),
        putBe16(out, unsigned(s.width));
    out.insert(out.end(), {s.versionByte, 0x11, 0x02, 0xFF});
    putBe16(out, 0x0C00);
    out.insert(out.end(), 24, 0);
    if (s.highlight) putBe16(out, 0x001E);
    putBe16(out, 0x0001);
    putBe16(out, 10), out.insert(out.end(), 8, 0);
    putBe16(out, s.packOpcode);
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
    int stored = s.storedRowBytes >= 0 ? s.storedRowBytes : s.rowBytes;
    for (int y = 0; y < s.height + s.extraRows; ++y) {
        Bytes row(std::size_t(stored), 0);
        for (int x = 0; x < stored && x < s.width; ++x) row[std::size_t(x)] = std::uint8_t(s.pixel(x, y));
        Bytes packed = packBits(row, s.repeatRuns);
        if (s.rowBytes > 250)
            putBe16(out, unsigned(packed.size()));
        else
            out.push_back(std::uint8_t(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    putBe16(out, 0x00FF);  // end of picture
    return out;
}
