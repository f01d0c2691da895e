// The slide-show module and its window on the virtual X server: the registry's first entry, the
// picture centred on black at most Scale times enlarged, the timer's picks, lists that give no
// picture, and settings from the file.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "slideshow/slideshow_settings.hpp"

#include "module/registry.hpp"
#include "module/settings.hpp"
#include "platform/base/random.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/window/iwindow.hpp"
#include "slideshow/slideshow_module.hpp"
#include "slideshow/slideshow_window.hpp"
#include "tests/slideshow/slideshow_fixtures.hpp"
#include "tests/support/model_host.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb black{0, 0, 0}, red{255, 0, 0}, blue{0, 0, 255};
constexpr long originX = 20, originY = 20;  // the parent's place on the screen

// A 24-bit Windows bitmap of one colour.
Bytes solidBmp(int width, int height, Rgb rgb)
{
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    Bytes data(stride * std::size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &data[std::size_t(y) * stride + std::size_t(x) * 3];
            p[0] = std::uint8_t(rgb[2]), p[1] = std::uint8_t(rgb[1]), p[2] = std::uint8_t(rgb[0]);
        }
    BmpSpec spec;
    spec.headerSize = 40, spec.width = width, spec.height = height, spec.bits = 24, spec.data = data;
    return makeBmp(spec);
}

void store(const char* key, long value)
{
    IProfile(GLSettings::fileName).addOrReplaceElementWithKey(key, value, "SlideShow");
}

void store(const char* key, const std::string& value)
{
    IProfile(GLSettings::fileName).addOrReplaceElementWithKey(key, IString(value), "SlideShow");
}

class SlideShowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(usePrivateScreen()); }
    void TearDown() override { close(); }

    // A top-level parent of that size and a slide show in it, showing on the screen.
    SlideShow& open(long width = 240, long height = 156)
    {
        close();
        parentHandle_ = WinCreateWindow(HWND_DESKTOP, nullptr, nullptr, WS_VISIBLE, originX, originY, width, height, 0,
                                        HWND_TOP, 1, nullptr, nullptr);
        parent_ = std::make_unique<IWindow>(parentHandle_);
        show_ = std::make_unique<SlideShow>(parent_.get());
        return *show_;
    }
    void close()
    {
        show_.reset();
        parent_.reset();
        if (parentHandle_) WinDestroyWindow(parentHandle_);
        parentHandle_ = 0;
    }
    static Rgb at(long x, long y) { return wintest::screenPixel(IPoint(originX + x, originY + y)); }
    static bool showsAt(long x, long y, Rgb rgb)
    {
        return wintest::runUntil([&] { return at(x, y) == rgb; });
    }

    PrivateWorkingDirectory directory;  // "nimgl.ini" of the test's own
    TempDir pictures;

private:
    HWND parentHandle_ = 0;
    std::unique_ptr<IWindow> parent_;
    std::unique_ptr<SlideShow> show_;
};

TEST_F(SlideShowTest, IsTheRegistrysFirstModuleAndMakesASlideShowInTheParent)
{
    ScreenSaverModule* first = screenSaverModules().item(0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name(), "Slide Show");
    auto* module = dynamic_cast<SlideShowModule*>(first);
    ASSERT_NE(module, nullptr);

    HWND parent =
        WinCreateWindow(HWND_DESKTOP, nullptr, nullptr, WS_VISIBLE, 0, 0, 240, 156, 0, HWND_TOP, 1, nullptr, nullptr);
    auto* show = dynamic_cast<SlideShow*>(IWindow::windowWithHandle(module->createWindow(parent)));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->rect(), IRectangle(0, 0, 240, 156));
    EXPECT_EQ(show->id(), 1024u);
    module->destroy();
    WinDestroyWindow(parent);
}

TEST_F(SlideShowTest, ShowsThePictureCentredOnBlackEnlargedAtMostScaleTimes)
{
    pictures.write("only.bmp", solidBmp(100, 50, red));
    store("Dir", pictures.path());
    const struct {
        long scale;
        IRectangle drawn;
    } cases[] = {
        {1, IRectangle(70, 53, 170, 103)},
        {2, IRectangle(20, 28, 220, 128)},
        {12, IRectangle(0, 18, 240, 138)},  // fitted to the window's width: 2.4 times
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        store("Scale", c.scale);
        open(240, 156);
        // The first tick of the window's own timer brings the picture.
        ASSERT_TRUE(showsAt(120, 78, red));
        const IRectangle& r = c.drawn;
        EXPECT_EQ(at(r.minX(), r.minY()), red);
        EXPECT_EQ(at(r.maxX() - 1, r.maxY() - 1), red);
        if (r.minX() > 0) {
            EXPECT_EQ(at(r.minX() - 1, 78), black);
            EXPECT_EQ(at(r.maxX(), 78), black);
        }
        EXPECT_EQ(at(120, r.minY() - 1), black);
        EXPECT_EQ(at(120, r.maxY()), black);
    }
}

TEST_F(SlideShowTest, EachTickShowsTheOtherOfTwoPicturesAndTakesTheDelay)
{
    // A relative directory is the working directory's.
    ASSERT_EQ(mkdir("pictures", 0700), 0);
    auto write = [](const std::string& name, Rgb rgb) {
        const Bytes bytes = solidBmp(240, 156, rgb);
        std::ofstream("pictures/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write("red.bmp", red);
    write("blue.bmp", blue);
    store("Dir", std::string("pictures"));
    store("Delay", 300);

    SlideShow& show = open();
    ASSERT_EQ(show.fileList().count(), 2);
    // A window that does not show keeps its first interval and picks nothing.
    show.hide();
    show.tick();
    EXPECT_EQ(show.timer().interval(), 1000u);
    EXPECT_EQ(show.picture(), nullptr);
    show.show();
    auto colourOf = [&](int index) { return show.fileList().name(index).str().ends_with("red.bmp") ? red : blue; };
    // The list starts at index 0, so the first pick is the other file.
    show.tick();
    EXPECT_EQ(show.currentIndex(), 1);
    EXPECT_EQ(show.timer().interval(), 300000u);
    for (int step = 0; step < 3; ++step) {
        const int index = show.currentIndex();
        ASSERT_TRUE(showsAt(120, 78, colourOf(index))) << step;
        EXPECT_EQ(at(0, 0), colourOf(index));  // a picture of the window's size fills it
        show.tick();
        EXPECT_EQ(show.currentIndex(), 1 - index);
    }
}

TEST_F(SlideShowTest, ADamagedFileIsPassedOverForOneThatLoads)
{
    pictures.write("broken1.bmp", {'B', 'M', 0, 0, 0});
    pictures.write("broken2.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'});
    pictures.write("good.bmp", solidBmp(40, 40, blue));
    store("Dir", pictures.path());
    SlideShow& show = open();
    ASSERT_EQ(show.fileList().count(), 3);
    show.tick();
    ASSERT_NE(show.picture(), nullptr);
    EXPECT_TRUE(show.fileList().name(show.currentIndex()).str().ends_with("good.bmp"));
    EXPECT_TRUE(showsAt(120, 78, blue));
}

TEST_F(SlideShowTest, ListsThatGiveNoPictureLeaveTheWindowBlack)
{
    pictures.write("damaged.bmp", {'B', 'M', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    pictures.write("damaged.jpg", {0xFF, 0xD8, 0xFF, 0xDB, 0xFF, 0xFF});
    pictures.write("damaged.gif", {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF});
    pictures.write("notes.txt", {'h', 'i'});
    TempDir empty;
    const struct {
        const char* what;
        std::string dir;
        int count;
    } cases[] = {
        {"empty directory", empty.path(), 0},
        {"missing directory", empty.path() + "/gone", 0},
        {"empty setting", "", 0},
        {"only damaged files", pictures.path(), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store("Dir", c.dir);
        SlideShow& show = open();
        EXPECT_EQ(show.fileList().count(), c.count);
        show.tick();  // every try fails, and the tick ends
        show.tick();
        EXPECT_EQ(show.picture(), nullptr);
        EXPECT_TRUE(showsAt(120, 78, black));
        EXPECT_EQ(at(0, 0), black);
    }
}

// Under a daemon nobody sees the black screen: the slide show says once which folder gives no
// picture and names each picture it cannot read, once, however many ticks and windows try it.
// A reader's own complaint (the PICT reader's here) is the one line about its file.
TEST_F(SlideShowTest, SaysOnceWhatGivesNoPicture)
{
    PictSpec damagedPict;
    damagedPict.storedRowBytes = 10;  // rows longer than the picture's row bytes
    const struct {
        const char* what;
        std::vector<std::pair<std::string, Bytes>> files;
        const char* folder;              // below the scratch folder; null: the scratch folder itself
        std::vector<std::string> lines;  // "@" stands for the folder
    } cases[] = {
        {"a missing folder", {}, "gone", {"the slide show cannot read the folder \"@\": No such file or directory"}},
        {"a file for a folder",
         {{"file", {'x'}}},
         "file",
         {"the slide show cannot read the folder \"@\": Not a directory"}},
        {"an empty folder", {}, nullptr, {"the slide show finds no picture in \"@\""}},
        {"no picture among its files",
         {{"notes.txt", {'h', 'i'}}},
         nullptr,
         {"the slide show finds no picture in \"@\""}},
        {"one unreadable picture",
         {{"good.bmp", solidBmp(8, 8, blue)}, {"broken.bmp", {'B', 'M', 0, 0, 0}}},
         nullptr,
         {"@/broken.bmp: the slide show cannot read this picture"}},
        {"a damaged PICT",
         {{"good.bmp", solidBmp(8, 8, blue)}, {"mac.pict", makePict(damagedPict)}},
         nullptr,
         {"@/mac.pict: << PICT ERROR - only 10 row bytes read, 8 expected >>"}},
        {"only unreadable pictures",
         {{"broken.bmp", {'B', 'M', 0, 0, 0}}},
         nullptr,
         {"@/broken.bmp: the slide show cannot read this picture",
          "the slide show finds no picture that it can read in \"@\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir scratch;
        for (const auto& [name, bytes] : c.files) scratch.write(name, bytes);
        const std::string folder = c.folder ? scratch.file(c.folder) : scratch.path();
        store("Dir", folder);
        std::string expected;
        for (std::string line : c.lines) {
            for (std::size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, folder);
            expected += "nimgl: " + line + "\n";
        }
        testing::internal::CaptureStderr();
        for (int window = 0; window < 2; ++window) {  // the preview is made again, say
            SlideShow& show = open();
            for (int tick = 0; tick < 4; ++tick) show.tick();
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    }
}

// The generator gives 15 bits a draw; the index combines draws where the count needs more, so
// every file of a folder of any size can be picked, and smaller folders see the original picks.
TEST(SlideShowIndex, ReachesEveryFileOfAFolderOfAnySize)
{
    sysSrand(4711);
    for (int count : {2, 7, 32768}) {
        std::vector<int> original;
        for (int i = 0; i < 100; ++i) original.push_back(sysRand() % count);
        sysSrand(4711);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(randomIndex(count), original[std::size_t(i)]) << count;
        sysSrand(4711);
    }
    EXPECT_EQ(randomIndex(1), 0);

    // 40,000 files: every index comes up, within a bounded number of draws.
    const int count = 40000;
    std::vector<bool> seen(count, false);
    int unseen = count;
    for (int draw = 0; draw < 4'000'000 && unseen > 0; ++draw) {
        const int index = randomIndex(count);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, count);
        if (!seen[std::size_t(index)]) seen[std::size_t(index)] = true, --unseen;
    }
    EXPECT_EQ(unseen, 0);

    // Counts past 2^30 take a third draw: their upper part comes up too.
    for (int huge : {(1 << 30) + 5, INT_MAX}) {
        int largest = 0;
        for (int draw = 0; draw < 1000; ++draw) {
            const int index = randomIndex(huge);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, huge);
            largest = std::max(largest, index);
        }
        EXPECT_GT(largest, huge / 10 * 9) << huge;
    }
}

// A folder of more than 32,768 files whose pictures all lie past position 32,767: the first tick
// shows one. The files are hard links of one empty file, and after the window has listed them,
// those past the position become links of a picture.
TEST_F(SlideShowTest, ShowsAPicturePastThe32768thFileOfItsFolder)
{
    const std::string empty = pictures.write("empty", {});
    TempDir many;
    for (int i = 0; i < 40000; ++i)
        ASSERT_EQ(link(empty.c_str(), many.file(std::to_string(i) + ".bmp").c_str()), 0) << i;
    const std::string good = pictures.write("good.bmp", solidBmp(8, 8, blue));
    store("Dir", many.path());
    SlideShow& show = open();
    ASSERT_EQ(show.fileList().count(), 40000);
    for (int i = 32768; i < 40000; ++i) {
        const char* name = show.fileList().name(i).c_str();
        ASSERT_EQ(std::remove(name), 0) << name;
        ASSERT_EQ(link(good.c_str(), name), 0) << name;
    }
    sysSrand(1);
    testing::internal::CaptureStderr();  // the empty files that the tick tries first are named
    show.tick();
    testing::internal::GetCapturedStderr();
    ASSERT_NE(show.picture(), nullptr);
    EXPECT_GE(show.currentIndex(), 32768);
    EXPECT_TRUE(showsAt(120, 78, blue));
}

// A hand edit that damages the file costs the stored values, as for the scenes: the defaults, and
// one line that names the file and the line.
TEST_F(SlideShowTest, ADamagedSettingsFileGivesTheDefaultsAndOneLine)
{
    std::ofstream("nimgl.ini") << "[SlideShow]\nDelay=300\nDelay=30\n";  // a duplicate key
    // A default folder with a picture in it, of which the slide show has nothing to say.
    pictures.write("only.bmp", solidBmp(4, 4, red));
    ASSERT_EQ(setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1), 0);
    testing::internal::CaptureStderr();
    SlideShow& show = open();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(show.delay(), 15);
    EXPECT_EQ(IString(show.directory()), defaultSlideShowDirectory());
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_NE(log.find("nimgl.ini\" is damaged at line 3"), std::string::npos) << log;
    EXPECT_NE(log.find("; the defaults are used\n"), std::string::npos) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
}

TEST_F(SlideShowTest, SettingsComeFromTheFileAndAreKeptInTheirRanges)
{
    {
        SlideShow& show = open();  // no settings file yet: the defaults
        EXPECT_EQ(show.delay(), 15);
        EXPECT_EQ(show.scale(), 1);
        EXPECT_EQ(IString(show.directory()), defaultSlideShowDirectory());
        EXPECT_FALSE(show.includesSubdirectories());
    }
    ASSERT_EQ(mkdir((pictures.path() + "/deeper").c_str(), 0700), 0);
    pictures.write("deeper/inner.bmp", solidBmp(4, 4, red));
    pictures.write("outer.bmp", solidBmp(4, 4, blue));
    store("Dir", pictures.path());
    const struct {
        long delay, scale, sub;
        int expectedDelay, expectedScale, expectedCount;
    } cases[] = {
        {20, 3, 0, 20, 3, 1},          {0, 0, 1, 5, 1, 2}, {-7, -2, 0, 5, 1, 1}, {301, 13, 0, 300, 12, 1},
        {100000, 1000, 0, 300, 12, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        store("Delay", c.delay);
        store("Scale", c.scale);
        store("Sub", c.sub);
        SlideShow& show = open();
        EXPECT_EQ(show.delay(), c.expectedDelay);
        EXPECT_EQ(show.scale(), c.expectedScale);
        EXPECT_EQ(show.includesSubdirectories(), c.sub != 0);
        EXPECT_EQ(show.fileList().count(), c.expectedCount);
        show.tick();
        EXPECT_EQ(show.timer().interval(), static_cast<unsigned long>(c.expectedDelay) * 1000);
    }
}

// A key whose value has the wrong size for an integer keeps only its own default: the directory
// and the other keys are still taken from the file.
TEST_F(SlideShowTest, ADamagedKeyKeepsItsDefaultAndTheOthersAreRead)
{
    ASSERT_EQ(mkdir((pictures.path() + "/deeper").c_str(), 0700), 0);
    pictures.write("deeper/inner.bmp", solidBmp(4, 4, red));
    pictures.write("outer.bmp", solidBmp(4, 4, blue));
    const struct {
        const char* damaged;
        int delay, scale;
        bool sub;
    } cases[] = {
        {"Delay", 15, 3, true},
        {"Scale", 20, 1, true},
        {"Sub", 20, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged);
        store("Dir", pictures.path());
        store("Delay", 20);
        store("Scale", 3);
        store("Sub", 1);
        store(c.damaged, std::string("\x01\x02"));
        SlideShow& show = open();
        EXPECT_EQ(show.directory().str(), pictures.path());
        EXPECT_EQ(show.delay(), c.delay);
        EXPECT_EQ(show.scale(), c.scale);
        EXPECT_EQ(show.includesSubdirectories(), c.sub);
        EXPECT_EQ(show.fileList().count(), c.sub ? 2 : 1);
    }
}

}  // namespace
