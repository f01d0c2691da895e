/*
 * Builds a SlideShowSettings from its defaults and overwrites it key by key, so an absent or
 * malformed value leaves something usable. Ranges are not checked here; SlideShow::loadSettings
 * clamps them.
 */
#include "slideshow/slideshow_settings.hpp"

#include <cstdlib>
#include <string>

#include "platform/profile/iprofile.hpp"

IString defaultSlideShowDirectory()
{
    // A value without a leading slash, such as an unexpanded $HOME/Pictures, falls through to
    // HOME.
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures == '/') return pictures;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/Pictures";
}

SlideShowSettings SlideShowSettings::read(IProfile& profile)
{
    SlideShowSettings settings;
    if (!profile.containsApplication(application)) return settings;
    auto integer = [&](const char* key, long& value) {
        if (!profile.containsKeyName(key, application)) return;
        if (profile.elementWithKey(key, application).size() != 4) return;  // damaged: keep the default
        value = profile.integerWithKey(key, application);
    };
    integer("Delay", settings.delay);
    integer("Scale", settings.scale);
    if (profile.containsKeyName("Dir", application)) {
        settings.directory = profile.elementWithKey("Dir", application);
        // Starting from 0, a missing or damaged "Sub" means no subdirectories.
        long sub = 0;
        integer("Sub", sub);
        settings.includeSubdirectories = sub != 0;
    }
    return settings;
}
