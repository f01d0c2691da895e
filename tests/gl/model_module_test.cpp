// Models as display modules: the name and ownership, addModel as export 2, the registry's
// order, the flavour that the "DIVE" settings choose, and the three settings pages.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/xvfb_server.hpp"

#include "gl/model_canvas.hpp"
#include "gl/model_module.hpp"
#include "models/registration.hpp"
#include "module/registry.hpp"
#include "module/settings.hpp"
#include "module/settings_dialog.hpp"
#include "platform/module/module.hpp"
#include "platform/resource/iapplication.hpp"
#include "tests/support/model_host.hpp"
#include "tests/support/window_test_util.hpp"

namespace {

// With a scale of 2 the canvas is half as wide as a parent of 500 pixels or more (1024 gives 512)
// and fills a narrower one, so its width alone shows which placement was used.
class HalfScaleModel : public GLModel {
public:
    explicit HalfScaleModel(GLSettings* settings) : GLModel(settings) {}
    double scale() override { return 2.0; }
};

class ProbeSettings : public GLSettings {
public:
    ProbeSettings() : GLSettings("ProbeModel") { load(); }
};

// Counts in two ways: modelsMade can be read only while the manager lives, whereas the deletion
// counter belongs to the test, which reads it after the manager has gone. Tests that don't count
// deletions leave the pointer null.
class ProbeMgr : public GLModelMgr {
public:
    explicit ProbeMgr(std::atomic<int>* deleted = nullptr) : deleted_(deleted) {}
    ~ProbeMgr() override
    {
        if (deleted_) ++*deleted_;
    }
    const char* title() override { return "Probe Model"; }
    GLSettings* createSettings() override { return new ProbeSettings; }
    GLModel* createModel() override
    {
        ++modelsMade;
        return new HalfScaleModel(createSettings());
    }
    int modelsMade = 0;

private:
    std::atomic<int>* deleted_;
};

TEST(GLModelModule, TakesItsNameFromTheManagerAndDeletesIt)
{
    std::atomic<int> deleted{0};
    // The module takes ownership of the manager, so the test deletes only the module; a count of 0
    // would mean a leak.
    auto* module = new GLModelModule(new ProbeMgr(&deleted));
    EXPECT_STREQ(module->name(), "Probe Model");
    delete module;
    EXPECT_EQ(deleted, 1);
}

TEST(GLModelModule, AddModelAppendsAModuleAndIsExportTwoByOrdinalAndName)
{
    ScreenSaverModules& registry = screenSaverModules();
    // The new module is appended, so the count taken beforehand is its index. It is read rather
    // than assumed because probes added earlier in the same process stay in the registry.
    const int before = registry.count();
    addModel(new ProbeMgr);
    ASSERT_EQ(registry.count(), before + 1);
    EXPECT_STREQ(registry.item(before)->name(), "Probe Model");
    EXPECT_NE(dynamic_cast<GLModelModule*>(registry.item(before)), nullptr);

    // An ordinal of 0 makes DosQueryProcAddr look the function up by name; otherwise the ordinal
    // decides. Both answers must equal the address this test itself calls, which also shows that
    // the loaded library is the one it is linked with.
    HMODULE library = nullptr;
    ASSERT_EQ(DosLoadModule(nullptr, 0, "nimgl", &library), 0u);
    PFN byOrdinal = nullptr, byName = nullptr;
    EXPECT_EQ(DosQueryProcAddr(library, 2, nullptr, &byOrdinal), 0u);
    EXPECT_EQ(DosQueryProcAddr(library, 0, "addModel", &byName), 0u);
    EXPECT_EQ(byOrdinal, asPfn(&addModel));
    EXPECT_EQ(byName, asPfn(&addModel));
    DosFreeModule(library);
}

// The slide show, then the rows of the models' table in its order: the first fifteen at their
// places, a new scene after them, and no name twice (a lookup by name finds the first).
TEST(GLModelModule, RegistryHoldsTheTablesModelsInItsOrderAfterTheSlideShow)
{
    // The slide show is no row of the models' table, so it is put in front by hand.
    std::vector<std::string> expected{"Slide Show"};
    for (const ModelEntry& entry : registeredModels()) expected.emplace_back(entry.title);
    const std::vector<std::string> first{"Slide Show",      "Shark Tank",     "O-Rings",           "Fireflies",
                                         "Rocky Mountains", "Color Cube",     "Bubbles",           "Paper Airplanes",
                                         "3D Lines",        "Spinning Torus", "Quirks and Quarks", "DNA",
                                         "Droplets",        "Warp",           "Asteroids",         "Quorvane Logo"};
    // Has to stop the test when it fails: std::equal below reads as many elements of expected as
    // first holds, and would run past the end of a shorter list.
    ASSERT_GE(expected.size(), first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), expected.begin()));
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), expected.size());
    std::vector<std::string> names;
    for (int i = 0; i < screenSaverModules().count(); ++i) names.push_back(screenSaverModules().item(i)->name());
    // Indices never change, so probe models that other tests of this process added stay behind
    // the library's own.
    std::vector<std::string> added(names.begin() + std::min(names.size(), expected.size()), names.end());
    // Cuts the list only after the surplus names have been copied: with 16 expected and 18
    // registered, 2 go to added. The minimum keeps a registry that is too short from being padded
    // with empty names.
    names.resize(std::min(names.size(), expected.size()));
    EXPECT_EQ(names, expected);
    for (const std::string& name : added) EXPECT_EQ(name, "Probe Model");
}

class GLModelModuleWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(usePrivateScreen());
        IApplication::current().setUserResourceLibrary("nimgl");
    }
    PrivateWorkingDirectory directory;  // "nimgl.ini" of the test's own
};

TEST_F(GLModelModuleWindowTest, DiveSettingsChooseTheFlavourByTheParentsWidth)
{
    // The first three rows keep the same two settings, so only the parent's width can change the
    // outcome. The last two set the values so that reading the wrong one of the pair, or ignoring
    // the width, shows up.
    const struct {
        long parentWidth;
        int preview, fullScreen;
        bool direct;
        long canvasWidth;
    } cases[] = {
        {240, 0, 1, false, 240},  // the defaults: the preview is indirect
        {499, 0, 1, false, 499},  // a narrow host window: the preview's choice, filled
        {500, 0, 1, true, 250},   // from 500 pixels: the saver's choice, scaled
        {1024, 0, 0, false, 512}, {240, 1, 0, true, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parentWidth);
        {
            // The inner block ends this object's life before the module is made, so the values are
            // already saved when the canvas is created.
            DiveSettings dive;
            dive.get("DIVEPreview")->value = c.preview;
            dive.get("DIVEFS")->value = c.fullScreen;
            dive.save();
        }
        HWND parent = WinCreateWindow(HWND_DESKTOP, nullptr, nullptr, WS_VISIBLE, 0, 0, c.parentWidth, 156, 0, HWND_TOP,
                                      1, nullptr, nullptr);
        // Declared before the module because the module's destructor deletes the manager, which
        // still increments this counter at the end of each round.
        std::atomic<int> managerGone{0};
        GLModelModule module(new ProbeMgr(&managerGone));
        // createWindow returns a bare handle; the lookup leads back to the window object, and the
        // cast gives null if that is not a canvas.
        auto* canvas = dynamic_cast<ModelCanvas*>(IWindow::windowWithHandle(module.createWindow(parent)));
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->isDirect(), c.direct);
        EXPECT_EQ(canvas->size().width(), c.canvasWidth);
        EXPECT_EQ(module.manager().title(), std::string("Probe Model"));
        // The canvas goes before its parent window does, and the canvas pointer must not be used
        // from here on.
        module.destroy();
        WinDestroyWindow(parent);
    }
}

TEST_F(GLModelModuleWindowTest, EachWindowGetsANewModel)
{
    // The module owns the manager; this second pointer is only for reading the count and is valid
    // as long as the module lives.
    auto* manager = new ProbeMgr;
    GLModelModule module(manager);
    HWND parent =
        WinCreateWindow(HWND_DESKTOP, nullptr, nullptr, WS_VISIBLE, 0, 0, 240, 156, 0, HWND_TOP, 1, nullptr, nullptr);
    module.createWindow(parent);
    module.destroy();
    module.createWindow(parent);
    // One model for each createWindow: a count of 1 would mean that the first model had been kept
    // across destroy.
    EXPECT_EQ(manager->modelsMade, 2);
    module.destroy();
    WinDestroyWindow(parent);
}

TEST_F(GLModelModuleWindowTest, SettingsDialogGetsTheSettingsDiveAndHelpPages)
{
    GLModelModule module(new ProbeMgr);
    auto* dialog = new ModuleSettingsDialog("Probe Model Settings");
    module.addSettingsPages(dialog);

    const struct {
        const char* tab;
        const char* status;
    } expected[] = {{"Settings", "Probe Model Settings"}, {"DIVE", "DIVE Settings"}, {"Help", "Help Page"}};
    INotebook* notebook = dialog->notebook;
    // Stops here on a wrong count, since the loop below steps through exactly three page handles.
    ASSERT_EQ(notebook->totalPages(), 3u);
    INotebook::IPageHandle page = notebook->firstPage();
    for (const auto& e : expected) {
        SCOPED_TRACE(e.tab);
        const INotebook::PageSettings settings = notebook->pageSettings(page);
        EXPECT_EQ(settings.tabText(), e.tab);
        EXPECT_EQ(settings.statusText(), e.status);
        EXPECT_TRUE(settings.isStatusTextOn());
        EXPECT_TRUE(settings.isAutoSize());
        // The attributes are a set of flags, so the major tab is tested as one bit among others.
        EXPECT_TRUE(settings.attributes() & INotebook::PageSettings::majorTab);
        page = notebook->nextPage(page);
    }
    EXPECT_NE(dynamic_cast<SettingsPage*>(notebook->window(notebook->firstPage())), nullptr);
    EXPECT_NE(dynamic_cast<GLHelpPage*>(notebook->window(notebook->lastPage())), nullptr);
    // Each page stores its settings as it is deleted, while its controls still exist.
    while (notebook->totalPages()) {
        // The window is fetched while its page handle is still valid. Removing the page does not
        // delete the window, hence the explicit delete; taking the first page each time brings the
        // count from 3 down to 0.
        IWindow* pageWindow = notebook->window(notebook->firstPage());
        notebook->removePage(notebook->firstPage());
        delete pageWindow;
    }
    delete dialog;
}

}  // namespace
