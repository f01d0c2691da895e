// The screen saver's numbered entry points, and the one named call that the host uses.
#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "app/nimbra.hpp"
#include "app/screen_saver.hpp"
#include "app/shutdown.hpp"
#include "gl/model_module.hpp"
#include "module/registry.hpp"
#include "platform/base/log.hpp"
#include "platform/module/module.hpp"
#include "platform/module/nimgl_exports.hpp"
#include "platform/resource/iapplication.hpp"

// The host's --module: the module whose name matches `name` ignoring case runs in this process's
// lock-ups, for this run only; the user's stored choice stays as it is. False, with the names
// that exist on standard error, when none matches. Exported by name only.
extern "C" __attribute__((visibility("default"))) bool nimglChooseModule(const char* name)
{
    ScreenSaverModules& modules = screenSaverModules();
    const std::int32_t index = modules.indexOfIgnoringCase(name);
    if (index >= 0) {
        appState().lockupModuleName = modules.item(index)->name();
        return true;
    }
    std::vector<std::string> names;
    names.reserve(std::size_t(modules.count()));
    for (std::int32_t i = 0; i < modules.count(); ++i) names.emplace_back(modules.item(i)->name());
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& known : names) list += (list.empty() ? "\"" : ", \"") + known + "\"";
    platformLog("no scene named \"%s\"", name ? name : "");
    platformLog("the scenes are %s", list.c_str());
    return false;
}

// Ends what the library runs (module windows, render threads, GL contexts): the host calls it
// after its message loop and before it returns from main. Exported by name only.
extern "C" __attribute__((visibility("default"))) void nimglShutdown() { shutdownSaver(); }

static_assert(nimgl::exports::chooseModule.isTypeOf(&nimglChooseModule));
static_assert(nimgl::exports::shutdown.isTypeOf(&nimglShutdown));

PLATFORM_EXPORTS(exportOf(nimgl::exports::addModule, &addModule), exportOf(nimgl::exports::addModel, &addModel),
                 exportOf(nimgl::exports::runApplication, &RunApplication),
                 exportOf(nimgl::exports::runDialog, &RunDialog), exportOf(nimgl::exports::lockup, &Lockup));
