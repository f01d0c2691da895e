/*
 * Drives the settings dialog through its real windows: a notebook whose pages show a settings list
 * as spin buttons and check boxes, found here by their window ids. A page loads from the profile
 * when its list is built and stores back when its window is destroyed, so the tests write the file
 * before adding pages and read it after closing. Modal calls block, so a timer started beforehand
 * looks at the dialog and closes it from inside the message loop.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "module/settings_dialog.hpp"
#include "platform/controls/icheckbox.hpp"
#include "platform/controls/inumericspinbutton.hpp"
#include "platform/controls/istatictext.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/resource/iapplication.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

#include <X11/Xlib.h>  // after gtest: Xlib defines None

namespace {

struct TwoSettings : GLSettings {
    TwoSettings() : GLSettings("Two")
    {
        add(new NumericSetting("Count", "Count", "Count help", 10, 1, 50));
        add(new NumericSetting("Quality", "Quality", "Quality help", 3, 1, 5));
        // Runs after the additions, so that the profile is read for both settings.
        load();
    }
};

class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        ASSERT_EQ(chdir(dir.c_str()), 0);
        IApplication::current().setUserResourceLibrary("nimgl");
        dialog = new ModuleSettingsDialog("Two Settings");
    }
    void TearDown() override
    {
        // The pages store their settings as their windows go, so the dialog is deleted while the
        // scratch folder is still the working directory.
        delete dialog;
        ASSERT_EQ(chdir("/"), 0);
    }
    // Adds the pages a model module adds, and returns the settings page.
    SettingsPage* addPages()
    {
        auto* page = new SettingsPage(dialog->notebook, new TwoSettings);
        dialog->notebook->addLastPage(INotebook::PageSettings("Settings"), page);
        dive = new SettingsPage(dialog->notebook, new DiveSettings);
        dialog->notebook->addLastPage(INotebook::PageSettings("DIVE"), dive);
        return page;
    }
    // Gives null when the control with this id is not a T, so one check covers both the id and the
    // kind of control.
    template <typename T>
    static T* child(IWindow* page, ULONG id)
    {
        return dynamic_cast<T*>(IWindow::windowWithHandle(WinWindowFromID(page->handle(), id)));
    }
    // Opens the profile afresh, so the value comes from the file and not from the dialog's
    // controls.
    static long stored(const char* key, const char* app = "Two")
    {
        return IProfile(GLSettings::fileName).integerWithKey(key, app);
    }
    void closeDialog()
    {
        HWND frame = dialog->handle();
        WinDestroyWindow(frame);  // the pages go with the notebook and store their settings
    }
    ScratchFolder scratch{"nimgl-dialog"};
    std::string dir;
    // Stays null when a SetUp stops early; TearDown still runs then, and deleting null does
    // nothing.
    ModuleSettingsDialog* dialog = nullptr;
    SettingsPage* dive = nullptr;
};

}  // namespace

TEST_F(SettingsDialogTest, RowsRunInWalkOrderWithTheirIds)
{
    SettingsPage* page = addPages();
    const char* labels[] = {"Quality", "Count", "Scale (1 full screen, 8 partial screen)",
                            "Reposition Delay (seconds)"};
    // Quality and Count show the defaults from TwoSettings, last added first; the other two rows
    // come from the base list.
    const long values[] = {3, 10, 1, 0};
    // Higher than the first row can lie, so that row passes too. Presentation Manager measures y
    // upwards from the bottom, so a lower row has a smaller y.
    long previousY = 1 << 20;
    for (int row = 0; row < 4; ++row) {
        // A row takes two ids, the control and then its label: Quality has 36 and 37, Count 38 and
        // 39, Scale 40 and 41.
        auto* spin = child<INumericSpinButton>(page, 36 + 2 * row);
        auto* label = child<IStaticText>(page, 37 + 2 * row);
        ASSERT_NE(spin, nullptr) << row;
        ASSERT_NE(label, nullptr) << row;
        EXPECT_EQ(spin->value(), values[row]);
        EXPECT_EQ(label->text(), labels[row]);
        EXPECT_LT(spin->position().y(), previousY) << "each row lies below the one before";
        previousY = spin->position().y();
    }
    // A check box carries its own text, so a row on this page takes one id: 36 is DIVEFS and 37
    // DIVEPreview.
    auto* fullScreen = child<ICheckBox>(dive, 36);
    auto* preview = child<ICheckBox>(dive, 37);
    ASSERT_NE(fullScreen, nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(fullScreen->text(), "Enable DIVE for screen saver");
    EXPECT_TRUE(fullScreen->isSelected());
    EXPECT_FALSE(preview->isSelected());
}

TEST_F(SettingsDialogTest, ClosingStoresWhatTheControlsShow)
{
    SettingsPage* page = addPages();
    child<INumericSpinButton>(page, 36)->setValue(5);
    child<ICheckBox>(dive, 37)->select();
    closeDialog();
    EXPECT_EQ(stored("Quality"), 5);
    // Count and Scale were not touched, yet closing writes them as well, with the values shown.
    EXPECT_EQ(stored("Count"), 10);
    EXPECT_EQ(stored("Scale"), 1);
    EXPECT_EQ(stored("DIVEPreview", "DIVE"), 1);
}

TEST_F(SettingsDialogTest, UndoRereadsAndDefaultResets)
{
    // Must be stored before addPages, since the list loads while it is constructed.
    IProfile(GLSettings::fileName).addOrReplaceElementWithKey("Scale", 6L, "Two");
    SettingsPage* page = addPages();
    auto* scale = child<INumericSpinButton>(page, 40);
    EXPECT_EQ(scale->value(), 6);
    scale->setValue(2);
    // Undo goes back to the stored 6, whereas Default goes to the built-in 1. Neither closes the
    // page, and closing then stores the 1 over the 6.
    page->sendEvent(WM_COMMAND, MPFROMSHORT(SettingsPage::undoId));
    EXPECT_EQ(scale->value(), 6);
    page->sendEvent(WM_COMMAND, MPFROMSHORT(SettingsPage::defaultId));
    EXPECT_EQ(scale->value(), 1);
    closeDialog();
    EXPECT_EQ(stored("Scale"), 1);
}

TEST_F(SettingsDialogTest, AnEmptyListShowsItsNote)
{
    struct NoSettings : GLSettings {
        // Unlike TwoSettings, this list does not get the Scale and Reposition settings, so the
        // page has no rows and shows a text with id 22.
        NoSettings() : GLSettings("None", Empty{}) {}
    };
    auto* page = new SettingsPage(dialog->notebook, new NoSettings);
    dialog->notebook->addLastPage(INotebook::PageSettings("Settings"), page);
    auto* note = child<IStaticText>(page, 22);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "No options at this time");
}

TEST_F(SettingsDialogTest, TheHelpPageListsTheHelpTextsThenTheFixedOnes)
{
    TwoSettings settings;
    auto* help = new GLHelpPage(dialog->notebook, &settings);
    std::string text = help->text().str();
    // Where each part begins in the help text; positions that strictly increase prove the order.
    std::vector<std::size_t> at;
    for (const char* part : {"Quality help", "Count help", "Scale:  controls", "Reposition Delay:  controls",
                             "Enable DIVE for screen saver: Use", "Enable DIVE for preview window:  Use",
                             "DIVE uses direct video access", "Undo: undo all changes", "Default: reset to defaults"})
        at.push_back(text.find(part));
    for (std::size_t i = 0; i < at.size(); ++i) {
        ASSERT_NE(at[i], std::string::npos) << i;
        if (i) {
            EXPECT_LT(at[i - 1], at[i]) << i;
        }
    }
    EXPECT_TRUE(help->isReadOnly());
    // The last text is 26 characters long, so even a line break after it would fail.
    EXPECT_EQ(text.substr(text.size() - 26), "Default: reset to defaults") << "nothing after the last";
}

TEST_F(SettingsDialogTest, ShowModallyCentresANotebookOfAtLeastAThirdOfTheDesktop)
{
    addPages();
    ISize notebook, desktop = IWindow::desktopWindow()->size();
    IPoint position;
    ISize frame;
    // showModally returns only once the dialog is closed, so the sizes are taken in a timer tick.
    // They are copied before close, because the checks run when the window is gone.
    ULONG timer = platformStartTimer(50, [&] {
        if (!WinIsWindow(0, dialog->handle())) return;
        notebook = dialog->notebook->size();
        position = dialog->position();
        frame = dialog->size();
        dialog->close();
    });
    dialog->showModally();
    platformStopTimer(timer);  // it refers to this test's locals
    EXPECT_GE(notebook.width(), desktop.width() / 3);
    EXPECT_GE(notebook.height(), desktop.height() / 3);
    // Half of the space left over goes on each side: a frame 400 wide on a desktop of 1024 starts
    // at x = 312.
    EXPECT_EQ(position.x(), (desktop.width() - frame.width()) / 2);
    EXPECT_EQ(position.y(), (desktop.height() - frame.height()) / 2);
}

// The message box must become the active window: on a screen of its own no other test takes it.
class SettingsDialogAloneTest : public SettingsDialogTest {
protected:
    void SetUp() override
    {
        // The screen is switched before the base SetUp, which creates the dialog.
        ASSERT_TRUE(usePrivateScreen());
        SettingsDialogTest::SetUp();
    }
};

TEST_F(SettingsDialogAloneTest, APageThatCannotSaveSaysSoAndTheDialogStillCloses)
{
    SettingsPage* page = addPages();
    child<INumericSpinButton>(page, 36)->setValue(4);
    child<ICheckBox>(dive, 37)->select();
    {
        // Damaged behind the dialog's back: the store refuses to write over it.
        FILE* file = std::fopen(GLSettings::fileName, "w");
        // The section header lacks its closing bracket, which makes the file unreadable as a
        // profile. The pages were loaded earlier, so only the saving meets the damage.
        std::fputs("[Two\n", file);
        std::fclose(file);
    }
    int boxes = 0;
    // The message box holds up closeDialog until it is dismissed, so the timer must be running
    // first. It closes whichever active window is not the dialog.
    ULONG timer = platformStartTimer(50, [&] {
        HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        if (active && active != dialog->handle() && WinIsWindow(0, active)) {
            ++boxes;
            WinPostMsg(active, WM_CLOSE, nullptr, nullptr);
        }
    });
    closeDialog();
    platformStopTimer(timer);
    // A box may still be active at the next tick and be counted twice, so only a lower bound is
    // checked.
    EXPECT_GE(boxes, 1) << "the user is told";
    EXPECT_FALSE(WinIsWindow(0, dialog->handle()));
}

TEST_F(SettingsDialogAloneTest, ADialogOpensWithTheFocusOnItsFirstTabStop)
{
    addPages();
    HWND focus = 0;
    ::Window xfocus = 0;
    ULONG timer = platformStartTimer(50, [&] {
        // Waits until the dialog is visible, not merely created, before reading the focus.
        if (!WinIsWindowShowing(dialog->handle())) return;
        focus = WinQueryFocus(HWND_DESKTOP);
        int revert = 0;
        // Asks the X server itself, so that the toolkit's idea of the focus and the real keyboard
        // focus are both checked.
        XGetInputFocus(platformDisplay(), &xfocus, &revert);
        dialog->close();
    });
    dialog->showModally();
    platformStopTimer(timer);
    EXPECT_EQ(focus, dialog->notebook->handle()) << "the notebook is the dialog's first tab stop";
    EXPECT_EQ(xfocus, platformXWindow(dialog->notebook->handle()));
}
