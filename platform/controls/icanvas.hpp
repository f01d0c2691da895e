// The class library's canvas: a plain child window that paints its background colour (pale grey
// unless set) and holds other windows. The base of panes, strips and pages.
#pragma once
#include "platform/controls/icontrol.hpp"

class ICanvas : public IControl {
public:
    static constexpr ULONG classDefaultStyle = WS_VISIBLE | WS_CLIPCHILDREN;

    ICanvas(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
            ULONG style = classDefaultStyle);
};
