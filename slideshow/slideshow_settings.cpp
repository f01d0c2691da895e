#include "slideshow/slideshow_settings.hpp"

#include <cstdlib>
#include <string>

IString defaultSlideShowDirectory()
{
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures == '/') return pictures;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/Pictures";
}
