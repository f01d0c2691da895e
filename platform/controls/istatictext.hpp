// The class library's static text: a line (or, with word breaks, lines) of text on the control's
// background, aligned in its rectangle; longer texts than the limit are cut to it.
#pragma once
#include "platform/controls/icontrol.hpp"

class IStaticText : public IControl {
public:
    static constexpr ULONG classDefaultStyle = WS_VISIBLE;
    enum Alignment {
        topLeft,
        topCenter,
        topRight,
        centerLeft,
        centerCenter,
        centerRight,
        bottomLeft,
        bottomCenter,
        bottomRight
    };

    IStaticText(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
                ULONG style = classDefaultStyle);

    IStaticText& setAlignment(Alignment alignment);
    IStaticText& enableWordBreak(bool wordBreak = true);
    // At most this many bytes of the text are kept (cut at a character boundary); 0: no limit.
    IStaticText& setLimit(unsigned long limit);
    IStaticText& setText(const IString& text);

protected:
    ISize calcMinimumSize() const override;
    void paint(IGraphicContext& context) override;

private:
    Alignment alignment_ = topLeft;
    bool wordBreak_ = false;
    unsigned long limit_ = 0;
};
