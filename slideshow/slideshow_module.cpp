/*
 * Adds the slide show's notebook pages after those of the base module and creates the slide show
 * window.
 */
#include "slideshow/slideshow_module.hpp"

#include "slideshow/slideshow_pages.hpp"
#include "slideshow/slideshow_window.hpp"

void SlideShowModule::addSettingsPages(ModuleSettingsDialog* dialog)
{
    ScreenSaverWindowModule::addSettingsPages(dialog);
    addSlideShowSettingsPages(dialog);
}

IWindow* SlideShowModule::newWindow(IWindow* parent) { return new SlideShow(parent); }
