// The slide-show module and its window on the virtual X server: the registry's first entry, the
// picture centred on black at most Scale times enlarged, the timer's picks, lists that give no
// picture, and settings from the file.
#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "slideshow/slideshow_settings.hpp"

#include "module/registry.hpp"
#include "module/settings.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/window/iwindow.hpp"
#include "slideshow/slideshow_module.hpp"
#include "slideshow/slideshow_window.hpp"
#include "tests/platform/image/image_fixtures.hpp"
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

// A hand edit that damages the file costs the stored values, as for the scenes: the defaults, and
// one line that names the file and the line.
TEST_F(SlideShowTest, ADamagedSettingsFileGivesTheDefaultsAndOneLine)
{
    std::ofstream("nimgl.ini") << "[SlideShow]\nDelay=300\nDelay=30\n";  // a duplicate key
    testing::internal::CaptureStderr();
    SlideShow& show = open();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(show.delay(), 15);
    EXPECT_EQ(IString(show.directory()), defaultSlideShowDirectory());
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
