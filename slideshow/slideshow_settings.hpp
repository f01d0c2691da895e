// What the slide show's window and its settings page share of its stored settings.
#pragma once
#include "platform/base/istring.hpp"

// The folder shown when "Dir" was never set: the user's pictures folder, $XDG_PICTURES_DIR when
// it is set, else ~/Pictures.
IString defaultSlideShowDirectory();
