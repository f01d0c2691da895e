/*
 * Creates a canvas's window; painting and input stay with IControl.
 */
#include "platform/controls/icanvas.hpp"

ICanvas::ICanvas(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect, ULONG style)
{
    createControl(id, IString(), style, parent, owner, rect);
}
