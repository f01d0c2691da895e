/*
 * Shows one of several pages below a row of tabs and turns them by mouse, keyboard or call. Public
 * calls go through core(), so an object wrapping a dialog's notebook works on the pages of the
 * window's own object; insertPage, layoutPages and the paint and event code use pages_ and top_
 * directly and must run on that object. top_ is 0 exactly while there are no pages. Tab and page
 * positions are not stored but worked out from size, font and settings when needed, so a change to
 * the page area has to be followed by layoutPages.
 */
#include "platform/controls/inotebook.hpp"

#include <algorithm>
#include <utility>

#include "platform/base/iexception.hpp"
#include "platform/controls/control_factory.hpp"
#include "platform/controls/iselecthandler.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"

namespace {

// Pixels, with y growing upward from the notebook's lower edge: a rectangle's top is its larger y.
constexpr long margin = 2;      // around the page frame
constexpr long padding = 4;     // between the frame and the page window
constexpr long tabPadding = 8;  // on each side of a tab's text
constexpr long raise = 2;       // how much higher and wider the top page's tab is

}  // namespace

INotebook::INotebook(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect, ULONG style)
{
    createControl(id, IString(), style, parent, owner, rect);
}

INotebook::INotebook(unsigned long id, IWindow* dialog)
{
    HWND hwnd = dialog ? WinWindowFromID(dialog->handle(), id) : 0;
    // The cast gives null for a window of another class as well as for no window object, so both
    // end in the exception below.
    core_ = dynamic_cast<INotebook*>(IWindow::windowWithHandle(hwnd));
    if (!core_) throw IInvalidParameter("the dialog has no notebook control " + std::to_string(id));
    startHandlingEventsFor(hwnd);  // only holds the handle: the first object keeps the events
}

INotebook& INotebook::core()
{
    // A wrapper's core_ is a plain pointer that does not keep its target alive, so it is checked
    // before it is followed. The window's own object points to itself and skips the check.
    if (core_ != this && !IWindow::isLive(core_)) throw IInvalidRequest("the notebook's window no longer exists");
    return *core_;
}

const INotebook& INotebook::core() const { return const_cast<INotebook*>(this)->core(); }

INotebook& INotebook::setFont(const IFont& font)
{
    INotebook& notebook = core();
    // The qualified name matters: notebook.setFont would come back to this method and recurse
    // without end. The pages are laid out again because the tab and status heights follow the
    // font.
    notebook.IControl::setFont(font);
    notebook.layoutPages();
    return *this;
}

const INotebook::Page* INotebook::find(IPageHandle page) const
{
    auto it = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.handle == page; });
    return it == pages_.end() ? nullptr : &*it;
}

// Without as_const this would call itself instead of the const overload.
INotebook::Page* INotebook::find(IPageHandle page) { return const_cast<Page*>(std::as_const(*this).find(page)); }

// The page must exist: find gives null for an unknown handle and the subtraction would be
// meaningless. Callers check with find first.
std::size_t INotebook::indexOf(IPageHandle page) const { return std::size_t(find(page) - pages_.data()); }

INotebook::IPageHandle INotebook::insertPage(std::size_t at, const PageSettings& settings, IWindow* window)
{
    // Handles count up and are not given back on removal, so the handle of a removed page is
    // simply not found. They say nothing about a page's position.
    IPageHandle handle = nextHandle_++;
    pages_.insert(pages_.begin() + long(at), Page{handle, settings, window});
    // The first page of an empty notebook becomes the top page without BKN_PAGESELECTED being
    // sent. A page added later, even at the front, leaves top_ alone and has its window hidden.
    if (!top_)
        top_ = handle;
    else if (window)
        window->hide();
    layoutPages();
    refresh();
    return handle;
}

INotebook::IPageHandle INotebook::addLastPage(const PageSettings& settings, IWindow* window)
{
    INotebook& notebook = core();
    return notebook.insertPage(notebook.pages_.size(), settings, window);
}

INotebook::IPageHandle INotebook::addFirstPage(const PageSettings& settings, IWindow* window)
{
    return core().insertPage(0, settings, window);
}

INotebook& INotebook::removePage(IPageHandle page)
{
    INotebook& notebook = core();
    if (!notebook.find(page)) return *this;
    // The successor is looked up before the erase, while the page still has neighbours: of pages
    // 1, 2, 3, removing 2 picks 3 and removing 3 picks 2.
    IPageHandle next = notebook.nextPage(page) ? notebook.nextPage(page) : notebook.previousPage(page);
    std::size_t at = notebook.indexOf(page);
    bool wasTop = notebook.top_ == page;
    notebook.pages_.erase(notebook.pages_.begin() + long(at));
    if (wasTop) {
        // Stays 0 when the last page goes; otherwise turnToPage sets it, and notifies the owner as
        // for any turn. The removed page's window is neither hidden nor destroyed here.
        notebook.top_ = 0;
        if (next) notebook.turnToPage(next);
    }
    notebook.refresh();
    return *this;
}

INotebook& INotebook::removeAllPages()
{
    INotebook& notebook = core();
    notebook.pages_.clear();
    // Back to 0, so that the next page added becomes the top page.
    notebook.top_ = 0;
    notebook.refresh();
    return *this;
}

unsigned long INotebook::totalPages() const { return core().pages_.size(); }

INotebook::IPageHandle INotebook::firstPage() const
{
    const INotebook& notebook = core();
    return notebook.pages_.empty() ? 0 : notebook.pages_.front().handle;
}

INotebook::IPageHandle INotebook::lastPage() const
{
    const INotebook& notebook = core();
    return notebook.pages_.empty() ? 0 : notebook.pages_.back().handle;
}

INotebook::IPageHandle INotebook::nextPage(IPageHandle page) const
{
    const INotebook& notebook = core();
    // Guards indexOf; an unknown handle gives 0, just like the page after the last.
    if (!notebook.find(page)) return 0;
    std::size_t at = notebook.indexOf(page) + 1;
    return at < notebook.pages_.size() ? notebook.pages_[at].handle : 0;
}

INotebook::IPageHandle INotebook::previousPage(IPageHandle page) const
{
    const INotebook& notebook = core();
    if (!notebook.find(page)) return 0;
    std::size_t at = notebook.indexOf(page);
    return at ? notebook.pages_[at - 1].handle : 0;
}

INotebook::IPageHandle INotebook::topPage() const { return core().top_; }

INotebook& INotebook::turnToPage(IPageHandle page)
{
    INotebook& notebook = core();
    Page* next = notebook.find(page);
    // Turning to an unknown page or to the current one does nothing, so the owner hears of real
    // changes only.
    if (!next || page == notebook.top_) return *this;
    if (Page* old = notebook.find(notebook.top_); old && old->window && IWindow::isLive(old->window)) {
        // The focus leaves a page that goes out of sight.
        if (IControl::isInside(WinQueryFocus(HWND_DESKTOP), old->window->handle())) notebook.setFocus();
        old->window->hide();
    }
    // Set before layoutPages, which sizes just the top page's window and reserves status room by
    // that page's settings. The window is shown after that, already in its new place.
    notebook.top_ = page;
    notebook.layoutPages();
    if (next->window && IWindow::isLive(next->window)) next->window->show();
    notebook.refresh();
    // Comes last, so that a handler asking for topPage finds the new page. No pointer into pages_
    // is used after it.
    notifyOwner(notebook, BKN_PAGESELECTED);
    return *this;
}

IWindow* INotebook::window(IPageHandle page) const
{
    const Page* p = core().find(page);
    return p ? p->window : nullptr;
}

INotebook& INotebook::setWindow(IPageHandle page, IWindow* window)
{
    INotebook& notebook = core();
    if (Page* p = notebook.find(page)) {
        p->window = window;
        // The window of a page out of sight has to be hidden; one given to the top page is left
        // shown or hidden as it is, as is the window it replaces.
        if (window && page != notebook.top_) window->hide();
        notebook.layoutPages();
    }
    return *this;
}

INotebook::PageSettings INotebook::pageSettings(IPageHandle page) const
{
    const Page* p = core().find(page);
    return p ? p->settings : PageSettings();
}

INotebook& INotebook::setTabText(IPageHandle page, const IString& text)
{
    INotebook& notebook = core();
    if (Page* p = notebook.find(page)) {
        p->settings.setTabText(text);
        // A repaint is enough, since tabRect measures the tab texts afresh each time.
        notebook.refresh();
    }
    return *this;
}

INotebook& INotebook::setStatusText(IPageHandle page, const IString& text)
{
    INotebook& notebook = core();
    if (Page* p = notebook.find(page)) {
        p->settings.setStatusText(text);
        notebook.refresh();
    }
    return *this;
}

long INotebook::tabHeight() const { return core().font().maxCharHeight() + 8; }
long INotebook::statusHeight() const { return core().font().maxCharHeight() + 6; }

bool INotebook::showsStatus() const
{
    // Only the top page counts, so turning between pages with and without status text changes the
    // height of the page area.
    const INotebook& notebook = core();
    const Page* top = notebook.find(notebook.top_);
    return top ? top->settings.isStatusTextOn() : false;
}

IRectangle INotebook::pageRect() const
{
    const INotebook& notebook = core();
    ISize extent = notebook.size();
    // For example, with an edge of 2, characters 16 high and status text on, a 300 by 200 notebook
    // has inset 8, bottom 8 + 22 = 30, top 200 - 24 - 2 - 4 = 170 and right 292: a page of 284 by
    // 140.
    long inset = margin + look::edgeWidth + padding;
    long bottom = inset + (notebook.showsStatus() ? notebook.statusHeight() : 0);
    long top = extent.height() - notebook.tabHeight() - look::edgeWidth - padding;
    long right = extent.width() - inset;
    // In a notebook too small for its frame the area shrinks to nothing instead of turning inside
    // out.
    return IRectangle(inset, bottom, std::max(inset, right), std::max(bottom, top));
}

IRectangle INotebook::tabRect(IPageHandle page) const
{
    const INotebook& notebook = core();
    // Leaves room for the first tab to widen to the left when its page is on top. With texts 40
    // and 60 wide the tabs span 4..60 and 60..136; the second, when on top, spans 58..138 while
    // its neighbours stay put.
    long x = margin + raise;
    long top = notebook.size().height();
    for (const Page& p : notebook.pages_) {
        long width = notebook.font().textWidth(p.settings.tabText()) + 2 * tabPadding;
        if (p.handle == page) {
            if (page == notebook.top_)
                return IRectangle(x - raise, top - notebook.tabHeight() - look::edgeWidth, x + width + raise, top);
            return IRectangle(x, top - notebook.tabHeight(), x + width, top - raise);
        }
        x += width;
    }
    return IRectangle();
}

ISize INotebook::sizeForPage(const ISize& page) const
{
    const INotebook& notebook = core();
    // The reverse of pageRect: a 284 by 140 page with the measures used there gives 300 by 200
    // again. Status room is added as soon as one page shows status text, so that the size does for
    // whichever page is on top.
    long inset = margin + look::edgeWidth + padding;
    long status = 0;
    for (const Page& p : notebook.pages_)
        if (p.settings.isStatusTextOn()) status = notebook.statusHeight();
    long tabs = 2 * (margin + raise);
    for (const Page& p : notebook.pages_) tabs += notebook.font().textWidth(p.settings.tabText()) + 2 * tabPadding;
    return ISize(std::max(page.width() + 2 * inset, tabs),
                 page.height() + inset + status + notebook.tabHeight() + look::edgeWidth + padding);
}

ISize INotebook::calcMinimumSize() const
{
    const INotebook& notebook = core();
    ISize largest;
    // Hidden pages count too, so turning pages does not call for a larger notebook. Width and
    // height are taken separately: pages of 200 by 50 and 100 by 80 give 200 by 80.
    for (const Page& p : notebook.pages_) {
        if (!p.window || !IWindow::isLive(p.window)) continue;
        auto* control = dynamic_cast<IControl*>(p.window);
        ISize page = control ? control->minimumSize() : p.window->size();
        largest = ISize(std::max(largest.width(), page.width()), std::max(largest.height(), page.height()));
    }
    return notebook.sizeForPage(largest);
}

void INotebook::layoutPages()
{
    // Without a window there is no size to lay out in.
    if (!handle()) return;
    IRectangle area = pageRect();
    // Hidden pages keep their old size until turnToPage makes them the top page and calls this
    // again. Pages without autoPageSize keep the place their creator gave them.
    for (const Page& p : pages_)
        if (p.window && IWindow::isLive(p.window) && p.settings.isAutoSize() && p.handle == top_)
            p.window->moveSizeTo(area);
}

void INotebook::paint(IGraphicContext& context)
{
    ISize extent = size();
    context.fillRectangle(IRectangle(IPoint(), extent), backgroundColor());
    IRectangle frame(margin, margin, extent.width() - margin, extent.height() - tabHeight());
    context.draw3DEdge(frame, IGraphicContext::raised, look::edgeWidth);
    const Page* top = find(top_);
    if (top && top->settings.isStatusTextOn()) {
        // Lies in the strip that pageRect leaves free below the page, with the padding between
        // them.
        IRectangle status(frame.minX() + look::edgeWidth + padding, frame.minY() + look::edgeWidth,
                          frame.maxX() - look::edgeWidth - padding, frame.minY() + look::edgeWidth + statusHeight());
        context.setPenColor(foregroundColor());
        context.drawText(top->settings.statusText(), status,
                         IGraphicContext::alignLeft | IGraphicContext::alignVerticalCenter);
    }
    // The other tabs first, then the top page's tab over the frame's upper edge.
    auto drawTab = [&](const Page& p) {
        IRectangle tab = tabRect(p.handle);
        // For the top page's tab this also wipes out the frame's upper edge beneath it and the
        // neighbours' overlapped sides. No lower line is drawn, so tab and page look like one
        // piece.
        context.fillRectangle(tab, backgroundColor());
        context.fillRectangle(IRectangle(tab.minX(), tab.maxY() - 1, tab.maxX() - 1, tab.maxY()), look::edgeLight);
        context.fillRectangle(IRectangle(tab.minX(), tab.minY(), tab.minX() + 1, tab.maxY()), look::edgeLight);
        context.fillRectangle(IRectangle(tab.maxX() - 1, tab.minY(), tab.maxX(), tab.maxY()), look::edgeShadow);
        context.fillRectangle(IRectangle(tab.maxX() - 2, tab.minY(), tab.maxX() - 1, tab.maxY() - 1), look::edgeShadow);
        context.setPenColor(isEnabled() ? foregroundColor() : look::disabledText);
        // Leaves out the strip where the top page's tab overlaps the frame, so that the text is
        // centred in the part above it.
        IRectangle text(tab.minX(), tab.minY() + (p.handle == top_ ? look::edgeWidth : 0), tab.maxX(), tab.maxY());
        context.drawText(p.settings.tabText(), text,
                         IGraphicContext::alignCenter | IGraphicContext::alignVerticalCenter);
        if (p.handle == top_ && hasFocus()) {
            ISize words = font().textSize(p.settings.tabText());
            IPoint center = text.center();
            // The halves are rounded down on one side and up on the other, so an odd width is
            // fully covered: 41 gives 20 and 21, plus 2 on each side.
            context.drawFocusRect(IRectangle(center.x() - words.width() / 2 - 2, center.y() - words.height() / 2 - 1,
                                             center.x() + (words.width() + 1) / 2 + 2,
                                             center.y() + (words.height() + 1) / 2 + 1));
        }
    };
    for (const Page& p : pages_)
        if (p.handle != top_) drawTab(p);
    if (top) drawTab(*top);
}

MRESULT INotebook::defaultProcedure(IEvent& event)
{
    // A wrapper has no pages of its own, so its events go straight to the base class, as do those
    // of a disabled notebook.
    if (!isEnabled() || core_ != this) return IControl::defaultProcedure(event);
    switch (event.eventId()) {
    case WM_SIZE: layoutPages(); break;
    case WM_BUTTON1DOWN: {
        IPoint point = IMouseEvent(event).mousePosition();
        for (const Page& p : pages_)
            if (tabRect(p.handle).contains(point)) {
                // Taken before the turn, and also when the tab clicked is already the top one,
                // where turnToPage does nothing.
                setFocus();
                turnToPage(p.handle);
                return nullptr;
            }
        break;
    }
    case WM_CHAR: {
        // Also the keys that the page's controls leave, which come here as their owner's owner.
        IKeyboardEvent key(event);
        if (key.isUpTransition() || !key.isVirtual() || key.isAltDown()) break;
        USHORT vk = key.virtualKey();
        // Left and Right count only while the notebook itself has the focus, because a control in
        // the page may need them; Ctrl+Page Up and Page Down work from there too.
        bool back = (key.isCtrlDown() && vk == VK_PAGEUP) || (hasFocus() && !key.isCtrlDown() && vk == VK_LEFT);
        bool forward = (key.isCtrlDown() && vk == VK_PAGEDOWN) || (hasFocus() && !key.isCtrlDown() && vk == VK_RIGHT);
        if (back || forward) {
            // There is no wrapping at the ends, yet the key still counts as handled.
            if (IPageHandle to = back ? previousPage(top_) : nextPage(top_)) turnToPage(to);
            return MRFROMLONG(TRUE);
        }
        break;
    }
    default: break;
    }
    return notifyingDefaultProcedure(event);
}

// The constant exists for its initializer, which registers the class under its template name at
// start-up.
[[maybe_unused]] static const bool registeredForTemplates = registerTemplateControl<INotebook>("WC_NOTEBOOK");
