/*
 * The box itself holds no items: adding, removing, searching and selecting are passed to a
 * separate drop-down list window, and the box paints whatever that list has selected. The list
 * reports back through a hook to listNotified, which turns its codes into notices for the owner.
 * While the list is open its selection is provisional: closeList either confirms it and tells the
 * owner, or puts back the one saved by showList. The keyboard stays with the box, which hands keys
 * on to the open list, while a pointer grab sends mouse presses to the list.
 */
#include "platform/controls/icombobox.hpp"

#include <X11/Xlib.h>

#include <algorithm>

#include "platform/controls/control_factory.hpp"
#include "platform/controls/iselecthandler.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"

namespace {

constexpr long textMargin = 3;
constexpr unsigned long minimumCharacters = 8;

}  // namespace

// Style 0 and no parent give the list a hidden top-level window. The hook captures this box's
// address, so the box must stay where it was built. Override-redirect has to be set before the
// list is first shown, because X looks at it when the window is mapped.
IComboBox::IComboBox(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect, ULONG style)
{
    createControl(id, IString(), style, parent, owner, rect);
    // The drop-down: a top-level window that the window manager leaves alone, hidden until opened.
    list_ = std::make_unique<IListBox>(id, nullptr, nullptr, IRectangle(), 0);
    list_->dropDown_ = true;
    list_->hook_ = [this](USHORT code) { listNotified(code); };
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(platformDisplay(), platformXWindow(list_->handle()), CWOverrideRedirect, &attributes);
    XFlush(platformDisplay());
}

IComboBox::~IComboBox()
{
    if (open_) closeList(false);
}

unsigned long IComboBox::add(unsigned long index, const IString& text)
{
    unsigned long at = list_->add(index, text);
    refresh();
    return at;
}

unsigned long IComboBox::addAscending(const IString& text)
{
    unsigned long at = list_->addAscending(text);
    refresh();
    return at;
}

unsigned long IComboBox::addDescending(const IString& text)
{
    unsigned long at = list_->addDescending(text);
    refresh();
    return at;
}

// Removing an item can change or clear the selection, so the box is repainted as well as the list.
IComboBox& IComboBox::remove(unsigned long index)
{
    list_->remove(index);
    refresh();
    return *this;
}

IComboBox& IComboBox::removeAll()
{
    list_->removeAll();
    refresh();
    return *this;
}

// There is no refresh here: the list reports the selection to listNotified, which repaints the box
// and, while the list is closed, sends CBN_LBSELECT.
IComboBox& IComboBox::select(unsigned long index)
{
    list_->select(index);
    return *this;
}

IComboBox& IComboBox::setMinimumRows(unsigned long rows)
{
    // Zero becomes one row. A list that is already open keeps its height until it is next opened.
    minimumRows_ = std::max(1ul, rows);
    return *this;
}

long IComboBox::buttonWidth() const { return IScrollBarPart::width + 2; }

ISize IComboBox::calcMinimumSize() const
{
    // The width starts at room for 8 average characters, so an empty box is still usable, and
    // grows to the widest item. With an average width of 6 that floor is 48 pixels, before
    // margins, edges and the button are added.
    long text = long(minimumCharacters) * font().avgCharWidth();
    for (unsigned long i = 0; i < count(); ++i) text = std::max(text, font().textWidth(itemText(i)));
    return ISize(text + 2 * textMargin + 2 * look::edgeWidth + buttonWidth(),
                 font().maxCharHeight() + 2 + 2 * look::edgeWidth);
}

ISize IComboBox::minimumSizeCountingList() const
{
    // The row height depends on the font, so the list must have the box's font before it is
    // measured.
    list_->setFont(font());
    ISize box = minimumSize();
    return ISize(box.width(), box.height() + list_->heightForRows(minimumRows_));
}

void IComboBox::paint(IGraphicContext& context)
{
    ISize extent = size();
    // In a box narrower than the button, the button takes the whole width and the field shrinks to
    // zero, not below.
    long button = std::min(buttonWidth(), extent.width());
    IRectangle field(0, 0, extent.width() - button, extent.height());
    context.fillRectangle(field, look::entryBackground);
    context.draw3DEdge(field, IGraphicContext::sunken, look::edgeWidth);
    IRectangle inner(field.minX() + look::edgeWidth + 1, field.minY() + look::edgeWidth + 1,
                     field.maxX() - look::edgeWidth - 1, field.maxY() - look::edgeWidth - 1);
    // The focus highlight is left out while the list is open.
    bool highlight = hasFocus() && !open_ && isEnabled();
    if (highlight && !inner.isEmpty()) context.fillRectangle(inner, look::highlightBackground);
    if (selection() != notFound) {
        context.setPenColor(!isEnabled() ? look::disabledText : highlight ? look::highlightText : foregroundColor());
        // The inner area already lies one pixel inside the edge, so adding textMargin - 1 starts
        // the text exactly 3 pixels from it.
        context.drawText(itemText(selection()),
                         IRectangle(inner.minX() + textMargin - 1, inner.minY(), inner.maxX(), inner.maxY()),
                         IGraphicContext::alignLeft | IGraphicContext::alignVerticalCenter);
    }
    paintArrowButton(context, IRectangle(field.maxX(), 0, extent.width(), extent.height()), false, open_, isEnabled());
}

// Opening does nothing for an empty list or a box without a window. Otherwise it saves the
// selection, sizes and places the list, shows it, grabs the pointer and only then tells the owner.
IComboBox& IComboBox::showList(bool show)
{
    if (show == open_) return *this;
    if (!show) {
        closeList(false);
        return *this;
    }
    if (count() == 0 || !handle()) return *this;
    selectionBeforeOpen_ = selection();
    list_->setFont(font());
    // The list is no higher than its items need: with the default limit of 6, 3 items give 3 rows
    // and 20 items give 6 rows.
    unsigned long rows = std::min(count(), minimumRows_);
    long height = list_->heightForRows(rows);
    ISize box = size();
    POINTL origin{0, 0};
    // The box's own corner is mapped to desktop coordinates because the list is a top-level window
    // and is placed on the screen, not in the box's parent.
    WinMapWindowPoints(handle(), HWND_DESKTOP, &origin, 1);
    ISize screen(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    list_->moveSizeTo(popUpRect(IRectangle(IPoint(origin.x, origin.y), box), ISize(box.width(), height), screen));
    list_->showRow(selection() == notFound ? 0 : selection());
    list_->pressed_ = false;
    list_->show();
    Display* display = platformDisplay();
    ::Window window = platformXWindow(list_->handle());
    // The list is shown and the requests are flushed before the grab, since X refuses a pointer
    // grab on a window that is not viewable.
    XRaiseWindow(display, window);
    XFlush(display);
    // Every press, also one outside the list, comes to the list, which closes on one outside.
    listGrab_ = PointerKeyboardGrab(list_->handle(), PointerKeyboardGrab::pointer, "the combo box's list");
    open_ = true;
    refresh();
    notifyOwner(*this, CBN_SHOWLIST);
    return *this;
}

// With chosen true the owner hears of the result; with false the saved selection returns and no
// notice is sent from here. If item 2 was selected and the user moved to 5, Escape goes back to 2,
// while Enter sends CBN_LBSELECT and then CBN_ENTER.
void IComboBox::closeList(bool chosen)
{
    if (!open_) return;
    // Cleared first, so that a nested call, such as one from a loss of focus while the list is
    // being hidden, returns at once.
    open_ = false;
    listGrab_.release();
    list_->hide();
    list_->pressed_ = false;
    refresh();
    if (!chosen) {
        // The saved index is checked against count() because items may have been removed while the
        // list was open.
        if (selectionBeforeOpen_ != notFound && selectionBeforeOpen_ < count())
            list_->items_.select(selectionBeforeOpen_);
        return;
    }
    if (selection() != selectionBeforeOpen_) notifyOwner(*this, CBN_LBSELECT);
    notifyOwner(*this, CBN_ENTER);
}

void IComboBox::listNotified(USHORT code)
{
    switch (code) {
    case LN_SELECT:
        refresh();
        // While the list is open the user is only browsing, so CBN_LBSELECT waits for closeList,
        // which sends it if the final choice differs.
        if (!open_) notifyOwner(*this, CBN_LBSELECT);
        break;
    case LN_ENTER: closeList(true); break;
    case 0:  // a press outside the open list
        closeList(false);
        break;
    default: break;
    }
}

// Returns true when the key is used up. False lets it go on to the base class, which moves the
// focus for Tab.
bool IComboBox::key(const IKeyboardEvent& event)
{
    if (event.isUpTransition()) return false;
    USHORT vk = event.isVirtual() ? event.virtualKey() : 0;
    if (open_) {
        switch (vk) {
        case VK_ESC: closeList(false); return true;
        case VK_TAB: closeList(false); return false;   // and the focus moves on
        case VK_F1 + 3: closeList(true); return true;  // F4
        // True whatever the list answers, so that arrows and other keys never move the focus to
        // another control behind the open list.
        default: return list_->key(event) || true;     // the open list keeps the keys
        }
    }
    if ((vk == VK_DOWN && event.isAltDown()) || vk == VK_F1 + 3) {
        showList();
        return true;
    }
    if (event.isAltDown() || event.isCtrlDown()) return false;
    // On the closed box a key that shows another item chooses it, so that what shows is what
    // the owner acts on.
    unsigned long current = selection();
    // Typed characters are tried first; the keys below are looked at only when the search did not
    // use the event.
    bool used = list_->searchTyped(event);
    if (!used) {
        used = true;
        switch (vk) {
        case VK_UP: list_->moveSelection(current == notFound || current == 0 ? 0 : current - 1); break;
        case VK_DOWN: list_->moveSelection(current == notFound ? 0 : current + 1); break;
        case VK_HOME: list_->moveSelection(0); break;
        // The test for an empty list keeps the unsigned count() - 1 from wrapping to a huge index.
        case VK_END: list_->moveSelection(count() ? count() - 1 : 0); break;
        case VK_NEWLINE:
        case VK_ENTER:
            if (current == notFound) return false;
            notifyOwner(*this, CBN_ENTER);
            return true;
        default: return false;
        }
    }
    // Compared with the selection before the key: Up on item 0 is used up but sends no CBN_ENTER.
    if (selection() != current) notifyOwner(*this, CBN_ENTER);
    return true;
}

MRESULT IComboBox::defaultProcedure(IEvent& event)
{
    switch (event.eventId()) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        if (!isEnabled()) break;
        // The focus is taken before the list opens, as a change of focus could otherwise close it
        // again.
        if (!hasFocus()) setFocus();
        if (!open_) {
            showList();
            // This must follow showList, which clears the flag.
            list_->pressed_ = true;  // press, drag into the list and release on an item chooses
        }
        return nullptr;
    case WM_CHAR:
        if (isEnabled() && key(IKeyboardEvent(event))) return MRFROMLONG(TRUE);
        break;
    case WM_SETFOCUS:
        // A zero second parameter means that the focus is being lost.
        if (!event.parameter2().asUnsignedLong()) closeList(false);
        break;
    // Closing here releases the grab before the window is gone.
    case WM_DESTROY: closeList(false); break;
    default: break;
    }
    return notifyingDefaultProcedure(event);
}

[[maybe_unused]] static const bool registeredForTemplates = registerTemplateControl<IComboBox>("WC_COMBOBOX");
