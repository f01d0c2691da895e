/*
 * Shows one pop-up list of commands at a time and posts the chosen command to the frame it was
 * opened for. SystemMenu::open builds a Menu record, creates and shows its window and then takes
 * the pointer and keyboard grab; after that menuProcedure turns mouse and key messages into a new
 * hot item, a choice or a close. These functions share the single record in current, and a null
 * current means that no menu is open. Choices and dismissals both end in SystemMenu::close, which
 * empties current before it destroys the window.
 */
#include "platform/frame/system_menu.hpp"

#include <algorithm>
#include <memory>

#include "platform/frame/frame_x11.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"
#include "platform/window/window_grab.hpp"

namespace {

constexpr char menuClass[] = "#SystemMenu";
constexpr long marginX = 12;
constexpr long marginY = 3;

struct Menu {
    HWND hwnd = 0;
    HWND frame = 0;
    std::vector<SystemMenuItem> items;
    long itemHeight = 0;
    // Index of the highlighted item; -1 means none, which choose takes as no command.
    int hot = -1;
    bool pressed = false;  // a press inside the menu since it opened
    PointerKeyboardGrab grab;
};

// One menu at a time, on the windows' thread; never destroyed, so no exit-time X call.
std::unique_ptr<Menu>& current = *new std::unique_ptr<Menu>;

// The origin is the lower left, so item 0 has the largest y. The 2 keeps items inside the raised
// edge that paint draws. With three items of height 20 the window is 64 high: item 0 spans y 42 to
// 62, item 2 spans 2 to 22.
IRectangle localItemRect(const Menu& menu, int index)
{
    SWP swp{};
    WinQueryWindowPos(menu.hwnd, &swp);
    long top = swp.cy - 2 - index * menu.itemHeight;
    return IRectangle(2, top - menu.itemHeight, swp.cx - 2, top);
}

int itemAt(const Menu& menu, IPoint point)
{
    for (int i = 0; i < int(menu.items.size()); ++i)
        if (localItemRect(menu, i).contains(point)) return i;
    return -1;
}

void paint(const Menu& menu)
{
    IGraphicContext gc(menu.hwnd);
    IRectangle whole(IPoint(), gc.size());
    // Filling everything first also wipes the highlight of the item that was hot before.
    gc.fillRectangle(whole, look::dialogBackground);
    gc.draw3DEdge(whole, IGraphicContext::raised, 2);
    for (int i = 0; i < int(menu.items.size()); ++i) {
        IRectangle r = localItemRect(menu, i);
        bool hot = i == menu.hot;
        if (hot) gc.fillRectangle(r, look::highlightBackground);
        gc.setPenColor(hot ? look::highlightText : look::text);
        gc.drawText(menu.items[i].text, IRectangle(r.minX() + marginX, r.minY(), r.maxX() - marginX, r.maxY()),
                    IGraphicContext::alignLeft | IGraphicContext::alignVerticalCenter);
    }
}

void setHot(Menu& menu, int hot)
{
    // Pointer moves within one item cause no repaint.
    if (hot != menu.hot) {
        menu.hot = hot;
        WinInvalidateRect(menu.hwnd, nullptr, FALSE);
    }
}

// Frame and command are copied out first because close destroys the record that holds them. An
// index outside the list, such as -1 when Enter is pressed with nothing highlighted, closes the
// menu and posts nothing.
void choose(int index)
{
    if (!current) return;
    HWND frame = current->frame;
    USHORT command = index >= 0 && index < int(current->items.size()) ? current->items[index].command : 0;
    SystemMenu::close();
    if (command) WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

MRESULT menuProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Creation messages come before open has set current, and destruction messages after close has
    // emptied it; both go to the default procedure.
    if (!current || current->hwnd != hwnd) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    Menu& menu = *current;
    // The casts to short keep the sign: under the grab the pointer may be left of or below the
    // window, at negative coordinates.
    IPoint point(short(SHORT1FROMMP(mp1)), short(SHORT2FROMMP(mp1)));
    switch (msg) {
    case WM_PAINT: paint(menu); return nullptr;
    case WM_MOUSEMOVE: setHot(menu, itemAt(menu, point)); return nullptr;
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
        menu.pressed = true;
        // The window's 2-pixel edge is no item either, so a press there closes the menu too. After
        // close the reference menu is dead and must not be used.
        if (itemAt(menu, point) < 0) SystemMenu::close();
        return nullptr;
    case WM_BUTTON1UP:
        // The release of the click that opened the menu is no choice, unless it ends on an item.
        if (int item = itemAt(menu, point); item >= 0)
            choose(item);
        else if (menu.pressed)
            SystemMenu::close();
        return nullptr;
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
        if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY)) return nullptr;
        // At least 1, since open refuses an empty list, so the remainder below is defined. With
        // three items, Down goes from -1 to 0 and from 2 back to 0; Up goes from -1 or 0 to 2.
        int count = int(menu.items.size());
        if (vk == VK_ESC)
            SystemMenu::close();
        else if (vk == VK_DOWN)
            setHot(menu, (menu.hot + 1) % count);
        else if (vk == VK_UP)
            setHot(menu, menu.hot <= 0 ? count - 1 : menu.hot - 1);
        else if (vk == VK_NEWLINE || vk == VK_ENTER)
            choose(menu.hot);
        return nullptr;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void SystemMenu::open(HWND frame, const IRectangle& button, const std::vector<SystemMenuItem>& items)
{
    // Done before the test for an empty list, so opening with no items still closes the old menu.
    close();
    if (items.empty()) return;
    WinRegisterClass(0, menuClass, menuProcedure, 0, 0);
    IFont font;
    long width = 0;
    for (const SystemMenuItem& item : items) width = std::max(width, font.textWidth(item.text));
    auto menu = std::make_unique<Menu>();
    menu->frame = frame;
    menu->items = items;
    menu->itemHeight = font.maxCharHeight() + 2 * marginY;
    // Adds the text margins, the 2-pixel edge on both sides and 24 pixels of extra room: a widest
    // text of 50 gives 50 + 24 + 4 + 24 = 102.
    width += 2 * marginX + 4 + 24;
    long height = menu->itemHeight * long(items.size()) + 4;
    ISize screen(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    IRectangle at = popUpRect(button, ISize(width, height), screen);
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, menuClass, nullptr, 0, at.minX(), at.minY(), width, height, frame,
                                HWND_TOP, 0, nullptr, nullptr);
    if (!hwnd) return;
    menu->hwnd = hwnd;
    // Set before the window is shown, so that menuProcedure finds the record when the first paint
    // arrives.
    current = std::move(menu);
    framex::TopLevelHints hints;
    hints.overrideRedirect = true;
    hints.inTaskList = false;
    hints.type = framex::WindowType::popUpMenu;
    framex::prepareTopLevel(hwnd, hints);
    WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
    // The grab follows the showing because X refuses one on a window that is not viewable. It is
    // stored through current, as the local pointer is empty after the move.
    current->grab = PointerKeyboardGrab(hwnd, PointerKeyboardGrab::pointerAndKeyboard, "the system menu");
}

void SystemMenu::close()
{
    if (!current) return;
    // Moving the record out makes current null first, so a close reached again during the
    // destruction returns at once.
    std::unique_ptr<Menu> menu = std::move(current);
    menu->grab.release();
    WinDestroyWindow(menu->hwnd);
}

HWND SystemMenu::openMenu() { return current ? current->hwnd : 0; }

IRectangle SystemMenu::itemRect(int index)
{
    if (!current) return IRectangle();
    IRectangle local = localItemRect(*current, index);
    POINTL corner{LONG(local.minX()), LONG(local.minY())};
    WinMapWindowPoints(current->hwnd, HWND_DESKTOP, &corner, 1);
    return IRectangle(IPoint(corner.x, corner.y), local.size());
}
