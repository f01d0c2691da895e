/*
 * Shows lines of text as rows, wrapped on request, and scrolls them; the keys handled here move
 * the view and change no text. The text lives in lines_, and rows() derives the displayed rows
 * from it, keeping them until the text, the width or the font changes. Each change of lines_ has
 * to end in textChanged(), which drops those rows, hands the joined text to IControl and tells the
 * owner. Keys, the scroll bar and WM_VSCROLL all move the view through setTop(), which keeps top_,
 * a row index and not a line index, in range.
 */
#include "platform/controls/imultilineedit.hpp"

#include <algorithm>

#include "platform/controls/control_factory.hpp"
#include "platform/controls/iselecthandler.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"

namespace {

constexpr long textMargin = 3;

// True for the second and later bytes of a UTF-8 character, which have the form 10xxxxxx. In the
// pair C3 A9, A9 masked with C0 gives 80, so it belongs to the C3 before it.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

std::size_t nextCharacter(std::string_view text, std::size_t at)
{
    ++at;
    while (at < text.size() && isContinuation(text[at])) ++at;
    return at;
}

// The end of the longest run of whole characters from start that fits, at least one character.
std::size_t characterBreak(std::string_view text, std::size_t start, long width,
                           const std::function<long(std::string_view)>& measure)
{
    // The first character is taken without measuring, so even a width of 0 moves wrapLine() on.
    // When the next character is too wide, the loop is left before end advances, and end still
    // marks the last fit.
    std::size_t end = nextCharacter(text, start);
    for (std::size_t next = end; next < text.size(); end = next) {
        next = nextCharacter(text, end);
        if (measure(text.substr(start, next - start)) > width) break;
    }
    return end;
}

// Each line yields at least one row. With room for 7 characters, "one two three" gives "one two"
// (start 0, length 7) and "three" (start 8, length 5); the blank between them belongs to neither
// row.
void wrapLine(std::size_t line, std::string_view text, long width, const std::function<long(std::string_view)>& measure,
              std::vector<IWrappedRow>& rows)
{
    // An empty line still needs a row, or blank lines would vanish from the display.
    if (text.empty()) {
        rows.push_back({line, 0, 0});
        return;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        // The row ends before the blanks after the last word that still fits.
        std::size_t fits = 0;
        for (std::size_t at = start; at < text.size();) {
            // Skips the blanks before the word, then finds its end. The measured piece runs from
            // start, so blanks between words count towards the width.
            std::size_t wordEnd = text.find(' ', text.find_first_not_of(' ', at));
            if (wordEnd == std::string_view::npos) wordEnd = text.size();
            if (measure(text.substr(start, wordEnd - start)) > width) break;
            fits = wordEnd;
            at = wordEnd;
            // Only blanks are left: stopping here keeps the ones after the last word out of the
            // row.
            if (text.find_first_not_of(' ', at) == std::string_view::npos) break;
        }
        // When not even the first word fits, fits is still 0 and the word is cut between
        // characters. With room for 4, "abcdef gh" becomes "abcd", "ef" and "gh".
        std::size_t end = fits > start ? fits : characterBreak(text, start, width, measure);
        rows.push_back({line, start, end - start});
        start = text.find_first_not_of(' ', end);
        if (start == std::string_view::npos) break;
    }
}

}  // namespace

std::vector<IWrappedRow> wrapLines(const std::vector<IString>& lines, long width,
                                   const std::function<long(std::string_view)>& measure)
{
    std::vector<IWrappedRow> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) wrapLine(i, lines[i].view(), width, measure, rows);
    return rows;
}

// ---- the control

IMultiLineEdit::IMultiLineEdit(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect, ULONG style)
    : readOnly_(style & MLS_READONLY),
      wordWrap_(style & MLS_WORDWRAP),
      border_(style & MLS_BORDER),
      scrollBarShown_(style & MLS_VSCROLL),
      scrollBar_([this](long row) { setTop(static_cast<unsigned long>(row)); })
{
    createControl(id, IString(), style, parent, owner, rect);
}

IString IMultiLineEdit::text() const
{
    std::string joined;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) joined += '\n';
        joined += lines_[i].str();
    }
    return IString(std::move(joined));
}

IMultiLineEdit& IMultiLineEdit::setText(const IString& text)
{
    lines_.clear();
    std::string_view rest = text.view();
    // A line break at the very end opens one more, empty line: "a\n" gives "a" and "", which
    // text() joins to "a\n" again. A carriage return before the break is dropped, so "a\r\nb"
    // comes back as "a\nb".
    while (!rest.empty() || lines_.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines_.emplace_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
        if (rest.empty()) lines_.emplace_back("");
    }
    // The loop runs once even for an empty text and leaves one empty line; clearing it makes an
    // empty text mean no lines, as after removeAll().
    if (text.empty()) lines_.clear();
    top_ = 0;
    textChanged();
    return *this;
}

IMultiLineEdit& IMultiLineEdit::addLineAsLast(const IString& text)
{
    // top_ stays, so adding a line does not scroll the view.
    lines_.push_back(text);
    textChanged();
    return *this;
}

IMultiLineEdit& IMultiLineEdit::removeAll()
{
    lines_.clear();
    top_ = 0;
    textChanged();
    return *this;
}

IMultiLineEdit& IMultiLineEdit::enableWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    textChanged();
    return *this;
}

void IMultiLineEdit::textChanged()
{
    // No text width is ever -1, so the next rows() call wraps anew. This comes before the
    // notification, so that an owner asking for rowCount() gets the new rows.
    rowsWidth_ = -1;
    // The call must name IControl: this class's own setText() ends in textChanged() and would
    // recurse without end.
    IControl::setText(text());
    notifyOwner(*this, MLN_CHANGE);
}

IRectangle IMultiLineEdit::textArea() const
{
    ISize extent = size();
    long edge = border_ ? look::edgeWidth : 0;
    // The bar's width comes off whenever the style shows a bar, needed or not, so the wrapping
    // width does not depend on the row count that it produces. A control 200 wide with a bar and
    // no border has its text from 3 to 181.
    long right = extent.width() - edge - (scrollBarShown_ ? IScrollBarPart::width : 0) - textMargin;
    long left = edge + textMargin;
    // The two max calls keep a very small control from producing a rectangle whose right lies left
    // of its left, or whose top lies below its bottom.
    return IRectangle(left, edge + 1, std::max(left, right), std::max(edge + 1, extent.height() - edge - 1));
}

const std::vector<IWrappedRow>& IMultiLineEdit::rows() const
{
    // Without word wrap the width is so large that a line stays one row.
    long width = wordWrap_ ? textArea().width() : 1L << 30;
    // Comparing width and font here spares the code that changes either from dropping the rows.
    // The returned reference holds only until the next rebuild.
    if (width != rowsWidth_ || !(rowsFont_ == font())) {
        const IFont& measuring = font();
        rows_ = wrapLines(lines_, width, [&](std::string_view piece) { return measuring.textWidth(IString(piece)); });
        rowsWidth_ = width;
        rowsFont_ = font();
    }
    return rows_;
}

unsigned long IMultiLineEdit::rowCount() const { return rows().size(); }

unsigned long IMultiLineEdit::visibleRows() const
{
    // Counts whole rows: an area 50 high with a font 16 high shows 3. The result is at least 1,
    // and the inner max prevents a division by zero.
    return std::max(1L, textArea().height() / std::max(1L, font().maxCharHeight()));
}

// The bar has no link to the text, so its place and range are set anew before each use. setTop()
// needs the range for its limit even when no bar is shown.
void IMultiLineEdit::layoutScrollBar()
{
    ISize extent = size();
    long edge = border_ ? look::edgeWidth : 0;
    scrollBar_.setRect(
        IRectangle(extent.width() - edge - IScrollBarPart::width, edge, extent.width() - edge, extent.height() - edge));
    scrollBar_.setRange(long(rowCount()), long(visibleRows()), long(top_));
}

IMultiLineEdit& IMultiLineEdit::setTop(unsigned long row)
{
    layoutScrollBar();
    // A row past the end is allowed: it is first cut to rowCount(), which also keeps the
    // conversion to long in range, and then limited by the bar.
    unsigned long limited = static_cast<unsigned long>(scrollBar_.limitTop(long(std::min(row, rowCount()))));
    if (limited != top_) {
        top_ = limited;
        // Gives the bar the new top row; the first call still passed the old one.
        layoutScrollBar();
        notifyOwner(*this, MLN_VSCROLL);
    }
    refresh();
    return *this;
}

IString IMultiLineEdit::rowText(unsigned long row) const
{
    const auto& all = rows();
    if (row >= all.size()) return IString();
    const IWrappedRow& r = all[row];
    return IString(lines_[r.line].view().substr(r.start, r.length));
}

IRectangle IMultiLineEdit::rowRect(unsigned long row) const
{
    IRectangle area = textArea();
    long height = font().maxCharHeight();
    // y runs upwards, so later rows lie lower. With top_ 5, a row height of 16 and the area's
    // upper edge at 100, row 7 spans 52 to 68. The signed casts keep rows above top_ from wrapping
    // to huge values.
    long top = area.maxY() - (long(row) - long(top_)) * height;
    return IRectangle(area.minX(), top - height, area.maxX(), top);
}

ISize IMultiLineEdit::calcMinimumSize() const
{
    long edge = border_ ? look::edgeWidth : 0;
    // The edges, margins and bar added here match what textArea() takes off, leaving exactly 20
    // average characters by 3 rows. Change the two together.
    long width = 20 * font().avgCharWidth() + 2 * (edge + textMargin) + (scrollBarShown_ ? IScrollBarPart::width : 0);
    return ISize(width, 3 * font().maxCharHeight() + 2 * (edge + 1));
}

void IMultiLineEdit::paint(IGraphicContext& context)
{
    layoutScrollBar();
    IRectangle all(IPoint(), size());
    context.fillRectangle(all, look::entryBackground);
    if (border_) context.draw3DEdge(all, IGraphicContext::sunken, look::edgeWidth);
    IRectangle area = textArea();
    context.setClipRect(area);
    context.setPenColor(isEnabled() ? foregroundColor() : look::disabledText);
    // One row more than the whole rows that fit, so that a partly visible row at the bottom is
    // drawn too; the clip rectangle cuts it off.
    unsigned long last = std::min(rowCount(), top_ + visibleRows() + 1);
    for (unsigned long row = top_; row < last; ++row) context.drawText(rowText(row), rowRect(row).bottomLeft());
    // The bar lies outside the text area, so the text's clip rectangle must not apply when it is
    // painted.
    context.setClipRect(IRectangle());
    if (scrollBarShown_) scrollBar_.paint(context);
}

MRESULT IMultiLineEdit::defaultProcedure(IEvent& event)
{
    if (!isEnabled()) return IControl::defaultProcedure(event);
    switch (event.eventId()) {
    // A new width can change the number of rows, so the old top row is put through the limit
    // again.
    case WM_SIZE: setTop(top_); break;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        if (!hasFocus()) setFocus();
        // The hit test in press() uses the bar's rectangle and range, which must be current first.
        layoutScrollBar();
        if (scrollBarShown_ && scrollBar_.press(IMouseEvent(event).mousePosition())) refresh();
        return nullptr;
    case WM_MOUSEMOVE:
        if (scrollBar_.isTracking()) {
            scrollBar_.drag(IMouseEvent(event).mousePosition());
            return nullptr;
        }
        break;
    case WM_BUTTON1UP:
        if (scrollBar_.isTracking()) {
            scrollBar_.release();
            refresh();
            return nullptr;
        }
        break;
    case WM_VSCROLL:
        layoutScrollBar();
        setTop(static_cast<unsigned long>(scrollBar_.topFor(event.parameter2())));
        return nullptr;
    case WM_CHAR: {
        IKeyboardEvent key(event);
        // Releases, plain characters and Alt combinations go on to the default procedure.
        if (key.isUpTransition() || !key.isVirtual() || key.isAltDown()) break;
        // A page is one row less than what is visible, so one row of the old page stays in view: 6
        // visible rows scroll by 5. With a single visible row it still moves by 1.
        unsigned long page = std::max(1ul, visibleRows() - 1);
        switch (key.virtualKey()) {
        // top_ is unsigned, so going up has to stop at 0 here; going down may overshoot, since
        // setTop() limits it.
        case VK_UP: setTop(top_ ? top_ - 1 : 0); return MRFROMLONG(TRUE);
        case VK_DOWN: setTop(top_ + 1); return MRFROMLONG(TRUE);
        case VK_PAGEUP: setTop(top_ > page ? top_ - page : 0); return MRFROMLONG(TRUE);
        case VK_PAGEDOWN: setTop(top_ + page); return MRFROMLONG(TRUE);
        case VK_HOME:
            if (key.isCtrlDown()) {
                setTop(0);
                return MRFROMLONG(TRUE);
            }
            break;
        case VK_END:
            if (key.isCtrlDown()) {
                // rowCount() is one past the last row; setTop() brings it back into range.
                setTop(rowCount());
                return MRFROMLONG(TRUE);
            }
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
    return notifyingDefaultProcedure(event);
}

// Runs during static initialization for its effect alone: it registers the class for templates
// under "WC_MLE". Nothing reads the bool.
[[maybe_unused]] static const bool registeredForTemplates = registerTemplateControl<IMultiLineEdit>("WC_MLE");
