// The class library's button base: what push buttons and check boxes share. A press of mouse
// button 1 highlights the button while the pointer stays over it and clicks it on release there;
// Space does the same from the keyboard (press highlights, release clicks).
#pragma once
#include "platform/controls/icontrol.hpp"

// Style: a click with the mouse does not take the input focus.
constexpr ULONG BS_NOPOINTERFOCUS = 0x0800;

class IButton : public IControl {
public:
    // Whether the button is drawn pressed: held down by the mouse (over it) or by Space.
    bool isHighlighted() const { return (mousePressed_ && pointerInside_) || keyPressed_; }
    // Clicks the button as the user would.
    virtual void click() = 0;

protected:
    IButton() = default;
    bool takesPointerFocus() const override { return !(style() & BS_NOPOINTERFOCUS); }
    // Whether Enter clicks the button while it has the focus (push buttons).
    virtual bool clicksOnEnter() const { return false; }
    MRESULT defaultProcedure(IEvent& event) override;

private:
    bool mousePressed_ = false;
    bool pointerInside_ = false;
    bool keyPressed_ = false;
};
