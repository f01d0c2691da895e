// The screen saver's numbered entry points, and the one named call that the host uses.
#include "app/app_state.hpp"
#include "app/nimbra.hpp"
#include "app/registry.hpp"
#include "app/screen_saver.hpp"
#include "app/shutdown.hpp"
#include "gl/model_module.hpp"
#include "platform/module/module.hpp"
#include "platform/resource/iapplication.hpp"

// Stores `name` as the chosen module, as choosing it in the configuration window does: the
// host's --module option. Exported by name only.
extern "C" __attribute__((visibility("default"))) void nimglStoreModule(const char* name)
{
    IApplication::current().setUserResourceLibrary("nimgl");
    loadProfile();
    saveModule(name ? name : "");
    checkModule(appState().currentModuleName);
}

// Ends what the library runs (module windows, render threads, GL contexts): the host calls it
// after its message loop and before it returns from main. Exported by name only.
extern "C" __attribute__((visibility("default"))) void nimglShutdown()
{
    shutdownSaver();
}

PLATFORM_EXPORTS({1, "addModule", asPfn(&addModule)}, {2, "addModel", asPfn(&addModel)},
                 {1000, nullptr, asPfn(&RunApplication)}, {1002, nullptr, asPfn(&RunDialog)},
                 {1006, nullptr, asPfn(&Lockup)});
