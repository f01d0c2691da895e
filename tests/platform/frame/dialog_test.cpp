// Dialogs: frames from templates, the keyboard in dialogs, and the message box.
#include "tests/platform/frame/frame_fixture.hpp"

#include "platform/controls/ipushbutton.hpp"
#include "platform/frame/dialog_template.hpp"
#include "platform/frame/imessagebox.hpp"
#include "platform/window/ihandler.hpp"
#include "platform/window/itimer.hpp"

using namespace frametest;

namespace {

DialogItem item(const char* className, ULONG id, LONG x, LONG y, LONG cx, LONG cy, ULONG style, const char* text = "")
{
    DialogItem i;
    i.className = className;
    i.text = text;
    i.x = x, i.y = y, i.cx = cx, i.cy = cy;
    i.id = id;
    i.style = style;
    return i;
}

// A dialog of two buttons (OK the default one) and a text, like a resource script would give.
DialogTemplate twoButtonDialog()
{
    DialogTemplate t;
    t.id = 70;
    // The frame has no WS_VISIBLE, so the dialog is created hidden and a test can look at it or
    // move it before it shows.
    t.frame = item("WC_FRAME", 70, 40, 30, 200, 100, FS_DLGBORDER | WS_CLIPSIBLINGS, "Template");
    t.frame.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    // The order matters: controls are created in it, and Tab follows creation order. WS_GROUP on
    // OK alone puts Cancel into the same group.
    t.controls = {item("WC_STATIC", 10, 8, 60, 120, 10, WS_VISIBLE, "Question"),
                  item("WC_BUTTON", DID_OK, 8, 8, 40, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, "OK"),
                  item("WC_BUTTON", DID_CANCEL, 56, 8, 40, 14, WS_VISIBLE | WS_TABSTOP, "Cancel")};
    return t;
}

TEST(DialogTemplates, ChildrenSitAtTheirDialogUnitPositionsFromTheClientArea)
{
    DialogUnits units = dialogUnits();
    // With units of zero every expected size and position would shrink to nothing and the
    // comparisons below would prove little.
    ASSERT_GT(units.charWidth, 0);
    ASSERT_GT(units.charHeight, 0);
    IFrameWindow dialog(twoButtonDialog(), nullptr);
    EXPECT_EQ(dialog.id(), 70u);
    EXPECT_EQ(dialog.title(), "Template");
    // A horizontal unit is a quarter of the character width, a vertical one an eighth of its
    // height. With characters of 6 by 16 pixels, 200 by 100 units make 300 by 200 pixels.
    EXPECT_EQ(dialog.size(), ISize(200 * units.charWidth / 4, 100 * units.charHeight / 8));
    EXPECT_FALSE(dialog.isVisible());
    // Template positions count from the client area, but a child's rectangle counts from the
    // frame, so the client's lower left corner is added to each.
    IPoint client = dialog.layout().client.bottomLeft();
    const std::pair<ULONG, IRectangle> expected[] = {
        {10, units.rect(8, 60, 120, 10)}, {DID_OK, units.rect(8, 8, 40, 14)}, {DID_CANCEL, units.rect(56, 8, 40, 14)}};
    for (auto [id, rect] : expected) {
        IWindow* child = dialog.windowWithId(id);
        ASSERT_TRUE(child) << id;
        EXPECT_EQ(child->rect(), IRectangle(rect.bottomLeft() + client, rect.size())) << id;
    }
    auto* ok = dynamic_cast<IPushButton*>(dialog.windowWithId(DID_OK));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isDefault());
}

TEST(DialogTemplates, AClassWithoutAFactoryIsRefused)
{
    DialogTemplate t = twoButtonDialog();
    // The rest of the template is the one that the other tests build without trouble, so the
    // exception can only come from this class name.
    t.controls.push_back(item("WC_NOSUCHCLASS", 99, 0, 0, 10, 10, WS_VISIBLE));
    EXPECT_THROW(IFrameWindow(t, nullptr), IInvalidRequest);
}

TEST(DialogTemplates, ARegisteredFactoryMakesItsClass)
{
    int made = 0;
    registerControlFactory("TestPane", [&](const DialogControl& c) -> IWindow* {
        ++made;
        // The factory gets the rectangle and the parent ready to pass on. Nobody here keeps the
        // pane's pointer, hence the automatic deletion.
        auto* pane = new ICanvas(c.item.id, c.parent, c.owner, c.rect);
        pane->setAutoDeleteObject();
        return pane;
    });
    DialogTemplate t = twoButtonDialog();
    t.controls.push_back(item("TestPane", 256, 0, 0, 100, 50, WS_VISIBLE));
    IFrameWindow dialog(t, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(dynamic_cast<ICanvas*>(dialog.windowWithId(256)));
}

// Runs the dialog modally and types the keys once it has the focus; the result of the loop.
unsigned long typeIntoModal(IFrameWindow& dialog, std::vector<std::pair<KeySym, bool>> keys)
{
    // Taken now because the dialog object may delete itself when it closes, as it does in the Tab
    // test.
    HWND handle = dialog.handle();
    ServerGrab grab;
    ITimer timer;
    int ticks = 0;
    // showModally does not return until the dialog closes, so the keys must come from a timer that
    // runs inside its loop. Destroying the window after too many ticks ends that loop.
    timer.start(50, [&] {
        if (++ticks > wintest::generousMs / 50) {  // fail rather than hang
            timer.stop();
            // XTest keys go wherever the X server has its focus. The window's own state and the
            // server's must therefore both agree before a key is sent, or it could land in another
            // window.
            WinDestroyWindow(handle);
        } else if (WinIsWindowShowing(handle) && dialog.isActive() && xFocusInside(handle) &&
                   hasFocus(WinQueryFocus(HWND_DESKTOP))) {
            // Stopped before typing, so that a later tick cannot send the keys a second time.
            timer.stop();
            raise(dialog);
            for (auto [key, shift] : keys) pressKey(key, shift);
        }
    });
    dialog.moveTo(IPoint(300, 300));
    return dialog.showModally();
}

TEST(DialogKeys, EnterPressesTheDefaultButton)
{
    IFrameWindow dialog(twoButtonDialog(), nullptr);
    EXPECT_EQ(typeIntoModal(dialog, {{XK_Return, false}}), DID_OK);
}

TEST(DialogKeys, TabMovesToTheNextButtonAndEscapeCloses)
{
    auto* dialog = new IFrameWindow(twoButtonDialog(), nullptr);
    dialog->setAutoDeleteObject();
    HWND handle = dialog->handle();
    struct Focus : IHandler {
        std::vector<ULONG> ids;
        bool dispatchHandlerEvent(IEvent& event) override
        {
            // WM_SETFOCUS comes on losing the focus as well as on gaining it; a nonzero second
            // parameter means gaining. Returning false lets the button handle the message as
            // usual.
            if (event.eventId() == WM_SETFOCUS && LONGFROMMP(event.parameter2()))
                ids.push_back(WinQueryWindowUShort(event.handle(), QWS_ID));
            return false;
        }
    } focus;
    focus.handleEventsFor(dialog->windowWithId(DID_OK)).handleEventsFor(dialog->windowWithId(DID_CANCEL));
    EXPECT_EQ(typeIntoModal(*dialog, {{XK_Tab, false}, {XK_Tab, true}, {XK_Tab, false}, {XK_Escape, false}}),
              DID_CANCEL);
    // First the default button, then Tab, Shift+Tab, Tab (what closing does to the focus is not asked).
    ASSERT_GE(focus.ids.size(), 4u);
    EXPECT_EQ(std::vector<ULONG>(focus.ids.begin(), focus.ids.begin() + 4),
              (std::vector<ULONG>{DID_OK, DID_CANCEL, DID_OK, DID_CANCEL}));
    EXPECT_FALSE(WinIsWindow(0, handle));  // closing destroyed it
}

// A dialog opened by a click on a button of its owner: the click's own focus events, which come
// in after the dialog took the focus, do not take it back.
TEST(DialogFocus, ADialogOpensWithTheFocusOnItsFirstTabStopAndGivesItBackWhenItCloses)
{
    ServerGrab grab;
    FocusedOwner owner;
    ASSERT_TRUE(owner.ready);
    const int before = ownTopLevels();
    DialogTemplate t = twoButtonDialog();
    // Cancel now comes first while OK is still the default button, so focus on Cancel shows that
    // the tab order decides. WS_GROUP moves along to keep both buttons in one group.
    std::swap(t.controls[1], t.controls[2]);  // Cancel, the first tab stop, before the default button
    t.controls[1].style |= WS_GROUP;
    t.controls[2].style &= ~WS_GROUP;
    struct Opener : ICommandHandler {
        DialogTemplate dialog;
        IWindow* owner = nullptr;
        HWND focusInside = 0, xFocusInside = 0, firstTabStop = 0;
        unsigned long result = 0;
        bool command(ICommandEvent& event) override
        {
            if (event.commandId() != 102) return false;
            IFrameWindow shown(dialog, owner);
            // Kept as a plain handle, because the dialog is gone by the time the test compares it.
            firstTabStop = shown.windowWithId(DID_CANCEL)->handle();
            HWND handle = shown.handle();
            // Step 0 waits for the window to show, and step 1, a tick later, reads the focus. The
            // pause of 50 ms lets the loop handle the click's late focus events, which are what
            // could take the focus back.
            int step = 0, ticks = 0;
            ITimer timer;
            timer.start(50, [&] {
                if (++ticks > wintest::generousMs / 50) {
                    timer.stop();
                    WinPostMsg(handle, WM_CLOSE, nullptr, nullptr);
                } else if (step == 0 && WinIsWindowShowing(handle)) {
                    XSync(platformDisplay(), False);  // the focus events are on their way
                    step = 1;
                } else if (step == 1) {
                    // Both the toolkit's focus and the server's are read before Escape, since
                    // closing the dialog moves them.
                    focusInside = WinQueryFocus(HWND_DESKTOP);
                    xFocusInside = xFocus();
                    timer.stop();
                    raise(shown);
                    pressKey(XK_Escape);
                }
            });
            result = shown.showModally();
            return true;
        }
    } opener;
    opener.dialog = t;
    opener.owner = owner.frame.get();
    opener.handleEventsFor(owner.frame.get());
    clickAt(onDesktop(*owner.buttons[1], IPoint(40, 12)));  // the second tab stop, focused by the click
    // The result is zero until the modal loop has returned, and DID_CANCEL is not zero, so this
    // waits for the close.
    EXPECT_TRUE(runUntil([&] { return opener.result != 0; }));
    EXPECT_EQ(opener.result, DID_CANCEL);
    EXPECT_EQ(opener.focusInside, opener.firstTabStop);
    EXPECT_EQ(opener.xFocusInside, opener.firstTabStop);
    EXPECT_TRUE(runUntil([&] { return hasFocus(owner.focusWindow()); })) << "back on the button clicked";
    EXPECT_EQ(ownTopLevels(), before);
    // The handler is declared after the owner and so destroyed before it; it has to be detached
    // first.
    opener.stopHandlingEventsFor(owner.frame.get());
}

// Answers the message box that opens meanwhile with the keys (hold a ServerGrab meanwhile).
ULONG answerMessageBox(ULONG style, KeySym key, IWindow* owner)
{
    ITimer timer;
    int ticks = 0;
    timer.start(50, [&] {
        // The box gives out no handle while it shows, so it is found as the active window that is
        // not the owner.
        HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        if (++ticks > wintest::generousMs / 50) {
            timer.stop();
            if (active) WinPostMsg(active, WM_CLOSE, nullptr, nullptr);
        } else if (active && (!owner || active != owner->handle()) && WinIsWindowShowing(active) &&
                   xFocusInside(active) && hasFocus(WinQueryFocus(HWND_DESKTOP))) {
            timer.stop();
            XRaiseWindow(platformDisplay(), platformXWindow(active));
            pressKey(key);
        }
    });
    // The timer is already running, because show blocks until the box is answered.
    IMessageBox box(owner);
    box.setTitle("Nimbra GL 97c");
    return ULONG(
        box.show("Help is unavailable.  Ensure that the help file is present in the current directory "
                 "or on your HELP path",
                 style));
}

TEST(MessageBox, EnterAnswersWithTheFirstButtonAndEscapeWithCancelOrNo)
{
    ServerGrab grab;
    IFrameWindow owner(16, "Owner", decorated, nullptr, nullptr, IRectangle(100, 100, 400, 300));
    owner.show();
    // A box with only OK has no Cancel or No, so Escape answers OK there.
    const std::tuple<ULONG, KeySym, ULONG> cases[] = {
        {MB_OK | MB_ERROR, XK_Return, MBID_OK},
        {MB_OK | MB_ERROR, XK_Escape, MBID_OK},
        {MB_OKCANCEL | MB_WARNING, XK_Escape, MBID_CANCEL},
        {MB_YESNO | MB_INFORMATION, XK_Return, MBID_YES},
        {MB_YESNO | MB_INFORMATION, XK_Escape, MBID_NO},
    };
    for (auto [style, key, answer] : cases) {
        EXPECT_EQ(answerMessageBox(style, key, &owner), answer) << style;
        // The box disables its owner while it is open; each round must leave it enabled for the
        // next.
        EXPECT_TRUE(WinIsWindowEnabled(owner.handle()));
    }
}

TEST(MessageBox, TheFocusComesBackAndNoWindowStays)
{
    ServerGrab grab;
    FocusedOwner owner;
    ASSERT_TRUE(owner.ready);
    // Counted after the owner is up, so an equal count at the end means that the box left no
    // window behind.
    const int before = ownTopLevels();
    EXPECT_EQ(answerMessageBox(MB_OK | MB_ERROR, XK_Return, owner.frame.get()), MBID_OK);
    EXPECT_TRUE(runUntil([&] { return hasFocus(owner.focusWindow()); }));
    EXPECT_EQ(ownTopLevels(), before);
}

}  // namespace
