/*
 * Feeds the image loader truncated, oversized and contradictory files, along with empty files,
 * pipes and folders, and checks that each load gives no picture or the decoded part without one
 * very large allocation. The program's allocation functions are replaced, or hooked under a
 * sanitizer, so that requested sizes reach one shared peak value. Small builders put the files
 * together byte by byte, and a table pairs them with the expected outcome. The test resets the
 * peak before each load and reads it afterwards, then loads a sound file to show that the probe
 * works.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/image/bmp.hpp"
#include "slideshow/image_loader.hpp"
#include "tests/slideshow/slideshow_fixtures.hpp"

// The size of the largest single allocation, so that "refused quickly" is checked as "refused
// before anything large was allocated".
namespace {
// The largest size asked for in one call, not a running total. It is atomic because any thread may
// allocate, and constant initialisation makes it usable before main.
std::atomic<std::size_t> largestAllocation{0};
// Runs inside malloc, so it must not allocate itself. A failed exchange reloads seen: with 100
// seen, 300 asked for and 500 stored meanwhile by another thread, the loop ends and 500 stays.
void noteAllocation(std::size_t size)
{
    std::size_t seen = largestAllocation.load();
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
}
}  // namespace

// A sanitizer owns malloc and calls its hooks instead; a second malloc would crash its start.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
namespace {
void onMalloc(const volatile void*, std::size_t size) { noteAllocation(size); }
void onFree(const volatile void*) {}
// The constant exists for its initialiser, which installs the hooks before main. The installer
// takes them as a pair, hence the empty onFree.
const int hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}  // namespace
#else
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
// These definitions take the place of the C library's in the whole program and forward to glibc's
// own entry points, so that none calls itself. The size is noted before the request, so one that
// fails counts as well.
void* malloc(std::size_t size)
{
    noteAllocation(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    noteAllocation(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size)
{
    noteAllocation(size);
    return __libc_realloc(p, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    noteAllocation(size);
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : 12;
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    noteAllocation(size);
    return __libc_memalign(alignment, size);
}
}
#endif

namespace {

// 256 MiB. Decoding the claimed 30000 by 30000 JPEG in full would take 900,000,000 bytes even at
// one byte a pixel.
constexpr std::size_t kLargeAllocation = std::size_t(256) << 20;

std::uint32_t crc32(const std::uint8_t* data, std::size_t length)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, which applies the
        // polynomial without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The checksum is right, so a reader cannot refuse the file for that and has to deal with the
// claimed size. It covers the chunk's type and data but not the length, and the length, 4 + 4 + 5
// = 13, counts the data alone.
Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes chunk{'I', 'H', 'D', 'R'};
    putBe32(chunk, width), putBe32(chunk, height);
    chunk.insert(chunk.end(), {8, 2, 0, 0, 0});
    putBe32(out, 13);
    out.insert(out.end(), chunk.begin(), chunk.end());
    putBe32(out, crc32(chunk.data(), chunk.size()));
    return out;
}

Bytes gifClaiming(unsigned width, unsigned height, int tableBits, bool shortTable)
{
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    putLe16(out, width), putLe16(out, height);
    out.insert(out.end(), {std::uint8_t(0x80 | (tableBits - 1)), 0, 0});
    // The flags promise 2^tableBits colours of three bytes. At 8 bits that is 768 bytes, of which
    // the short table delivers 6.
    out.insert(out.end(), shortTable ? 6 : 3 * (std::size_t(1) << tableBits), 0x40);
    if (shortTable) return out;
    out.push_back(0x2C);
    putLe16(out, 0), putLe16(out, 0), putLe16(out, width), putLe16(out, height);
    out.insert(out.end(), {0, 2, 2, 0x4C, 0x01, 0, 0x3B});
    return out;
}

Bytes jpegClaiming(unsigned width, unsigned height, bool progressive)
{
    Bytes out{0xFF, 0xD8, 0xFF, std::uint8_t(progressive ? 0xC2 : 0xC0)};
    // The length counts itself: 2 + 1 + 2 + 2 + 4. Height comes before width.
    putBe16(out, 11);
    out.push_back(8);
    putBe16(out, height), putBe16(out, width);
    out.insert(out.end(), {1, 1, 0x11, 0});
    out.insert(out.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0});
    out.insert(out.end(), 64, 0);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

Bytes bmpWith(std::int32_t width, std::int32_t height, int bits, std::uint32_t colorsUsed,
              std::uint32_t compression = 0)
{
    BmpSpec spec;
    spec.width = width, spec.height = height, spec.bits = bits, spec.colorsUsed = colorsUsed,
    spec.compression = compression;
    spec.sizeField = 78;
    // The palette follows the bit depth, not colorsUsed, and the pixel data is 64 bytes whatever
    // size the header claims.
    spec.palette = std::vector<std::uint32_t>(bits <= 8 ? std::size_t(1) << bits : 0, 0x102030);
    spec.data = Bytes(64, 0x11);
    return makeBmp(spec);
}

Bytes iconWith(std::int32_t width, std::int32_t height, std::uint32_t colorsUsed)
{
    Bytes file = bmpWith(width, height, 4, colorsUsed);
    Bytes out;
    putLe16(out, 0), putLe16(out, 1), putLe16(out, 1);
    out.insert(out.end(), {16, 16, 0, 0});
    // An icon holds the bitmap without its 14-byte file header, and the data starts at 22, after a
    // 6-byte header and one 16-byte directory entry.
    putLe16(out, 1), putLe16(out, 4), putLe32(out, std::uint32_t(file.size() - 14)), putLe32(out, 22);
    out.insert(out.end(), file.begin() + 14, file.end());
    return out;
}

Bytes iffWith(unsigned width, unsigned height, std::size_t colours)
{
    Bytes form{'I', 'L', 'B', 'M', 'B', 'M', 'H', 'D'};
    putBe32(form, 20);
    putBe16(form, width), putBe16(form, height), putBe32(form, 0);
    form.insert(form.end(), {4, 0, 1, 0, 0, 0, 1, 1, 1, 64, 0, 200});
    form.insert(form.end(), {'C', 'M', 'A', 'P'});
    putBe32(form, std::uint32_t(colours * 3));
    form.insert(form.end(), colours * 3, 0x80);
    form.insert(form.end(), {'B', 'O', 'D', 'Y'});
    putBe32(form, 8);
    // In ByteRun1, 0x81 is -127 and repeats the next byte 128 times, so these eight bytes unpack
    // to 512.
    form.insert(form.end(), {0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0});
    Bytes out{'F', 'O', 'R', 'M'};
    putBe32(out, std::uint32_t(form.size()));
    out.insert(out.end(), form.begin(), form.end());
    return out;
}

Bytes pictWith(int width, int height)
{
    PictSpec spec;
    spec.width = width, spec.height = height;
    spec.rowBytes = std::max(1, std::min(width, 30000));
    spec.extraRows = 0;
    spec.pixel = [](int, int) { return 1; };
    PictSpec small = spec;
    small.height = height > 0 ? 1 : height;  // one row of data at most
    Bytes file = makePict(small);
    // The frame's bottom and right claim the given size.
    file[518] = std::uint8_t(height >> 8), file[519] = std::uint8_t(height);
    // Big-endian, so 32000 is stored as 7D 00 and -8 as FF F8.
    file[520] = std::uint8_t(width >> 8), file[521] = std::uint8_t(width);
    return file;
}

Bytes half(const Bytes& bytes) { return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2)); }
// dropped must not exceed the size, since the subtraction is unsigned.
Bytes cut(Bytes bytes, std::size_t dropped) { return bytes.resize(bytes.size() - dropped), bytes; }

// A run-length bitmap, or a PICT file, whose data ends early shows what was decoded.
enum class Shows { nothing, decodedPart, decodedPartWhenFitted };

struct Damaged {
    std::string name;
    Bytes bytes;
    Shows shows = Shows::nothing;
};

Bytes pictOf(int width, int height)
{
    PictSpec spec;
    spec.width = width, spec.height = height, spec.rowBytes = width;
    return makePict(spec);
}

std::vector<Damaged> damagedFiles()
{
    TempDir fixtures;
    fixtures.convert("-size 40x30 plasma:fractal -seed 2", "ok.jpg");
    fixtures.convert("-size 40x30 plasma:fractal -seed 2", "ok.gif");
    fixtures.convert("-size 40x30 plasma:fractal -seed 2", "ok.png");
    Bytes jpeg = readBytes(fixtures.file("ok.jpg"));
    Bytes snx(100, 0);
    snx.insert(snx.end(), jpeg.begin(), jpeg.begin() + 200);
    // Some claims break the limits of their format: 17 colours where 4 bits allow 16, 300 where 8
    // bits allow 256, or a PNG width of 2^31, which is negative as a signed 32-bit number.
    return {
        {"truncated.jpg", Bytes(jpeg.begin(), jpeg.begin() + 100)},
        {"huge.jpg", jpegClaiming(65000, 65000, false)},
        {"huge-progressive.jpg", jpegClaiming(30000, 30000, true)},
        {"empty-height.jpg", jpegClaiming(100, 0, false)},
        {"truncated.snx", snx},
        {"truncated.gif", half(readBytes(fixtures.file("ok.gif")))},
        {"huge.gif", gifClaiming(65000, 65000, 1, false)},
        {"short-palette.gif", gifClaiming(10, 10, 8, true)},
        {"truncated.png", half(readBytes(fixtures.file("ok.png")))},
        {"huge.png", pngHeaderOnly(65000, 65000)},
        {"negative.png", pngHeaderOnly(0x80000000u, 10)},
        {"truncated.bmp", half(bmpWith(40, 30, 8, 0))},
        {"huge.bmp", bmpWith(65000, 65000, 24, 0)},
        {"huge-rle.bmp", bmpWith(65000, 65000, 4, 0, bmpRle4)},
        {"negative.bmp", bmpWith(-40, 30, 8, 0)},
        {"negative-rle.bmp", bmpWith(40, -30, 4, 0, bmpRle4)},
        {"bad-palette.bmp", bmpWith(4, 4, 8, 300)},
        {"bad-palette.rl4", bmpWith(4, 4, 4, 17, bmpRle4)},
        {"truncated.ico", half(iconWith(16, 32, 0))},
        {"huge.ico", iconWith(65000, 65000, 0)},
        {"negative.ico", iconWith(-16, 32, 0)},
        {"bad-palette.ico", iconWith(16, 32, 17)},
        {"truncated.iff", half(iffWith(16, 1, 16))},
        {"huge.lbm", iffWith(65535, 65535, 16)},
        {"bad-palette.iff", iffWith(16, 1, 300)},
        {"cut-runs.rl4", cut(bmpWith(40, 30, 4, 0, bmpRle4), 40), Shows::decodedPart},
        {"cut-runs.rle", cut(bmpWith(40, 30, 8, 0, bmpRle8), 7), Shows::decodedPart},
        {"huge.pict", pictWith(32000, 32000), Shows::decodedPartWhenFitted},
        {"negative.pct", pictWith(-8, 4)},
        {"truncated.pict", half(pictWith(8, 4))},
        {"cut-rows.pict", cut(pictOf(300, 20), 1000), Shows::decodedPart},
        {"page.pseg", Bytes(100, 0x5A)},
    };
}

TEST(DamagedInputs, EveryReaderGivesNoPictureOrTheDecodedPartWithoutALargeAllocation)
{
    TempDir dir;
    std::vector<std::pair<std::string, Shows>> names;
    for (const Damaged& d : damagedFiles()) names.emplace_back(dir.write(d.name, d.bytes), d.shows);
    for (const char* extension : {"jpg", "snx", "gif", "png", "bmp", "ico", "iff", "pict", "tif"}) {
        std::string stem = std::string("empty.") + extension;
        names.emplace_back(dir.write(stem, {}), Shows::nothing);
        // A plain read-only open of a pipe without a writer blocks, so a loader that did that
        // would hang the test here.
        std::string fifo = dir.file(std::string("fifo.") + extension);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        names.emplace_back(fifo, Shows::nothing);
        std::string folder = dir.file(std::string("folder.") + extension);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        names.emplace_back(folder, Shows::nothing);
    }
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    for (const auto& [name, shows] : names) {
        // A null picture would prove little if the file had not been taken for an image at all.
        ASSERT_NE(identifyImageFile(IString(name)), imageTypeNone) << name;
        for (int target : {-1, 64}) {
            ImageRequest request = fitRequest(name, target, target);
            // Reset after the request is built, so that the peak belongs to this load alone.
            largestAllocation = 0;
            Picture picture = loadImage(request);
            // huge.pict has to give a picture when fitted into 64 by 64 and none for -1.
            const bool shown = shows == Shows::decodedPart || (shows == Shows::decodedPartWhenFitted && target > 0);
            EXPECT_EQ(picture != nullptr, shown) << name << " for " << target;
            if (picture && target > 0) {
                EXPECT_LE(picture->width, target) << name;
                EXPECT_LE(picture->height, target) << name;
            }
            EXPECT_LT(largestAllocation.load(), kLargeAllocation) << name << " for " << target;
        }
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();

    // The probe sees the allocations of a sound file.
    ASSERT_TRUE(dir.convert("-size 400x300 xc:red", "sound.jpg"));
    ImageRequest request;
    request.path = IString(dir.file("sound.jpg"));
    largestAllocation = 0;
    EXPECT_NE(loadImage(request), nullptr);
    // 360,000 bytes, the whole picture at three bytes a pixel. Without this check, a probe that
    // saw nothing would pass the limits above.
    EXPECT_GE(largestAllocation.load(), 400u * 300u * 3u);
}

}  // namespace
