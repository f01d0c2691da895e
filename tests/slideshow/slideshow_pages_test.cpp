// The slide show's "Settings" and "Help" pages in the module settings dialog, and the directory
// dialog opened from the settings page, on a screen of the test's own.
#include <gtest/gtest.h>

#include "slideshow/slideshow_settings.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "module/bitmap_button.hpp"
#include "module/settings_dialog.hpp"
#include "platform/controls/icheckbox.hpp"
#include "platform/controls/ientryfield.hpp"
#include "platform/controls/ilistbox.hpp"
#include "platform/controls/imulticellcanvas.hpp"
#include "platform/controls/inumericspinbutton.hpp"
#include "platform/controls/ipushbutton.hpp"
#include "platform/controls/iselecthandler.hpp"
#include "platform/controls/istatictext.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/resource/iapplication.hpp"
#include "platform/resource/resource.hpp"
#include "slideshow/directory_dialog.hpp"
#include "slideshow/slideshow_pages.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

namespace {

constexpr const char* app = "SlideShow";

// The kernel's absolute path of the working directory, with symbolic links resolved; empty if it
// cannot be read.
std::string cwd()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// Gives each test an empty scratch folder as working directory and a new dialog without pages. The
// profile has a relative name, so what the pages store lands in that folder and one test cannot
// see another's values.
class SlideShowPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(usePrivateScreen());
        ASSERT_EQ(chdir(scratch.path().c_str()), 0);
        dir = cwd();  // resolved, as the dialog shows it
        IApplication::current().setUserResourceLibrary("nimgl");
        dialog = new ModuleSettingsDialog("Slide Show Settings");
    }
    void TearDown() override
    {
        // Some tests have destroyed the window by now, so it is destroyed only if it still exists.
        // This comes before the change of directory because the pages store on the way out, and
        // their profile is found through the working directory.
        if (WinIsWindow(0, dialog->handle())) WinDestroyWindow(dialog->handle());
        delete dialog;
        // Leaves the scratch folder before the member that holds it is destroyed, which happens
        // after TearDown.
        ASSERT_EQ(chdir("/"), 0);
    }
    // Adds the pages and remembers the settings page. Values meant to be shown must be in the
    // profile before this call, and child needs the page it sets whenever no parent is given.
    SlideShowSettingsPage* addPages()
    {
        addSlideShowSettingsPages(dialog);
        page = child<SlideShowSettingsPage>(SlideShowSettingsPage::pageId, dialog->notebook);
        return page;
    }
    // Finds a control by its id below the given parent, or below the settings page. A control of
    // another class than T gives null, so a wrong type shows up like a missing control.
    template <typename T>
    T* child(ULONG id, IWindow* parent = nullptr)
    {
        parent = parent ? parent : page;
        return dynamic_cast<T*>(IWindow::windowWithHandle(WinWindowFromID(parent->handle(), id)));
    }
    // Pages go with the notebook and store when the dialog is destroyed.
    void closeDialog() { WinDestroyWindow(dialog->handle()); }
    // Opens the profile by its relative name on each call, so a test that asks again after closing
    // the dialog reads what was stored and not an older object. No application name is set;
    // callers set one or pass it with the key.
    static IProfile file() { return IProfile("nimgl.ini"); }

    ScratchFolder scratch{"nimgl-slidepages"};
    std::string dir;
    ModuleSettingsDialog* dialog = nullptr;
    SlideShowSettingsPage* page = nullptr;
};

// The values expected on the page. With stored false nothing is written first, and the fields hold
// the defaults.
struct Shown {
    const char* name;
    bool stored;
    long delay, scale;
    std::string directory;
    bool sub;
};

}  // namespace

TEST_F(SlideShowPagesTest, ThePageShowsTheStoredValuesOrTheDefaultsInItsCells)
{
    const Shown cases[] = {
        {"nothing stored", false, 15, 1, defaultSlideShowDirectory().str(), false},
        {"all stored", true, 120, 7, "/srv/pictures/" + std::string(900, 'p'), true},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the dialog from SetUp and an empty profile. For the second the order
        // matters: the old dialog goes, the values are written, and then addPages makes a page
        // that reads them.
        if (c.stored) {
            delete dialog;  // its pages store what they show as they go: before the file is written
            dialog = new ModuleSettingsDialog("Slide Show Settings");
            file()
                .setDefaultApplicationName(app)
                .addOrReplaceElementWithKey("Delay", c.delay)
                .addOrReplaceElementWithKey("Scale", c.scale)
                .addOrReplaceElementWithKey("Dir", IString(c.directory.c_str()))
                .addOrReplaceElementWithKey("Sub", 1L);
        }
        ASSERT_NE(addPages(), nullptr);
        EXPECT_EQ(child<INumericSpinButton>(25)->value(), c.delay);
        EXPECT_EQ(child<INumericSpinButton>(27)->value(), c.scale);
        // The stored path has 14 + 900 = 914 characters and must come back uncut.
        EXPECT_EQ(child<IEntryField>(23)->text(), c.directory.c_str()) << "kept whole, past any limit";
        EXPECT_EQ(child<ICheckBox>(24)->isSelected(), c.sub);
    }
}

TEST_F(SlideShowPagesTest, ControlsSitInTheirCellsWithTheirTexts)
{
    addPages();
    // showModally does not return until the dialog is dismissed, so the timer has to run first. It
    // waits until the page has a width, which means the layout has been done and the positions
    // below can be compared.
    ULONG timer = platformStartTimer(50, [&] {
        if (WinIsWindow(0, dialog->handle()) && page->size().width() > 0) dialog->dismiss(0);
    });
    dialog->showModally();
    platformStopTimer(timer);
    // A control's place in the page's grid: first column, row and number of columns spanned. A
    // null text means that the text is not compared.
    struct Cell {
        ULONG id;
        unsigned long column, row, columns;
        const char* text;
    };
    const Cell cells[] = {
        {22, 2, 2, 4, "Search Directory"},
        {23, 2, 3, 3, nullptr},
        {1056, 5, 3, 1, nullptr},
        {24, 3, 4, 3, "Include Subdirectories"},
        {25, 2, 6, 1, nullptr},
        {26, 4, 6, 2, "Delay (seconds)"},
        {27, 2, 8, 1, nullptr},
        {28, 4, 8, 2, "Scale (x times)"},
        {99, 2, 11, 4, "Undo"},
    };
    for (const Cell& c : cells) {
        auto* control = child<IControl>(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        // The expected rectangle comes from the canvas itself, so the test pins the cell a control
        // sits in and not pixel values that depend on fonts.
        IRectangle cell = page->cellRect(c.column, c.row, c.columns, 1);
        EXPECT_EQ(control->position().x(), cell.minX()) << c.id;
        EXPECT_EQ(control->position().y(), cell.minY()) << c.id;
        EXPECT_EQ(control->size().width(), cell.width()) << c.id;
        if (c.text) {
            EXPECT_EQ(control->text(), c.text) << c.id;
        }
    }
    auto* delay = child<INumericSpinButton>(25);
    auto* scale = child<INumericSpinButton>(27);
    EXPECT_EQ(delay->lowerLimit(), 5);
    EXPECT_EQ(delay->upperLimit(), 300);
    EXPECT_EQ(scale->lowerLimit(), 1);
    EXPECT_EQ(scale->upperLimit(), 12);
}

// The directory button shows the system bitmaps: the system-menu button, and while mouse button 1
// holds it the pressed one. Moved off before the release, it shows the raised one again and opens
// nothing.
TEST_F(SlideShowPagesTest, TheDirectoryButtonShowsTheSystemMenuBitmaps)
{
    addPages();
    const IGBitmap raised(systemBitmapModule(), SBMP_SYSMENU);
    const IGBitmap pressed(systemBitmapModule(), SBMP_SYSMENUDEP);
    // The two pictures are drawn at a place worked out from their size; with equal sizes both are
    // looked for at the same pixels.
    ASSERT_EQ(raised.size(), pressed.size());
    auto* button = child<IControl>(SlideShowSettingsPage::directoryButtonId);
    ASSERT_NE(button, nullptr);
    // A point of the button on the screen, in X's coordinates.
    Display* display = platformDisplay();
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // Maps a point of the button to the desktop, whose y counts from the bottom. It is worked out
    // on each call, so it follows the button when the layout moves it.
    auto onScreen = [&](IPoint point) {
        POINTL p = point.asPOINTL();
        WinMapWindowPoints(button->handle(), HWND_DESKTOP, &p, 1);
        return IPoint(p.x, p.y);
    };
    // Compares the bitmap with the screen pixel by pixel and gives up at the first difference, so
    // a half-drawn button counts as not showing it yet.
    auto shows = [&](const IGBitmap& bitmap) {
        const IPoint at = BitmapButton::picturePosition(IRectangle(IPoint(), button->size()), bitmap.size());
        for (long y = 0; y < bitmap.size().height(); ++y)
            for (long x = 0; x < bitmap.size().width(); ++x) {
                const IColor c = bitmap.pixel(x, y);
                const std::array<int, 3> want{c.redMix(), c.greenMix(), c.blueMix()};
                if (wintest::screenPixel(onScreen(at + IPoint(x, y))) != want) return false;
            }
        return true;
    };
    auto pointerTo = [&](IPoint point) {
        const IPoint p = onScreen(point);
        // X counts y from the top, so the row is turned over: on a screen 600 high, y = 0 becomes
        // 599. The event goes through the server and takes the same way as a real mouse.
        XTestFakeMotionEvent(display, DefaultScreen(display), int(p.x()), screenHeight - 1 - int(p.y()), CurrentTime);
        XFlush(display);
    };
    // The event carries no position: the button acts where the pointer is, so pointerTo has to
    // come first.
    auto mouseButton = [&](bool down) {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        XFlush(display);
    };
    int step = 0;
    long ticks = 0;
    // A small state machine inside the modal loop. Each tick looks at the screen and acts only
    // when the awaited picture is there; otherwise the same step is tried again 50 ms later, so
    // slow drawing delays the test but does not fail it.
    ULONG timer = platformStartTimer(50, [&] {
        if (!WinIsWindow(0, dialog->handle())) return;
        if (++ticks > wintest::generousMs / 50) {
            dialog->dismiss(0);  // fail rather than hang
            return;
        }
        if (button->size().width() <= 0) return;
        const IPoint middle(button->size().width() / 2, button->size().height() / 2);
        switch (step) {
        case 0:
            // The pointer is moved before the press; the step advances in the same tick, so the
            // press is sent once.
            if (shows(raised)) pointerTo(middle), mouseButton(true), ++step;
            break;
        case 1:
            // 20 pixels left of the button's edge, with mouse button 1 still held.
            if (shows(pressed)) pointerTo(IPoint(-20, middle.y())), ++step;
            break;
        case 2:
            if (shows(raised)) mouseButton(false), ++step;
            break;
        // Reached one tick after the release, which gives a wrongly opened directory dialog time
        // to appear before the check at the end.
        default: dialog->dismiss(0);
        }
    });
    dialog->showModally();
    platformStopTimer(timer);
    // The value of step names the picture that was waited for in vain; 3 means that all three were
    // seen.
    EXPECT_EQ(step, 3) << "0: never raised, 1: never pressed, 2: not raised again";
    EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, DirectoryDialog::frameId), HWND(0)) << "released off the button";
}

TEST_F(SlideShowPagesTest, ClosingWritesAllFourKeysEvenUntouched)
{
    addPages();
    // Nothing was changed on the page, so what is stored are the defaults it showed.
    closeDialog();
    IProfile stored = file();
    EXPECT_EQ(stored.numberOfKeys(app), 4u);
    for (const char* key : {"Delay", "Scale", "Sub"})
        EXPECT_EQ(stored.elementWithKey(key, app).size(), 4u) << key << " is a 4-byte integer";
    EXPECT_EQ(stored.integerWithKey("Delay", app), 15);
    EXPECT_EQ(stored.integerWithKey("Scale", app), 1);
    EXPECT_EQ(stored.integerWithKey("Sub", app), 0);
    // The element is compared whole, so a stored zero byte at the end would make it longer and
    // fail.
    EXPECT_EQ(stored.elementWithKey("Dir", app), defaultSlideShowDirectory()) << "no terminator";
}

TEST_F(SlideShowPagesTest, UndoRereadsTheStoredValuesAndClosingWritesTheShownOnes)
{
    // Delay and Dir are stored, Scale and Sub are not, so undo has to show both of its sources:
    // the profile and the defaults.
    file()
        .setDefaultApplicationName(app)
        .addOrReplaceElementWithKey("Delay", 30L)
        .addOrReplaceElementWithKey("Dir", IString("/pics"));
    addPages();
    auto* delay = child<INumericSpinButton>(25);
    auto* scale = child<INumericSpinButton>(27);
    auto* directory = child<IEntryField>(23);
    auto* sub = child<ICheckBox>(24);
    delay->setValue(200);
    scale->setValue(9);
    directory->setText("/elsewhere");
    sub->select();
    // The command that the Undo button sends, given to the page directly, so no window has to be
    // shown.
    page->sendEvent(WM_COMMAND, MPFROMSHORT(SlideShowSettingsPage::undoId));
    EXPECT_EQ(delay->value(), 30) << "the stored value, not the default";
    EXPECT_EQ(scale->value(), 1) << "nothing stored: the default";
    EXPECT_EQ(directory->text(), "/pics");
    EXPECT_FALSE(sub->isSelected());

    // Edits made after the undo. Delay is left alone, so the 30 expected below is what undo put
    // back on the page.
    scale->setValue(4);
    directory->setText("");
    closeDialog();
    IProfile stored = file();
    EXPECT_EQ(stored.integerWithKey("Delay", app), 30);
    EXPECT_EQ(stored.integerWithKey("Scale", app), 4);
    // Together with the next check this tells an empty stored value from a key that is missing.
    EXPECT_TRUE(stored.containsKeyName("Dir", app)) << "written even when empty";
    EXPECT_EQ(stored.elementWithKey("Dir", app), "");
}

TEST_F(SlideShowPagesTest, TheHelpPageListsItsTextsInOrder)
{
    addPages();
    // The help page is a sibling of the settings page, so it is looked up below the notebook.
    auto* help = child<SlideShowHelpPage>(SlideShowHelpPage::pageId, dialog->notebook);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isReadOnly());
    EXPECT_EQ(help->text(),
              "Search Directory:  directory which is searched for valid images\n\n"
              "Include Subdirectories:  indicates whether or not sub-directories should be searched as well\n\n"
              "Delay:  time in seconds between images\n\n"
              "Scale:  maximum scaling of images\n\n"
              "Undo:  undo all changes");
}

// The directory dialog driven from the page's button: steps run one at a time inside its modal
// loop, each when the one before has done its part.
class SlideShowDirectoryButtonTest : public SlideShowPagesTest {
protected:
    void SetUp() override
    {
        SlideShowPagesTest::SetUp();
        // mkdir makes one level at a time, so parents stand before their children. The hidden
        // folder is there to be left out of the list.
        for (const char* sub : {"tree", "tree/alpha", "tree/beta", "tree/beta/inner", "tree/.hidden"})
            ASSERT_EQ(mkdir((dir + "/" + sub).c_str(), 0755), 0);
        // Written before the pages are added, so that the page's field shows this folder and the
        // dialog opens in it.
        file().addOrReplaceElementWithKey("Dir", IString((dir + "/tree").c_str()), app);
        addPages();
        // The dialog may change the working directory while it is open; the tests compare with
        // this value afterwards.
        start = cwd();
    }
    // Looks the dialog up by its frame's id among the desktop's windows; null while none is open.
    DirectoryDialog* directoryDialog()
    {
        HWND frame = WinWindowFromID(HWND_DESKTOP, DirectoryDialog::frameId);
        return frame ? dynamic_cast<DirectoryDialog*>(IWindow::windowWithHandle(frame)) : nullptr;
    }
    // Presses the page's directory button and runs the steps against the dialog.
    void runDialog(std::vector<std::function<bool(DirectoryDialog&)>> steps)
    {
        // The number of steps done, and so the index of the next one. The timer's function changes
        // it by reference while the button's command is still running.
        std::size_t next = 0;
        long ticks = 0;
        // A tick runs at most one step. A step that returns false is called again on the next
        // tick, so it must check its condition before it does anything that may not happen twice.
        // Ticks count only while the dialog is open; when they run out it is closed, and the check
        // of next reports the step that was stuck.
        ULONG timer = platformStartTimer(50, [&] {
            DirectoryDialog* shown = directoryDialog();
            if (shown && ++ticks > wintest::generousMs / 50)
                shown->close();  // fail rather than hang
            else if (shown && next < steps.size() && steps[next](*shown))
                ++next;
        });
        // Returns when the dialog has closed, because its modal loop runs inside this call; the
        // timer therefore starts before it.
        page->sendEvent(WM_COMMAND, MPFROMSHORT(SlideShowSettingsPage::directoryButtonId));
        platformStopTimer(timer);
        EXPECT_EQ(next, steps.size()) << "every step ran";
    }
    static std::vector<std::string> items(DirectoryDialog& shown)
    {
        // Windows of the dialog are looked up below its client. If the list is not found, the
        // result is empty and the caller's comparison fails.
        auto* list = dynamic_cast<IListBox*>(
            IWindow::windowWithHandle(WinWindowFromID(shown.client()->handle(), DirectoryDialog::listId)));
        std::vector<std::string> texts;
        for (unsigned long i = 0; list && i < list->count(); ++i) texts.push_back(list->itemText(i).c_str());
        return texts;
    }
    static bool enterItem(DirectoryDialog& shown, const char* name)
    {
        auto* list = dynamic_cast<IListBox*>(
            IWindow::windowWithHandle(WinWindowFromID(shown.client()->handle(), DirectoryDialog::listId)));
        unsigned long at = list->locateText(name);
        // The item may not be listed yet; false makes runDialog try the step again.
        if (at == IListBox::notFound) return false;
        // The selection is set first because the notification carries no item: the dialog has to
        // ask the list which one was entered.
        list->select(at);
        notifyOwner(*list, LN_ENTER);
        return true;
    }
    static bool press(DirectoryDialog& shown, ULONG id)
    {
        // By its id among the client's children: the frame has other windows of small ids.
        auto* button =
            dynamic_cast<IPushButton*>(IWindow::windowWithHandle(WinWindowFromID(shown.client()->handle(), id)));
        if (!button) return false;
        button->click();  // its command goes up through the client to the dialog
        return true;
    }
    static IString field(DirectoryDialog& shown)
    {
        return dynamic_cast<IEntryField*>(
                   IWindow::windowWithHandle(WinWindowFromID(shown.client()->handle(), DirectoryDialog::directoryId)))
            ->text();
    }
    std::string start;
};

TEST_F(SlideShowDirectoryButtonTest, EnteringASubdirectoryAndOkGivesItsPathToThePage)
{
    std::vector<std::string> listed;
    runDialog({
        [&](DirectoryDialog& shown) {
            // The list is copied here, as entering beta fills it anew.
            listed = items(shown);
            return enterItem(shown, "beta");
        },
        [&](DirectoryDialog& shown) {
            // The comparison stands first, so nothing is entered until the dialog has moved to the
            // folder of the step before.
            return field(shown) == (dir + "/tree/beta").c_str() && enterItem(shown, "inner");
        },
        [&](DirectoryDialog& shown) {
            return field(shown) == (dir + "/tree/beta/inner").c_str() && enterItem(shown, "..");
        },
        [&](DirectoryDialog& shown) {
            auto* include = dynamic_cast<ICheckBox*>(
                IWindow::windowWithHandle(WinWindowFromID(shown.client()->handle(), DirectoryDialog::includeId)));
            // Selected before the path is compared; a repeated step selects it once more, which
            // changes nothing.
            include->select();
            return field(shown) == (dir + "/tree/beta").c_str() && press(shown, DirectoryDialog::okId);
        },
    });
    EXPECT_EQ(listed, (std::vector<std::string>{"..", "alpha", "beta"})) << "hidden names left out";
    EXPECT_EQ(child<IEntryField>(23)->text(), (dir + "/tree/beta").c_str());
    EXPECT_TRUE(child<ICheckBox>(24)->isSelected());
    EXPECT_EQ(cwd(), start) << "the starting directory is current again";
}

TEST_F(SlideShowDirectoryButtonTest, CancelChangesNothing)
{
    // Set on the page but not in the profile, so the dialog can have it only from the page.
    child<ICheckBox>(24)->select();
    bool includeShown = false;
    runDialog({
        [&](DirectoryDialog& shown) {
            includeShown = dynamic_cast<ICheckBox*>(IWindow::windowWithHandle(WinWindowFromID(
                                                        shown.client()->handle(), DirectoryDialog::includeId)))
                               ->isSelected();
            // Moves the dialog to another folder, so that cancelling has something to throw away.
            return enterItem(shown, "alpha");
        },
        [&](DirectoryDialog& shown) {
            return field(shown) == (dir + "/tree/alpha").c_str() && press(shown, DirectoryDialog::cancelId);
        },
    });
    EXPECT_TRUE(includeShown) << "the page's state is the dialog's start";
    EXPECT_EQ(child<IEntryField>(23)->text(), (dir + "/tree").c_str());
    EXPECT_TRUE(child<ICheckBox>(24)->isSelected());
    EXPECT_EQ(cwd(), start);
}

TEST_F(SlideShowDirectoryButtonTest, TheDialogOpensAgainInTheSameSession)
{
    HWND first = 0;
    runDialog({[&](DirectoryDialog& shown) {
        // The handle is kept, not the object, because it is still valid to ask about after the
        // dialog is gone.
        first = shown.handle();
        return press(shown, DirectoryDialog::cancelId);
    }});
    EXPECT_FALSE(WinIsWindow(0, first)) << "the cancelled dialog is gone";
    runDialog({
        [&](DirectoryDialog& shown) { return field(shown) == (dir + "/tree").c_str() && enterItem(shown, "alpha"); },
        [&](DirectoryDialog& shown) {
            return field(shown) == (dir + "/tree/alpha").c_str() && press(shown, DirectoryDialog::okId);
        },
    });
    EXPECT_EQ(child<IEntryField>(23)->text(), (dir + "/tree/alpha").c_str());
    EXPECT_EQ(directoryDialog(), nullptr);
    EXPECT_EQ(cwd(), start);
}

TEST_F(SlideShowDirectoryButtonTest, AnEnteredItemGoesBelowThePathInTheField)
{
    ASSERT_EQ(mkdir((dir + "/other").c_str(), 0755), 0);
    // Both tree and other have an alpha, so the name alone does not tell which path the dialog
    // built; the field does. The slash typed at the end must not be doubled.
    ASSERT_EQ(mkdir((dir + "/other/alpha").c_str(), 0755), 0);
    runDialog({
        [&](DirectoryDialog& shown) {
            auto* entry = dynamic_cast<IEntryField*>(
                IWindow::windowWithHandle(WinWindowFromID(shown.client()->handle(), DirectoryDialog::directoryId)));
            entry->setText((dir + "/other/").c_str());  // typed over, with its own trailing slash
            return enterItem(shown, "alpha");           // an item of the list of tree
        },
        [&](DirectoryDialog& shown) {
            return field(shown) == (dir + "/other/alpha").c_str() && press(shown, DirectoryDialog::cancelId);
        },
    });
    EXPECT_EQ(cwd(), start);
}

TEST_F(SlideShowDirectoryButtonTest, ATypedLetterMovesTheListAndEnterEntersTheItem)
{
    // Set by the first step and used by later ones: the dialog keeps one list and fills it anew
    // for each folder.
    IListBox* list = nullptr;
    // Asks for the text only when something is selected, as notFound is no index.
    auto selected = [&] {
        return list->selection() == IListBox::notFound ? IString() : list->itemText(list->selection());
    };
    runDialog({
        [&](DirectoryDialog& shown) {
            list = dynamic_cast<IListBox*>(
                IWindow::windowWithHandle(WinWindowFromID(shown.client()->handle(), DirectoryDialog::listId)));
            list->setFocus();
            return true;
        },
        [&](DirectoryDialog&) {
            // Typed keys go to the window with the focus, which may arrive after setFocus has
            // returned; typing earlier would lose them.
            if (!list->hasFocus()) return false;
            wintest::typeKey(XK_b);
            wintest::typeKey(XK_Return);
            return true;
        },
        [&](DirectoryDialog& shown) {
            // Waits for the new folder before typing. The key is sent once, and its effect is left
            // to the next step to check.
            if (field(shown) != (dir + "/tree/beta").c_str()) return false;
            wintest::typeKey(XK_I, true);  // "..", "inner": whatever the case
            return true;
        },
        [&](DirectoryDialog& shown) { return selected() == "inner" && press(shown, DirectoryDialog::cancelId); },
    });
    EXPECT_EQ(cwd(), start);
}

// HOME set for the test's length.
class ScopedHome {
public:
    explicit ScopedHome(const std::string& home)
    {
        // The value is copied, because the pointer from getenv may not outlive the setenv that
        // follows.
        if (const char* old = std::getenv("HOME")) saved_ = old;
        setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome()
    {
        // An empty optional means that HOME was not set at all, which is restored as such and not
        // as an empty value.
        if (saved_)
            setenv("HOME", saved_->c_str(), 1);
        else
            unsetenv("HOME");
    }
    // A copy would put HOME back a second time, possibly too early.
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::optional<std::string> saved_;
};

TEST_F(SlideShowDirectoryButtonTest, TheDialogOpensInTheFolderOfTheEntryFieldElseInTheHomeFolder)
{
    for (const char* sub : {"home", "home/pics", "home/music"}) ASSERT_EQ(mkdir((dir + "/" + sub).c_str(), 0755), 0);
    std::FILE* file = std::fopen((dir + "/file").c_str(), "w");  // a file, no folder
    ASSERT_TRUE(file);
    std::fclose(file);
    // Set before the dialog first opens and put back when the test ends, also after a failed
    // check.
    ScopedHome home(dir + "/home");
    // Made in the order pics, music, but expected sorted, behind the entry for the parent.
    const std::vector<std::string> inHome{"..", "music", "pics"};
    const struct {
        const char* what;
        std::string field;
        std::string shown;
        std::vector<std::string> listed;
    } cases[] = {
        {"a folder", dir + "/tree/beta", dir + "/tree/beta", {"..", "inner"}},
        {"a folder that does not exist", dir + "/missing", dir + "/home", inHome},
        {"a file", dir + "/file", dir + "/home", inHome},
        {"nothing", "", dir + "/home", inHome},
    };
    for (const auto& c : cases) {
        // The field is set for each case, so no case depends on the one before; cancelling leaves
        // the field as it is.
        child<IEntryField>(23)->setText(c.field.c_str());
        IString shown;
        std::vector<std::string> listed;
        runDialog({[&](DirectoryDialog& dialog) {
            shown = field(dialog);
            listed = items(dialog);
            return press(dialog, DirectoryDialog::cancelId);
        }});
        EXPECT_EQ(shown.str(), c.shown) << c.what;
        EXPECT_EQ(listed, c.listed) << c.what;
        EXPECT_EQ(cwd(), start) << c.what << ": the working directory is put back";
    }
}

TEST_F(SlideShowDirectoryButtonTest, TheSpareCheckBoxIsHiddenInARowOfNoHeight)
{
    bool checked = false;
    runDialog({[&](DirectoryDialog& shown) {
        auto* canvas = dynamic_cast<IMultiCellCanvas*>(shown.client());
        auto* spare = dynamic_cast<ICheckBox*>(
            IWindow::windowWithHandle(WinWindowFromID(canvas->handle(), DirectoryDialog::spareBoxId)));
        // ASSERT_TRUE returns without a value, which a function returning bool cannot do; so the
        // check is an EXPECT and an if guards the uses.
        EXPECT_TRUE(spare);
        if (spare) {
            EXPECT_FALSE(spare->isVisible());
            EXPECT_EQ(spare->text(), "");
            // Row 9, columns 2 to 4: the box stays in the grid without taking any height.
            EXPECT_EQ(canvas->cellRect(2, 9, 3, 1).height(), 0);
            checked = true;
        }
        return press(shown, DirectoryDialog::cancelId);
    }});
    // Shows that the checks inside the step did run and were not skipped.
    EXPECT_TRUE(checked);
}
