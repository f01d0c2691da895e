/*
 * Drives the configuration window on an X display and checks what it shows, what it stores in the
 * user profile and which windows it opens. Each test starts with the fixture's scratch folder,
 * profile path and fresh AppState, stores a module choice first where it needs one, and then
 * builds a Nimbra. Input goes in as messages sent to a window or as simulated clicks and keys; the
 * effects of the latter come through the event loop and are awaited with runUntil. Dialogs are
 * closed by a timer that is started before they open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/app_state.hpp"
#include "app/nimbra.hpp"
#include "app/nimglr_client.hpp"
#include "app/preview_pane.hpp"
#include "app/screen_saver.hpp"
#include "gl/gl_canvas.hpp"
#include "module/registry.hpp"
#include "platform/controls/icombobox.hpp"
#include "platform/frame/frame_x11.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/resource/iapplication.hpp"
#include "tests/support/saver_cases.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/window_test_util.hpp"
#include "tests/support/xvfb_server.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>  // after gtest: Xlib defines None
#include <X11/keysym.h>

namespace {

// A module whose window cannot be made.
struct BrokenModule : ScreenSaverWindowModule {
    // The exception comes from newWindow, so the module registers and is listed like others and
    // fails only when its window is wanted.
    BrokenModule() : ScreenSaverWindowModule("Broken") {}
    void reserved1() override {}
    void reserved2() override {}
    IWindow* newWindow(IWindow*) override { throw IOutOfWindowResource("no window for this module"); }
};

// Asked on a connection of its own: the window system's must open on the screen chosen.
bool windowManagerOnTestDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // By X convention a window manager owns the selection WM_S0 for screen 0. No owner counts as
    // no window manager, and so does a display that cannot be opened.
    bool owned = XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)) != 0;
    XCloseDisplay(display);
    return owned;
}

class NimbraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests look at the active window and the focus: on a screen of their own, or on the
        // test display when a window manager runs there (the tests then run one at a time).
        if (!windowManagerOnTestDisplay()) {
            ASSERT_TRUE(usePrivateScreen());
        }
        dir = scratch.path();
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // The profile path and the runtime folder must be in place before a Nimbra is built,
        // because its constructor reads the stored module and takes the saver token.
        setenv("USER_INI", (dir + "/user.ini").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);  // a token of this test's own
        setenv("HELP", NIMGL_BINARY_DIR "/bin", 1);
        IApplication::current().setUserResourceLibrary("nimgl");
        appState() = AppState{};
    }
    // The process leaves the scratch folder before the fixture's members, ScratchFolder among
    // them, are destroyed.
    void TearDown() override { ASSERT_EQ(chdir("/"), 0); }
    static IProfile user() { return IProfile::userProfile(); }
    // The saver's frame is looked up by its id among the desktop's children; 0 means that no saver
    // is open.
    static HWND saverWindow() { return WinWindowFromID(HWND_DESKTOP, ScreenSaver::frameId); }
    ScratchFolder scratch{"nimgl-config"};
    std::string dir;
};

}  // namespace

TEST_F(NimbraTest, AFirstStartShowsTheLogoAndStoresTheEmptyChoice)
{
    Nimbra window("Nimbra GL 97c", false);
    IComboBox* list = window.moduleList();
    ASSERT_GE(list->count(), 2u);
    EXPECT_EQ(list->itemText(0), Nimbra::inactiveName);
    EXPECT_EQ(list->selection(), 0u);
    // Entry 0 is the inactive one and stands outside the order, so the first pair compared is
    // entries 1 and 2.
    for (unsigned long i = 2; i < list->count(); ++i) EXPECT_LT(list->itemText(i - 1), list->itemText(i));
    EXPECT_EQ(list->count(), unsigned(screenSaverModules().count()) + 1);
    // The slide show and fifteen models; modules that earlier tests of this process added follow.
    ASSERT_GE(screenSaverModules().count(), 16);
    EXPECT_STREQ(screenSaverModules().item(15)->name(), "Quorvane Logo");
    // After the inactive entry, the registered names in ascending order, whatever they are.
    std::vector<std::string> sorted, shown;
    // The registry keeps its own order, with the slide show at index 0, while the list shows the
    // names sorted. Sorting a copy of the registry's names gives the expected list.
    for (int i = 0; i < screenSaverModules().count(); ++i) sorted.emplace_back(screenSaverModules().item(i)->name());
    std::sort(sorted.begin(), sorted.end());
    for (unsigned long i = 1; i < list->count(); ++i) shown.emplace_back(list->itemText(i).c_str());
    EXPECT_EQ(shown, sorted);
    EXPECT_TRUE(window.previewPane()->isLogoVisible());
    EXPECT_EQ(window.previewedIndex(), -1);
    EXPECT_EQ(window.previewPane()->size(), Nimbra::previewSize);
    EXPECT_TRUE(appState().saverStarted);
    // The key must exist although its value is empty; the value alone could not tell a stored
    // empty choice from a missing one.
    EXPECT_TRUE(user().containsKeyName("Module", "NimGL"));
    EXPECT_EQ(user().elementWithKey("Module", "NimGL"), "");
    EXPECT_FALSE(user().containsKeyName("Lockup", "NimGL")) << "the flag was already off";
    EXPECT_TRUE(window.isHelpAvailable());
}

TEST_F(NimbraTest, ChoosingAModuleStoresItAndArmsLockup)
{
    Nimbra window("Nimbra GL 97c", false);
    window.selectModule("Slide Show");
    // This is the index in the registry, not the row in the list. It is -1 when no module is
    // previewed.
    EXPECT_EQ(window.previewedIndex(), 0);
    EXPECT_FALSE(window.previewPane()->isLogoVisible());
    EXPECT_EQ(user().elementWithKey("Module", "NimGL"), "Slide Show");
    EXPECT_EQ(user().integerWithKey("Lockup", "NimGL"), 1);
    window.selectModule(Nimbra::inactiveName);
    EXPECT_TRUE(window.previewPane()->isLogoVisible());
    EXPECT_EQ(user().integerWithKey("Lockup", "NimGL"), 0);
}

TEST_F(NimbraTest, AStoredNameInOtherLettersSelectsTheItemButStartsNoPreview)
{
    // The list finds its entry without regard to case, but the module itself is matched exactly.
    // So the entry is selected while neither the preview nor the flag comes on.
    user().addOrReplaceElementWithKey("Module", IString("slide show"), "NimGL");
    Nimbra window("Nimbra GL 97c", false);
    IComboBox* list = window.moduleList();
    EXPECT_EQ(list->itemText(list->selection()), "Slide Show");
    EXPECT_EQ(window.previewedIndex(), -1);
    EXPECT_FALSE(appState().lockupFlag);
}

TEST_F(NimbraTest, TheSettingsButtonOpensTheModulesDialog)
{
    user().addOrReplaceElementWithKey("Module", IString("Slide Show"), "NimGL");
    Nimbra window("Nimbra GL 97c", false);
    IString title;
    // The timer has to run before the command is sent, because the title is expected as soon as
    // sendEvent returns: the dialog lives and ends within that call. Every 50 ms the timer looks
    // for an active frame other than the main window, notes its title and closes it.
    ULONG timer = platformStartTimer(50, [&] {
        auto* frame = dynamic_cast<IFrameWindow*>(IWindow::windowWithHandle(WinQueryActiveWindow(HWND_DESKTOP)));
        if (frame && frame != &window) {
            title = frame->title();
            frame->close();
        }
    });
    window.sendEvent(WM_COMMAND, MPFROMSHORT(Nimbra::BTN_SETTINGS));
    platformStopTimer(timer);
    EXPECT_EQ(title, "Slide Show Settings");
    EXPECT_EQ(window.previewedIndex(), 0) << "the preview is built again";
}

TEST_F(NimbraTest, TheTestButtonOpensASaverThatAKeyEnds)
{
    Nimbra window("Nimbra GL 97c", false);
    window.selectModule("Slide Show");
    window.sendEvent(WM_COMMAND, MPFROMSHORT(Nimbra::BTN_TEST));
    HWND saver = saverWindow();
    ASSERT_NE(saver, 0u);
    EXPECT_EQ(window.previewedIndex(), -1) << "the preview stops while the saver runs";
    EXPECT_EQ(IWindow::windowWithHandle(saver)->size(), IWindow::desktopWindow()->size());
    // A mouse move alone must leave the saver open; the character key after it has to end it.
    WinSendMsg(saver, WM_MOUSEMOVE, MPFROM2SHORT(5, 5), nullptr);
    EXPECT_TRUE(WinIsWindow(0, saver));
    WinSendMsg(saver, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 30), MPFROM2SHORT('x', 0));
    ASSERT_TRUE(wintest::runUntil([&] { return !WinIsWindow(0, saver); }));
    // The activation is sent by hand, so the restart of the preview does not depend on a window
    // manager returning it.
    window.sendEvent(WM_ACTIVATE, MPFROMLONG(TRUE), MPFROMHWND(window.handle()));
    EXPECT_EQ(window.previewedIndex(), 0) << "the next activation starts the preview again";
}

namespace {

class NimbraSaverInput : public NimbraTest, public ::testing::WithParamInterface<savercases::ModuleCase> {};

}  // namespace

// The test button's saver, as the user meets it: a key or a click of any button, on the scene or
// beside it, ends it; the wheel ends nothing, and a key then does.
TEST_P(NimbraSaverInput, TheTestSaverEndsByAKeyOrAClickOnTheSceneOrTheMargin)
{
    const savercases::ModuleCase& module = GetParam();
    Display* display = platformDisplay();
    for (const savercases::Place& place : savercases::places) {
        // The margin case is left out for modules that are not rendered; for them the point on the
        // scene is the only one tested.
        if (!place.onScene && !module.rendered) continue;
        // The scenes are placed before the window exists, so the savers opened below already use
        // this placement.
        savercases::placeScenes(place);
        Nimbra window("Nimbra GL 97c", false);
        window.selectModule(module.name.c_str());
        int x = 0, y = 0;
        savercases::placePoint(display, place, x, y);
        for (const savercases::Input& input : savercases::inputs) {
            SCOPED_TRACE(std::string(input.name) + " on the " + place.name);
            window.sendEvent(WM_COMMAND, MPFROMSHORT(Nimbra::BTN_TEST));
            auto* saver = dynamic_cast<ScreenSaver*>(IWindow::windowWithHandle(saverWindow()));
            ASSERT_NE(saver, nullptr);
            // The frame's handle is kept because the saver object may be gone once its window
            // closes; after the input only the handle is used.
            const HWND frame = saver->handle();
            IWindow* scene = saver->moduleWindow();
            auto* canvas = dynamic_cast<GLCanvas*>(scene);
            // Input given too early could land on another window. The wait lasts until the scene
            // is under the point, or is not for the margin, and until a GL canvas is rendering; a
            // scene without such a canvas needs the position alone.
            ASSERT_TRUE(wintest::runUntil([&] {
                std::vector<Window> under = savercases::windowsAt(display, x, y);
                bool onScene = std::find(under.begin(), under.end(), platformXWindow(scene->handle())) != under.end();
                return onScene == place.onScene && (!canvas || canvas->isRendering());
            }));
            savercases::give(display, input, x, y);
            // After an input that must not end the saver, the first input of the table is given as
            // well. Then the wait below holds for both kinds, and the next round starts without a
            // saver.
            if (!input.ends) savercases::give(display, savercases::inputs[0], x, y);
            ASSERT_TRUE(wintest::runUntil([&] { return !WinIsWindow(0, frame); }));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Registered, NimbraSaverInput, ::testing::ValuesIn(savercases::registeredModules()),
                         savercases::caseName);

TEST_F(NimbraTest, TheTestSaverEndsAfterItsLimit)
{
    // The limit is static and is set before the button's command. No input follows, so the saver
    // can close only by itself.
    Nimbra::testSeconds = 1;
    Nimbra window("Nimbra GL 97c", false);
    window.sendEvent(WM_COMMAND, MPFROMSHORT(Nimbra::BTN_TEST));
    HWND saver = saverWindow();
    ASSERT_NE(saver, 0u);
    EXPECT_TRUE(wintest::runUntil([&] { return !WinIsWindow(0, saver); }));
}

TEST_F(NimbraTest, ThePositionIsStoredOnCloseAndRestoredAtTheNextStart)
{
    IPoint moved(100, 200);
    {
        Nimbra window("Nimbra GL 97c", false);
        window.moveTo(moved);
        HWND frame = window.handle();
        window.close();
        // The first window must be gone before the second is built, since the position is stored
        // when it closes.
        ASSERT_TRUE(wintest::runUntil([&] { return !WinIsWindow(0, frame); }));
    }
    EXPECT_TRUE(user().containsKeyName("WinPos", "NimGL"));
    Nimbra again("Nimbra GL 97c", false);
    EXPECT_EQ(again.position(), moved);
}

TEST_F(NimbraTest, AFailedConstructionPutsBackTheFunctionTheTokenAndTheDialogOwner)
{
    // The module is registered once for the whole process and stays in the registry, so running
    // the test again must not add a second one.
    static BrokenModule* broken = nullptr;
    if (!broken) addModule(broken = new BrokenModule);
    user().addOrReplaceElementWithKey("Module", IString("Broken"), "NimGL");
    IExceptionFn* before = IWindow::exceptionFunction();
    // The stored choice makes the constructor preview "Broken", whose window throws. The object
    // never comes to exist, so its destructor does not run, and the constructor itself has to undo
    // what it had set up.
    EXPECT_THROW(Nimbra("Nimbra GL 97c", false), IOutOfWindowResource);
    EXPECT_EQ(IWindow::exceptionFunction(), before);
    EXPECT_EQ(SettingsDialogOwner::current(), nullptr) << "no dialog is owned by the half-built window";
    EXPECT_FALSE(appState().saverStarted);
    // A result of 1 means that the token was obtained, which is possible only if the failed window
    // gave it back. The test then releases it for those that follow.
    EXPECT_EQ(nimglrCalls().acquireSaverToken(0), 1u) << "the token is free again";
    nimglrCalls().releaseSaverToken();
}

TEST_F(NimbraTest, TheHelpButtonClickedWithTheMouseOpensPanelOne)
{
    Nimbra window("Nimbra GL 97c", false);
    ASSERT_TRUE(wintest::waitViewable(window.handle()));
    // The button is a child of the control row and not of the frame, hence two lookups.
    HWND helpButton = WinWindowFromID(WinWindowFromID(window.handle(), Nimbra::controlRowId), Nimbra::BTN_HELP);
    ASSERT_NE(helpButton, 0u);
    ASSERT_TRUE(wintest::waitViewable(helpButton));
    SWP button{};
    WinQueryWindowPos(helpButton, &button);
    wintest::clickAt(helpButton, IPoint(button.cx / 2, button.cy / 2));
    IFrameWindow* help = nullptr;
    ASSERT_TRUE(wintest::runUntil([&] {
        help = dynamic_cast<IFrameWindow*>(IWindow::windowWithHandle(WinQueryActiveWindow(HWND_DESKTOP)));
        // The active window may still be the main one for a while, so the wait goes on until
        // another frame is active.
        return help && help != &window;
    }));
    EXPECT_EQ(help->title(), "Nimbra Help");
}

TEST_F(NimbraTest, AModuleChosenInTheListWithMouseAndKeysIsPreviewedAndStored)
{
    Nimbra window("Nimbra GL 97c", false);
    IComboBox* list = window.moduleList();
    ASSERT_TRUE(wintest::waitViewable(list->handle()));
    // A click in the middle of the closed list opens it. The keys are typed only after it is
    // showing, so that they move within the open list.
    wintest::clickAt(list->handle(), IPoint(list->size().width() / 2, list->size().height() / 2));
    ASSERT_TRUE(wintest::runUntil([&] { return list->isListShowing(); }));
    // " << Inactive >>", "3D Lines", "Asteroids", ...: two rows down.
    wintest::typeKey(XK_Down);
    wintest::typeKey(XK_Down);
    wintest::typeKey(XK_Return);
    // The preview is compared by registry index, which differs from the row in the sorted list.
    const std::int32_t asteroids = screenSaverModules().indexOf("Asteroids");
    ASSERT_TRUE(wintest::runUntil([&] { return window.previewedIndex() == asteroids; }));
    EXPECT_EQ(user().elementWithKey("Module", "NimGL"), "Asteroids");
    EXPECT_TRUE(appState().lockupFlag);
    EXPECT_FALSE(window.previewPane()->isLogoVisible());
}

TEST_F(NimbraTest, AKeyOnTheClosedListPreviewsTheModuleItShows)
{
    Nimbra window("Nimbra GL 97c", false);
    IComboBox* list = window.moduleList();
    ASSERT_TRUE(wintest::waitViewable(list->handle()));
    // The focus in the list, the list closed again.
    wintest::clickAt(list->handle(), IPoint(list->size().width() / 2, list->size().height() / 2));
    ASSERT_TRUE(wintest::runUntil([&] { return list->isListShowing(); }));
    wintest::typeKey(XK_Escape);
    ASSERT_TRUE(wintest::runUntil([&] { return !list->isListShowing(); }));
    // The steps build on one another, since each key acts on the entry that the last one left. A
    // letter goes to the next entry with that initial and wraps at the end: from "Warp" an s gives
    // "Shark Tank", and an s typed on "Shark Tank" gives "Slide Show".
    const struct {
        unsigned long key;
        bool shift;
        const char* shown;
    } steps[] = {
        {XK_Down, false, "3D Lines"},
        {XK_a, false, "Asteroids"},
        {XK_End, false, "Warp"},
        {XK_s, false, "Shark Tank"},
        {XK_Home, false, Nimbra::inactiveName},
        {XK_S, true, "Shark Tank"},
        {XK_s, false, "Slide Show"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        // The inactive entry is no module, so indexOf has to give -1 for it, the same value that
        // previewedIndex has without a preview. One comparison therefore serves for both kinds of
        // entry.
        const std::int32_t module = screenSaverModules().indexOf(step.shown);
        wintest::typeKey(step.key, step.shift);
        ASSERT_TRUE(wintest::runUntil([&] {
            return list->selection() != IComboBox::notFound && list->itemText(list->selection()) == step.shown &&
                   window.previewedIndex() == module;
        }));
        EXPECT_FALSE(list->isListShowing());
        EXPECT_EQ(user().elementWithKey("Module", "NimGL"), step.shown);
        EXPECT_EQ(appState().lockupFlag, module >= 0);
        EXPECT_EQ(window.previewPane()->isLogoVisible(), module < 0);
    }

    // The settings button acts on the module shown.
    IString title;
    ULONG timer = platformStartTimer(50, [&] {
        auto* frame = dynamic_cast<IFrameWindow*>(IWindow::windowWithHandle(WinQueryActiveWindow(HWND_DESKTOP)));
        if (frame && frame != &window) {
            title = frame->title();
            frame->close();
        }
    });
    HWND settings = WinWindowFromID(WinWindowFromID(window.handle(), Nimbra::controlRowId), Nimbra::BTN_SETTINGS);
    ASSERT_NE(settings, 0u);
    wintest::clickAt(settings, IPoint(4, 4));
    // The click is delivered through the event loop, so here the title has to be awaited. The
    // timer keeps running until then, because it is what closes the dialog.
    EXPECT_TRUE(wintest::runUntil([&] { return !title.empty(); }));
    platformStopTimer(timer);
    EXPECT_EQ(title, "Slide Show Settings");
}

namespace {

HWND xFocusWindow()
{
    ::Window window = 0;
    int revert = 0;
    // X may also answer with None or PointerRoot, which are not windows and so match no real
    // handle.
    XGetInputFocus(platformDisplay(), &window, &revert);
    return HWND(window);
}

// Whether the window core and X agree that hwnd has the focus.
bool focusedInXToo(HWND hwnd) { return WinQueryFocus(HWND_DESKTOP) == hwnd && xFocusWindow() == hwnd; }

// Whether a window manager has finished giving the activation back to the top-level window frame:
// it names the window it activated on the root, after it has moved the focus there. Without one,
// nothing is to come.
bool windowManagerActivated(HWND frame)
{
    if (!framex::windowManagerRunning()) return true;
    Display* display = platformDisplay();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool active = false;
    // One item is enough, as the property names a single window. Xlib hands over 32-bit items as
    // an array of unsigned long, even where long has 64 bits, hence the type of the cast.
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        active = *reinterpret_cast<unsigned long*>(data) == platformXWindow(frame);
    // Xlib may return memory even when the type or the count does not fit, so it is freed apart
    // from the test above.
    if (data) XFree(data);
    return active;
}

}  // namespace

// The focus comes back to the list, not to the frame or the button that opened the window.
TEST_F(NimbraTest, AfterTheSettingsDialogAndTheHelpTheModuleListHasTheFocusAndTakesKeys)
{
    user().addOrReplaceElementWithKey("Module", IString("Slide Show"), "NimGL");
    Nimbra window("Nimbra GL 97c", false);
    IComboBox* list = window.moduleList();
    ASSERT_TRUE(wintest::waitViewable(list->handle()));
    for (USHORT command : {Nimbra::BTN_SETTINGS, Nimbra::BTN_HELP}) {
        list->setFocus();
        // The focus must be in the list, for the window core and for X, before the command;
        // otherwise its return could not be told from a focus that was elsewhere all along.
        ASSERT_TRUE(wintest::runUntil([&] { return focusedInXToo(list->handle()); }));
        bool closed = false;
        ULONG timer = platformStartTimer(50, [&] {
            auto* frame = dynamic_cast<IFrameWindow*>(IWindow::windowWithHandle(WinQueryActiveWindow(HWND_DESKTOP)));
            // The frame is closed once only, and not before it is showing, although the timer goes
            // on firing.
            if (frame && frame != &window && !closed && WinIsWindowShowing(frame->handle())) {
                closed = true;
                frame->close();
            }
        });
        window.sendEvent(WM_COMMAND, MPFROMSHORT(command));
        // The wait comes before the timer is stopped, so a window that outlives the sendEvent call
        // is still closed.
        EXPECT_TRUE(wintest::runUntil([&] { return closed; })) << command;
        platformStopTimer(timer);
        // A window manager moves the focus while it activates the frame. Waiting for the end of
        // that first keeps a late change from taking the focus after it has been checked.
        EXPECT_TRUE(wintest::runUntil([&] { return windowManagerActivated(window.handle()); })) << command;
        EXPECT_TRUE(wintest::runUntil([&] { return focusedInXToo(list->handle()); })) << command;
        unsigned long before = list->selection();
        // A key that moves the selection by one shows that the list really receives input and does
        // not merely hold the focus. The second round then starts one entry further down.
        wintest::typeKey(XK_Down);
        EXPECT_TRUE(wintest::runUntil([&] { return list->selection() == before + 1; })) << command;
    }
}
