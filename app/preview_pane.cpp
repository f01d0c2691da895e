/*
 * Paints the pane while no module runs in it: a logo above three text lines. The constructor loads
 * the picture, and paintWindow() works out all positions anew from the pane's current size and the
 * font's height.
 */
#include "app/preview_pane.hpp"

#include "nimglr/nimglr.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/module/module.hpp"
#include "platform/resource/iapplication.hpp"

namespace {

// Drawn from the bottom up: strings 260, 259, then the title 256.
constexpr ULONG textLines[] = {260, 259, 256};

// The cast cuts the fraction off, so 45 gives 22.
long half(long value) { return static_cast<long>(value * 0.5); }

}  // namespace

PreviewPane::PreviewPane(ULONG id, IWindow* parent, IWindow* owner) : ICanvas(id, parent, owner)
{
    {
        // One more reference to the already loaded library, dropped once the picture is read.
        IDynamicLinkLibrary nimglr("nimglr.dll");
        logo_ = std::make_unique<IGBitmap>(nimglr, nimglr::logoBitmapId);
    }
    logo_->setViewOption(IGBitmap::errorDiffusion);
    setAutoDeleteObject(true);
    setBackgroundColor(IColor::black);
    handleEventsFor(this);
}

PreviewPane::~PreviewPane() { stopHandlingEventsFor(this); }

IPoint PreviewPane::logoPosition(const ISize& pane, const ISize& picture, long lineHeight)
{
    long x = half(pane.width()) - half(picture.width());
    // Centres the picture in the space above three text lines, with y counted from the bottom:
    // pane 156, picture 80 and line height 10 give (156 - 80 - 30) / 2 + 30 = 53.
    long y = (pane.height() - picture.height() - 3 * lineHeight) / 2 + 3 * lineHeight;
    return IPoint(x, y);
}

bool PreviewPane::paintWindow(IPaintEvent& event)
{
    if (!logoVisible_) return true;  // a module's window covers the pane
    IGraphicContext& gc = event.graphicContext();
    gc.setCurrentFont(IFont("System VIO", 4));
    gc.setPenColor(IColor::paleGray).setDrawOperation(IGraphicContext::fill);
    ISize paneSize = size();
    gc.fillRectangle(IRectangle(IPoint(0, 0), paneSize), gc.fillColor());
    long lineHeight = gc.currentFont().maxCharHeight();
    gc.drawBitmap(*logo_, logoPosition(paneSize, logo_->size(), lineHeight));

    const IResourceLibrary& resources = IApplication::current().userResourceLibrary();
    IPoint at(5, 5);
    for (ULONG id : textLines) {
        IRectangle box = gc.drawText(resources.loadString(id), at);
        // Moves up by the drawn box plus a gap of 2: after a box 10 high, y goes from 5 to 17.
        at = IPoint(at.x(), at.y() + box.height() + 2);
    }
    return true;
}
