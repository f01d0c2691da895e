// The class library's entry field, and the one-line text editing that entry fields and spin
// buttons share.
#pragma once
#include <cstddef>

#include "platform/base/istring.hpp"
#include "platform/controls/icontrol.hpp"

// One line of text with a caret and a selection (between the anchor and the caret), and a limit
// on its length in bytes. Positions are byte offsets and never split a UTF-8 sequence.
//
// Trap: the limit holds typing back only. A text that the program sets is kept whole even when
// it is longer, so that showing a stored value and reading it back never shortens it.
class IEditBuffer {
public:
    // Room for any path that the system's file calls return.
    static constexpr std::size_t defaultLimit = 512;

    const IString& text() const { return text_; }
    // The caret goes to the end and the selection is dropped.
    void setText(const IString& text);
    std::size_t limit() const { return limit_; }
    void setLimit(std::size_t limit) { limit_ = limit; }

    std::size_t caret() const { return caret_; }
    std::size_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    std::size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    bool hasSelection() const { return caret_ != anchor_; }
    IString selectedText() const;
    // Moves the caret; extend keeps the anchor (a Shift move), otherwise the selection goes.
    void moveCaret(std::size_t position, bool extend = false);
    void selectRange(std::size_t start, std::size_t end);
    void selectAll() { selectRange(0, text_.size()); }

    // Editing: each returns whether the text changed. Typing replaces the selection; what
    // would pass the limit is left out (cut at a character boundary).
    bool insert(const IString& typed);
    bool backspace();
    bool deleteForward();
    bool deleteSelection();

    // Caret steps by one character.
    std::size_t previousPosition(std::size_t position) const;
    std::size_t nextPosition(std::size_t position) const;

private:
    std::size_t boundaryAtOrBefore(const std::string& text, std::size_t position) const;
    IString text_;
    std::size_t limit_ = defaultLimit;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
};

// ---- the line's drawing and keys, shared by entry fields and spin buttons

class IGraphicContext;
class IKeyboardEvent;

constexpr ULONG ES_LEFT = 0x0000;
constexpr ULONG ES_CENTER = 0x0001;
constexpr ULONG ES_RIGHT = 0x0002;
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_MARGIN = 0x0008;
constexpr ULONG ES_READONLY = 0x0020;
constexpr USHORT EN_SETFOCUS = 1;
constexpr USHORT EN_KILLFOCUS = 2;
constexpr USHORT EN_CHANGE = 4;

// A buffer drawn inside a field: the text aligned in the box, scrolled sideways so that the
// caret shows, the selection in the highlight colours and the caret as a thin line.
class IEditLine {
public:
    enum Alignment { left, center, right };
    enum KeyResult { notUsed, used, changed };

    IEditBuffer buffer;

    IEditLine& setAlignment(Alignment alignment)
    {
        alignment_ = alignment;
        return *this;
    }
    void paint(IGraphicContext& context, const IRectangle& box, const IFont& font, const IColor& color, bool showCaret,
               bool showSelection);
    // The caret position nearest to x (in the control's coordinates) in the box.
    std::size_t positionAt(long x, const IRectangle& box, const IFont& font) const;
    // Home, End, Left, Right (Shift extends), Backspace, Delete and typed characters; a read-only
    // line only moves its caret. accept filters typed characters.
    KeyResult key(const IKeyboardEvent& event, bool readOnly, bool (*accept)(char) = nullptr);

private:
    long textStart(const IRectangle& box, const IFont& font) const;
    Alignment alignment_ = left;
    long scroll_ = 0;  // pixels of the text scrolled out at the left
};

// An entry field: one line of text in a sunken white field, with caret and selection. It takes
// typing, Backspace, Delete, Home, End, Left and Right (Shift selects), a click places the caret
// and a drag selects; it tells its owner EN_CHANGE after each change of the text by the user.
class IEntryField : public IControl {
public:
    static constexpr ULONG classDefaultStyle = WS_VISIBLE | WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN;

    IEntryField(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
                ULONG style = classDefaultStyle);

    IString text() const { return line_.buffer.text(); }
    // Kept whole even past the limit (see IEditBuffer).
    IEntryField& setText(const IString& text);
    IEntryField& setLimit(unsigned long limit);
    unsigned long limit() const { return line_.buffer.limit(); }
    IEntryField& enableReadOnly(bool readOnly = true);
    IEntryField& selectRange(unsigned long start, unsigned long end);
    IEntryField& selectAll();
    bool hasSelection() const { return line_.buffer.hasSelection(); }
    IString selectedText() const { return line_.buffer.selectedText(); }
    unsigned long cursorPosition() const { return line_.buffer.caret(); }

protected:
    ISize calcMinimumSize() const override;
    void paint(IGraphicContext& context) override;
    bool takesPointerFocus() const override { return true; }
    MRESULT defaultProcedure(IEvent& event) override;

private:
    IRectangle textBox() const;
    void textChanged();
    IEditLine line_;
    bool readOnly_ = false;
    bool margin_ = true;
    bool dragging_ = false;
};
