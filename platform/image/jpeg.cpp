/*
 * Turns a JPEG stream into a bottom-up pixel record, with 24 bits for colour and 8 bits with a
 * palette for grey or quantised pictures. The entry points open or position the file and end in
 * decodeJpeg, which owns the result while decodeInto drives libjpeg. Fatal libjpeg errors are
 * logged and then leave by longjmp to the setjmp in decodeInto. For that reason objects with
 * destructors are kept out of that frame and reached through small noexcept helpers. The libjpeg
 * calls depend on their order: create, read the header, choose colours and scale, compute the
 * size, allocate, start, read the rows, finish.
 */
#include "platform/image/jpeg.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <utility>
// libjpeg's header needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/base/log.hpp"
#include "platform/image/image_file.hpp"

namespace {

// The text of a code stands at the code minus kJpegFirstAddonMessage: kJpegBadOutputColorSpace,
// 1005, is entry 5, "BMP output must be grayscale or RGB". Inserting or removing an entry shifts
// the codes after it.
const char* const jpegAddonMessages[] = {
    nullptr,
    "Unsupported BMP colormap format",
    "Only 8- and 24-bit BMP files are supported",
    "Invalid BMP file: bad header length",
    "Invalid BMP file: biPlanes not equal to 1",
    "BMP output must be grayscale or RGB",
    "Sorry, compressed BMPs not yet supported",
    "Not a BMP file - does not start with BM",
    "%ux%u 24-bit BMP image",
    "%ux%u 8-bit colormapped BMP image",
    "%ux%u 24-bit OS2 BMP image",
    "%ux%u 8-bit colormapped OS2 BMP image",
    "GIF output got confused",
    "Bogus GIF codesize %d",
    "GIF output must be grayscale or RGB",
    "Too few images in GIF file",
    "Not a GIF file",
    "%ux%ux%d GIF image",
    "Warning: unexpected GIF version number '%c%c%c'",
    "Ignoring GIF extension block of type 0x%02x",
    "Caution: nonsquare pixels in input",
    "Corrupt data in GIF file",
    "Bogus char 0x%02x in GIF file, ignoring",
    "Premature end of GIF image",
    "Ran out of GIF bits",
    "PPM output must be grayscale or RGB",
    "Nonnumeric data in PPM file",
    "Not a PPM file",
    "%ux%u PGM image",
    "%ux%u text PGM image",
    "%ux%u PPM image",
    "%ux%u text PPM image",
    "Unsupported Targa colormap format",
    "Invalid or unsupported Targa file",
    "Targa output must be grayscale or RGB",
    "%ux%u RGB Targa image",
    "%ux%u grayscale Targa image",
    "%ux%u colormapped Targa image",
    "Color map file is invalid or of unsupported format",
    "Output file format cannot handle %d colormap entries",
    "ungetc failed",
    "Unrecognized input file format --- perhaps you need -targa",
    "Unsupported output file format",
    nullptr,
};
// libjpeg indexes the table by the first and last code alone, so the length must match them: 1043
// - 1000 + 1 = 44 entries.
static_assert(std::size(jpegAddonMessages) == kJpegLastAddonMessage - kJpegFirstAddonMessage + 1);

// The error exit reaches the jump buffer from the manager's address.
struct JpegErrorManager {
    // Must stay the first member: libjpeg knows only this part, and the handlers cast its address
    // back to the whole structure.
    jpeg_error_mgr manager;
    // Valid only while decodeInto is running, since longjmp needs the frame that called setjmp to
    // be alive.
    std::jmp_buf jump;
    // Borrowed from the caller, and used both as the name in messages and as the key for logging
    // once.
    const char* path;
};

// libjpeg's messages, through the one log and with the file they are about, once per file: the
// slide show may try a damaged file on every tick.
void jpegOutputMessage(j_common_ptr cinfo)
{
    // format_message writes without being told a size and relies on a buffer of JMSG_LENGTH_MAX
    // characters.
    char message[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, message);
    const char* path = reinterpret_cast<JpegErrorManager*>(cinfo->err)->path;
    // The message is passed as an argument and not as the format, so a percent sign in it is
    // printed as it stands.
    platformLogOnceFor(path, "%s: %s", path, message);
}

// libjpeg requires that its error exit does not return, because the code after an error assumes
// that it is never reached. The message is written first, while the decompressor still exists.
void jpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Takes one byte from libjpeg's source for the marker reader, refilling the buffer when it is
// empty. The count and the pointer must move together, because libjpeg goes on reading from the
// same two fields.
int nextSourceByte(j_decompress_ptr cinfo)
{
    jpeg_source_mgr* source = cinfo->src;
    // A source that answers false asks to be resumed later. skipComment keeps no state to resume
    // from, so this becomes an error.
    if (source->bytes_in_buffer == 0 && !(*source->fill_input_buffer)(cinfo)) ERREXIT(cinfo, JERR_CANT_SUSPEND);
    --source->bytes_in_buffer;
    return GETJOCTET(*source->next_input_byte++);
}

// Comments are skipped. The length is counted signed, so a length below 2 skips nothing.
boolean skipComment(j_decompress_ptr cinfo)
{
    // The length is stored high byte first and counts its own two bytes: 0x00 0x05 means 5, which
    // leaves 3 bytes to skip.
    long length = long(nextSourceByte(cinfo)) << 8;
    length += nextSourceByte(cinfo);
    for (long remaining = length - 2; remaining > 0; --remaining) nextSourceByte(cinfo);
    return TRUE;
}

// What the decoding hands back. It lives in the caller's frame: the frame that calls setjmp holds
// no object with a destructor.
struct JpegDecodeState {
    // Null until allocatePicture succeeds. After a failed decoding it may hold a partly filled
    // picture, which goes away with the state.
    std::unique_ptr<PixelRecord> picture;
};

// Being noexcept, it lets no exception pass through the frame that holds the setjmp; failure is
// reported as false instead.
bool allocatePicture(JpegDecodeState& state, JDIMENSION width, JDIMENSION height, int bits) noexcept
{
    state.picture = tryMakePixelRecord(width, height, bits);
    return state.picture != nullptr;
}

// Needs a picture, so it is called only after allocatePicture has returned true; the same goes for
// setPaletteEntry.
std::uint8_t* pictureRow(JpegDecodeState& state, int y) noexcept { return state.picture->row(y); }

void setPaletteEntry(JpegDecodeState& state, int index, JSAMPLE red, JSAMPLE green, JSAMPLE blue) noexcept
{
    state.picture->palette[std::size_t(index)] = {red, green, blue};
}

}  // namespace

bool jpegQuantises(const DecodeTarget& target) { return target.wantedBitCount >= 1 && target.wantedBitCount <= 8; }

int jpegScaleDenominator(const DecodeTarget& target, unsigned width, unsigned height)
{
    // The sizes are capped at the largest int before the conversion, so a huge unsigned size
    // cannot turn negative.
    double factor = fitFactor(target, int(std::min(width, 0x7fffffffu)), int(std::min(height, 0x7fffffffu)));
    // Truncation rounds towards less shrinking. A factor of 0.3 gives k = 3 and the denominator 2;
    // a factor of 0.25 gives k = 4 and also 2, because the loop stays strictly below k; a factor
    // of 0.1 gives 10 and the denominator 8.
    long k = long(1.0 / factor);
    int denominator = 1;
    // The largest power of two below k; libjpeg's smallest scale is 1/8.
    for (int b = 1; b < k && b <= 8; b *= 2) denominator = b;
    return denominator;
}

namespace {

void useFixedColormap(j_decompress_ptr cinfo)
{
    // Three rows of 256 samples, one each for red, green and blue. They come from the pool of the
    // current image, so libjpeg frees them together with the decompressor.
    cinfo->colormap = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, 256, 3);
    cinfo->actual_number_of_colors = 0;
    // An entry equal to an earlier one is left out. If that happens, later colours move down, and
    // pixel values follow this shorter map and not the positions in jpegFixedColormap. This is why
    // decodeInto copies the palette from cinfo.
    for (const RGB2& entry : jpegFixedColormap()) {
        bool known = false;
        for (int i = 0; i < cinfo->actual_number_of_colors && !known; ++i)
            known = cinfo->colormap[0][i] == entry.bRed && cinfo->colormap[1][i] == entry.bGreen &&
                    cinfo->colormap[2][i] == entry.bBlue;
        if (known) continue;
        int at = cinfo->actual_number_of_colors++;
        cinfo->colormap[0][at] = entry.bRed;
        cinfo->colormap[1][at] = entry.bGreen;
        cinfo->colormap[2][at] = entry.bBlue;
    }
}

// Only C frames and this one lie between setjmp and longjmp; nothing here can throw.
bool decodeInto(std::FILE* file, const DecodeTarget& target, const char* name, JpegDecodeState& state)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    // Fills in libjpeg's default handlers, so the replacements below must come after it.
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegOutputMessage;
    error.path = name;
    error.manager.addon_message_table = jpegAddonMessages;
    error.manager.first_addon_message = kJpegFirstAddonMessage;
    error.manager.last_addon_message = kJpegLastAddonMessage;
    error.manager.trace_level = 0;
    // Set before the decompressor is created, because creating it can already report an error.
    // Every failure comes back here with a value other than zero; libjpeg's memory is released,
    // while the file stays open and the state stays with the caller.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // The memory manager exists only once the decompressor has been created, so the limit cannot
    // be set earlier.
    cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
    jpeg_set_marker_processor(&cinfo, JPEG_COM, skipComment);
    jpeg_stdio_src(&cinfo, file);
    // TRUE demands a picture: a stream that holds only tables is an error. The call also sets the
    // default output colour space that is tested further down.
    jpeg_read_header(&cinfo, TRUE);

    // A picture larger than any that could be shown is refused before anything large is made.
    if (std::uint64_t(cinfo.image_width) * cinfo.image_height > 16 * imagePixelLimit()) std::longjmp(error.jump, 1);
    if (jpegQuantises(target)) {
        // This count matters for grey pictures, where 4 wanted bits give 16 levels. Colour
        // pictures are mapped to the supplied colour map, and libjpeg then ignores the count.
        cinfo.desired_number_of_colors = 1 << target.wantedBitCount;
        cinfo.quantize_colors = TRUE;
        useFixedColormap(&cinfo);
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(jpegScaleDenominator(target, cinfo.image_width, cinfo.image_height));
    // Gives the scaled width and height before decompression starts, so that the picture can be
    // allocated first. The scale must be set by then.
    jpeg_calc_output_dimensions(&cinfo);
    // Streams that libjpeg would deliver in another space, such as CMYK, end here, since the rows
    // below hold either one or three samples per pixel.
    if (cinfo.out_color_space != JCS_GRAYSCALE && cinfo.out_color_space != JCS_RGB) {
        cinfo.err->msg_code = kJpegBadOutputColorSpace;
        (*cinfo.err->error_exit)(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    // A quantised picture delivers one colour index per pixel even when its output space is RGB,
    // so it takes 8 bits as grey does.
    bool colour = cinfo.out_color_space == JCS_RGB && !cinfo.quantize_colors;
    if (!allocatePicture(state, cinfo.output_width, cinfo.output_height, colour ? 24 : 8)) std::longjmp(error.jump, 1);

    jpeg_start_decompress(&cinfo);
    const int height = int(cinfo.output_height);
    // jpeg_read_scanlines advances output_scanline. In a picture 100 rows high, scanline 0 goes to
    // row 99 and scanline 99 to row 0.
    while (cinfo.output_scanline < cinfo.output_height) {
        // Rows go straight into the picture, bottom-up.
        std::uint8_t* row = pictureRow(state, height - 1 - int(cinfo.output_scanline));
        JSAMPROW rows[1] = {row};
        // Without this test, a call that delivers no row would leave output_scanline where it is
        // and the loop would not end.
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) std::longjmp(error.jump, 1);
        // libjpeg writes red, green, blue, while the record keeps blue first, so the outer two
        // bytes of each pixel change places.
        if (colour)
            for (std::size_t x = 0; x < cinfo.output_width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
    }
    // The map is read back after decoding because libjpeg replaces the supplied one for a picture
    // of one component. That map has only row 0, which then serves for red, green and blue alike.
    if (cinfo.quantize_colors) {
        int count = std::min(256, cinfo.actual_number_of_colors);
        bool threeComponents = cinfo.out_color_components == 3;
        for (int i = 0; i < count; ++i) {
            JSAMPLE red = cinfo.colormap[0][i];
            setPaletteEntry(state, i, red, threeComponents ? cinfo.colormap[1][i] : red,
                            threeComponents ? cinfo.colormap[2][i] : red);
        }
    } else if (!colour) {
        // Unquantised grey samples are used directly as indexes, so entry i has to be the grey of
        // value i.
        for (int i = 0; i < 256; ++i) setPaletteEntry(state, i, JSAMPLE(i), JSAMPLE(i), JSAMPLE(i));
    }
    // Allowed only after all scanlines have been read. A fatal error in the rest of the stream
    // still makes the decoding fail, although the rows are complete.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

const std::array<RGB2, 256>& jpegFixedColormap()
{
    // The cube gives 7 * 8 * 4 = 224 colours; less two, plus two, plus 32 greys makes 256, which
    // fills the array exactly. put does not check its index, so a change to the levels or the
    // greys has to keep this total.
    static const std::array<RGB2, 256> map = [] {
        std::array<RGB2, 256> entries{};
        std::size_t n = 0;
        auto put = [&](int red, int green, int blue) { entries[n++] = {BYTE(blue), BYTE(green), BYTE(red), 0}; };
        for (int red : kCubeRedLevels)
            for (int green : kCubeGreenLevels)
                for (int blue : kCubeBlueLevels)
                    if (!(red == 128 && green == 0 && blue == 170) && !(red == 128 && green == 146 && blue == 0))
                        put(red, green, blue);
        put(128, 128, 0);
        put(128, 0, 128);
        for (int grey : {8,   15,  23,  31,  39,  46,  54,  62,  70,  77,  85,  93,  100, 108, 116, 124,
                         131, 139, 147, 155, 162, 170, 178, 185, 193, 204, 209, 216, 224, 232, 240, 247})
            put(grey, grey, grey);
        return entries;
    }();
    return map;
}

std::unique_ptr<PixelRecord> decodeJpeg(std::FILE* file, const DecodeTarget& target, const char* name)
{
    // Kept in this frame so that it is destroyed normally whichever way decodeInto ends.
    JpegDecodeState state;
    if (!decodeInto(file, target, name, state)) return nullptr;
    return std::move(state.picture);
}

std::unique_ptr<PixelRecord> decodeJpegFile(const char* path, const DecodeTarget& target)
{
    std::FILE* file = openImageFile(path);
    if (!file) {
        platformLogOnceFor(path, "can't open %s", path);
        return nullptr;
    }
    // decodeJpeg leaves the file open on success and on failure, so the single fclose below serves
    // both.
    std::unique_ptr<PixelRecord> picture = decodeJpeg(file, target, path);
    std::fclose(file);
    return picture;
}

std::unique_ptr<PixelRecord> decodeEmbeddedJpeg(const char* path, const DecodeTarget& target)
{
    static constexpr std::uint8_t jfifStart[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46};
    std::FILE* file = openImageFile(path);
    // Unlike decodeJpegFile, this returns null without logging that the file could not be opened.
    if (!file) return nullptr;
    std::uint8_t buffer[16384];
    std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    std::unique_ptr<PixelRecord> picture;
    // The whole start sequence must lie in the buffer: with 16384 bytes read, the last position
    // tried is 16374. Adding on the left keeps the test right for files shorter than the sequence,
    // where a subtraction would wrap round.
    for (std::size_t i = 0; i + sizeof jfifStart <= n; ++i) {
        if (std::memcmp(buffer + i, jfifStart, sizeof jfifStart) != 0) continue;
        // Reading the buffer moved the file position, so it is set back to the start of the
        // stream. Only the first match is tried, even when its decoding fails.
        if (std::fseek(file, long(i), SEEK_SET) == 0) picture = decodeJpeg(file, target, path);
        break;
    }
    std::fclose(file);
    return picture;
}
