// The class library's frame window: a window with the frame controls that its creation flags
// (FCF_) ask for, drawn by the layer, around a client window.
//
// A frame that is a child of the desktop is an undecorated top-level X window; the layer draws
// the dialog border, the title bar with the title (in the active or inactive colours), the system
// menu button (the icon, resource `id` when FCF_ICON), the minimise and close buttons, and the
// separator lines of the extensions. The title bar moves the frame through the window manager
// (or by itself where none runs). A frame without any frame control is a plain window: a
// top-level one is an override-redirect window (the full-screen saver), a child fills what its
// creator gives it.
//
// Traps:
// - Closing (WM_CLOSE, the system menu's Close, Escape in a dialog) asks the frame handlers'
//   closed(); when none keeps the frame, the frame is destroyed, and a modal loop running for it
//   returns DID_CANCEL. An auto-delete frame's object goes with it: do not touch it afterwards.
// - showModally() returns when the frame is dismissed, closed or destroyed; the owner is disabled
//   meanwhile and enabled and activated again afterwards.
// - Extensions and the client are laid out again whenever the frame's size changes; their
//   own positions and sizes are the frame's to set.
#pragma once
#include <optional>
#include <vector>

#include "platform/base/istring.hpp"
#include "platform/frame/frame_layout.hpp"
#include "platform/frame/frame_styles.hpp"
#include "platform/graphics/icolor.hpp"
#include "platform/graphics/igbitmap.hpp"
#include "platform/resource/resource.hpp"
#include "platform/window/iwindow.hpp"

class IFrameWindow : public IWindow {
public:
    enum Location { leftOfTitleBar, aboveClient };
    enum SeparatorType { none, thinLine, thickLine };

    static constexpr ULONG defaultStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

    // A frame with the frame controls of frameFlags; parent null is the desktop. An empty rect
    // leaves the frame 0 x 0 until it is sized.
    IFrameWindow(unsigned long id, const IString& title, ULONG frameFlags, IWindow* parent = nullptr,
                 IWindow* owner = nullptr, const IRectangle& rect = IRectangle(), ULONG style = defaultStyle);
    // A frame built from a dialog template: frame flags, size and children as the template says;
    // the children are made by the control factories (dialog_template.hpp) at their dialog-unit
    // positions from the client area's lower left. Raises what a factory raises.
    IFrameWindow(const DialogTemplate& dialog, IWindow* owner);
    // Dialog template `id` of the user resource library; IAccessError when it lacks it.
    static DialogTemplate dialogTemplate(unsigned long id);
    IFrameWindow(const IFrameWindow&) = delete;
    IFrameWindow& operator=(const IFrameWindow&) = delete;
    ~IFrameWindow() override;

    IString title() const;
    IFrameWindow& setTitle(const IString& title);

    IFrameWindow& setClient(IWindow* client);
    IWindow* client() const;
    // The child with that id (the frame's own children first, then theirs), or null.
    IWindow* windowWithId(unsigned long id) const;

    // Extensions: a window left of the title text, as high as the title bar, or above the client,
    // as wide as the client; size 0 takes the window's minimum size.
    IFrameWindow& addExtension(IWindow* window, Location location, SeparatorType separator = thinLine);
    IFrameWindow& addExtension(IWindow* window, Location location, long size, SeparatorType separator = thinLine);
    IFrameWindow& setExtensionSize(IWindow* window, long size);
    IFrameWindow& removeExtension(IWindow* window);

    // The frame rectangle that holds a client of clientRect (border, title row, extensions), and
    // back; in the coordinates of clientRect.
    IRectangle frameRectFor(const IRectangle& clientRect) const;
    IRectangle clientRectFor(const IRectangle& frameRect) const;
    // Where the parts are now, in the frame's coordinates.
    FrameLayout layout() const;

    IFrameWindow& minimize();
    IFrameWindow& restore();
    bool isMinimized() const { return minimized_; }
    // The rectangle the frame has when it is not minimised.
    IRectangle restoreRect() const { return rect(); }
    IFrameWindow& setRestoreRect(const IRectangle& rect);

    bool isActive() const;
    // The colour of the frame's own area (pale grey; the saver's is black).
    IFrameWindow& setBackgroundColor(const IColor& color);
    // Shows the frame and runs a modal loop for it; see the traps.
    virtual unsigned long showModally();
    bool isModal() const { return modal_ != nullptr; }
    // Ends the modal loop with result and hides the frame; the frame stays.
    IFrameWindow& dismiss(unsigned long result);
    // Asks the frame to close, as the system menu's Close does.
    IFrameWindow& close();

    // A dialog: Escape closes it (frames shown modally and frames from templates are dialogs).
    // The window manager sees a top-level dialog, or a system-modal frame, as a dialog.
    bool isDialog() const { return dialog_ || modal_; }
    IFrameWindow& setDialog(bool dialog = true);

protected:
    MRESULT defaultProcedure(IEvent& event) override;

private:
    struct Extension {
        HWND window;
        FrameExtensionPlace place;
        long size;
        FrameSeparator separator;
    };
    struct ModalState {
        bool done = false;
        unsigned long result = 0;
    };
    enum class Part { nothing, titleBar, sysMenu, minButton, closeButton };
    friend struct FramePainter;

    void createFrame(unsigned long id, const IString& title, IWindow* parent, IWindow* owner, const IRectangle& rect,
                     ULONG style);
    std::vector<FrameExtensionSpec> extensionSpecs() const;
    void relayout();
    Part partAt(IPoint point) const;
    bool mouse(ULONG msg, IPoint point);
    bool key(const IEvent& event);
    void openSystemMenu();
    void updateWindowType();
    static MRESULT frameProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

    ULONG flags_ = 0;
    bool topLevel_ = false;
    bool managed_ = false;  // a top-level window that the window manager manages
    bool dialog_ = false;
    bool minimized_ = false;
    HWND client_ = 0;
    std::vector<Extension> extensions_;
    ModalState* modal_ = nullptr;
    PFNWP nextProcedure_ = nullptr;
    Part pressed_ = Part::nothing;  // the button held down, or the title bar while moving
    bool pressedInside_ = false;
    IPoint dragOffset_;               // where the title bar was grabbed
    bool windowManagerMove_ = false;  // a drag of the title bar goes to the window manager
    ULONG iconId_ = 0;
    std::optional<IGBitmap> icon_;  // made at the first paint, at the size of the button
    long iconSide_ = 0;
    IColor background_;
};
