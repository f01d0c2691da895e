// The control factories that make a dialog template's children by class.
//
// A control class registers its factory once (from a static initialiser of its own source):
//     [[maybe_unused]] static const bool registered = registerTemplateControl<INotebook>("WC_NOTEBOOK");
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

// The factory of a dialog template's control: the template's id and style, auto-delete.
template <class Control>
IWindow* newTemplateControl(const DialogControl& control)
{
    auto* made = new Control(control.item.id, control.parent, control.owner, control.rect, control.item.style);
    made->setAutoDeleteObject();
    return made;
}

// Registers newTemplateControl<Control> for the class; true, for the static initialiser.
template <class Control>
bool registerTemplateControl(const IString& className)
{
    registerControlFactory(className, newTemplateControl<Control>);
    return true;
}
