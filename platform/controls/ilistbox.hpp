// The class library's list box, and the list of items that list boxes and combo boxes keep.
#pragma once
#include <functional>
#include <vector>

#include "platform/base/istring.hpp"
#include "platform/controls/icontrol.hpp"
#include "platform/window/itimer.hpp"

// List box styles and notifications.
constexpr ULONG LS_MULTIPLESEL = 0x0001;  // not built: a list box selects one item
constexpr ULONG LS_NOADJUSTPOS = 0x0004;
constexpr ULONG LS_HORZSCROLL = 0x0008;
constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_SETFOCUS = 2;
constexpr USHORT LN_KILLFOCUS = 3;
constexpr USHORT LN_SCROLL = 4;
constexpr USHORT LN_ENTER = 5;

// A button face with a small black triangle pointing up or down: the arrows of scroll bars,
// spin buttons and drop-down boxes.
void paintArrowButton(IGraphicContext& context, const IRectangle& rect, bool up, bool pressed, bool enabled = true);

// A vertical scroll bar that a control draws inside itself: two arrow buttons and a thumb in a
// trough, over rows of which `visible` show from `top`. Holding an arrow or the trough repeats.
class IScrollBarPart {
public:
    static constexpr long width = 16;

    // scrollTo(newTop) is called with a top row already limited to the range.
    explicit IScrollBarPart(std::function<void(long)> scrollTo) : scrollTo_(std::move(scrollTo)) {}
    void setRect(const IRectangle& rect) { rect_ = rect; }
    void setRange(long total, long visible, long top);
    long limitTop(long top) const;
    bool isNeeded() const { return total_ > visible_; }
    // The top row that a WM_VSCROLL request (mp2: position, request) asks for.
    long topFor(MPARAM request) const;
    void paint(IGraphicContext& context) const;

    // Mouse input in the control's coordinates: press answers whether it hit the bar.
    bool press(const IPoint& point);
    void drag(const IPoint& point);
    void release();
    bool isTracking() const { return part_ != none; }
    // The thumb's rectangle (empty when nothing scrolls).
    IRectangle thumbRect() const;

private:
    enum Part { none, upArrow, downArrow, pageUp, pageDown, thumb };
    Part hit(const IPoint& point) const;
    void step();
    IRectangle trough() const;
    std::function<void(long)> scrollTo_;
    IRectangle rect_;
    long total_ = 0, visible_ = 0, top_ = 0;
    Part part_ = none;
    long grabOffset_ = 0;  // from the thumb's top to the pointer while dragging
    IPoint pointer_;
    ITimer repeat_;
};

// Items in order and at most one selected item. Indexes count from 0.
class IListItems {
public:
    static constexpr unsigned long notFound = ~0ul;
    static constexpr unsigned long first = 0;

    // Inserting before the selected item keeps that item selected (its index moves on).
    unsigned long add(unsigned long index, const IString& text);  // index past the end: last
    unsigned long addAsFirst(const IString& text) { return add(0, text); }
    unsigned long addAsLast(const IString& text) { return add(count(), text); }
    // Sorted in byte order: " << Inactive >>" (a leading blank) comes before "3D Lines", and
    // "3D Lines" before "Warp". An equal text goes after the ones already there.
    unsigned long addAscending(const IString& text);
    unsigned long addDescending(const IString& text);
    // An index past the end changes nothing; removing the selected item leaves none selected.
    void remove(unsigned long index);
    void removeAll();

    unsigned long count() const { return items_.size(); }
    // The text of an item; throws IInvalidParameter past the end.
    const IString& itemText(unsigned long index) const;
    void setItemText(unsigned long index, const IString& text);

    // Selecting past the end throws IInvalidParameter.
    void select(unsigned long index);
    void deselect() { selection_ = notFound; }
    unsigned long selection() const { return selection_; }  // notFound when none
    bool isSelected(unsigned long index) const { return index == selection_; }

    // The first item from startIndex on whose whole text equals text; notFound when none.
    // Without caseSensitive, ASCII letters compare without their case.
    unsigned long locateText(const IString& text, bool caseSensitive = true, unsigned long startIndex = first) const;
    // The next item after `after` (from the first when notFound), wrapping round, whose text
    // starts with the character, ASCII letters without their case; notFound when none does.
    unsigned long nextStartingWith(char character, unsigned long after) const;

private:
    void checkIndex(unsigned long index) const;
    std::vector<IString> items_;
    unsigned long selection_ = notFound;
};

// A list box: rows of items with a sunken edge, one selected item in the highlight colours, and
// a vertical scroll bar. Up, Down, Page Up, Page Down, Home and End move the selection (LN_SELECT
// to the owner), and so does a typed character: to the next item that starts with it. Enter and
// a double click send LN_ENTER.
class IListBox : public IControl {
public:
    static constexpr ULONG classDefaultStyle = WS_VISIBLE | WS_TABSTOP;
    static constexpr unsigned long notFound = IListItems::notFound;
    static constexpr unsigned long first = IListItems::first;

    IListBox(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
             ULONG style = classDefaultStyle);
    IListBox(const IListBox&) = delete;
    IListBox& operator=(const IListBox&) = delete;
    ~IListBox() override;

    unsigned long add(unsigned long index, const IString& text);
    unsigned long addAsLast(const IString& text) { return add(count(), text); }
    unsigned long addAscending(const IString& text);
    unsigned long addDescending(const IString& text);
    IListBox& remove(unsigned long index);
    IListBox& removeAll();
    unsigned long count() const { return items_.count(); }
    IString itemText(unsigned long index) const { return items_.itemText(index); }
    IListBox& setItemText(unsigned long index, const IString& text);
    // Selecting sends LN_SELECT when the selection changes; deselecting does not.
    IListBox& select(unsigned long index, bool select = true);
    unsigned long selection() const { return items_.selection(); }
    unsigned long locateText(const IString& text, bool caseSensitive = true, unsigned long startIndex = first) const
    {
        return items_.locateText(text, caseSensitive, startIndex);
    }

    // The first row shown; setTop keeps the last page full.
    IListBox& setTop(unsigned long index);
    long rowHeight() const;
    unsigned long visibleRows() const;
    // Rows shown from the top of the control and the row at a point (notFound below the last).
    IRectangle rowRect(unsigned long index) const;
    unsigned long rowAt(const IPoint& point) const;

    // The minimum size: room for so many average characters and so many rows (default 20 x 6).
    IListBox& setMinimumCharacters(unsigned long characters);
    IListBox& setMinimumRows(unsigned long rows);
    // Height that so many rows take with the edges.
    long heightForRows(unsigned long rows) const;

protected:
    ISize calcMinimumSize() const override;
    void paint(IGraphicContext& context) override;
    MRESULT defaultProcedure(IEvent& event) override;

private:
    friend class IComboBox;
    IRectangle textArea() const;
    void layoutScrollBar();
    void moveSelection(unsigned long index);
    void showRow(unsigned long index);
    void notify(USHORT code);
    bool key(const IKeyboardEvent& event);
    // A printable character (not the space) moves the selection on to the next item that starts
    // with it (IListItems::nextStartingWith); true when the key was such a character.
    bool searchTyped(const IKeyboardEvent& event);
    bool mouse(IEvent& event);

    IListItems items_;
    unsigned long top_ = 0;
    unsigned long minimumCharacters_ = 20;
    unsigned long minimumRows_ = 6;
    IScrollBarPart scrollBar_;
    bool pressed_ = false;
    // As a combo box's drop-down: the bar only when needed, a click chooses, a press outside
    // closes, and the notifications go to the hook instead of an owner.
    bool dropDown_ = false;
    std::function<void(USHORT)> hook_;
};
