// Multi-line edits: wrapping, and the control on the virtual X server.
#include <gtest/gtest.h>

#include "platform/controls/imultilineedit.hpp"
#include "platform/graphics/look.hpp"
#include "tests/platform/controls/control_fixture.hpp"

namespace {

// Every byte one unit wide.
long byteWidth(std::string_view text) { return long(text.size()); }

// Cuts each row's start and length back out of the line it belongs to, so a case can compare plain
// strings. With byteWidth as the measure, the widths in the cases are byte counts.
std::vector<std::string> rowTexts(const std::vector<IString>& lines, long width)
{
    std::vector<std::string> out;
    for (const IWrappedRow& row : wrapLines(lines, width, byteWidth))
        out.push_back(lines[row.line].str().substr(row.start, row.length));
    return out;
}

TEST(WrapLines, BreaksAfterWordsAndInsideWordsTooLong)
{
    struct Case {
        const char* line;
        long width;
        std::vector<std::string> rows;
    };
    // "Undo: undo" is exactly 10 bytes and stays whole in 10; the blank at the break belongs to no
    // row. In 6, "time in" needs 7 bytes and breaks, while "seconds" is itself too long and is cut
    // into "second" and "s". In the last case a row of 3 bytes could hold one and a half two-byte
    // characters, so the break falls back to the character's start.
    const Case cases[] = {
        {"Undo: undo all changes", 10, {"Undo: undo", "all", "changes"}},
        {"Undo: undo all changes", 80, {"Undo: undo all changes"}},
        {"Delay:  time in seconds", 6, {"Delay:", "time", "in", "second", "s"}},
        {"  indented text", 11, {"  indented", "text"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"trailing   ", 8, {"trailing"}},
        {"", 10, {""}},
        {"x", 0, {"x"}},  // no room at all: still one character a row
        {"\xc3\xa9\xc3\xa9", 3, {"\xc3\xa9", "\xc3\xa9"}},
    };
    for (const Case& c : cases) EXPECT_EQ(rowTexts({c.line}, c.width), c.rows) << '"' << c.line << "\" in " << c.width;
}

TEST(WrapLines, RowsKeepTheirLines)
{
    std::vector<IString> lines{"one two", "", "three"};
    // A row is line index, start and length. "one two" is 7 wide and breaks in 5; its second row
    // starts at 4 because the blank at 3 is skipped. The empty line still gets a row, of length 0,
    // so it keeps its height on the screen.
    auto rows = wrapLines(lines, 5, byteWidth);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (IWrappedRow{0, 0, 3}));
    EXPECT_EQ(rows[1], (IWrappedRow{0, 4, 3}));
    EXPECT_EQ(rows[2], (IWrappedRow{1, 0, 0}));
    EXPECT_EQ(rows[3], (IWrappedRow{2, 0, 5}));
}

}  // namespace

namespace {

using MultiLineEdit = ControlTest;

TEST_F(MultiLineEdit, WrapsToItsWidthAndScrollsToTheLastLine)
{
    auto* edit = new IMultiLineEdit(65, top.get(), top.get(), IRectangle(10, 10, 210, 110));
    edit->setAutoDeleteObject();
    edit->enableReadOnly();
    // Twelve pairs of a long and an empty line plus the last one make the 25 lines; the long ones
    // must wrap for rowCount to exceed that.
    for (int i = 1; i <= 12; ++i) {
        edit->addLineAsLast("Line " + std::to_string(i) + ": time in seconds between images, shown in turn");
        edit->addLineAsLast("");
    }
    edit->addLineAsLast("Undo:  undo all changes");
    EXPECT_EQ(edit->numberOfLines(), 25u);
    ASSERT_GT(edit->rowCount(), edit->numberOfLines());
    // The window is 200 wide; both edges, the scroll bar and 6 more are not available to text.
    long room = 200 - 2 * look::edgeWidth - IScrollBarPart::width - 6;
    for (unsigned long row = 0; row < edit->rowCount(); ++row)
        EXPECT_LE(edit->font().textWidth(edit->rowText(row)), room) << edit->rowText(row);
    EXPECT_EQ(edit->rowText(edit->rowCount() - 1), "Undo:  undo all changes");

    // Keys, the wheel's scroll requests and the bar's arrow all scroll; the end shows the last row.
    edit->setFocus();
    typeKey(XK_Next);
    ASSERT_TRUE(wintest::runUntil([&] { return edit->top() > 0; }));
    unsigned long paged = edit->top();
    // A sent event has taken effect when the call returns, so top is checked at once; keys and
    // clicks pass through the X server and need runUntil.
    edit->sendEvent(WM_VSCROLL, nullptr, MPFROM2SHORT(0, SB_LINEDOWN));
    EXPECT_EQ(edit->top(), paged + 1);
    // The origin is at the lower left, so this point is in the middle of the bar's width and just
    // above the bottom edge, on its down arrow.
    clickAt(edit->handle(), IPoint(200 - look::edgeWidth - IScrollBarPart::width / 2, look::edgeWidth + 4));
    ASSERT_TRUE(wintest::runUntil([&] { return edit->top() >= paged + 2; }));
    for (int i = 0; i < 20; ++i) typeKey(XK_Next);
    ASSERT_TRUE(wintest::runUntil([&] { return edit->top() + edit->visibleRows() == edit->rowCount(); }));
    IRectangle last = edit->rowRect(edit->rowCount() - 1);
    ASSERT_GE(last.minY(), 0);
    // The row counts as drawn once more than 20 of its pixels differ from the background.
    ASSERT_TRUE(wintest::runUntil([&] {
        pixels::Snapshot shot(edit->handle());
        return shot.count(look::entryBackground, last) < last.width() * last.height() - 20;  // text is drawn there
    }));
    edit->sendEvent(WM_VSCROLL, nullptr, MPFROM2SHORT(0, SB_SLIDERPOSITION));
    EXPECT_EQ(edit->top(), 0u);
}

}  // namespace
