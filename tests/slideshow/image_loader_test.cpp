/*
 * Checks how a path becomes a picture: the extension picks an image family, the path check refuses
 * what is not a readable regular file, and loadImage hands the file to a reader and fits the
 * result to the request. The loading tests make their files in a temporary folder held by the
 * fixture. A failed load shows as a null picture.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "slideshow/image_loader.hpp"
#include "tests/slideshow/slideshow_fixtures.hpp"

namespace {

// The type comes from the text after the last dot of the last path component, whatever its case:
// album.jpg/readme has none, and x.jpg.txt counts as txt. Part of an extension, as in x.ti, does
// not match.
TEST(ImageLoader, IdentifiesByTheExtension)
{
    struct Case {
        const char* path;
        int type;
    } cases[] = {
        {"/pics/photo.jpg", imageTypeJpeg},
        {"/pics/photo.jpeg", imageTypeJpeg},
        {"/pics/PHOTO.JPG", imageTypeJpeg},
        {"/pics/map.tiff", imageTypeBitmapKit},
        {"/pics/map.tif", imageTypeBitmapKit},
        {"/pics/scan.rl8", imageTypeBitmapKit},
        {"/pics/page.pseg3820", imageTypeBitmapKit},
        {"/pics/a.VST", imageTypeBitmapKit},
        {"/pics/x.bmp", imageTypeBitmapKit},
        {"/pics/x.gif", imageTypeBitmapKit},
        {"/pics/note.ico", imageTypeIcon},
        {"/pics/card.snx", imageTypeEmbeddedJpeg},
        {"/pics/mac.pict", imageTypePict},
        {"/pics/mac.pct", imageTypePict},
        {"/pics/x.png", imageTypeMultimedia},
        {"/pics/x.pgm", imageTypeMultimedia},
        {"/pics.old/readme", imageTypeNone},
        {"/pics/album.jpg/readme", imageTypeNone},
        {"/pics/album.png/", imageTypeNone},
        {"/pics/.gif", imageTypeBitmapKit},
        {"/pics/x.ti", imageTypeNone},
        {"/pics/x.", imageTypeNone},
        {"readme", imageTypeNone},
        {"", imageTypeNone},
        {"/pics/x.jpg.txt", imageTypeNone},
    };
    for (const Case& c : cases) EXPECT_EQ(identifyImageFile(c.path), c.type) << c.path;
}

TEST(ImageLoader, MultimediaListHoldsWholeEntries)
{
    IString list;
    mmioImageExtensions(list);
    // The front and back of an empty string are undefined, so the test stops here if the list is
    // empty.
    ASSERT_FALSE(list.empty());
    // With a space at both ends of the list, an entry can be searched together with its spaces,
    // and .tif is not found inside .tiff.
    EXPECT_EQ(list.str().front(), ' ');
    EXPECT_EQ(list.str().back(), ' ');
    EXPECT_NE(list.str().find(" .png "), std::string::npos);
    EXPECT_NE(list.str().find(" .tif "), std::string::npos);
    EXPECT_EQ(list.str().find(" .ps "), std::string::npos);
}

TEST(ImageLoader, CheckPathAcceptsReadableRegularFilesOnly)
{
    TempDir dir;
    std::string file = dir.write("x.gif", {1});
    std::string fifo = dir.file("fifo.gif");
    // The FIFO has a .gif name and a readable mode, so a refusal comes from its file type.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_TRUE(checkImagePath(IString(file)));
    EXPECT_FALSE(checkImagePath(IString(fifo)));
    EXPECT_FALSE(checkImagePath(IString(dir.path())));
    EXPECT_FALSE(checkImagePath(IString(dir.file("missing.gif"))));
    EXPECT_FALSE(checkImagePath(""));
}

class LoadImageFiles : public ::testing::Test {
protected:
    Picture load(const std::string& name, int width = 240, int height = 156)
    {
        ImageRequest request = fitRequest(dir.file(name), width, height);
        return loadImage(request);
    }
    TempDir dir;
};

// One file of every family goes through its reader and comes back fitted to the target.
TEST_F(LoadImageFiles, DispatchesEveryFamily)
{
    // Twice 240 by 156 both ways, so the fitted size comes out without rounding.
    const std::string picture = "-size 480x312 xc:orange";
    for (const char* name : {"a.gif", "a.bmp", "a.tga", "a.png", "a.jpg", "a.ppm"})
        ASSERT_TRUE(dir.convert(picture, name)) << name;
    // Converted under the short name, then renamed, so the loader meets the long extension in
    // capitals.
    std::rename(dir.file("a.jpg").c_str(), dir.file("A.JPEG").c_str());
    for (const char* name : {"a.gif", "a.bmp", "a.tga", "a.png", "A.JPEG", "a.ppm"}) {
        Picture pic = load(name);
        ASSERT_NE(pic, nullptr) << name;
        EXPECT_EQ(pic->width, 240) << name;
        EXPECT_EQ(pic->height, 156) << name;
        PaletteEntry c = pixelColor(*pic, 120, 78);
        // Orange is 255, 165, 0; the 3 leaves room for lossy JPEG.
        EXPECT_NEAR(c.red, 255, 3) << name;
        EXPECT_NEAR(c.green, 165, 3) << name;
    }
}

TEST_F(LoadImageFiles, GivesNoPictureForWhatCannotBeRead)
{
    // A valid signature, but only three of the seven bytes of the screen descriptor.
    dir.write("damaged.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3});
    dir.write("page.pseg", Bytes(200, 0x5A));
    dir.write("notes.txt", {1, 2, 3});
    for (const char* name : {"damaged.gif", "page.pseg", "notes.txt", "missing.jpg"})
        EXPECT_EQ(load(name), nullptr) << name;
}

}  // namespace
