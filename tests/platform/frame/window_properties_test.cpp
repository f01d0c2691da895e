// What the window manager, task bars and switchers read from our top-level windows: names, class,
// process, icon, type and owner, read back from the X server for frames, dialogs, message boxes
// and pop-ups.
#include "tests/platform/frame/frame_fixture.hpp"

#include <cstring>
#include <functional>

#include "platform/frame/dialog_template.hpp"
#include "platform/frame/imessagebox.hpp"
#include "platform/frame/system_menu.hpp"
#include "platform/image/bmp.hpp"
#include "platform/resource/iapplication.hpp"
#include "platform/window/itimer.hpp"
#include "tests/platform/window/x_properties.hpp"

using namespace frametest;

namespace {

// The program's resources (icon 16) for the test's length.
struct ProgramResources {
    // The user resource library is one setting of the current application, so the destructor puts
    // it back to null and later tests do not inherit it. It does not restore an earlier value, so
    // two of these must not overlap.
    ProgramResources() { IApplication::current().setUserResourceLibrary("nimgl"); }
    ~ProgramResources() { IApplication::current().setUserResourceLibrary(nullptr); }
};

// The result is the whole list of atoms, so a comparison with the one-element vectors below also
// fails when a window names a second type.
std::vector<std::string> windowType(HWND hwnd) { return xprops::atomNames(hwnd, "_NET_WM_WINDOW_TYPE"); }
const std::vector<std::string> normalType{"_NET_WM_WINDOW_TYPE_NORMAL"};
const std::vector<std::string> dialogType{"_NET_WM_WINDOW_TYPE_DIALOG"};

// The 32-bit icon resource as the window manager's pixels: 0xAARRGGBB, top row first.
std::vector<long> iconResourceArgb(unsigned long id)
{
    // Data that is not a readable 32-bit bitmap gives an empty vector, which cannot equal the 1024
    // pixels it is compared with.
    auto file = IApplication::current().userResourceLibrary().iconData(id);
    auto info = readBmpInfo(file);
    std::vector<long> out;
    if (!info || info->bitCount != 32) return out;
    // A positive BMP height means the bottom row is stored first: with height 32, y = 0 reads
    // stored row 31. A negative height is stored top first and read in order. Rows of 4-byte
    // pixels need no padding, so a row is width * 4 bytes.
    for (std::int64_t y = 0; y < std::abs(info->height); ++y) {
        std::int64_t row = info->height > 0 ? std::abs(info->height) - 1 - y : y;
        const std::uint8_t* p = file.data() + info->bitsOffset + std::size_t(row * info->width * 4);
        // The bytes lie as blue, green, red, alpha: 10 20 30 FF in hex becomes 0xFF302010. Where
        // alpha is 0 the colour bytes are dropped and the whole pixel is 0.
        for (std::int64_t x = 0; x < info->width; ++x, p += 4)
            out.push_back(p[3] ? long(std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]) : 0);
    }
    return out;
}

// Runs the steps inside the frame's modal loop, then ends it.
void whileModal(IFrameWindow& frame, const std::function<void()>& check)
{
    // The timer has to run before showModally(), which returns only after the dismissal. If the
    // frame does not show within generousMs, the check runs all the same and the loop still ends.
    ITimer timer;
    int ticks = 0;
    timer.start(50, [&] {
        if (WinIsWindowShowing(frame.handle()) || ++ticks > wintest::generousMs / 50) {
            // Stopped before the check, so that no further tick can run it a second time.
            timer.stop();
            check();
            frame.dismiss(DID_OK);
        }
    });
    frame.showModally();
}

// Our top-level window of that title, or 0.
HWND topLevelTitled(const char* title)
{
    // The first window whose whole title matches wins. A window whose text query returns 0 is
    // passed over.
    for (HWND window : ownTopLevelWindows()) {
        char text[256] = {};
        if (WinQueryWindowText(window, sizeof text, text) && std::strcmp(text, title) == 0) return window;
    }
    return 0;
}

TEST(WindowProperties, AFrameIsANormalWindowWithItsNamesClassProcessAndIcon)
{
    ProgramResources resources;
    // The frame's id, 16, is also the id of the icon resource that its pixels are compared with
    // below.
    IFrameWindow frame(16, "Nimbra GL", decorated | FCF_ICON | FCF_TASKLIST, nullptr, nullptr,
                       IRectangle(100, 100, 400, 300));
    HWND hwnd = frame.handle();
    xprops::expectIdentity(hwnd);
    EXPECT_FALSE(xprops::overrideRedirect(hwnd));
    EXPECT_EQ(windowType(hwnd), normalType);
    EXPECT_EQ(xprops::transientFor(hwnd), 0u);
    EXPECT_EQ(xprops::wmName(hwnd).first, "Nimbra GL");
    EXPECT_EQ(xprops::property(hwnd, "_NET_WM_NAME").bytes, "Nimbra GL");
    frame.setTitle("Nimbra GL \u2013 Gr\u00fc\u00dfe");
    EXPECT_EQ(xprops::wmName(hwnd).first, "Nimbra GL \u2013 Gr\u00fc\u00dfe");
    EXPECT_EQ(xprops::property(hwnd, "_NET_WM_NAME").bytes, "Nimbra GL \u2013 Gr\u00fc\u00dfe");

    // Two sizes, each width, height and the pixels; the resource's own size unchanged.
    xprops::Property icon = xprops::property(hwnd, "_NET_WM_ICON");
    EXPECT_EQ(icon.type, XA_CARDINAL);
    // Fatal on a mismatch, because the fixed indexes below need all 1284 items: the small image
    // starts at 0 and its pixels at 2, the large one at 258 and its pixels at 260.
    ASSERT_EQ(icon.items.size(), 2u + 16 * 16 + 2u + 32 * 32);
    EXPECT_EQ(icon.items[0], 16);
    EXPECT_EQ(icon.items[1], 16);
    EXPECT_EQ(icon.items[2 + 256], 32);
    EXPECT_EQ(icon.items[2 + 256 + 1], 32);
    std::vector<long> big(icon.items.begin() + 2 + 256 + 2, icon.items.end());
    EXPECT_EQ(big, iconResourceArgb(16));
    // An opaque pixel gives 255 only if nothing is set above bit 31, so a sign-extended item fails
    // here too.
    auto alpha = [](long pixel) { return (unsigned long)pixel >> 24; };
    EXPECT_EQ(alpha(icon.items[2]), 0u) << "the corner stays transparent when halved";
    EXPECT_EQ(alpha(icon.items[2 + 8 * 16 + 8]), 255u) << "the middle stays opaque";

    IFrameWindow plain(17, "Plain", decorated, nullptr, nullptr, IRectangle(100, 100, 300, 200));
    EXPECT_EQ(xprops::property(plain.handle(), "_NET_WM_ICON").type, 0u) << "a frame without an icon has none";
}

TEST(WindowProperties, DialogsAreDialogsAndOwnedFramesStayAboveTheirOwnersFrame)
{
    IFrameWindow owner(16, "Owner", decorated, nullptr, nullptr, IRectangle(100, 100, 400, 300));
    // The canvas is to delete itself with its window, hence no delete in this test.
    auto* client = new ICanvas(2, &owner, &owner);
    client->setAutoDeleteObject();
    owner.setClient(client);
    const ::Window ownerWindow = xprops::xwindow(owner.handle());

    DialogTemplate t;
    t.id = 70;
    t.frame.className = "WC_FRAME";
    t.frame.text = "Template";
    t.frame.id = 70;
    t.frame.cx = 200, t.frame.cy = 100;
    t.frame.style = FS_DLGBORDER;
    t.frame.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    // The hint is expected to name the X window of the frame around the client, not that of the
    // client passed as owner.
    IFrameWindow fromTemplate(t, client);  // owned by a window inside the frame
    IFrameWindow owned(18, "Owned", decorated, nullptr, &owner, IRectangle(150, 150, 300, 250));
    IFrameWindow systemModal(19, "System modal", decorated | FCF_SYSMODAL, nullptr, nullptr,
                             IRectangle(10, 10, 200, 100));
    IFrameWindow marked(20, "Marked", decorated, nullptr, nullptr, IRectangle(10, 10, 200, 100));
    marked.setDialog();
    // Type and owner vary independently: an owned frame may stay normal, and a dialog without an
    // owner has no transient-for hint, read as 0.
    const struct {
        const char* what;
        IFrameWindow& frame;
        std::vector<std::string> type;
        ::Window transientFor;
    } cases[] = {
        {"from a template", fromTemplate, dialogType, ownerWindow},
        {"owned, not a dialog", owned, normalType, ownerWindow},
        {"system modal", systemModal, dialogType, 0},
        {"set to be a dialog", marked, dialogType, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowType(c.frame.handle()), c.type) << c.what;
        EXPECT_EQ(xprops::transientFor(c.frame.handle()), c.transientFor) << c.what;
        xprops::expectIdentity(c.frame.handle());
    }

    IFrameWindow modal(21, "Modal", decorated, nullptr, &owner, IRectangle(10, 10, 200, 100));
    EXPECT_EQ(windowType(modal.handle()), normalType);
    std::vector<std::string> shownAs;
    // The type is taken inside the modal loop, since the frame is normal before it and already
    // dismissed when showModally() returns.
    whileModal(modal, [&] { shownAs = windowType(modal.handle()); });
    EXPECT_EQ(shownAs, dialogType) << "a frame shown modally";
}

TEST(WindowProperties, AMessageBoxIsADialogAboveItsOwner)
{
    IFrameWindow owner(16, "Owner", decorated, nullptr, nullptr, IRectangle(100, 100, 400, 300));
    owner.show();
    bool seen = false;
    ITimer timer;
    int ticks = 0;
    // Started ahead of the box because show() blocks until the box is closed; the ticks arrive
    // while it waits.
    timer.start(50, [&] {
        HWND box = topLevelTitled("Nimbra GL 97c");
        if (!box && ++ticks <= wintest::generousMs / 50) return;
        timer.stop();
        if (box) {
            seen = true;
            EXPECT_EQ(windowType(box), dialogType);
            EXPECT_EQ(xprops::transientFor(box), xprops::xwindow(owner.handle()));
            EXPECT_EQ(xprops::property(box, "_NET_WM_NAME").bytes, "Nimbra GL 97c");
            xprops::expectIdentity(box);
            // Posted rather than sent, so this handler finishes before the box acts on the close
            // that lets show() return.
            WinPostMsg(box, WM_CLOSE, nullptr, nullptr);
        }
    });
    IMessageBox box(&owner);
    box.setTitle("Nimbra GL 97c");
    box.show("The file cannot be read.", IMessageBox::okButton | IMessageBox::errorIcon);
    EXPECT_TRUE(seen);
}

TEST(WindowProperties, PopUpsKeepTheirOverrideRedirectAndCarryTheirIdentity)
{
    IFrameWindow frame(16, "Owner", decorated, nullptr, nullptr, IRectangle(100, 100, 400, 300));
    {
        ServerGrab grab;  // the menu's grabs last only while nobody else runs
        SystemMenu::open(frame.handle(), IRectangle(100, 380, 120, 400), {SystemMenuItem{"Close", SC_CLOSE}});
        HWND menu = SystemMenu::openMenu();
        // Not an ASSERT, whose early return would skip the close() below and leave the menu open.
        EXPECT_TRUE(menu);
        if (menu) {
            EXPECT_TRUE(xprops::overrideRedirect(menu));
            EXPECT_EQ(windowType(menu), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_POPUP_MENU"});
            xprops::expectIdentity(menu);
        }
        SystemMenu::close();
    }
    // A frame without frame controls (a saver over the desktop) is no window manager's either.
    IFrameWindow saver(22, "", 0, nullptr, nullptr, IRectangle(0, 0, 100, 100));
    // This frame passes 0 for its flags, where the frames that expect no override-redirect pass
    // the decorated set.
    EXPECT_TRUE(xprops::overrideRedirect(saver.handle()));
    xprops::expectIdentity(saver.handle());
}

}  // namespace
