/*
 * Builds a real directory tree on disk and checks which names FileList collects from a directory,
 * a pattern or a recursive walk. Each test calls build with a path and reads the entries back
 * through names, which keeps the order of the list. The tree mixes matching files with entries
 * that must be left out: hidden names, a link, a fifo and a directory whose name looks like a
 * picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "slideshow/image_file_list.hpp"
#include "tests/platform/image/image_fixtures.hpp"

namespace {

std::vector<std::string> names(const FileList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list.name(i).str());
    return out;
}

// The order in which a directory yields its entries is not fixed, so tests that expect several
// files from one directory compare sorted copies.
std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

class FileListTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // a/X.GIF, a/photo.jpg, a/.hidden.gif, a/b/y.gif, a/.dot/z.gif, a/link -> b, a/fifo, a/sub.gif/ (a directory)
        root = dir.file("a");
        mkdir(root.c_str(), 0755);
        mkdir((root + "/b").c_str(), 0755);
        mkdir((root + "/.dot").c_str(), 0755);
        mkdir((root + "/sub.gif").c_str(), 0755);
        for (const char* f : {"a/X.GIF", "a/photo.jpg", "a/.hidden.gif", "a/b/y.gif", "a/.dot/z.gif"})
            dir.write(f, {1});
        symlink((root + "/b").c_str(), (root + "/link").c_str());
        mkfifo((root + "/fifo").c_str(), 0644);
    }
    TempDir dir;
    std::string root;
};

TEST_F(FileListTree, DirectoryListsItsRegularFilesAsSpelt)
{
    FileList list;
    list.build(IString(root), false);
    EXPECT_EQ(sorted(names(list)), (std::vector<std::string>{root + "/X.GIF", root + "/photo.jpg"}));
    FileList slash;
    slash.build(IString(root + "/"), false);
    EXPECT_EQ(slash.count(), 2);
}

TEST_F(FileListTree, PatternMatchesIgnoringCase)
{
    FileList list;
    // sub.gif matches the pattern too, but it is a directory and is not listed.
    list.build(IString(root + "/*.gif"), false);
    EXPECT_EQ(names(list), (std::vector<std::string>{root + "/X.GIF"}));
}

TEST_F(FileListTree, RecursiveWalkListsADirectoryBeforeItsSubdirectories)
{
    FileList list;
    list.build(IString(root + "/*.GIF"), true);
    // Hidden directories and the link to b are not searched; b is searched once.
    EXPECT_EQ(names(list), (std::vector<std::string>{root + "/X.GIF", root + "/b/y.gif"}));
}

TEST_F(FileListTree, RelativeDirectoryGivesRelativeNames)
{
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // The working directory belongs to the whole process, so it is put back before the
    // expectations are checked. The lists are built in between, because relative paths are
    // resolved then.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    FileList list;
    list.build("a/b", false);
    FileList bare;
    bare.build("*.nothing", false);
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a/b/y.gif"}));
    EXPECT_EQ(bare.count(), 0);
}

TEST(FileList, EmptyOrMissingDirectoryGivesAnEmptyList)
{
    FileList list;
    list.build("", true);
    list.build("/nonexistent/nimgl/pictures", true);
    list.build("/nonexistent/*.gif", false);
    EXPECT_EQ(list.count(), 0);
}

TEST(FileList, HoldsLongNamesInOrder)
{
    FileList list;
    std::string longName(5000, 'n');
    for (int i = 0; i < 600; ++i) list.add(IString(longName + std::to_string(i)));
    ASSERT_EQ(list.count(), 600);
    EXPECT_EQ(list.name(599).str(), longName + "599");
    // 5000 letters and the single digit 0 make 5001 characters, so nothing of the name was cut
    // off.
    EXPECT_EQ(list.name(0).length(), 5001u);
}

}  // namespace
