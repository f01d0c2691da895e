#include "platform/image/ilbm.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/image/byte_reader.hpp"

namespace {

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
        std::size_t count = control >= 0 ? std::size_t(control) + 1 : std::size_t(1 - control);
        if (count > length - done) throw IAccessError("A packed run passes the end of its row.");
        if (control >= 0) std::memcpy(out + done, in.take(count), count);
        else std::memset(out + done, in.u8(), count);
        done += count;
    }
}

}  // namespace

PixelRecord decodeIlbm(std::span<const std::uint8_t> file)
{
    ByteReader in(file);
    if (in.be32() != fourCC("FORM")) throw IInvalidRequest("The file is not an IFF file.");
    std::size_t formEnd = std::min<std::size_t>(file.size(), std::size_t(in.be32()) + 8);
    std::uint32_t formType = in.be32();
    bool chunky = formType == fourCC("PBM ");
    if (!chunky && formType != fourCC("ILBM")) throw IInvalidRequest("The IFF file holds no picture.");

    std::optional<Header> header;
    std::vector<PaletteEntry> colors;
    std::uint32_t viewModes = 0;
    std::optional<std::size_t> body;
    std::size_t bodyEnd = 0;
    while (in.position() + 8 <= formEnd && !body) {
        std::uint32_t id = in.be32();
        std::size_t size = in.be32();
        std::size_t start = in.position();
        if (size > formEnd - start) throw IAccessError("An IFF chunk runs past the end of the file.");
        if (id == fourCC("BMHD")) {
            ByteReader h(file.first(start + size), start);
            Header v;
            v.width = h.be16();
            v.height = h.be16();
            h.skip(4);
            v.planes = h.u8();
            v.masking = h.u8();
            v.compression = h.u8();
            header = v;
        } else if (id == fourCC("CMAP")) {
            if (size / 3 > std::size_t(kPaletteEntries)) throw IAccessError("The colour map has more than 256 entries.");
            ByteReader c(file, start);
            colors.clear();
            for (std::size_t i = 0; i < size / 3; ++i) {
                const std::uint8_t* e = c.take(3);
                colors.push_back({e[0], e[1], e[2]});
            }
        } else if (id == fourCC("CAMG") && size >= 4) {
            viewModes = ByteReader(file, start).be32();
        } else if (id == fourCC("BODY")) {
            body = start;
            bodyEnd = start + size;
        }
        in.seek(std::min(formEnd, start + size + (size & 1)));
    }
    if (!header || !body) throw IAccessError("The picture's header or body is missing.");
    if (header->compression > 1) throw IInvalidRequest("The picture uses an unknown compression.");

    const int planes = header->planes;
    const bool ham = !chunky && (viewModes & camgHam) && (planes == 6 || planes == 8);
    const bool trueColour = !chunky && planes == 24;
    if (chunky ? planes != 8 : !(trueColour || (planes >= 1 && planes <= 8)))
        throw IInvalidRequest("The picture's plane count is not read.");
    PixelRecord pic = makePixelRecord(header->width, header->height, ham || trueColour ? 24 : 8);

    // Palette: the colour map (extra half-bright doubles it), or a grey ramp when there is none.
    std::vector<PaletteEntry> palette = colors;
    if (!chunky && (viewModes & camgHalfBright) && planes == 6 && palette.size() >= 32) {
        palette.resize(64);
        for (int i = 0; i < 32; ++i)
            palette[32 + i] = {std::uint8_t(palette[i].red / 2), std::uint8_t(palette[i].green / 2),
                               std::uint8_t(palette[i].blue / 2)};
    }
    if (palette.empty() && !trueColour) {
        int levels = 1 << std::min(planes, 8);
        for (int i = 0; i < levels; ++i) {
            std::uint8_t v = std::uint8_t(levels > 1 ? i * 255 / (levels - 1) : 0);
            palette.push_back({v, v, v});
        }
    }
    for (std::size_t i = 0; i < palette.size() && i < std::size_t(kPaletteEntries); ++i) pic.palette[i] = palette[i];

    const std::size_t width = std::size_t(header->width);
    const std::size_t planeBytes = chunky ? (width + 1) & ~std::size_t(1) : (width + 15) / 16 * 2;
    const int storedPlanes = chunky ? 1 : planes + (header->masking == 1 ? 1 : 0);
    std::vector<std::uint8_t> line(planeBytes * std::size_t(storedPlanes));
    ByteReader data(file.first(bodyEnd), *body);
    for (int row = 0; row < pic.height; ++row) {
        unpackRow(data, header->compression == 1, line.data(), line.size());
        std::uint8_t* out = pic.row(pic.height - 1 - row);
        PaletteEntry held = pic.palette[0];
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t value = 0;
            if (chunky) {
                value = line[x];
            } else {
                for (int p = 0; p < planes; ++p)
                    value |= std::uint32_t((line[std::size_t(p) * planeBytes + x / 8] >> (7 - x % 8)) & 1) << p;
            }
            if (trueColour) {
                out[3 * x] = std::uint8_t(value >> 16);
                out[3 * x + 1] = std::uint8_t(value >> 8);
                out[3 * x + 2] = std::uint8_t(value);
            } else if (ham) {
                int dataBits = planes - 2;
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
    return pic;
}
