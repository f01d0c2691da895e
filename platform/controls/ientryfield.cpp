/*
 * Edits, measures and draws one line of UTF-8 text, and wraps it in an entry field control. The
 * buffer keeps caret and anchor as byte offsets; the line turns these into pixels for drawing, and
 * turns clicks and keys back into buffer calls. The field feeds its messages to the line and, when
 * a key changed the text, copies the buffer to the control's own text before it notifies the
 * owner. Painting also settles the sideways scroll, which later hit tests rely on.
 */
#include "platform/controls/ientryfield.hpp"

#include <algorithm>

#include "platform/controls/control_factory.hpp"
#include "platform/controls/iselecthandler.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"

namespace {

// Bytes after the first in a UTF-8 sequence have the form 10xxxxxx: "é" is C3 A9, and A9 & C0
// gives 80.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

}  // namespace

std::size_t IEditBuffer::boundaryAtOrBefore(const std::string& text, std::size_t position) const
{
    // An offset past the end becomes the end, which is a boundary itself and is not read as a
    // byte. Inside a sequence it moves back: in "aé", offset 2 becomes 1.
    position = std::min(position, text.size());
    while (position > 0 && position < text.size() && isContinuation(text[position])) --position;
    return position;
}

void IEditBuffer::setText(const IString& text)
{
    text_ = text;
    caret_ = anchor_ = text_.size();
}

IString IEditBuffer::selectedText() const
{
    return IString(text_.str().substr(selectionStart(), selectionEnd() - selectionStart()));
}

void IEditBuffer::moveCaret(std::size_t position, bool extend)
{
    caret_ = boundaryAtOrBefore(text_.str(), position);
    if (!extend) anchor_ = caret_;
}

void IEditBuffer::selectRange(std::size_t start, std::size_t end)
{
    anchor_ = boundaryAtOrBefore(text_.str(), start);
    caret_ = boundaryAtOrBefore(text_.str(), end);
}

bool IEditBuffer::deleteSelection()
{
    if (!hasSelection()) return false;
    std::string text = text_.str();
    std::size_t start = selectionStart();
    text.erase(start, selectionEnd() - start);
    text_ = IString(std::move(text));
    caret_ = anchor_ = start;
    return true;
}

bool IEditBuffer::insert(const IString& typed)
{
    // The selection goes first so that its bytes count as room. The text has then changed even if
    // nothing typed fits, hence the early result below.
    bool changed = deleteSelection();
    // A text set by the program may exceed the limit; with limit 5 and 8 bytes the unsigned
    // difference would wrap, so the room is 0.
    std::size_t room = limit_ > text_.size() ? limit_ - text_.size() : 0;
    std::string piece = typed.str();
    // With room 1, a two-byte "é" is cut to nothing rather than to half a character.
    piece.resize(boundaryAtOrBefore(piece, room));
    if (piece.empty()) return changed;
    std::string text = text_.str();
    text.insert(caret_, piece);
    text_ = IString(std::move(text));
    caret_ = anchor_ = caret_ + piece.size();
    return true;
}

bool IEditBuffer::backspace()
{
    if (deleteSelection()) return true;
    if (caret_ == 0) return false;
    // Selecting the one character before the caret lets deleteSelection() do the erasing and place
    // the caret.
    anchor_ = previousPosition(caret_);
    return deleteSelection();
}

bool IEditBuffer::deleteForward()
{
    if (deleteSelection()) return true;
    if (caret_ >= text_.size()) return false;
    anchor_ = nextPosition(caret_);
    return deleteSelection();
}

std::size_t IEditBuffer::previousPosition(std::size_t position) const
{
    const std::string& text = text_.str();
    position = std::min(position, text.size());
    if (position == 0) return 0;
    --position;
    while (position > 0 && isContinuation(text[position])) --position;
    return position;
}

std::size_t IEditBuffer::nextPosition(std::size_t position) const
{
    const std::string& text = text_.str();
    if (position >= text.size()) return text.size();
    ++position;
    while (position < text.size() && isContinuation(text[position])) ++position;
    return position;
}

// ---- the line's drawing and keys

namespace {

long widthOf(const IFont& font, const IEditBuffer& buffer, std::size_t end)
{
    return end ? font.textWidth(IString(buffer.text().str().substr(0, end))) : 0;
}

}  // namespace

long IEditLine::textStart(const IRectangle& box, const IFont& font) const
{
    // Alignment counts only for text that fits. In a box from 10 to 110, a text 40 wide starts at
    // 70 when right-aligned and at 40 when centred; a text wider than the box starts at the left
    // edge less the scroll.
    long width = font.textWidth(buffer.text());
    if (width <= box.width()) {
        if (alignment_ == right) return box.maxX() - width;
        if (alignment_ == center) return box.minX() + (box.width() - width) / 2;
    }
    return box.minX() - scroll_;
}

void IEditLine::paint(IGraphicContext& context, const IRectangle& box, const IFont& font, const IColor& color,
                      bool showCaret, bool showSelection)
{
    // Keep the caret inside the box.
    long caretX = widthOf(font, buffer, buffer.caret());
    // The scroll changes just as far as needed. In a box 100 wide, a caret at 130 with no scroll
    // gives 31, which puts the one-pixel caret in the last column, 99.
    if (font.textWidth(buffer.text()) <= box.width())
        scroll_ = 0;
    else if (caretX - scroll_ > box.width() - 1)
        scroll_ = caretX - box.width() + 1;
    else if (caretX < scroll_)
        scroll_ = caretX;
    // Must follow the scroll update, since textStart() uses it for overflowing text.
    long start = textStart(box, font);
    long height = font.maxCharHeight();
    long bottom = box.minY() + (box.height() - height) / 2;
    context.setClipRect(box);
    context.setPenColor(color);
    context.drawText(buffer.text(), IPoint(start, bottom));
    if (showSelection && buffer.hasSelection()) {
        long from = start + widthOf(font, buffer, buffer.selectionStart());
        long to = start + widthOf(font, buffer, buffer.selectionEnd());
        context.fillRectangle(IRectangle(from, bottom, to, bottom + height), look::highlightBackground);
        context.setPenColor(look::highlightText);
        context.drawText(buffer.selectedText(), IPoint(from, bottom));
    }
    if (showCaret) {
        long x = start + caretX;
        context.fillRectangle(IRectangle(x, bottom, x + 1, bottom + height), look::text);
    }
    context.setClipRect(IRectangle());
}

std::size_t IEditLine::positionAt(long x, const IRectangle& box, const IFont& font) const
{
    // Compares each caret position's distance from x and keeps the first nearest: with positions
    // at 0, 10 and 20 pixels, an offset of 15 yields the one at 10.
    long offset = x - textStart(box, font);
    std::size_t best = 0;
    long bestDistance = offset < 0 ? -offset : offset;
    for (std::size_t at = buffer.nextPosition(0); at <= buffer.text().size() && at > best;
         at = buffer.nextPosition(at)) {
        long distance = widthOf(font, buffer, at) - offset;
        distance = distance < 0 ? -distance : distance;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = at;
        }
        if (at == buffer.text().size()) break;
    }
    return best;
}

IEditLine::KeyResult IEditLine::key(const IKeyboardEvent& event, bool readOnly, bool (*accept)(char))
{
    if (event.isUpTransition()) return notUsed;
    bool shift = event.isShiftDown();
    if (event.isVirtual()) {
        switch (event.virtualKey()) {
        case VK_HOME: buffer.moveCaret(0, shift); return used;
        case VK_END: buffer.moveCaret(buffer.text().size(), shift); return used;
        case VK_LEFT:
            // With a selection, a plain Left drops it and lands at its start, rather than stepping
            // by a character.
            buffer.moveCaret(
                !shift && buffer.hasSelection() ? buffer.selectionStart() : buffer.previousPosition(buffer.caret()),
                shift);
            return used;
        case VK_RIGHT:
            buffer.moveCaret(
                !shift && buffer.hasSelection() ? buffer.selectionEnd() : buffer.nextPosition(buffer.caret()), shift);
            return used;
        // A read-only line still answers used, so the field takes the key and goes no further with
        // it.
        case VK_BACKSPACE: return readOnly ? used : buffer.backspace() ? changed : used;
        case VK_DELETE: return readOnly ? used : buffer.deleteForward() ? changed : used;
        case VK_SPACE: break;  // typed below
        default: return notUsed;
        }
    }
    if (!event.isCharacter() || event.isCtrlDown() || event.isAltDown()) return notUsed;
    char typed = event.character();
    // The cast keeps bytes from 0x80 up from counting as negative where char is signed, so they
    // pass as typed text.
    if (static_cast<unsigned char>(typed) < 0x20 || typed == 0x7f) return notUsed;
    if (readOnly) return used;
    if (accept && !accept(typed)) return used;
    return buffer.insert(IString(std::string(1, typed))) ? changed : used;
}

// ---- the entry field

IEntryField::IEntryField(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect, ULONG style)
    : readOnly_(style & ES_READONLY), margin_(style & ES_MARGIN)
{
    line_.setAlignment((style & 3) == ES_RIGHT    ? IEditLine::right
                       : (style & 3) == ES_CENTER ? IEditLine::center
                                                  : IEditLine::left);
    createControl(id, IString(), style, parent, owner, rect);
}

IEntryField& IEntryField::setText(const IString& text)
{
    line_.buffer.setText(text);
    IControl::setText(text);
    return *this;
}

IEntryField& IEntryField::setLimit(unsigned long limit)
{
    line_.buffer.setLimit(limit);
    return *this;
}

IEntryField& IEntryField::enableReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    refresh();
    return *this;
}

IEntryField& IEntryField::selectRange(unsigned long start, unsigned long end)
{
    line_.buffer.selectRange(start, end);
    refresh();
    return *this;
}

IEntryField& IEntryField::selectAll()
{
    line_.buffer.selectAll();
    refresh();
    return *this;
}

IRectangle IEntryField::textBox() const
{
    // Without the margin one pixel is left inside the edge. The maxima below keep a tiny field's
    // box from having its right side before its left.
    long inset = look::edgeWidth + (margin_ ? look::textMarginX - 1 : 1);
    ISize extent = size();
    return IRectangle(inset, look::edgeWidth, std::max(inset, extent.width() - inset),
                      std::max<long>(look::edgeWidth, extent.height() - look::edgeWidth));
}

ISize IEntryField::calcMinimumSize() const
{
    long inset = look::edgeWidth + (margin_ ? look::textMarginX - 1 : 1);
    // The default limit of 512 would ask for a huge field, so at most 20 characters count; a
    // longer present text still widens it.
    long characters = long(std::min<std::size_t>(limit(), 20));
    long width = std::max(characters * font().avgCharWidth(), font().textWidth(text()));
    // The extra pixel makes the text box one column wider than the text, which is room for the
    // caret at its end.
    return ISize(width + 2 * inset + 1, font().maxCharHeight() + 2 * look::edgeWidth + 2 * look::textMarginY);
}

void IEntryField::paint(IGraphicContext& context)
{
    IRectangle all(IPoint(), size());
    context.fillRectangle(all, readOnly_ ? look::dialogBackground : look::entryBackground);
    context.draw3DEdge(all, IGraphicContext::sunken, look::edgeWidth);
    bool focused = hasFocus() && isEnabled();
    line_.paint(context, textBox(), font(), isEnabled() ? foregroundColor() : look::disabledText, focused && !readOnly_,
                focused);
}

void IEntryField::textChanged()
{
    // Both copies of the text must agree before the owner hears of the change.
    IControl::setText(line_.buffer.text());
    notifyOwner(*this, EN_CHANGE);
}

MRESULT IEntryField::defaultProcedure(IEvent& event)
{
    // A disabled field bypasses its own handling of keys, mouse and focus notices.
    if (!isEnabled()) return IControl::defaultProcedure(event);
    switch (event.eventId()) {
    case WM_CHAR:
        switch (line_.key(IKeyboardEvent(event), readOnly_)) {
        case IEditLine::changed: textChanged(); [[fallthrough]];
        case IEditLine::used: refresh(); return MRFROMLONG(TRUE);
        case IEditLine::notUsed: break;
        }
        break;
    case WM_BUTTON1DOWN: {
        IMouseEvent mouse(event);
        line_.buffer.moveCaret(line_.positionAt(mouse.mousePosition().x(), textBox(), font()), mouse.isShiftKeyDown());
        dragging_ = true;
        refresh();
        break;  // and the focus
    }
    case WM_MOUSEMOVE:
        if (dragging_) {
            // Extending keeps the anchor where the press put it, so the selection grows and
            // shrinks with the pointer.
            line_.buffer.moveCaret(line_.positionAt(IMouseEvent(event).mousePosition().x(), textBox(), font()), true);
            refresh();
            return nullptr;
        }
        break;
    case WM_BUTTON1UP: dragging_ = false; break;
    case WM_BUTTON1DBLCLK: selectAll(); return nullptr;
    case WM_SETFOCUS: notifyOwner(*this, event.parameter2().asUnsignedLong() ? EN_SETFOCUS : EN_KILLFOCUS); break;
    default: break;
    }
    return notifyingDefaultProcedure(event);
}

[[maybe_unused]] static const bool registeredForTemplates = registerTemplateControl<IEntryField>("WC_ENTRYFIELD");
