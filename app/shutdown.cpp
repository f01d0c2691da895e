/*
 * Walks the registry in index order, destroying each module before the GL windows.
 */
#include "app/shutdown.hpp"

#include "gl/gl_window.hpp"
#include "module/registry.hpp"

void shutdownSaver()
{
    ScreenSaverModules& modules = screenSaverModules();
    for (std::int32_t i = 0; i < modules.count(); ++i) modules.item(i)->destroy();
    destroyGLWindows();
}
