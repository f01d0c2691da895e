/*
 * Keeps a text within a byte limit and draws it aligned in the control's rectangle. Every text
 * passes through the same cut before it is stored, so measuring and painting work on the shortened
 * text.
 */
#include "platform/controls/istatictext.hpp"

#include "platform/graphics/igraphiccontext.hpp"
#include "platform/graphics/look.hpp"

namespace {

IString cutTo(const IString& text, unsigned long limit)
{
    if (!limit || text.size() <= limit) return text;
    // Steps back while the first byte to be dropped is a continuation byte. With limit 2, a
    // one-byte letter followed by a two-byte one is cut to 1 byte, not through the second letter.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text.str()[end]) & 0xC0) == 0x80)
        --end;  // not inside a UTF-8 sequence
    return IString(text.str().substr(0, end));
}

}  // namespace

IStaticText::IStaticText(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect, ULONG style)
{
    createControl(id, IString(), style, parent, owner, rect);
}

IStaticText& IStaticText::setAlignment(Alignment alignment)
{
    alignment_ = alignment;
    refresh();
    return *this;
}

IStaticText& IStaticText::enableWordBreak(bool wordBreak)
{
    wordBreak_ = wordBreak;
    refresh();
    return *this;
}

IStaticText& IStaticText::setLimit(unsigned long limit)
{
    limit_ = limit;
    // The cut text replaces the stored one, so raising the limit later does not bring the lost end
    // back.
    IControl::setText(cutTo(text(), limit_));
    return *this;
}

IStaticText& IStaticText::setText(const IString& text)
{
    IControl::setText(cutTo(text, limit_));
    return *this;
}

ISize IStaticText::calcMinimumSize() const { return font().textSize(text()); }

void IStaticText::paint(IGraphicContext& context)
{
    IRectangle rect(IPoint(), size());
    context.fillRectangle(rect, backgroundColor());
    constexpr unsigned horizontal[] = {IGraphicContext::alignLeft, IGraphicContext::alignCenter,
                                       IGraphicContext::alignRight};
    constexpr unsigned vertical[] = {IGraphicContext::alignTop, IGraphicContext::alignVerticalCenter,
                                     IGraphicContext::alignBottom};
    // Relies on the order of the Alignment values, three to a row: centerRight is 5, so 5 % 3 = 2
    // gives right and 5 / 3 = 1 gives the vertical centre.
    unsigned flags = horizontal[alignment_ % 3] | vertical[alignment_ / 3];
    if (wordBreak_) flags |= IGraphicContext::wordBreak;
    context.setPenColor(isEnabled() ? foregroundColor() : look::disabledText);
    context.drawText(text(), rect, flags);
}
