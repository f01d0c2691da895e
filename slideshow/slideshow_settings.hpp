// What the slide show's window and its settings page share of its stored settings.
#pragma once
#include "platform/base/istring.hpp"

class IProfile;

// The folder shown when "Dir" was never set: the user's pictures folder, $XDG_PICTURES_DIR when
// it is set, else ~/Pictures.
IString defaultSlideShowDirectory();

// The four keys of the application "SlideShow" of nimgl.ini.
struct SlideShowSettings {
    static constexpr const char* application = "SlideShow";
    static constexpr long defaultDelay = 15;
    static constexpr long defaultScale = 1;

    // The stored values over the defaults. Each key counts on its own: a missing one, or an integer
    // whose value is not 4 bytes long, keeps its default, and the others are still read. "Sub" is
    // read only together with "Dir".
    static SlideShowSettings read(IProfile& profile);

    long delay = defaultDelay;
    long scale = defaultScale;
    IString directory = defaultSlideShowDirectory();
    bool includeSubdirectories = false;
};
