// Dialog templates: the control factories that make a template's children by class, and dialog
// units.
//
// A control class registers its factory once (from a static initialiser of its own source):
//     registerControlFactory("WC_NOTEBOOK", [](const DialogControl& c) { return new INotebook(...); });
// under the name that resource scripts give the class (the WC_ name, or a quoted class name).
// A factory makes the control as a child of c.parent, owned by c.owner, at c.rect (pixels), with
// the template's id, text and style, marks it auto-delete and returns it.
#pragma once
#include <functional>

#include "platform/base/istring.hpp"
#include "platform/resource/resource.hpp"
#include "platform/window/iwindow.hpp"

struct DialogControl {
    const DialogItem& item;
    IWindow* parent;
    IWindow* owner;
    IRectangle rect;  // pixels in the parent, lower left origin
};

using ControlFactory = std::function<IWindow*(const DialogControl& control)>;

// A later registration for the same class replaces the earlier one.
void registerControlFactory(const IString& className, ControlFactory factory);
// Null when no factory is registered for the class.
const ControlFactory* controlFactory(const IString& className);
// Makes the control through its factory; for a class without one that is a registered window
// class, a plain window of that class. IInvalidRequest when neither exists.
IWindow* createDialogControl(const DialogControl& control);

// Pixels per dialog unit of the dialog font ("WarpSans" 9): x its average character width / 4,
// y its character height / 8.
struct DialogUnits {
    long charWidth = 0;   // average character width in pixels
    long charHeight = 0;  // character height in pixels
    long x(long units) const { return units * charWidth / 4; }
    long y(long units) const { return units * charHeight / 8; }
    IRectangle rect(long x0, long y0, long cx, long cy) const { return IRectangle(IPoint(x(x0), y(y0)), ISize(x(cx), y(cy))); }
};
DialogUnits dialogUnits();
