// Apart from the other helpers: Xlib's internal header defines macros (min, max, BOOL) that the
// C++ library and the system's types do not survive.
#include "platform/gl/x_error_trap.hpp"

#include <X11/Xlibint.h>  // XESetCloseDisplay

void callWhenDisplayCloses(Display* display, int (*fn)(Display*, XExtCodes*))
{
    if (XExtCodes* codes = XAddExtension(display)) XESetCloseDisplay(display, codes->extension, fn);
}
