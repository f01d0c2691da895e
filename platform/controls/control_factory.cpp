/*
 * Maps window class names to functions that build controls, and uses that map to make a dialog
 * template's children. Factories register during static initialisation; createDialogControl()
 * later looks up the item's class and falls back to a plain window of that class.
 */
#include "platform/controls/control_factory.hpp"

#include <map>
#include <mutex>

#include "platform/controls/ipushbutton.hpp"
#include "platform/controls/istatictext.hpp"

namespace {

struct Factories {
    std::mutex lock;
    std::map<std::string, ControlFactory> byClass;
};

Factories& factories()
{
    // Created on first use, so registration works whatever order the sources' static initialisers
    // run in.
    static Factories* instance = new Factories;  // registrations come from static initialisers
    return *instance;
}

}  // namespace

void registerControlFactory(const IString& className, ControlFactory factory)
{
    std::lock_guard guard(factories().lock);
    factories().byClass[className.str()] = std::move(factory);
}

const ControlFactory* controlFactory(const IString& className)
{
    std::lock_guard guard(factories().lock);
    auto it = factories().byClass.find(className.str());
    // The pointer outlives the lock: map nodes stay in place when other classes are added, though
    // registering the same class again changes the function behind it.
    return it == factories().byClass.end() ? nullptr : &it->second;
}

IWindow* createDialogControl(const DialogControl& control)
{
    // The lock is already released here, so a factory may itself look up or create other controls.
    if (const ControlFactory* factory = controlFactory(control.item.className)) return (*factory)(control);
    const DialogItem& item = control.item;
    HWND hwnd = WinCreateWindow(control.parent->handle(), item.className, item.text, item.style, control.rect.minX(),
                                control.rect.minY(), control.rect.width(), control.rect.height(),
                                control.owner ? control.owner->handle() : 0, HWND_TOP, item.id, nullptr, nullptr);
    if (!hwnd)
        throw IInvalidRequest("no control class " + item.className.str() + " for dialog item " +
                              std::to_string(item.id));
    auto* window = new IWindow(hwnd);
    // Gives the plain window the same auto-delete mark that the factories put on their controls.
    window->setAutoDeleteObject();
    return window;
}

namespace {

// The simple controls of templates: push buttons (BS_DEFAULT makes the default one) and texts.
const bool simpleControls = [] {
    registerControlFactory("WC_BUTTON", [](const DialogControl& c) -> IWindow* {
        // BS_DEFAULT is taken out of the creation style and applied through enableDefault()
        // instead.
        auto* button = new IPushButton(c.item.id, c.parent, c.owner, c.rect, c.item.style & ~BS_DEFAULT);
        button->enableDefault(c.item.style & BS_DEFAULT).setText(c.item.text);
        button->setAutoDeleteObject();
        return button;
    });
    registerControlFactory("WC_STATIC", [](const DialogControl& c) -> IWindow* {
        auto* text = new IStaticText(c.item.id, c.parent, c.owner, c.rect, c.item.style);
        text->setText(c.item.text);
        text->setAutoDeleteObject();
        return text;
    });
    return true;
}();

}  // namespace
