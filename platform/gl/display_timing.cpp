/*
 * Picks a swap-interval extension by name and finds the refresh rate of the monitor under a
 * window. The rate lookup turns the window's centre into root coordinates and searches the CRTC
 * areas for it; any failure on the way yields 0.
 */
#include "platform/gl/display_timing.hpp"

#include <string_view>

#include "platform/gl/x_error_trap.hpp"

namespace {

bool hasExtension(std::string_view extensions, std::string_view name)
{
    // A hit inside a longer name must not end the search: in "GLX_EXT_swap_control_tear
    // GLX_EXT_swap_control" the hit at 0 is rejected and the one at 26 counts.
    for (std::size_t at = extensions.find(name); at != std::string_view::npos; at = extensions.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        const bool startsWord = at == 0 || extensions[at - 1] == ' ';
        const bool endsWord = end == extensions.size() || extensions[end] == ' ';
        if (startsWord && endsWord) return true;
    }
    return false;
}

}  // namespace

SwapControl chooseSwapControl(const char* extensions)
{
    if (!extensions) return SwapControl::none;
    const std::string_view list(extensions);
    if (hasExtension(list, "GLX_EXT_swap_control")) return SwapControl::ext;
    if (hasExtension(list, "GLX_MESA_swap_control")) return SwapControl::mesa;
    if (hasExtension(list, "GLX_SGI_swap_control")) return SwapControl::sgi;
    return SwapControl::none;
}

double refreshRateAt(const std::vector<MonitorArea>& areas, long x, long y)
{
    for (const MonitorArea& area : areas)
        if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height) return area.rate;
    return 0;
}

double monitorRefreshRate(Display* display, Window window)
{
    if (!display || !window) return 0;
    // The window may vanish between these requests, and Xlib's default error handler would end the
    // process.
    XErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || trap.failed()) return 0;
    int x = 0, y = 0;
    Window child = None;
    if (!XTranslateCoordinates(display, window, attributes.root, attributes.width / 2, attributes.height / 2, &x, &y,
                               &child) ||
        trap.failed())
        return 0;

    std::vector<MonitorArea> areas = crtcAreas(display, attributes.root);
    return trap.failed() ? 0 : refreshRateAt(areas, x, y);
}
