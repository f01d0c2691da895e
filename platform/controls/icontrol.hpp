// The class library's control: a child window with a font, colours, a text, an enabled state, a
// minimum size for layouts, and the tab-stop and group styles that keyboard focus moves by.
//
// The one focus traversal lives here: Tab and Shift+Tab go to the next or previous tab stop of
// the top-level window, the arrow keys to the next or previous member of the focus control's
// group (a group starts at a control with the group style and runs to the next such control).
// The order is the order in which the controls were created. Controls that are hidden or
// disabled are skipped. Every control runs the traversal for the keys it does not use itself;
// a frame window calls handleFocusKey for keys that reach it.
//
// Traps:
// - A derived control paints in paint() and takes its messages in defaultProcedure (calling
//   IControl::defaultProcedure for the rest): handlers attached by the program come first.
// - Keys a control does not use go on to its owner (WM_CHAR's default processing), so Enter and
//   Escape reach the frame.
#pragma once
#include <optional>
#include <vector>

#include "platform/base/istring.hpp"
#include "platform/graphics/icolor.hpp"
#include "platform/graphics/ifont.hpp"
#include "platform/window/iwindow.hpp"

class IGraphicContext;
class IKeyboardEvent;

constexpr ULONG WS_GROUP = 0x00010000;
constexpr ULONG WS_TABSTOP = 0x00020000;

class IControl : public IWindow {
public:
    enum FocusStep { nextTabStop, previousTabStop, nextInGroup, previousInGroup };

    IControl(const IControl&) = delete;
    IControl& operator=(const IControl&) = delete;
    ~IControl() override;

    IControl& enableTabStop(bool tabStop = true);
    bool isTabStop() const { return style_ & WS_TABSTOP; }
    IControl& enableGroup(bool group = true);
    bool isGroup() const { return style_ & WS_GROUP; }

    // A disabled control takes no mouse or key input, is skipped by focus moves and draws greyed.
    IControl& enable(bool enabled = true);
    IControl& disable() { return enable(false); }
    bool isEnabled() const { return enabled_; }

    // The size a layout gives the control: the one set, else the one calculated from its content.
    ISize minimumSize() const;
    IControl& setMinimumSize(const ISize& size);
    IControl& resetMinimumSize();

    IControl& setFont(const IFont& font);
    const IFont& font() const { return font_; }
    IControl& setForegroundColor(const IColor& color);
    IColor foregroundColor() const { return foreground_; }
    IControl& setBackgroundColor(const IColor& color);
    IColor backgroundColor() const { return background_; }

    IControl& setText(const IString& text);
    IString text() const { return text_; }

    // Asks for a repaint of the whole control.
    IControl& refresh();

    // The focus traversal, from the window that has the focus (or any window of the top-level
    // window). False when there is no control to go to.
    static bool moveFocus(HWND from, FocusStep step);
    // Tab, Shift+Tab and the arrow keys (presses only) move the focus from the event's window:
    // true when the key was one of them and the focus moved.
    static bool handleFocusKey(const IKeyboardEvent& event);
    // The controls inside the window (a top-level window, say), in focus order.
    static std::vector<IControl*> controlsIn(HWND window);
    // Whether hwnd is ancestor or lies inside it.
    static bool isInside(HWND hwnd, HWND ancestor);

protected:
    IControl();
    // Creates the window (through IWindow::create, default window class) and enters it in the
    // focus order. Styles: WS_* plus WS_TABSTOP and WS_GROUP.
    HWND createControl(ULONG id, const IString& text, ULONG style, const IWindow* parent, const IWindow* owner,
                       const IRectangle& rect);

    ULONG style() const { return style_; }
    // The minimum size from the content; the default is the current size.
    virtual ISize calcMinimumSize() const;
    // Paints the whole control; the default fills it with the background colour.
    virtual void paint(IGraphicContext& context);
    // Whether a mouse click gives the control the focus (buttons and fields do).
    virtual bool takesPointerFocus() const { return false; }

    // WM_PAINT: paint(); WM_SETFOCUS and WM_ENABLE: repaint; a button press: the focus when
    // takesPointerFocus(); WM_CHAR: the focus keys, the rest to the owner. Input is dropped
    // while the control is disabled.
    MRESULT defaultProcedure(IEvent& event) override;
    // Where a control that notifies its owner ends its defaultProcedure: its own notifications go
    // on to the owner (forwardOwnNotification), everything else to IControl::defaultProcedure.
    MRESULT notifyingDefaultProcedure(IEvent& event);

private:
    ULONG style_ = 0;
    bool enabled_ = true;
    std::optional<ISize> minimumSize_;
    IFont font_;
    IColor foreground_;
    IColor background_;
    IString text_;
};
