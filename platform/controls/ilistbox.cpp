#include "platform/controls/ilistbox.hpp"

#include <algorithm>
#include <cctype>

#include "platform/base/iexception.hpp"
#include "platform/controls/control_factory.hpp"
#include "platform/controls/iselecthandler.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"

namespace {

bool equalText(const IString& a, const IString& b, bool caseSensitive)
{
    if (caseSensitive) return a == b;
    // Folds single bytes, and texts of different length do not match. tolower() needs values in
    // the range of unsigned char, hence the lambda's parameter types.
    return std::ranges::equal(a.view(), b.view(),
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

unsigned long IListItems::add(unsigned long index, const IString& text)
{
    index = std::min(index, count());
    items_.insert(items_.begin() + long(index), text);
    // Inserting at or before the selected row pushes it down: with row 2 selected, an insert at 2
    // makes the selection 3, still the same text.
    if (selection_ != notFound && selection_ >= index) ++selection_;
    return index;
}

unsigned long IListItems::addAscending(const IString& text)
{
    // The binary search works only on a list already in this order. Equal texts go after those
    // present, and the comparison is by bytes, so "Z" comes before "a".
    auto at = std::upper_bound(items_.begin(), items_.end(), text,
                               [](const IString& a, const IString& b) { return a.view() < b.view(); });
    return add(at - items_.begin(), text);
}

unsigned long IListItems::addDescending(const IString& text)
{
    auto at = std::upper_bound(items_.begin(), items_.end(), text,
                               [](const IString& a, const IString& b) { return a.view() > b.view(); });
    return add(at - items_.begin(), text);
}

void IListItems::remove(unsigned long index)
{
    // Unlike the text accessors, a missing row is ignored here. Removing the selected row leaves
    // none selected; removing a row above it moves the selection up by one.
    if (index >= count()) return;
    items_.erase(items_.begin() + long(index));
    if (selection_ == index)
        selection_ = notFound;
    else if (selection_ != notFound && selection_ > index)
        --selection_;
}

void IListItems::removeAll()
{
    items_.clear();
    selection_ = notFound;
}

void IListItems::checkIndex(unsigned long index) const
{
    if (index >= count()) throw IInvalidParameter("list item " + std::to_string(index) + " does not exist");
}

const IString& IListItems::itemText(unsigned long index) const
{
    checkIndex(index);
    return items_[index];
}

void IListItems::setItemText(unsigned long index, const IString& text)
{
    checkIndex(index);
    items_[index] = text;
}

void IListItems::select(unsigned long index)
{
    checkIndex(index);
    selection_ = index;
}

unsigned long IListItems::locateText(const IString& text, bool caseSensitive, unsigned long startIndex) const
{
    for (unsigned long i = startIndex; i < count(); ++i)
        if (equalText(items_[i], text, caseSensitive)) return i;
    return notFound;
}

unsigned long IListItems::nextStartingWith(char character, unsigned long after) const
{
    auto folded = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    // Starts after the given row and comes to that row last: with 3 rows and after = 1 it tries 2,
    // 0, 1. A value past the last row starts at 0.
    unsigned long start = after < count() ? after + 1 : 0;
    for (unsigned long n = 0; n < count(); ++n) {
        unsigned long i = (start + n) % count();
        std::string_view text = items_[i].view();
        if (!text.empty() && folded(text.front()) == folded(character)) return i;
    }
    return notFound;
}

// ---- the arrow buttons and the scroll bar

namespace {

constexpr IColor troughColor{230, 230, 230};
constexpr long rowMargin = 3;             // between a row's left end and its text
constexpr unsigned repeatDelayTicks = 4;  // ticks of the repeat timer before a held part repeats
constexpr unsigned long repeatMs = 60;

// What the list and its scroll bar take of the mouse: moves, and button 1 but for its clicks.
bool takesMouseMessage(ULONG msg)
{
    const ButtonMessage button = decodeButtonMessage(msg);
    return msg == WM_MOUSEMOVE || (button.button == 1 && button.step != ButtonStep::click);
}

}  // namespace

void paintArrowButton(IGraphicContext& context, const IRectangle& rect, bool up, bool pressed, bool enabled)
{
    context.fillRectangle(rect, look::dialogBackground);
    context.drawButtonEdge(rect, pressed);
    // A 16 by 16 button gives 4 rows: with its corner at 0,0 and pointing up, the tip is at y 10
    // and the rows are 1, 3, 5 and 7 pixels wide down to y 7.
    long size = std::max(2L, std::min(rect.width(), rect.height()) / 4);  // rows of the triangle
    long shift = pressed ? 1 : 0;
    long cx = (rect.minX() + rect.maxX() - 1) / 2 + shift;
    long cy = (rect.minY() + rect.maxY()) / 2 - shift;
    long tip = up ? cy + size / 2 : cy - size / 2;
    IColor color = enabled ? look::text : look::disabledText;
    for (long row = 0; row < size; ++row) {
        long y = up ? tip - row : tip + row;
        context.fillRectangle(IRectangle(cx - row, y, cx + row + 1, y + 1), color);
    }
}

void IScrollBarPart::setRange(long total, long visible, long top)
{
    total_ = std::max(0L, total);
    visible_ = std::max(1L, visible);
    // limitTop() reads the two values above, so they must be set first.
    top_ = limitTop(top);
}

long IScrollBarPart::limitTop(long top) const
{
    // With 30 rows and 10 visible the last top is 20; when all rows fit it is 0.
    long last = std::max(0L, total_ - visible_);
    return std::clamp(top, 0L, last);
}

long IScrollBarPart::topFor(MPARAM request) const
{
    // One half of the parameter holds the command, the other the slider position, which the line
    // and page commands do not use. An unknown command keeps the present top.
    switch (SHORT2FROMMP(request)) {
    case SB_LINEUP: return limitTop(top_ - 1);
    case SB_LINEDOWN: return limitTop(top_ + 1);
    case SB_PAGEUP: return limitTop(top_ - visible_);
    case SB_PAGEDOWN: return limitTop(top_ + visible_);
    case SB_SLIDERPOSITION: return limitTop(SHORT1FROMMP(request));
    default: return top_;
    }
}

IRectangle IScrollBarPart::trough() const
{
    // The arrow buttons are square until the bar is shorter than two of them; then each takes half
    // and the trough all but vanishes.
    long arrow = std::min(rect_.width(), rect_.height() / 2);
    return IRectangle(rect_.minX(), rect_.minY() + arrow, rect_.maxX(), rect_.maxY() - arrow);
}

IRectangle IScrollBarPart::thumbRect() const
{
    IRectangle area = trough();
    if (!isNeeded() || area.height() <= 0) return IRectangle();
    // In a trough 200 high, with 10 of 50 rows visible and top 20, the visible share is 40 pixels.
    // Unless the minimum length is larger, 160 pixels remain to move in, and the thumb starts 160
    // * 20 / 40 = 80 below the trough's upper end.
    long length = std::max(std::min(area.height(), width / 2), area.height() * visible_ / total_);
    long range = area.height() - length;
    long offset = range * top_ / (total_ - visible_);
    return IRectangle(area.minX(), area.maxY() - offset - length, area.maxX(), area.maxY() - offset);
}

IScrollBarPart::Part IScrollBarPart::hit(const IPoint& point) const
{
    if (!rect_.contains(point)) return none;
    IRectangle area = trough();
    if (point.y() >= area.maxY()) return upArrow;
    if (point.y() < area.minY()) return downArrow;
    IRectangle thumbBox = thumbRect();
    if (thumbBox.isEmpty()) return none;
    if (point.y() >= thumbBox.maxY()) return pageUp;
    if (point.y() < thumbBox.minY()) return pageDown;
    return thumb;
}

void IScrollBarPart::paint(IGraphicContext& context) const
{
    IRectangle area = trough();
    bool enabled = isNeeded();
    paintArrowButton(context, IRectangle(rect_.minX(), area.maxY(), rect_.maxX(), rect_.maxY()), true, part_ == upArrow,
                     enabled);
    paintArrowButton(context, IRectangle(rect_.minX(), rect_.minY(), rect_.maxX(), area.minY()), false,
                     part_ == downArrow, enabled);
    if (area.height() <= 0) return;
    context.fillRectangle(area, troughColor);
    IRectangle thumbBox = thumbRect();
    if (!thumbBox.isEmpty()) {
        context.fillRectangle(thumbBox, look::dialogBackground);
        context.drawButtonEdge(thumbBox, false);
    }
}

void IScrollBarPart::step()
{
    IRectangle thumbBox = thumbRect();
    switch (part_) {
    case upArrow: scrollTo_(limitTop(top_ - 1)); break;
    case downArrow: scrollTo_(limitTop(top_ + 1)); break;
    // Paging stops once the thumb has come to the pointer.
    case pageUp:
        if (pointer_.y() >= thumbBox.maxY()) scrollTo_(limitTop(top_ - visible_));
        break;
    case pageDown:
        if (pointer_.y() < thumbBox.minY()) scrollTo_(limitTop(top_ + visible_));
        break;
    default: break;
    }
}

bool IScrollBarPart::press(const IPoint& point)
{
    if (!rect_.contains(point)) return false;
    part_ = hit(point);
    pointer_ = point;
    if (part_ == thumb) {
        // The distance from the pointer to the thumb's upper end; drag() adds it back so that the
        // thumb does not jump under the pointer.
        grabOffset_ = thumbRect().maxY() - point.y();
        return true;
    }
    // A press on an idle bar still counts as used, so it does not reach a row.
    if (part_ == none || !isNeeded()) return true;
    step();
    unsigned ticks = 0;
    // The first step has been made at once; the count then lets four ticks of 60 ms pass, so
    // repeats begin at the fifth, after about 300 ms.
    repeat_.start(repeatMs, [this, ticks]() mutable {
        if (++ticks > repeatDelayTicks) step();
    });
    return true;
}

void IScrollBarPart::drag(const IPoint& point)
{
    // step() reads this while a trough part is held, so it is updated even when the thumb is not
    // being dragged.
    pointer_ = point;
    if (part_ != thumb) return;
    IRectangle area = trough();
    IRectangle thumbBox = thumbRect();
    long range = area.height() - thumbBox.height();
    if (range <= 0) return;
    long offset = area.maxY() - (point.y() + grabOffset_);
    long rows = total_ - visible_;
    // The inverse of thumbRect(), rounded to the nearest row by adding half the range: with range
    // 160, 40 rows to scroll and offset 82, (3280 + 80) / 160 gives top 21. A pointer beyond the
    // trough is caught by limitTop().
    scrollTo_(limitTop((offset * rows + range / 2) / range));
}

void IScrollBarPart::release()
{
    part_ = none;
    repeat_.stop();
}

// ---- the list box

IListBox::IListBox(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect, ULONG style)
    : scrollBar_([this](long newTop) { setTop(static_cast<unsigned long>(newTop)); })
{
    createControl(id, IString(), style, parent, owner, rect);
}

IListBox::~IListBox() = default;

unsigned long IListBox::add(unsigned long index, const IString& text)
{
    unsigned long at = items_.add(index, text);
    refresh();
    return at;
}

unsigned long IListBox::addAscending(const IString& text)
{
    unsigned long at = items_.addAscending(text);
    refresh();
    return at;
}

unsigned long IListBox::addDescending(const IString& text)
{
    unsigned long at = items_.addDescending(text);
    refresh();
    return at;
}

IListBox& IListBox::remove(unsigned long index)
{
    items_.remove(index);
    // Fewer rows can leave the top too far down: with 10 visible, 20 rows and top 10, removing one
    // brings the top to 9.
    setTop(top_);
    return *this;
}

IListBox& IListBox::removeAll()
{
    items_.removeAll();
    top_ = 0;
    refresh();
    return *this;
}

IListBox& IListBox::setItemText(unsigned long index, const IString& text)
{
    items_.setItemText(index, text);
    refresh();
    return *this;
}

IListBox& IListBox::select(unsigned long index, bool select)
{
    if (!select) {
        if (items_.isSelected(index)) {
            items_.deselect();
            refresh();
        }
        return *this;
    }
    // Needed because moveSelection() quietly turns an index past the end into the last row.
    items_.itemText(index);  // throws for an item that does not exist
    moveSelection(index);
    return *this;
}

long IListBox::rowHeight() const { return font().maxCharHeight() + 2; }

IRectangle IListBox::textArea() const
{
    ISize extent = size();
    // A drop-down gives the bar's width to its rows while no bar is needed; an ordinary list keeps
    // that width reserved.
    bool bar = dropDown_ ? scrollBar_.isNeeded() : true;
    long right = extent.width() - look::edgeWidth - (bar ? IScrollBarPart::width : 0);
    return IRectangle(look::edgeWidth, look::edgeWidth, std::max<long>(look::edgeWidth, right),
                      std::max<long>(look::edgeWidth, extent.height() - look::edgeWidth));
}

unsigned long IListBox::visibleRows() const { return std::max(1L, textArea().height() / std::max(1L, rowHeight())); }

void IListBox::layoutScrollBar()
{
    ISize extent = size();
    scrollBar_.setRect(IRectangle(extent.width() - look::edgeWidth - IScrollBarPart::width, look::edgeWidth,
                                  extent.width() - look::edgeWidth, extent.height() - look::edgeWidth));
    // The visible rows depend on whether the bar shows, which depends on the rows: the bar
    // takes only width, so the row count is the same either way.
    scrollBar_.setRange(long(count()), long(visibleRows()), long(top_));
}

IListBox& IListBox::setTop(unsigned long index)
{
    layoutScrollBar();
    // The limit comes from the bar, so the layout above must be current. Once top_ has changed,
    // the second layout hands it to the bar before the notice goes out.
    unsigned long limited = static_cast<unsigned long>(scrollBar_.limitTop(long(std::min(index, count()))));
    if (limited != top_) {
        top_ = limited;
        layoutScrollBar();
        notify(LN_SCROLL);
    }
    refresh();
    return *this;
}

void IListBox::showRow(unsigned long index)
{
    // Scrolls just far enough: with 10 rows visible from 0, row 12 makes the top 3 and so becomes
    // the last visible row.
    unsigned long rows = visibleRows();
    if (index < top_)
        setTop(index);
    else if (index >= top_ + rows)
        setTop(index - rows + 1);
}

IRectangle IListBox::rowRect(unsigned long index) const
{
    IRectangle area = textArea();
    long height = rowHeight();
    long row = long(index) - long(top_);
    long top = area.maxY() - row * height;
    return IRectangle(area.minX(), top - height, area.maxX(), top);
}

unsigned long IListBox::rowAt(const IPoint& point) const
{
    IRectangle area = textArea();
    if (!area.contains(point)) return notFound;
    // The upper edge is exclusive, hence the - 1: with maxY 200 and rows 20 high, y 199 to 180 is
    // the first row and y 179 the next, as in rowRect().
    unsigned long index = top_ + static_cast<unsigned long>((area.maxY() - 1 - point.y()) / std::max(1L, rowHeight()));
    return index < count() ? index : notFound;
}

IListBox& IListBox::setMinimumCharacters(unsigned long characters)
{
    minimumCharacters_ = characters;
    return *this;
}

IListBox& IListBox::setMinimumRows(unsigned long rows)
{
    minimumRows_ = rows;
    return *this;
}

long IListBox::heightForRows(unsigned long rows) const { return long(rows) * rowHeight() + 2 * look::edgeWidth; }

ISize IListBox::calcMinimumSize() const
{
    long width =
        long(minimumCharacters_) * font().avgCharWidth() + 2 * rowMargin + IScrollBarPart::width + 2 * look::edgeWidth;
    return ISize(width, heightForRows(minimumRows_));
}

void IListBox::paint(IGraphicContext& context)
{
    layoutScrollBar();
    ISize extent = size();
    IRectangle all(IPoint(), extent);
    context.fillRectangle(all, look::entryBackground);
    context.draw3DEdge(all, IGraphicContext::sunken, look::edgeWidth);
    IRectangle area = textArea();
    context.setClipRect(area);
    // One row more than fits whole, so that a partly visible one at the bottom is drawn and
    // clipped.
    unsigned long last = std::min(count(), top_ + visibleRows() + 1);
    for (unsigned long i = top_; i < last; ++i) {
        IRectangle row = rowRect(i);
        bool selected = items_.isSelected(i);
        if (selected) context.fillRectangle(row, look::highlightBackground);
        context.setPenColor(!isEnabled() ? look::disabledText : selected ? look::highlightText : foregroundColor());
        context.drawText(items_.itemText(i), IRectangle(row.minX() + rowMargin, row.minY(), row.maxX(), row.maxY()),
                         IGraphicContext::alignLeft | IGraphicContext::alignVerticalCenter);
    }
    // Without a selection the mark is on the top row, where Up or Down will first select.
    if (hasFocus() && count()) context.drawFocusRect(rowRect(selection() == notFound ? top_ : selection()));
    context.setClipRect(IRectangle());
    if (!dropDown_ || scrollBar_.isNeeded()) scrollBar_.paint(context);
}

void IListBox::moveSelection(unsigned long index)
{
    if (count() == 0) return;
    index = std::min(index, count() - 1);
    showRow(index);
    // The row has been scrolled into view even if it was selected already, but LN_SELECT is sent
    // for a change alone.
    if (items_.selection() == index) return;
    items_.select(index);
    refresh();
    notify(LN_SELECT);
}

void IListBox::notify(USHORT code)
{
    if (hook_)
        hook_(code);
    else
        notifyOwner(*this, code);
}

bool IListBox::searchTyped(const IKeyboardEvent& event)
{
    if (event.isUpTransition() || event.isAltDown() || event.isCtrlDown() || !event.isCharacter()) return false;
    unsigned char typed = static_cast<unsigned char>(event.character());
    if (typed <= ' ' || typed >= 0x7f) return false;
    if (unsigned long at = items_.nextStartingWith(char(typed), selection()); at != notFound) moveSelection(at);
    return true;
}

bool IListBox::key(const IKeyboardEvent& event)
{
    if (event.isUpTransition() || event.isAltDown()) return false;
    if (searchTyped(event)) return true;
    if (!event.isVirtual()) return false;
    unsigned long current = selection() == notFound ? top_ : selection();
    unsigned long page = std::max(1ul, visibleRows() - 1);
    switch (event.virtualKey()) {
    case VK_UP: moveSelection(selection() == notFound ? top_ : current ? current - 1 : 0); return true;
    case VK_DOWN: moveSelection(selection() == notFound ? top_ : current + 1); return true;
    case VK_PAGEUP: moveSelection(current > page ? current - page : 0); return true;
    case VK_PAGEDOWN: moveSelection(current + page); return true;
    case VK_HOME: moveSelection(0); return true;
    case VK_END: moveSelection(count() ? count() - 1 : 0); return true;
    case VK_NEWLINE:
    case VK_ENTER:
        if (selection() == notFound) return false;
        notify(LN_ENTER);
        return true;
    default: return false;
    }
}

bool IListBox::mouse(IEvent& event)
{
    // Hit tests use the bar's rectangle and top, which may have gone stale since the last paint.
    layoutScrollBar();
    IMouseEvent mouse(event);
    IPoint point = mouse.mousePosition();
    switch (event.eventId()) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
        if (dropDown_ && !IRectangle(IPoint(), size()).contains(point)) {
            notify(0);  // a press outside the drop-down closes it
            return true;
        }
        // A hidden bar still has its rectangle, over which the rows now extend, so presses there
        // must go to the rows.
        if ((!dropDown_ || scrollBar_.isNeeded()) && scrollBar_.press(point)) {
            refresh();
            return true;
        }
        unsigned long row = rowAt(point);
        if (row == notFound) return true;
        pressed_ = true;
        moveSelection(row);
        if (event.eventId() == WM_BUTTON1DBLCLK && !dropDown_) notify(LN_ENTER);
        return true;
    }
    case WM_MOUSEMOVE:
        if (scrollBar_.isTracking()) {
            scrollBar_.drag(point);
            return true;
        }
        if (pressed_ && dropDown_ && !IRectangle(IPoint(), size()).contains(point))
            return true;  // the press that opened the list, still over the box
        if (pressed_) {
            // Dragging past the ends scrolls on by one row.
            IRectangle area = textArea();
            // With 10 rows visible from 0, a move below the area selects row 10 and the top
            // becomes 1; the next such move selects row 11.
            if (point.y() >= area.maxY())
                moveSelection(top_ ? top_ - 1 : 0);
            else if (point.y() < area.minY())
                moveSelection(top_ + visibleRows());
            else if (unsigned long row = rowAt(IPoint(area.minX(), point.y())); row != notFound)
                moveSelection(row);
        }
        return true;
    case WM_BUTTON1UP: {
        if (scrollBar_.isTracking()) {
            scrollBar_.release();
            refresh();
            return true;
        }
        // Must be read before pressed_ is cleared; releasing the button outside the rows chooses
        // nothing.
        bool chose = pressed_ && dropDown_ && rowAt(point) != notFound;
        pressed_ = false;
        if (chose) notify(LN_ENTER);
        return true;
    }
    default: return false;
    }
}

MRESULT IListBox::defaultProcedure(IEvent& event)
{
    switch (event.eventId()) {
    case WM_CHAR:
        if (isEnabled() && key(IKeyboardEvent(event))) return MRFROMLONG(TRUE);
        break;
    case WM_VSCROLL:
        layoutScrollBar();
        setTop(static_cast<unsigned long>(scrollBar_.topFor(event.parameter2())));
        return nullptr;
    case WM_SIZE: setTop(top_); break;
    case WM_SETFOCUS: notify(event.parameter2().asUnsignedLong() ? LN_SETFOCUS : LN_KILLFOCUS); break;
    default:
        if (takesMouseMessage(event.eventId()) && isEnabled()) {
            if (!dropDown_ && event.eventId() == WM_BUTTON1DOWN && !hasFocus()) setFocus();
            if (mouse(event)) return nullptr;
        }
        break;
    }
    return notifyingDefaultProcedure(event);
}

[[maybe_unused]] static const bool registeredForTemplates = registerTemplateControl<IListBox>("WC_LISTBOX");
