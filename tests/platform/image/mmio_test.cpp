/*
 * Checks the multimedia I/O calls against image files on disk. One test asks for the installed
 * image formats in two steps, the count and then the list. Another opens a three-image file,
 * selects one image, and reads its header before its rows, since the buffer size comes from the
 * header. The last expects a null handle for names and contents that cannot be opened as images.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/image/mmio.hpp"
#include "tests/platform/image/image_fixtures.hpp"

namespace {

std::vector<std::string> installedExtensions()
{
    MMFORMATINFO pattern{};
    pattern.ulStructLen = sizeof pattern;
    pattern.ulMediaType = MMIO_MEDIATYPE_IMAGE;
    LONG count = 0;
    EXPECT_EQ(mmioQueryFormatCount(&pattern, &count, 0, 0), MMIO_SUCCESS);
    std::vector<MMFORMATINFO> formats(static_cast<std::size_t>(count));
    LONG read = 0;
    EXPECT_EQ(mmioGetFormats(&pattern, count, formats.data(), &read, 0, 0), MMIO_SUCCESS);
    EXPECT_EQ(read, count);
    std::vector<std::string> extensions;
    for (const auto& f : formats) extensions.emplace_back(f.szDefaultFormatExt);
    return extensions;
}

TEST(Mmio, InstalledFormatsAreTheLibrarysOwnRasterDecoders)
{
    std::vector<std::string> extensions = installedExtensions();
    for (const char* expected : {"PNG", "GIF", "TIF", "PPM", "XPM", "PCX"})
        EXPECT_NE(std::find(extensions.begin(), extensions.end(), expected), extensions.end()) << expected;
    // Formats that need an outside program are not offered.
    for (const char* delegated : {"PS", "PDF", "EPS", "SVG"})
        EXPECT_EQ(std::find(extensions.begin(), extensions.end(), delegated), extensions.end()) << delegated;
}

TEST(Mmio, ReadsEveryImageOfAFileTranslated)
{
    TempDir dir;
    ASSERT_TRUE(dir.convert("-size 32x32 xc:red -size 64x48 xc:lime -size 640x480 xc:blue", "three.tif"));
    // The handle stays on one image at a time, so the order is open, select, header, rows.
    HMMIO file = mmioOpen(dir.file("three.tif").c_str(), nullptr, MMIO_READ);
    ASSERT_NE(file, nullptr);
    LONG count = 0;
    ASSERT_EQ(mmioSendMessage(file, MMIOM_QUERYIMAGECOUNT, reinterpret_cast<std::intptr_t>(&count), 0), 0);
    EXPECT_EQ(count, 3);
    // Images count from 0, so 1 selects the 64x48 lime one.
    EXPECT_EQ(mmioSendMessage(file, MMIOM_SETIMAGE, 1, 0), 0);
    LONG length = 0;
    ASSERT_EQ(mmioQueryHeaderLength(file, &length, 0, 0), MMIO_SUCCESS);
    ASSERT_EQ(length, LONG(sizeof(MMIMAGEHEADER)));
    MMIMAGEHEADER header{};
    ASSERT_EQ(mmioGetHeader(file, &header, length, nullptr, 0, 0), MMIO_SUCCESS);
    const BITMAPINFOHEADER2& info = header.mmXDIBHeader.BMPInfoHeader2;
    EXPECT_EQ(info.cx, 64u);
    EXPECT_EQ(info.cy, 48u);
    // Rows are padded to 32 bits: at 24 bits a pixel, (64 * 24 + 31) / 32 * 4 = 192 bytes, and 48
    // rows make 9216.
    std::size_t stride = (info.cx * info.cBitCount + 31) / 32 * 4;
    // The 10 spare bytes let a read that runs past the last row show up in the count.
    std::vector<char> rows(stride * info.cy + 10);
    EXPECT_EQ(mmioRead(file, rows.data(), LONG(rows.size())), LONG(stride * info.cy));
    EXPECT_EQ(mmioRead(file, rows.data(), 10), 0);
    if (info.cBitCount == 24)
        EXPECT_EQ(std::uint8_t(rows[1]), 255);  // green of a lime pixel
    else
        EXPECT_EQ(header.bmiColors[std::uint8_t(rows[0])].bGreen, 255);
    // With three images the last index is 2.
    EXPECT_NE(mmioSendMessage(file, MMIOM_SETIMAGE, 3, 0), 0);
    mmioClose(file, 0);
}

TEST(Mmio, OpenRefusesWhatItCannotRead)
{
    TempDir dir;
    EXPECT_EQ(mmioOpen(dir.file("missing.png").c_str(), nullptr, MMIO_READ), nullptr);
    EXPECT_EQ(mmioOpen(dir.write("bad.png", Bytes(64, 7)).c_str(), nullptr, MMIO_READ), nullptr);
    EXPECT_EQ(mmioOpen(dir.write("x.unknownext", Bytes(64, 7)).c_str(), nullptr, MMIO_READ), nullptr);
    EXPECT_EQ(mmioOpen(dir.path().c_str(), nullptr, MMIO_READ), nullptr);
}

}  // namespace
