// The class library's spin button: an entry with two arrow buttons beside it. A press on an
// arrow spins once; held, it repeats (faster and faster with fast spin). Up and Down spin from
// the keyboard. The owner gets SPBN_UPARROW or SPBN_DOWNARROW for every spin, SPBN_CHANGE when
// the value changed and SPBN_ENDSPIN when the arrow or key is let go. An entry that takes typing
// gets its whole text selected with the focus, so that what is typed replaces the value; typing
// that changes the value sends SPBN_CHANGE too.
#pragma once
#include "platform/controls/icontrol.hpp"
#include "platform/controls/ientryfield.hpp"
#include "platform/window/itimer.hpp"

constexpr ULONG SPBS_ALLCHARACTERS = 0x0000;
constexpr ULONG SPBS_NUMERICONLY = 0x0001;
constexpr ULONG SPBS_READONLY = 0x0002;  // the value changes only by spinning
constexpr ULONG SPBS_JUSTRIGHT = 0x0004;
constexpr ULONG SPBS_JUSTLEFT = 0x0008;
constexpr ULONG SPBS_JUSTCENTER = 0x000c;
constexpr ULONG SPBS_MASTER = 0x0010;  // has its own arrows (every spin button here does)
constexpr ULONG SPBS_NOBORDER = 0x0020;
constexpr ULONG SPBS_FASTSPIN = 0x0100;
constexpr USHORT SPBN_UPARROW = 0x20a;
constexpr USHORT SPBN_DOWNARROW = 0x20b;
constexpr USHORT SPBN_ENDSPIN = 0x20c;
constexpr USHORT SPBN_CHANGE = 0x20d;
constexpr USHORT SPBN_SETFOCUS = 0x20e;
constexpr USHORT SPBN_KILLFOCUS = 0x20f;

class ISpinButton : public IControl {
public:
    static constexpr ULONG readOnly = SPBS_READONLY;
    static constexpr ULONG rightAlign = SPBS_JUSTRIGHT;
    static constexpr ULONG leftAlign = SPBS_JUSTLEFT;
    static constexpr ULONG centerAlign = SPBS_JUSTCENTER;
    static constexpr ULONG master = SPBS_MASTER;
    static constexpr ULONG fastSpin = SPBS_FASTSPIN;
    static constexpr ULONG numericOnly = SPBS_NUMERICONLY;

    // The entry's limit in characters, for typing and for the minimum width.
    ISpinButton& setLimit(unsigned long characters);
    unsigned long limit() const { return line_.buffer.limit(); }

    // Where the arrows are, in the control (for input by pointer).
    IRectangle upArrowRect() const;
    IRectangle downArrowRect() const;

protected:
    ISpinButton(ULONG style);
    // Moves the value by steps (negative: down) and shows it; true when it changed.
    virtual bool spinBy(long steps) = 0;
    // Whether the user may type into the entry at all, and whether a text that typing would
    // leave there is one it may hold (the change is undone otherwise).
    virtual bool takesTyping() const { return !readOnly_; }
    virtual bool admitsTyped(const IString& text) const { return true; }
    // The user changed the entry's text: take the value from it; true when the value changed.
    virtual bool entryChanged() { return true; }
    // The focus left the entry after typing: show the value as taken.
    virtual void entryLeft() {}
    // The entry's text, as the value shows it.
    void showText(const IString& text);
    IString entryText() const { return line_.buffer.text(); }

    ISize calcMinimumSize() const override;
    void paint(IGraphicContext& context) override;
    bool takesPointerFocus() const override { return true; }
    MRESULT defaultProcedure(IEvent& event) override;

private:
    void spin(long steps);
    void startRepeat(long direction);
    void endSpin();
    IRectangle fieldRect() const;
    IRectangle textBox() const;

    IEditLine line_;
    bool readOnly_;
    bool fastSpin_;
    bool border_;
    bool typedSinceShown_ = false;  // the text is the user's, not yet shown as the value
    long held_ = 0;                 // +1 or -1 while an arrow is held down
    unsigned long repeats_ = 0;
    ITimer repeat_;
};
