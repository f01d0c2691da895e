// The configuration window's preview pane: the chosen module's window runs inside it; with none
// chosen it paints the companion library's logo and three lines of text on black.
#pragma once
#include <memory>

#include "platform/controls/icanvas.hpp"
#include "platform/graphics/igbitmap.hpp"
#include "platform/window/ihandler.hpp"

class PreviewPane : public ICanvas, public IPaintHandler {
public:
    PreviewPane(ULONG id, IWindow* parent, IWindow* owner);
    PreviewPane(const PreviewPane&) = delete;
    PreviewPane& operator=(const PreviewPane&) = delete;
    ~PreviewPane() override;

    // Neither repaints: the window system repaints the pane when a module's window leaves it.
    PreviewPane& showLogo()
    {
        logoVisible_ = true;
        return *this;
    }
    PreviewPane& hideLogo()
    {
        logoVisible_ = false;
        return *this;
    }
    bool isLogoVisible() const { return logoVisible_; }

    // Where the logo goes in a pane of `pane` size, text lines of `lineHeight` below it.
    static IPoint logoPosition(const ISize& pane, const ISize& picture, long lineHeight);

protected:
    bool paintWindow(IPaintEvent& event) override;

private:
    std::unique_ptr<IGBitmap> logo_;
    bool logoVisible_ = true;
};
