/*
 * Builds a modal box out of a frame, a painted pane and push buttons, runs it and returns the
 * number of the chosen answer. WinMessageBox measures the wrapped text and the button labels
 * first, derives the client size from them, and then creates the windows. A button's id is its
 * answer, so the handler on the frame dismisses the box with the command id as it stands, and that
 * number comes back from the modal loop. The pane paints icon and text with the same margin and
 * icon constants as the size calculation, so the two must change together. Coordinates start at
 * the lower left.
 */
#include "platform/frame/imessagebox.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/controls/icanvas.hpp"
#include "platform/controls/ipushbutton.hpp"
#include "platform/frame/iframehandler.hpp"
#include "platform/frame/iframewindow.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/window/monitors.hpp"

namespace {

constexpr long margin = 12;
constexpr long iconSize = 32;
constexpr long maxTextWidth = 360;
constexpr long buttonGap = 8;

struct ButtonSpec {
    const char* text;
    ULONG answer;
};

// The first entry becomes the default button, so the order matters. The mask strips the icon:
// 0x0041 leaves 1 and gives OK and Cancel. A button set not known here falls back to a single OK.
std::vector<ButtonSpec> buttonsOf(ULONG style)
{
    if ((style & 0x000f) == MB_OKCANCEL) return {{"OK", MBID_OK}, {"Cancel", MBID_CANCEL}};
    if ((style & 0x000f) == MB_YESNO) return {{"Yes", MBID_YES}, {"No", MBID_NO}};
    return {{"OK", MBID_OK}};
}

// Has to name an answer that buttonsOf offers for the same style, so a new button set needs a case
// in both.
ULONG escapeAnswer(ULONG style)
{
    ULONG buttons = style & 0x000f;
    return buttons == MB_OKCANCEL ? MBID_CANCEL : buttons == MB_YESNO ? MBID_NO : MBID_OK;
}

// A filled disc, row by row (the context draws rectangles and lines only).
void fillDisc(IGraphicContext& gc, IPoint center, double radius, const IColor& color)
{
    // Each row is sampled at its middle, hence the 0.5, which keeps the disc symmetric. With
    // radius 16 the lowest row has y = -15.5 and half = 4, so it is 8 pixels wide; the rows next
    // to the centre have half = 16 and are 32 wide.
    for (long dy = -long(radius); dy < long(radius); ++dy) {
        double y = dy + 0.5;
        long half = long(std::lround(std::sqrt(std::max(0.0, radius * radius - y * y))));
        gc.fillRectangle(IRectangle(center.x() - half, center.y() + dy, center.x() + half, center.y() + dy + 1), color);
    }
}

void paintIcon(IGraphicContext& gc, IRectangle box, ULONG icon)
{
    IPoint c = box.center();
    switch (icon) {
    case MB_ERROR:  // a red disc with a white cross
        fillDisc(gc, c, iconSize / 2.0, IColor(192, 0, 0));
        gc.setPenColor(IColor::white).setPenWidth(3);
        gc.drawLine(c + IPoint(-7, -7), c + IPoint(7, 7));
        gc.drawLine(c + IPoint(-7, 7), c + IPoint(7, -7));
        gc.setPenWidth(1);
        break;
    case MB_WARNING:  // a yellow triangle with a black exclamation mark
        for (long row = 0; row < iconSize - 2; ++row) {
            long half = (iconSize - 2 - row) * 15 / (iconSize - 2);
            gc.fillRectangle(IRectangle(c.x() - half - 1, box.minY() + 1 + row, c.x() + half + 1, box.minY() + 2 + row),
                             IColor(96, 64, 0));
            gc.fillRectangle(IRectangle(c.x() - half, box.minY() + 2 + row, c.x() + half, box.minY() + 3 + row),
                             IColor(255, 208, 0));
        }
        gc.fillRectangle(IRectangle(c.x() - 2, box.minY() + 11, c.x() + 2, box.minY() + 24), look::text);
        gc.fillRectangle(IRectangle(c.x() - 2, box.minY() + 5, c.x() + 2, box.minY() + 9), look::text);
        break;
    case MB_INFORMATION:
    case MB_QUERY:  // a blue disc with a white "i"
        fillDisc(gc, c, iconSize / 2.0, IColor(0, 64, 192));
        // As y grows upwards, this bar below the centre is the stem, and the next one, from 6 to
        // 10 above it, is the dot.
        gc.fillRectangle(IRectangle(c.x() - 2, c.y() - 9, c.x() + 2, c.y() + 3), IColor::white);
        gc.fillRectangle(IRectangle(c.x() - 2, c.y() + 6, c.x() + 2, c.y() + 10), IColor::white);
        break;
    default: break;
    }
}

class MessagePane : public ICanvas {
public:
    MessagePane(IWindow* parent, const IString& text, ULONG icon, long textWidth)
        : ICanvas(1, parent, parent), text_(text), icon_(icon), textWidth_(textWidth)
    {
        // WinMessageBox creates the pane with new and never deletes it, so the object has to go
        // with its window.
        setAutoDeleteObject();
    }

protected:
    void paint(IGraphicContext& gc) override
    {
        ISize size = gc.size();
        gc.fillRectangle(IRectangle(IPoint(), size), look::dialogBackground);
        long left = margin;
        if (icon_) {
            // The top edge is the fixed point, as the buttons take up the bottom. At a height of
            // 200 the icon covers y from 156 to 188, and the text below also starts at 188.
            paintIcon(gc, IRectangle(IPoint(margin, size.height() - margin - iconSize), ISize(iconSize, iconSize)),
                      icon_);
            left += iconSize + margin;
        }
        // This has to be the default font that WinMessageBox measured with; another one could
        // break the lines differently and outgrow the space reserved for them.
        gc.setCurrentFont(IFont()).setPenColor(look::text);
        gc.drawText(text_, IRectangle(left, 0, left + textWidth_, size.height() - margin),
                    IGraphicContext::alignLeft | IGraphicContext::alignTop | IGraphicContext::wordBreak);
    }

private:
    IString text_;
    ULONG icon_;
    long textWidth_;
};

// Button commands answer the box; closing it answers as Escape does.
class Answers : public IFrameHandler {
public:
    explicit Answers(ULONG onClose) : onClose_(onClose) {}

protected:
    bool command(ICommandEvent& event) override
    {
        // The result of the cast is used unchecked, so this handler may be attached to an
        // IFrameWindow only.
        dynamic_cast<IFrameWindow*>(event.window())->dismiss(event.commandId());
        return true;
    }
    bool closed(IFrameEvent& event) override
    {
        event.frame()->dismiss(onClose_);
        return true;
    }

private:
    ULONG onClose_;
};

}  // namespace

// Null text or caption counts as empty, a parent of 0 is treated like HWND_DESKTOP, and the box id
// is ignored.
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG, ULONG style)
{
    IFont font;
    TextLayout layout(font, text ? text : "");
    layout.wrapAt(maxTextWidth);
    ISize textSize = layout.size();
    ULONG icon = style & 0x00f0;
    std::vector<ButtonSpec> specs = buttonsOf(style);
    long buttonHeight = font.maxCharHeight() + 12, buttonWidth = 80;
    // The buttons share one width, set by the longest label but at least 80: a label 70 pixels
    // wide makes them all 94.
    for (const ButtonSpec& spec : specs) buttonWidth = std::max(buttonWidth, font.textWidth(spec.text) + 24);
    long buttonsWidth = long(specs.size()) * buttonWidth + long(specs.size() - 1) * buttonGap;
    long textWidth = std::max(textSize.width(), 1L);
    // The wider of the text row and the button row decides. Two buttons of 80 take 168; with a
    // text of 100 and no icon that is max(124, 192) = 192, and the buttons start at x = 12.
    long width = std::max(margin + (icon ? iconSize + margin : 0) + textWidth + margin, buttonsWidth + 2 * margin);
    long height = margin + std::max(textSize.height(), icon ? iconSize : 0L) + margin + buttonHeight + margin;

    IWindow* ownerWindow = owner ? IWindow::windowWithHandle(owner) : nullptr;
    auto* box =
        new IFrameWindow(0, caption ? caption : "", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                         parent && parent != HWND_DESKTOP ? IWindow::windowWithHandle(parent) : nullptr, ownerWindow);
    box->setDialog();
    auto* pane = new MessagePane(box, text ? text : "", icon, textWidth);
    box->setClient(pane);
    long x = (width - buttonsWidth) / 2;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // The pane is the parent, which places the button, but the box is the owner, which
        // receives its command; that is where the handler listens.
        auto* button =
            new IPushButton(specs[i].answer, pane, box, IRectangle(IPoint(x, margin), ISize(buttonWidth, buttonHeight)),
                            IPushButton::classDefaultStyle | WS_TABSTOP | (i == 0 ? WS_GROUP : 0));
        button->enableDefault(i == 0).setText(specs[i].text);
        button->setAutoDeleteObject();
        x += buttonWidth + buttonGap;
    }
    // Centred over the owner's frame, else on a monitor.
    IRectangle frame = box->frameRectFor(IRectangle(0, 0, width, height));
    IRectangle around = platformWindowMonitor();
    // Only a window directly on the desktop has a rectangle in desktop coordinates. For a child
    // window the monitor is kept, since its rectangle is relative to its parent.
    if (ownerWindow && ownerWindow->parentHandle() == WinQueryDesktopWindow(0, 0)) around = ownerWindow->rect();
    IPoint at = around.center() - IPoint(frame.width() / 2, frame.height() / 2);
    // Keeps the lower left corner on the desktop: a box 200 wide over an owner centred at x = 50
    // would start at -50 and is put at 0.
    box->moveSizeTo(IRectangle(IPoint(std::max(0L, at.x()), std::max(0L, at.y())), frame.size()));

    // Lives on the stack, which suffices because showModally returns only after the box has been
    // answered or has gone.
    Answers answers(escapeAnswer(style));
    answers.handleEventsFor(box);
    // Taken before the loop, since the box object may no longer exist afterwards; the handle can
    // still be tested then, the pointer cannot.
    HWND boxHandle = box->handle();
    ULONG answer = ULONG(box->showModally());
    if (WinIsWindow(0, boxHandle)) delete box;  // its windows go with it
    // No button has the answer 0, so 0 means that the box ended without a choice.
    return answer ? answer : MBID_ERROR;
}

// The owner is kept as a plain pointer and must still exist when show is called; null gives a box
// without an owner.
IMessageBox::IMessageBox(IWindow* owner) : owner_(owner) {}

IMessageBox::Response IMessageBox::show(const IString& text, unsigned long style)
{
    ULONG answer = WinMessageBox(HWND_DESKTOP, owner_ ? owner_->handle() : 0, text, title_, 0, style);
    // The cast works because the Response values are the MBID numbers; MBID_ERROR has no
    // counterpart there and becomes unknown.
    return answer == MBID_ERROR ? unknown : Response(answer);
}
