// Library initialisation: the one static object whose constructor builds the registry and then
// registers the models in their fixed order. One object in one unit, so the order is defined.
#include <cstdint>

#include "models/registration.hpp"
#include "module/registry.hpp"
#include "platform/base/clock.hpp"
#include "platform/base/random.hpp"
#include "slideshow/slideshow_module.hpp"

namespace {

struct NimglLibrary {
    NimglLibrary()
    {
        sysSrand(static_cast<std::uint32_t>(timerCount()));
        registry.add(new SlideShowModule);
        registerModels();
    }
    ScreenSaverModules registry;
};

NimglLibrary library;

}  // namespace

ScreenSaverModules& screenSaverModules() { return library.registry; }
