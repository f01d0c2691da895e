#include "slideshow/slideshow_pages.hpp"

void addSlideShowSettingsPages(ModuleSettingsDialog*)
{
}
