/*
 * Decodes an IFF picture in steps: form type, chunks up to the body, pixel mode, palette, then
 * rows. readChunks only records where the body lies, so size, colours and view modes are known
 * before a pixel is made. Hold-and-modify and 24-plane pictures give a 24-bit record, the others
 * 8-bit palette indices. Each body row is unpacked whole into a Row buffer that decodeBody reuses,
 * and writeRow turns it into pixels.
 */
#include "platform/image/ilbm.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/image/byte_reader.hpp"

namespace {

// Packs the letters in the order be32 reads them, so "FORM" is 0x464F524D. The unsigned conversion
// keeps a negative char from spreading its sign over the other bytes.
constexpr std::uint32_t fourCC(const char (&id)[5])
{
    return (std::uint32_t(std::uint8_t(id[0])) << 24) | (std::uint32_t(std::uint8_t(id[1])) << 16) |
           (std::uint32_t(std::uint8_t(id[2])) << 8) | std::uint32_t(std::uint8_t(id[3]));
}

constexpr std::uint32_t camgHam = 0x800;
constexpr std::uint32_t camgHalfBright = 0x80;

struct Header {
    int width = 0;
    int height = 0;
    int planes = 0;
    // 1 means that each row stores a mask plane after the picture's planes.
    int masking = 0;
    int compression = 0;
};

// One row's bytes, unpacked: ByteRun1 runs may not reach past the row.
void unpackRow(ByteReader& in, bool packed, std::uint8_t* out, std::size_t length)
{
    if (!packed) {
        std::memcpy(out, in.take(length), length);
        return;
    }
    std::size_t done = 0;
    while (done < length) {
        int control = std::int8_t(in.u8());
        if (control == -128) continue;
        // Controls 0 to 127 copy the next control + 1 bytes; -1 to -127 repeat one byte 1 -
        // control times, so -3 gives 4 copies. -128 produces nothing.
        std::size_t count = control >= 0 ? std::size_t(control) + 1 : std::size_t(1 - control);
        // Checked before anything is written, so done never passes length and the subtraction
        // cannot wrap.
        if (count > length - done) throw IAccessError("A packed run passes the end of its row.");
        if (control >= 0)
            std::memcpy(out + done, in.take(count), count);
        else
            std::memset(out + done, in.u8(), count);
        done += count;
    }
}

// The FORM chunk that holds the picture.
struct Form {
    std::size_t end = 0;  // within the file
    bool chunky = false;  // "PBM ": a byte per pixel, else "ILBM" bit planes
};

Form readForm(ByteReader& in, std::size_t fileSize)
{
    if (in.be32() != fourCC("FORM")) throw IInvalidRequest("The file is not an IFF file.");
    Form form;
    // The stored length leaves out the 8 bytes of id and length. A length beyond the file is cut
    // to the file's size, not rejected.
    form.end = std::min<std::size_t>(fileSize, std::size_t(in.be32()) + 8);
    std::uint32_t formType = in.be32();
    form.chunky = formType == fourCC("PBM ");
    if (!form.chunky && formType != fourCC("ILBM")) throw IInvalidRequest("The IFF file holds no picture.");
    return form;
}

// What the chunks up to the body say; other chunks are skipped.
struct Chunks {
    std::optional<Header> header;
    std::vector<PaletteEntry> colors;
    std::uint32_t viewModes = 0;
    std::optional<std::size_t> body;
    std::size_t bodyEnd = 0;
};

// The reader passed in ends with the chunk, so a header chunk that is too short raises an error
// instead of taking bytes from the next one.
Header readBitmapHeader(ByteReader h)
{
    Header v;
    v.width = h.be16();
    v.height = h.be16();
    h.skip(4);
    v.planes = h.u8();
    v.masking = h.u8();
    v.compression = h.u8();
    return v;
}

std::vector<PaletteEntry> readColorMap(ByteReader c, std::size_t size)
{
    // A remainder of one or two bytes is ignored: a size of 50 gives 16 entries.
    if (size / 3 > std::size_t(kPaletteEntries)) throw IAccessError("The colour map has more than 256 entries.");
    std::vector<PaletteEntry> colors;
    for (std::size_t i = 0; i < size / 3; ++i) {
        const std::uint8_t* e = c.take(3);
        colors.push_back({e[0], e[1], e[2]});
    }
    return colors;
}

Chunks readChunks(std::span<const std::uint8_t> file, ByteReader& in, std::size_t formEnd)
{
    Chunks chunks;
    // The loop stops at the body, so a colour map after it has no effect. Of repeated chunks
    // before it, the last one counts.
    while (in.position() + 8 <= formEnd && !chunks.body) {
        std::uint32_t id = in.be32();
        std::size_t size = in.be32();
        std::size_t start = in.position();
        if (size > formEnd - start) throw IAccessError("An IFF chunk runs past the end of the file.");
        if (id == fourCC("BMHD")) {
            chunks.header = readBitmapHeader(ByteReader(file.first(start + size), start));
        } else if (id == fourCC("CMAP")) {
            chunks.colors = readColorMap(ByteReader(file, start), size);
        } else if (id == fourCC("CAMG") && size >= 4) {
            chunks.viewModes = ByteReader(file, start).be32();
        } else if (id == fourCC("BODY")) {
            chunks.body = start;
            chunks.bodyEnd = start + size;
        }
        // Chunks are padded to an even length, so size 5 moves on by 6. The minimum lets the last
        // chunk lack its padding.
        in.seek(std::min(formEnd, start + size + (size & 1)));
    }
    if (!chunks.header || !chunks.body) throw IAccessError("The picture's header or body is missing.");
    return chunks;
}

// How the body's values become pixels.
struct Mode {
    int planes = 0;
    bool chunky = false;
    bool ham = false;
    bool trueColour = false;
};

Mode pictureMode(const Chunks& chunks, bool chunky)
{
    if (chunks.header->compression > 1) throw IInvalidRequest("The picture uses an unknown compression.");
    Mode mode;
    mode.planes = chunks.header->planes;
    mode.chunky = chunky;
    // The flag counts only with 6 or 8 planes, which leave 4 or 6 data bits below the two control
    // bits.
    mode.ham = !chunky && (chunks.viewModes & camgHam) && (mode.planes == 6 || mode.planes == 8);
    mode.trueColour = !chunky && mode.planes == 24;
    if (chunky ? mode.planes != 8 : !(mode.trueColour || (mode.planes >= 1 && mode.planes <= 8)))
        throw IInvalidRequest("The picture's plane count is not read.");
    return mode;
}

// The colour map (extra half-bright doubles it), or a grey ramp when there is none.
void fillPalette(PixelRecord& pic, const Chunks& chunks, const Mode& mode)
{
    std::vector<PaletteEntry> palette = chunks.colors;
    // Colours 32 to 63 become the first 32 at half strength: red 200 at index 3 gives red 100 at
    // index 35.
    if (!mode.chunky && (chunks.viewModes & camgHalfBright) && mode.planes == 6 && palette.size() >= 32) {
        palette.resize(64);
        for (int i = 0; i < 32; ++i)
            palette[32 + i] = {std::uint8_t(palette[i].red / 2), std::uint8_t(palette[i].green / 2),
                               std::uint8_t(palette[i].blue / 2)};
    }
    if (palette.empty() && !mode.trueColour) {
        int levels = 1 << std::min(mode.planes, 8);
        for (int i = 0; i < levels; ++i) {
            // The ramp spreads over 0 to 255: two planes give 0, 85, 170 and 255.
            std::uint8_t v = std::uint8_t(levels > 1 ? i * 255 / (levels - 1) : 0);
            palette.push_back({v, v, v});
        }
    }
    for (std::size_t i = 0; i < palette.size() && i < std::size_t(kPaletteEntries); ++i) pic.palette[i] = palette[i];
}

// One unpacked row: the pixels' bytes, or for each plane (and the mask) its bits of the row.
struct Row {
    std::vector<std::uint8_t> bytes;
    std::size_t planeBytes = 0;

    std::uint32_t value(std::size_t x, const Mode& mode) const
    {
        if (mode.chunky) return bytes[x];
        // Plane p supplies bit p, and the leftmost pixel is the top bit of its byte: pixel 10 is
        // bit 5 of byte 1 in each plane.
        std::uint32_t bits = 0;
        for (int p = 0; p < mode.planes; ++p)
            bits |= std::uint32_t((bytes[std::size_t(p) * planeBytes + x / 8] >> (7 - x % 8)) & 1) << p;
        return bits;
    }
};

void writeRow(const Row& line, std::size_t width, const Mode& mode, const PixelRecord& pic, std::uint8_t* out)
{
    // Hold-and-modify starts each row from colour 0; nothing carries over from the row before.
    PaletteEntry held = pic.palette[0];
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t value = line.value(x, mode);
        if (mode.trueColour) {
            // Planes 0 to 7 hold red and 16 to 23 blue, while the record wants blue first.
            out[3 * x] = std::uint8_t(value >> 16);
            out[3 * x + 1] = std::uint8_t(value >> 8);
            out[3 * x + 2] = std::uint8_t(value);
        } else if (mode.ham) {
            int dataBits = mode.planes - 2;
            // The low bits are the level and the top two choose what changes. With 4 data bits
            // level 0xA widens to 0xAA; with 6, 0x2B widens to 0xAE.
            std::uint32_t level = value & ((1u << dataBits) - 1);
            // The level's bits repeated into 8 bits (HAM6: 4, HAM8: 6 data bits).
            std::uint8_t full = std::uint8_t((level << (8 - dataBits)) | (level >> (2 * dataBits - 8)));
            switch (value >> dataBits) {
            case 0: held = pic.palette[level]; break;
            case 1: held.blue = full; break;
            case 2: held.red = full; break;
            default: held.green = full; break;
            }
            out[3 * x] = held.blue;
            out[3 * x + 1] = held.green;
            out[3 * x + 2] = held.red;
        } else {
            out[x] = std::uint8_t(value);
        }
    }
}

// The body's rows, top row first, into the record's rows, bottom row first.
void decodeBody(std::span<const std::uint8_t> file, const Chunks& chunks, const Mode& mode, PixelRecord& pic)
{
    const Header& header = *chunks.header;
    const std::size_t width = std::size_t(header.width);
    Row line;
    // Planes are padded to 16-bit words, so width 17 takes 4 bytes in each plane. Chunky rows are
    // padded to an even length, 18 bytes for that width.
    line.planeBytes = mode.chunky ? (width + 1) & ~std::size_t(1) : (width + 15) / 16 * 2;
    // The mask is unpacked with the planes to keep the rows in step, but value never reads it.
    const int storedPlanes = mode.chunky ? 1 : mode.planes + (header.masking == 1 ? 1 : 0);
    line.bytes.resize(line.planeBytes * std::size_t(storedPlanes));
    ByteReader data(file.first(chunks.bodyEnd), *chunks.body);
    for (int row = 0; row < pic.height; ++row) {
        unpackRow(data, header.compression == 1, line.bytes.data(), line.bytes.size());
        writeRow(line, width, mode, pic, pic.row(pic.height - 1 - row));
    }
}

}  // namespace

PixelRecord decodeIlbm(std::span<const std::uint8_t> file)
{
    ByteReader in(file);
    const Form form = readForm(in, file.size());
    const Chunks chunks = readChunks(file, in, form.end);
    const Mode mode = pictureMode(chunks, form.chunky);
    const int bitCount = mode.ham || mode.trueColour ? 24 : 8;
    PixelRecord pic = makePixelRecord(chunks.header->width, chunks.header->height, bitCount);
    fillPalette(pic, chunks, mode);
    decodeBody(file, chunks, mode, pic);
    return pic;
}
