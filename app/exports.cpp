// The screen saver's numbered entry points.
#include "platform/module/module.hpp"

PLATFORM_EXPORTS();
