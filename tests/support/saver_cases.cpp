/*
 * Supplies the test parameters from the module registry and carries them out on an X display.
 * placeScenes and placePoint read the same Place, so the settings on disk and the pointer's
 * position agree on where the scene is. The point then goes to give, which sends fake input
 * through XTest, or to windowsAt, which looks up what lies beneath it.
 */
#include "tests/support/saver_cases.hpp"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>
#include <memory>

#include "gl/model_module.hpp"
#include "module/registry.hpp"

namespace savercases {

void PrintTo(const ModuleCase& module, std::ostream* out) { *out << module.name; }

std::vector<ModuleCase> registeredModules()
{
    std::vector<ModuleCase> modules;
    ScreenSaverModules& registry = screenSaverModules();
    for (std::int32_t i = 0; i < registry.count(); ++i)
        modules.push_back({registry.item(i)->name(), dynamic_cast<GLModelModule*>(registry.item(i)) != nullptr});
    return modules;
}

std::string caseName(const ::testing::TestParamInfo<ModuleCase>& info)
{
    std::string name;
    for (char c : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

void give(Display* display, const Input& input, int x, int y)
{
    // The motion goes first, so that a button press lands on the window under the new point.
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    if (input.button) {
        XTestFakeButtonEvent(display, input.button, True, CurrentTime);
        XTestFakeButtonEvent(display, input.button, False, CurrentTime);
    } else {
        KeyCode key = XKeysymToKeycode(display, XK_space);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
    }
    XFlush(display);
}

void placePoint(Display* display, const Place& place, int& x, int& y)
{
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    // On 1280 x 1024 the scene's point is (640, 512); a centred scene of half that size starts at
    // (320, 256), well clear of (10, 10).
    x = place.onScene ? width / 2 : 10;
    y = place.onScene ? height / 2 : 10;
}

void placeScenes(const Place& place)
{
    ScreenSaverModules& registry = screenSaverModules();
    for (std::int32_t i = 0; i < registry.count(); ++i) {
        auto* module = dynamic_cast<GLModelModule*>(registry.item(i));
        if (!module) continue;
        std::unique_ptr<GLSettings> settings(module->manager().createSettings());
        settings->get("Scale")->value = static_cast<std::int32_t>(place.scale);
        settings->get("Reposition")->value = 0;
        settings->save();
    }
}

std::vector<Window> windowsAt(Display* display, int x, int y)
{
    std::vector<Window> windows;
    Window from = DefaultRootWindow(display), child = 0;
    int atX = 0, atY = 0;
    // Each round steps from a window to its child under the point; child is 0 at the deepest one.
    // The root itself is left out, so a bare screen gives an empty list.
    while (XTranslateCoordinates(display, DefaultRootWindow(display), from, x, y, &atX, &atY, &child) && child) {
        windows.push_back(child);
        from = child;
    }
    return windows;
}

}  // namespace savercases
