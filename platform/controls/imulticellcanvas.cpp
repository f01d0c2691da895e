/*
 * Keeps a list of child windows with their cell ranges, plus a map of the columns and rows that
 * were given a size, and turns both into rectangles. Each size question goes through sizes(),
 * which measures the children afresh, so no computed width is stored that could go stale.
 * calcMinimumSize() sums its result without extra room; cellRect() calls it again with the room
 * left over, and layout() moves each child to its cellRect(). Changes made before the canvas has a
 * handle are only recorded, and WM_SIZE places the children later.
 */
#include "platform/controls/imulticellcanvas.hpp"

#include <algorithm>
#include <atomic>
#include <numeric>

#include "platform/window/ievent.hpp"

namespace {

std::atomic<long> defaultCellWidth{10}, defaultCellHeight{10};

// A window that is not an IControl has no minimum size to ask for, so its present size counts as
// its need.
ISize minimumSizeOf(IWindow* window)
{
    if (auto* control = dynamic_cast<IControl*>(window)) return control->minimumSize();
    return window->size();
}

}  // namespace

IMultiCellCanvas::IMultiCellCanvas(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect, ULONG style)
    : ICanvas(id, parent, owner, rect, style)
{
}

void IMultiCellCanvas::setDefaultCell(const ISize& size)
{
    defaultCellWidth = std::max(0L, size.width());
    defaultCellHeight = std::max(0L, size.height());
}

ISize IMultiCellCanvas::defaultCell() { return ISize(defaultCellWidth, defaultCellHeight); }

IMultiCellCanvas& IMultiCellCanvas::addToCell(IWindow* window, unsigned long column, unsigned long row,
                                              unsigned long columnSpan, unsigned long rowSpan)
{
    // The check comes before any change, so a call that throws leaves the children as they were.
    if (!window || column < 1 || row < 1 || columnSpan < 1 || rowSpan < 1)
        throw IInvalidParameter("cells are numbered from 1 and span at least one");
    // Adding a window again moves it: its old entry goes first, so a window holds one cell range
    // at a time.
    removeFromCell(window);
    children_.push_back(Child{window, column, row, columnSpan, rowSpan});
    return layout();
}

IMultiCellCanvas& IMultiCellCanvas::removeFromCell(IWindow* window)
{
    // Drops the entry only: the window itself stays as it is, and the other children move at the
    // next layout.
    std::erase_if(children_, [&](const Child& child) { return child.window == window; });
    return *this;
}

IMultiCellCanvas& IMultiCellCanvas::setColumnWidth(unsigned long column, long width, bool expandable)
{
    // Replaces the whole entry, so a call without expandable also takes back an earlier true. A
    // negative width becomes 0.
    columns_[column] = Line{std::max(0L, width), expandable};
    return layout();
}

IMultiCellCanvas& IMultiCellCanvas::setRowHeight(unsigned long row, long height, bool expandable)
{
    rows_[row] = Line{std::max(0L, height), expandable};
    return layout();
}

long IMultiCellCanvas::columnWidth(unsigned long column) const
{
    auto it = columns_.find(column);
    return it != columns_.end() ? it->second.size : defaultCellWidth.load();
}

long IMultiCellCanvas::rowHeight(unsigned long row) const
{
    auto it = rows_.find(row);
    return it != rows_.end() ? it->second.size : defaultCellHeight.load();
}

bool IMultiCellCanvas::isColumnExpandable(unsigned long column) const
{
    auto it = columns_.find(column);
    return it != columns_.end() && it->second.expandable;
}

bool IMultiCellCanvas::isRowExpandable(unsigned long row) const
{
    auto it = rows_.find(row);
    return it != rows_.end() && it->second.expandable;
}

std::vector<IMultiCellCanvas::Child> IMultiCellCanvas::liveChildren() const
{
    std::vector<Child> live;
    // Entries of windows that are gone stay in children_ and are passed over here. isLive() has to
    // come first, because the pointer may be used only once it is known to be live.
    for (const Child& child : children_)
        if (IWindow::isLive(child.window) && child.window->handle()) live.push_back(child);
    return live;
}

// One routine serves both directions; the lambdas pick columns or rows. It starts from the set or
// default sizes, raises them for children in a single cell, then for spanning children, and last
// shares out extra.
std::vector<long> IMultiCellCanvas::sizes(bool columns, long extra) const
{
    const auto& lines = columns ? columns_ : rows_;
    std::vector<Child> children = liveChildren();
    auto first = [&](const Child& c) { return columns ? c.column : c.row; };
    auto span = [&](const Child& c) { return columns ? c.columnSpan : c.rowSpan; };
    auto need = [&](const Child& c) {
        ISize size = minimumSizeOf(c.window);
        return columns ? size.width() : size.height();
    };
    auto expandable = [&](unsigned long n) { return columns ? isColumnExpandable(n) : isRowExpandable(n); };

    // The map is sorted, so its last key is the highest line given a size. Such a line counts even
    // when no child is in it.
    unsigned long count = lines.empty() ? 0 : lines.rbegin()->first;
    for (const Child& child : children) count = std::max(count, first(child) + span(child) - 1);
    // The unused entry 0 stays 0, which lets calcMinimumSize() add up the whole vector.
    std::vector<long> result(count + 1, 0);  // index 0 unused
    for (unsigned long n = 1; n <= count; ++n) result[n] = columns ? columnWidth(n) : rowHeight(n);
    // Single-cell children go before spanning ones, so that a spanning child adds only what its
    // lines still lack.
    for (const Child& child : children)
        if (span(child) == 1) result[first(child)] = std::max(result[first(child)], need(child));
    for (const Child& child : children) {
        if (span(child) == 1) continue;
        unsigned long from = first(child), to = from + span(child);
        long have = std::accumulate(result.begin() + long(from), result.begin() + long(to), 0L);
        long lack = need(child) - have;
        if (lack <= 0) continue;
        std::vector<unsigned long> growing;
        for (unsigned long n = from; n < to; ++n)
            if (expandable(n)) growing.push_back(n);
        // With no expandable line in the span, its last line takes the whole lack.
        if (growing.empty()) growing.push_back(to - 1);
        // The last growing line also takes the remainder of the division, so the parts add up
        // exactly. Two expandable columns of 10 under a child that needs 27 lack 7: they get 3 and
        // 4 and become 13 and 14.
        for (std::size_t i = 0; i < growing.size(); ++i)
            result[growing[i]] +=
                lack / long(growing.size()) + (i + 1 == growing.size() ? lack % long(growing.size()) : 0);
    }
    // A canvas smaller than its minimum gives a negative extra, which is ignored: lines never
    // shrink below their need. Without an expandable line the extra room stays empty.
    if (extra > 0) {
        std::vector<unsigned long> growing;
        for (unsigned long n = 1; n <= count; ++n)
            if (expandable(n)) growing.push_back(n);
        for (std::size_t i = 0; i < growing.size(); ++i)
            result[growing[i]] +=
                extra / long(growing.size()) + (i + 1 == growing.size() ? extra % long(growing.size()) : 0);
    }
    return result;
}

ISize IMultiCellCanvas::calcMinimumSize() const
{
    std::vector<long> widths = sizes(true, 0), heights = sizes(false, 0);
    return ISize(std::accumulate(widths.begin(), widths.end(), 0L),
                 std::accumulate(heights.begin(), heights.end(), 0L));
}

IRectangle IMultiCellCanvas::cellRect(unsigned long column, unsigned long row, unsigned long columnSpan,
                                      unsigned long rowSpan) const
{
    ISize minimum = calcMinimumSize(), actual = size();
    std::vector<long> widths = sizes(true, actual.width() - minimum.width());
    std::vector<long> heights = sizes(false, actual.height() - minimum.height());
    auto sum = [](const std::vector<long>& v, unsigned long from, unsigned long to) {
        long total = 0;
        for (unsigned long n = from; n < to && n < v.size(); ++n) total += v[n];
        return total;
    };
    // The left edge is the sum of the columns before this one. With widths 10, 30 and 20, column 2
    // with a span of 2 starts at 10 and is 50 wide. Columns past the last add nothing.
    long left = sum(widths, 1, column), width = sum(widths, column, column + columnSpan);
    // Here top is measured down from the upper edge. In a canvas 100 high with rows of 20 and 30,
    // row 2 has top 20 and height 30, so its lower edge lies at y 50.
    long top = sum(heights, 1, row), height = sum(heights, row, row + rowSpan);
    // Row 1 is at the top; the system's y runs upwards.
    return IRectangle(IPoint(left, actual.height() - top - height), ISize(width, height));
}

IMultiCellCanvas& IMultiCellCanvas::layout()
{
    if (!handle()) return *this;
    for (const Child& child : liveChildren())
        child.window->moveSizeTo(cellRect(child.column, child.row, child.columnSpan, child.rowSpan));
    return *this;
}

MRESULT IMultiCellCanvas::defaultProcedure(IEvent& event)
{
    if (event.eventId() == WM_SIZE) layout();
    return ICanvas::defaultProcedure(event);
}
