// The class library's push button: a raised pale-grey button with centred text. A click posts
// WM_COMMAND with the button's id (source CMDSRC_PUSHBUTTON) to its owner. Space clicks it and
// so does Enter while it has the focus; the default push button has a dark frame, and the frame
// window clicks it for an Enter that reaches the frame.
#pragma once
#include "platform/controls/ibutton.hpp"

class IGraphicContext;

constexpr ULONG BS_DEFAULT = 0x0400;

class IPushButton : public IButton {
public:
    static constexpr ULONG classDefaultStyle = WS_VISIBLE;
    static constexpr ULONG defaultButton = BS_DEFAULT;
    static constexpr ULONG noPointerFocus = BS_NOPOINTERFOCUS;

    IPushButton(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
                ULONG style = classDefaultStyle);

    IPushButton& enableDefault(bool isDefault = true);
    bool isDefault() const { return default_; }
    // Posts the command to the owner.
    void click() override;

    // The drawing steps of a button, in order; the custom button's draw handler calls them too.
    // Each draws inside rect with the context's font.
    struct DrawState {
        bool highlighted = false;  // drawn pressed
        bool focused = false;
        bool enabled = true;
        bool isDefault = false;
    };
    static void drawBackground(IGraphicContext& context, const IRectangle& rect, const DrawState& state);
    static void drawBorder(IGraphicContext& context, const IRectangle& rect, const DrawState& state);
    static void drawText(IGraphicContext& context, const IRectangle& rect, const DrawState& state, const IString& text,
                         const IColor& color);
    // The focus rectangle and the default button's frame.
    static void drawEmphasis(IGraphicContext& context, const IRectangle& rect, const DrawState& state);

protected:
    IPushButton() = default;  // for derived buttons that create their window themselves
    DrawState drawState() const;
    // Text width and line height plus the edges and margins.
    ISize calcMinimumSize() const override;
    void paint(IGraphicContext& context) override;
    bool clicksOnEnter() const override { return true; }

private:
    bool default_ = false;
};
