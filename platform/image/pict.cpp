/*
 * Turns the packed rows of a picture into an 8-bit PixelRecord in one forward pass. decodePictFile
 * loads the bytes and passes them to decodePict, where readHeader fills a PictHeader and the row
 * loop then unpacks run by run. Both stages advance the same ByteReader, so the header has to be
 * consumed to its last byte before the first row count is read. A refused header or row gives null
 * after a log line, whereas a failed allocation gives null without one here.
 */
#include "platform/image/pict.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/base/iexception.hpp"
#include "platform/base/log.hpp"
#include "platform/image/byte_reader.hpp"
#include "platform/image/image_file.hpp"

namespace {

constexpr std::size_t fileHeaderBytes = 512;

struct PictHeader {
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    int colors = 0;
    PaletteEntry palette[256] = {};
};

// The reader's lines go through the one log, with the file they are about, once per file: the
// slide show may try a damaged file on every tick.
void formatError(const char* file)
{
    platformLogOnceFor(file, "%s: << PICT ERROR : Unrecognized PICT format >>", file);
}

// Reads the fixed sequence up to the pixel rows; false (after its message) when it is not one.
bool readHeader(ByteReader& in, PictHeader& h, const char* file)
{
    try {
        in.skip(fileHeaderBytes + 2 + 4);
        // Sizes are signed 16-bit values: 0x8000 and above turn negative here and are refused by
        // the check after the try block.
        h.height = std::int16_t(in.be16());
        h.width = std::int16_t(in.be16());
        if (in.take(4)[0] != 0) return formatError(file), false;
        in.skip(2 + 24);
        std::uint16_t opcode = in.be16();
        if ((opcode & 0xFF) == 0x1E) in.skip(2);
        in.skip(10);
        if ((in.be16() & 0xFF) != 0x98) return formatError(file), false;
        // Adding 0x8000 modulo 65536 flips the top bit, so a stored 0x8140 becomes 0x0140, a row
        // of 320 bytes.
        h.rowBytes = std::int16_t(std::uint16_t(in.be16() + 0x8000));
        in.skip(8);
        const std::uint8_t* packType = in.take(2);
        if (packType[0] != 0 || packType[1] != 0) {
            platformLogOnceFor(file, "%s: << PICT ERROR : Unrecognized PICT pack type >>", file);
            return false;
        }
        in.skip(34 + 6);
        // Masking to one byte before adding 1 keeps the count within 1 to 256, so the loop cannot
        // run past the palette.
        h.colors = (in.be16() & 0xFF) + 1;
        for (int i = 0; i < h.colors; ++i) {
            const std::uint8_t* e = in.take(8);
            h.palette[i] = {e[3], e[5], e[7]};
        }
        in.skip(8 + 8 + 2);
    } catch (const IException&) {
        return formatError(file), false;
    }
    if (h.width <= 0 || h.height <= 0) return formatError(file), false;
    return true;
}

void rowBytesError(const char* file, int read, int expected)
{
    platformLogOnceFor(file, "%s: << PICT ERROR - only %d row bytes read, %d expected >>", file, read, expected);
}

}  // namespace

std::unique_ptr<PixelRecord> decodePict(std::span<const std::uint8_t> bytes, const DecodeTarget& target,
                                        const char* name)
{
    ByteReader in(bytes);
    PictHeader h;
    if (!readHeader(in, h, name)) return nullptr;

    double factor = fitFactor(target, h.width, h.height);
    // The quotient is cut to a whole number, so the result may stay larger than the target: 1000 x
    // 500 fitted to 300 x 300 has factor 0.3, divisor 3 and output 334 x 167. A factor above 1
    // gives 0, which is raised to 1.
    int divisor = int(1.0 / factor);
    if (divisor <= 1) divisor = 1;
    const int outWidth = h.width / divisor + (h.width % divisor ? 1 : 0);
    const int outHeight = h.height / divisor + (h.height % divisor ? 1 : 0);
    try {
        auto picture = std::make_unique<PixelRecord>(makePixelRecord(outWidth, outHeight, 8));
        std::copy_n(h.palette, h.colors, picture->palette.begin());
        const bool wideCounts = h.rowBytes > 250;
        // Rows follow until a count of 0 or the end of the file. A file that ends early, even
        // inside a row, keeps the pixels decoded up to there; the others stay index 0.
        for (int r = 1; in.has(wideCounts ? 2 : 1); ++r) {
            std::size_t count = wideCounts ? in.be16() : in.u8();
            if (count == 0) break;
            const bool cut = !in.has(count);
            // The row gets a reader of its own that ends at its byte count, so a bad run cannot
            // eat into the next row.
            ByteReader row(bytes.first(in.position() + std::min(count, in.remaining())), in.position());
            in.skip(std::min(count, in.remaining()));
            // r counts source rows from 1 at the top. With 500 rows and divisor 3, rows 1 to 3 go
            // to output row 166 and rows 499 and 500 to row 0; a row 502 would give -1.
            const int outRow = outHeight - 1 - (r - 1) / divisor;
            int decoded = 0;
            bool outside = false;
            // Counts bytes beyond the width without storing them, because the total is compared
            // with rowBytes later. Within a block later pixels overwrite earlier ones, so the last
            // one stored stays.
            auto store = [&](std::uint8_t value) {
                ++decoded;
                if (decoded > h.width) return;
                if (outRow < 0) {
                    outside = true;
                    return;
                }
                picture->row(outRow)[(decoded - 1) / divisor] = value;
            };
            // Runs end with the row's byte count; a run cut short by it is a short row.
            while (row.remaining() > 0 && !outside) {
                int flag = std::int8_t(row.u8());
                if (row.remaining() == 0) break;
                // A flag of 0 or more announces flag + 1 literal bytes; a negative one repeats the
                // next byte, so 0xFD, read as -3, gives four copies.
                if (flag >= 0) {
                    for (int i = 0; i <= flag && row.remaining() > 0 && !outside; ++i) store(row.u8());
                } else {
                    std::uint8_t value = row.u8();
                    for (int i = 0; i < 1 - flag && !outside; ++i) store(value);
                }
            }
            if (outside) {
                platformLogOnceFor(name,
                                   "%s: << PICT Output Error width %d, height %d, outWidth %d, outHeight %d, div %d, "
                                   "lRowBytes %d, lRowsRead %d, RowBytesRead %d >>",
                                   name, h.width, h.height, outWidth, outHeight, divisor, int(picture->stride), r,
                                   decoded);
                return nullptr;
            }
            // This has to come before the length check, which would otherwise refuse the whole
            // picture for its incomplete last row.
            if (cut) break;
            if (decoded != h.rowBytes && decoded > 0) return rowBytesError(name, decoded, h.rowBytes), nullptr;
        }
        return picture;
    } catch (const IException&) {
        return nullptr;
    }
}

std::unique_ptr<PixelRecord> decodePictFile(const char* path, const DecodeTarget& target)
{
    auto bytes = readImageFile(path);
    if (!bytes) {
        platformLogOnceFor(path, "<< PICT ERROR : Failed attempt to open PICT file %s >>", path);
        return nullptr;
    }
    return decodePict(*bytes, target, path);
}
