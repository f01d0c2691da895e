#include "slideshow/slideshow_module.hpp"

#include <X11/Xlib.h>

#include "platform/window/iwindow.hpp"

namespace {

class SlideShowWindow : public IWindow {
public:
    explicit SlideShowWindow(IWindow* parent)
    {
        ISize size = parent->size();
        create(1, "", WS_VISIBLE, nullptr, parent->handle(), parent->handle(),
               IRectangle(IPoint(0, 0), size));
        if (!handle()) throw IOutOfWindowResource("the slide-show window could not be created");
        // X paints the black background itself, so the window needs no paint step.
        Display* display = platformDisplay();
        XLockDisplay(display);
        XSetWindowBackground(display, platformXWindow(handle()), BlackPixel(display, DefaultScreen(display)));
        XClearWindow(display, platformXWindow(handle()));
        XFlush(display);
        XUnlockDisplay(display);
    }
};

}  // namespace

IWindow* SlideShowModule::newWindow(IWindow* parent)
{
    return new SlideShowWindow(parent);
}
