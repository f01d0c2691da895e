// Small helpers for image tests: a private temporary folder, files written from bytes, fixtures
// made with ImageMagick, and bitmap files built in code.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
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
