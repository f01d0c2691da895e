// The class library's combo box, built as a read-only drop-down list: the closed box shows the
// selected item's text beside a drop-down button; a press on it opens the list below the box in
// a window of its own (above the box when the screen ends below it), at most 6 rows (setMinimumRows)
// high with a scroll bar when more items are there.
//
// In the open list a click on an item, or Enter, chooses it: the list closes and the owner gets
// CBN_LBSELECT (when the selection changed) and then CBN_ENTER. Escape, a press outside the list
// and the loss of the focus close it and keep the selection it had. On the closed box, Up, Down,
// Home and End choose the neighbouring, first or last item (CBN_LBSELECT, then CBN_ENTER), Enter
// confirms the selection (CBN_ENTER) and Alt+Down or F4 open the list. A typed character, in the
// open list or on the closed box, goes on to the next item that starts with it, as in a list box;
// on the closed box that chooses it too.
//
// Traps:
// - The drop-down is a window of its own, so the box needs no room for it: minimumSize() is one
//   row high. minimumSizeCountingList() also counts the rows of the open list, for layouts that
//   want to keep that room free below the box.
// - Selecting by program sends CBN_LBSELECT too, as a user's selection does.
#pragma once
#include <memory>

#include "platform/controls/icontrol.hpp"
#include "platform/controls/ilistbox.hpp"
#include "platform/window/window_grab.hpp"

constexpr ULONG CBS_SIMPLE = 0x0001;  // these two are shown as a drop-down list as well
constexpr ULONG CBS_DROPDOWN = 0x0002;
constexpr ULONG CBS_DROPDOWNLIST = 0x0004;
constexpr USHORT CBN_EFCHANGE = 1;
constexpr USHORT CBN_LBSELECT = 4;
constexpr USHORT CBN_SHOWLIST = 6;
constexpr USHORT CBN_ENTER = 7;

class IComboBox : public IControl {
public:
    static constexpr ULONG classDefaultStyle = WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;
    static constexpr unsigned long notFound = IListItems::notFound;
    static constexpr unsigned long first = IListItems::first;

    IComboBox(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
              ULONG style = classDefaultStyle);
    IComboBox(const IComboBox&) = delete;
    IComboBox& operator=(const IComboBox&) = delete;
    ~IComboBox() override;

    unsigned long add(unsigned long index, const IString& text);
    unsigned long addAsLast(const IString& text) { return add(count(), text); }
    // Byte order: " << Inactive >>" before "3D Lines" before "Warp".
    unsigned long addAscending(const IString& text);
    unsigned long addDescending(const IString& text);
    IComboBox& remove(unsigned long index);
    IComboBox& removeAll();
    unsigned long count() const { return list_->count(); }
    IString itemText(unsigned long index) const { return list_->itemText(index); }
    // Throws IInvalidParameter for an item that does not exist.
    IComboBox& select(unsigned long index);
    unsigned long selection() const { return list_->selection(); }  // notFound when none
    // The first item from startIndex on whose whole text equals text; notFound when none.
    unsigned long locateText(const IString& text, bool caseSensitive = true, unsigned long startIndex = first) const
    {
        return list_->locateText(text, caseSensitive, startIndex);
    }

    IComboBox& showList(bool show = true);
    IComboBox& hideList() { return showList(false); }
    bool isListShowing() const { return open_; }
    // The open list's window (hidden while closed).
    HWND listHandle() const { return list_->handle(); }
    // The most rows the open list shows at once (6 unless set).
    IComboBox& setMinimumRows(unsigned long rows);
    ISize minimumSizeCountingList() const;

protected:
    ISize calcMinimumSize() const override;
    void paint(IGraphicContext& context) override;
    MRESULT defaultProcedure(IEvent& event) override;

private:
    long buttonWidth() const;
    void listNotified(USHORT code);
    void closeList(bool chosen);
    bool key(const IKeyboardEvent& event);

    std::unique_ptr<IListBox> list_;
    PointerKeyboardGrab listGrab_;  // while the list shows; released before the list goes
    unsigned long minimumRows_ = 6;
    bool open_ = false;
    unsigned long selectionBeforeOpen_ = notFound;
};
