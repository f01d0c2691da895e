// Every registered model as the configuration window and the savers use it: running in the
// preview pane and in a lock-up saver, and listing its settings in its dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "app/screen_saver.hpp"
#include "gl/model_module.hpp"
#include "models/registration.hpp"
#include "module/registry.hpp"
#include "module/settings_dialog.hpp"
#include "platform/controls/istatictext.hpp"
#include "platform/resource/iapplication.hpp"
#include "tests/support/model_host.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

namespace {

// Runs each test once per registered model: GetParam() is the entry and `index` its place in the
// module registry, looked up afresh in SetUp. The tests reach the module through that index, and
// expectAnimated judges by screen pixels whether a scene is really running.
class RegisteredModel : public ::testing::TestWithParam<ModelEntry> {
protected:
    // Everything the test changes for the whole process is put back: the working folder (by
    // `directory`), the user profile's variable, the application state and the resource library.
    void SetUp() override
    {
        ASSERT_TRUE(usePrivateScreen());
        // Copied into a string, since the later setenv may invalidate the pointer getenv returned.
        // An empty optional means the variable was not set, so TearDown unsets it rather than
        // leaving it empty.
        if (const char* userIni = std::getenv("USER_INI")) savedUserIni = userIni;
        savedState = appState();
        setenv("USER_INI", (directory.path() + "/user.ini").c_str(), 1);
        IApplication::current().setUserResourceLibrary("nimgl");
        index = screenSaverModules().indexOf(GetParam().title);
        // Rejects a negative index as well as 0.
        ASSERT_GT(index, 0) << "registered after the slide show";
    }
    void TearDown() override
    {
        IApplication::current().setUserResourceLibrary(nullptr);
        appState() = savedState;
        if (savedUserIni)
            setenv("USER_INI", savedUserIni->c_str(), 1);
        else
            unsetenv("USER_INI");
    }
    static HWND topLevel(LONG cx, LONG cy)
    {
        return WinCreateWindow(HWND_DESKTOP, nullptr, "", WS_VISIBLE, 0, 0, cx, cy, 0, HWND_TOP, 1, nullptr, nullptr);
    }
    // Samples a grid over the window's area of the screen.
    static std::vector<int> sample(HWND window)
    {
        SWP swp{};
        WinQueryWindowPos(window, &swp);
        POINTL origin{0, 0};
        // The window's own position is relative to its parent, so its origin is mapped to the
        // desktop; only the size is taken from `swp`.
        WinMapWindowPoints(window, HWND_DESKTOP, &origin, 1);
        std::vector<int> values;
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j) {
                // Multiplying before dividing spreads the 49 points evenly and keeps them off the
                // edges: a 240 x 156 window is sampled at x offsets 30 to 210 and y offsets 19 to
                // 136.
                auto rgb = wintest::screenPixel(IPoint(origin.x + swp.cx * i / 8, origin.y + swp.cy * j / 8));
                // Packs the three channels into one number, so black is 0 and any lit channel
                // makes it positive.
                values.push_back(rgb[0] * 65536 + rgb[1] * 256 + rgb[2]);
            }
        return values;
    }
    // The scene shows something, and what it shows changes.
    static void expectAnimated(HWND window)
    {
        std::vector<int> first;
        // `first` keeps the sample that ended the wait, the baseline for the comparison below. A
        // failed assertion returns from this helper only, so the calling test still goes on to its
        // cleanup.
        ASSERT_TRUE(wintest::runUntil([&] {
            first = sample(window);
            for (int v : first)
                if (v > 0) return true;
            return false;
        })) << "nothing drawn";
        EXPECT_TRUE(wintest::runUntil([&] { return sample(window) != first; })) << "no frame changed";
    }
    PrivateWorkingDirectory directory;
    std::optional<std::string> savedUserIni;
    AppState savedState;
    std::int32_t index = -1;
};

}  // namespace

// Test names and failures name the row by its title.
static void PrintTo(const ModelEntry& entry, std::ostream* out) { *out << entry.title; }

TEST_P(RegisteredModel, RunsInThePreviewPane)
{
    HWND pane = topLevel(240, 156);
    HWND window = screenSaverModules().item(index)->createWindow(pane);
    ASSERT_NE(window, 0u);
    expectAnimated(window);
    screenSaverModules().item(index)->destroy();
    WinDestroyWindow(pane);
}

TEST_P(RegisteredModel, RunsInALockupSaver)
{
    // Set before the saver is constructed, which is to pick its module by this name; the index
    // check below confirms it did.
    appState().currentModuleName = GetParam().title;
    HWND host = topLevel(1024, 768);
    auto* saver = new ScreenSaver(new IWindow(host), IWindow::windowWithHandle(host), 0);
    ASSERT_EQ(saver->moduleIndex(), index);
    expectAnimated(saver->moduleWindow()->handle());
    WinDestroyWindow(host);
}

TEST_P(RegisteredModel, ItsDialogListsItsSettingsInWalkOrder)
{
    auto* module = static_cast<GLModelModule*>(screenSaverModules().item(index));
    std::unique_ptr<GLSettings> settings(module->manager().createSettings());
    ModuleSettingsDialog dialog(IString(GetParam().title) + " Settings");
    module->addSettingsPages(&dialog);
    IWindow* page = dialog.notebook->window(dialog.notebook->firstPage());
    ASSERT_NE(page, nullptr);
    // A numeric setting takes two control ids with its label on the second, any other setting one.
    // For numeric, other, numeric the labels are at firstControlId + 1, + 2 and + 4.
    ULONG id = SettingsPage::firstControlId;
    for (const auto& setting : settings->settings()) {
        bool numeric = setting->kind() == Setting::numeric;
        auto* label = IWindow::windowWithHandle(WinWindowFromID(page->handle(), numeric ? id + 1 : id));
        // The cast gives null both for a null window and for one that is not a control, so one
        // assertion covers both.
        auto* control = dynamic_cast<IControl*>(label);
        ASSERT_NE(control, nullptr) << setting->key().str();
        EXPECT_EQ(control->text(), setting->label()) << setting->key().str();
        id += numeric ? 2 : 1;
    }
    WinDestroyWindow(dialog.handle());
}

INSTANTIATE_TEST_SUITE_P(Models, RegisteredModel, ::testing::ValuesIn(registeredModels()), [](const auto& info) {
    std::string name;
    // Test names may not contain spaces or punctuation, so "Shark Tank" would become "SharkTank";
    // titles must still differ once stripped.
    for (const char* c = info.param.title; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});
