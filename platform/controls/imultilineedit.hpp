// The class library's multi-line edit control.
#pragma once
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/base/istring.hpp"
#include "platform/controls/icontrol.hpp"
#include "platform/controls/ilistbox.hpp"

// One row on screen: a piece of one line of the text.
struct IWrappedRow {
    std::size_t line;
    std::size_t start;
    std::size_t length;
    friend bool operator==(const IWrappedRow&, const IWrappedRow&) = default;
};

// Breaks every line into rows no wider than width (as measure tells), after the blanks between
// words; blanks at a break are left out of both rows. A word wider than width alone is broken
// between characters (never inside a UTF-8 sequence), at least one character to a row. An empty
// line is one empty row.
std::vector<IWrappedRow> wrapLines(const std::vector<IString>& lines, long width,
                                   const std::function<long(std::string_view)>& measure);

constexpr ULONG MLS_WORDWRAP = 0x0001;
constexpr ULONG MLS_BORDER = 0x0002;
constexpr ULONG MLS_VSCROLL = 0x0004;
constexpr ULONG MLS_HSCROLL = 0x0008;  // not built: long lines are cut at the right edge
constexpr ULONG MLS_READONLY = 0x0010;
constexpr ULONG MLS_IGNORETAB = 0x0020;
constexpr USHORT MLN_VSCROLL = 5;
constexpr USHORT MLN_CHANGE = 7;

// A multi-line edit: lines of text in a white field with a sunken border, wrapped at words to
// the field's width, with a vertical scroll bar. Up, Down, Page Up, Page Down and Ctrl+Home/End
// scroll, as do the bar (arrows, trough, dragged thumb) and WM_VSCROLL (the mouse wheel).
//
// Trap: the text is shown and scrolled, not edited: typing does nothing, read-only or not.
class IMultiLineEdit : public IControl {
public:
    static constexpr ULONG classDefaultStyle = WS_VISIBLE | WS_TABSTOP | MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL;

    IMultiLineEdit(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
                   ULONG style = classDefaultStyle);

    // The lines joined by "\n".
    IString text() const;
    // Splits the text into lines at "\n" (a "\r" before it is dropped).
    IMultiLineEdit& setText(const IString& text);
    // Appends the text as a new last line (the first line of an empty control).
    IMultiLineEdit& addLineAsLast(const IString& text);
    IMultiLineEdit& removeAll();
    unsigned long numberOfLines() const { return lines_.size(); }
    IMultiLineEdit& enableReadOnly(bool readOnly = true)
    {
        readOnly_ = readOnly;
        return *this;
    }
    bool isReadOnly() const { return readOnly_; }
    IMultiLineEdit& enableWordWrap(bool wrap = true);
    bool isWordWrap() const { return wordWrap_; }

    // Rows on screen after wrapping; the first row shown (setTop keeps the last page full).
    unsigned long rowCount() const;
    unsigned long visibleRows() const;
    IMultiLineEdit& setTop(unsigned long row);
    unsigned long top() const { return top_; }
    // The text of a row and where it is drawn (for rows from top() on).
    IString rowText(unsigned long row) const;
    IRectangle rowRect(unsigned long row) const;

protected:
    ISize calcMinimumSize() const override;
    void paint(IGraphicContext& context) override;
    bool takesPointerFocus() const override { return true; }
    MRESULT defaultProcedure(IEvent& event) override;

private:
    IRectangle textArea() const;
    const std::vector<IWrappedRow>& rows() const;
    void textChanged();
    void layoutScrollBar();

    std::vector<IString> lines_;
    bool readOnly_;
    bool wordWrap_;
    bool border_;
    bool scrollBarShown_;
    unsigned long top_ = 0;
    IScrollBarPart scrollBar_;
    // Wrapped rows, made again when the lines, the width or the font change.
    mutable std::vector<IWrappedRow> rows_;
    mutable long rowsWidth_ = -1;
    mutable IFont rowsFont_;
};
