#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/image/image_formats.hpp"

namespace {

TEST(ImageFormats, ExtensionIsWhatFollowsTheLastDotOfTheLastName)
{
    struct Case {
        const char* path;
        const char* extension;
    } cases[] = {
        {"/pics/PHOTO.JPG", "jpg"},
        {"/pics/map.tar.TIFF", "tiff"},
        {"/pics.old/readme", ""},         // the dot is in a folder's name
        {"/pics/album.jpg/picture", ""},  // likewise: the folder's extension is not the file's
        {"/pics/album.jpg/", ""},
        {"readme", ""},
        {"x.", ""},
        {"", ""},
        {".gif", "gif"},  // a leading dot counts as any other
        {"/pics/.hidden.bmp", "bmp"},
        {"photo.jpg", "jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(imageExtension(c.path), c.extension) << c.path;
}

TEST(ImageFormats, EveryExtensionHasOneRowAndEveryRowAReaderOrAType)
{
    std::set<std::string> seen;
    for (const ImageFormat& format : imageFormats()) {
        EXPECT_TRUE(seen.insert(std::string(format.extension)).second) << format.extension;
        EXPECT_EQ(imageExtension("x." + std::string(format.extension)), format.extension) << "lower case, no dot";
        // A multimedia format needs its coder; a row of no fixed type is one.
        EXPECT_TRUE(!format.multimedia || !format.coder.empty()) << format.extension;
        EXPECT_TRUE(format.type != imageTypeNone || format.multimedia) << format.extension;
        // A reader that may pass the bytes on has a coder to pass them to.
        EXPECT_TRUE(!format.claims || (format.decode && !format.coder.empty())) << format.extension;
    }
    ASSERT_NE(findImageFormat("tiff"), nullptr);
    EXPECT_EQ(findImageFormat("tiff")->type, imageTypeBitmapKit);
    EXPECT_EQ(findImageFormat("ti"), nullptr);
    EXPECT_EQ(findImageFormat(""), nullptr);
}

TEST(ImageFormats, MultimediaFormatsAreTheInstalledCodersOfTheirRows)
{
    EXPECT_EQ(multimediaCoder("png"), "PNG");
    EXPECT_EQ(multimediaCoder("tif"), "TIFF");
    EXPECT_EQ(multimediaCoder("jpg"), "JPEG");
    EXPECT_EQ(multimediaCoder("tiff"), "") << "a bitmap kit extension only";
    EXPECT_EQ(multimediaCoder("ico"), "");
    for (const ImageFormat* format : installedMultimediaFormats()) EXPECT_TRUE(format->multimedia);
}

}  // namespace
