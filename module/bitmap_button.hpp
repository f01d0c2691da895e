// A push button that shows a small picture instead of text, and a second one while pressed.
// Pale grey pixels of both pictures are not drawn, so the button's grey shows through.
#pragma once
#include "platform/controls/icustombutton.hpp"
#include "platform/graphics/igbitmap.hpp"

class BitmapButton : public ICustomButton, public ICustomButtonDrawHandler {
public:
    // The normal picture is bitmap `bitmapId` of the user resource library, the pressed one the
    // next number.
    BitmapButton(ULONG id, IWindow* parent, IWindow* owner, ULONG bitmapId, const IRectangle& rect,
                 ULONG style = ICustomButton::classDefaultStyle);
    BitmapButton(ULONG id, IWindow* parent, IWindow* owner, const IGBitmap& normal, const IGBitmap& pressed,
                 const IRectangle& rect, ULONG style = ICustomButton::classDefaultStyle);
    BitmapButton(const BitmapButton&) = delete;
    BitmapButton& operator=(const BitmapButton&) = delete;
    ~BitmapButton() override;

    // Where a picture of `picture` size goes in `button`: centred, halves truncated.
    static IPoint picturePosition(const IRectangle& button, const ISize& picture);

protected:
    // The layout gives the button 22 x 20, whatever the pictures' size.
    ISize calcMinimumSize() const override { return ISize(22, 20); }
    bool drawBackground(ICustomButtonDrawEvent&) override { return true; }
    bool drawBorder(ICustomButtonDrawEvent&) override { return true; }
    bool drawForeground(ICustomButtonDrawEvent& event) override;

private:
    void setUp();

    IGBitmap normal_;
    IGBitmap pressed_;
    ISize bitmapSize_;
};
