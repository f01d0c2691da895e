/*
 * Draws a button face from one of two bitmaps, chosen by the highlight state at each foreground
 * draw. Both constructors end in setUp, which attaches the object as its own draw handler; the
 * destructor detaches it again.
 */
#include "module/bitmap_button.hpp"

#include "platform/controls/ibutton.hpp"
#include "platform/graphics/igraphiccontext.hpp"

BitmapButton::BitmapButton(ULONG id, IWindow* parent, IWindow* owner, ULONG bitmapId, const IRectangle& rect,
                           ULONG style)
    : ICustomButton(id, parent, owner, rect, style | BS_NOPOINTERFOCUS), normal_(bitmapId), pressed_(bitmapId + 1)
{
    setUp();
}

BitmapButton::BitmapButton(ULONG id, IWindow* parent, IWindow* owner, const IGBitmap& normal, const IGBitmap& pressed,
                           const IRectangle& rect, ULONG style)
    : ICustomButton(id, parent, owner, rect, style | BS_NOPOINTERFOCUS), normal_(normal), pressed_(pressed)
{
    setUp();
}

void BitmapButton::setUp()
{
    ICustomButtonDrawHandler::handleEventsFor(this);
    // Only the normal picture is measured, so both pictures are drawn from the same top left
    // corner and a pressed one of another size is not centred by its own.
    bitmapSize_ = normal_.size();
    normal_.setTransparencyColor(IColor::paleGray);
    pressed_.setTransparencyColor(IColor::paleGray);
}

BitmapButton::~BitmapButton() { ICustomButtonDrawHandler::stopHandlingEventsFor(this); }

IPoint BitmapButton::picturePosition(const IRectangle& button, const ISize& picture)
{
    // Each half is truncated separately: edges 10 and 32 give 21, a width of 15 gives 7, so x is
    // 14.
    long x = static_cast<long>((button.minX() + button.maxX()) * 0.5) - static_cast<long>(picture.width() * 0.5);
    long y = static_cast<long>((button.minY() + button.maxY()) * 0.5) - static_cast<long>(picture.height() * 0.5);
    return IPoint(x, y);
}

bool BitmapButton::drawForeground(ICustomButtonDrawEvent& event)
{
    IGraphicContext& gc = event.graphicContext();
    IRectangle rect = event.itemRect();
    gc.fillRectangle(rect, IColor::paleGray);
    IPoint at = picturePosition(rect, bitmapSize_);
    gc.drawBitmap(event.isHighlighted() ? pressed_ : normal_, at);
    return true;
}
