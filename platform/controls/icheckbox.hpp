// The class library's check box: a small sunken white box, checked or not, with its text to the
// right. A click or Space toggles it and posts WM_CONTROL (id, BN_CLICKED) to its owner.
#pragma once
#include "platform/controls/ibutton.hpp"

constexpr USHORT BN_CLICKED = 1;

class ICheckBox : public IButton {
public:
    static constexpr ULONG classDefaultStyle = WS_VISIBLE;

    ICheckBox(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
              ULONG style = classDefaultStyle);

    ICheckBox& select(bool selected = true);
    bool isSelected() const { return selected_; }
    // Toggles and notifies the owner.
    void click() override;

protected:
    ISize calcMinimumSize() const override;
    void paint(IGraphicContext& context) override;

private:
    bool selected_ = false;
};
