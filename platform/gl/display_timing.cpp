/*
 * Finds which swap-interval extension a GLX string offers, and how many frames per second the
 * monitor under a window shows. monitorRefreshRate asks the X server for the window's centre and
 * the active CRTCs, has modeRefreshRate turn their modes into rates and passes the areas to
 * refreshRateAt. The other functions calculate from their arguments alone, and a rate of 0 means
 * unknown.
 */
#include "platform/gl/display_timing.hpp"

#include <string_view>

#include <X11/extensions/Xrandr.h>

#include "platform/gl/x_error_trap.hpp"

namespace {

bool hasExtension(std::string_view extensions, std::string_view name)
{
    // A hit inside a longer name is skipped and the search goes on one character later: in
    // "GLX_EXT_swap_control_tear GLX_EXT_swap_control" the first hit ends at an underscore, so
    // only the second counts.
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

double modeRefreshRate(unsigned long dotClock, unsigned horizontalTotal, unsigned verticalTotal,
                       unsigned long modeFlags)
{
    // A double, so that halving an odd total keeps the half line: 1125 becomes 562.5. Without
    // flags, a dot clock of 148500000 with totals 2200 and 1125 gives 60.
    double lines = verticalTotal;
    if (modeFlags & RR_DoubleScan) lines *= 2;
    if (modeFlags & RR_Interlace) lines /= 2;
    if (!dotClock || !horizontalTotal || lines <= 0) return 0;
    return static_cast<double>(dotClock) / (static_cast<double>(horizontalTotal) * lines);
}

double refreshRateAt(const std::vector<MonitorArea>& areas, long x, long y)
{
    // The right and bottom edges are exclusive, so with monitors at x 0 and 1920, each 1920 wide,
    // the point 1920 belongs to the second alone.
    for (const MonitorArea& area : areas)
        if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height) return area.rate;
    return 0;
}

double monitorRefreshRate(Display* display, Window window)
{
    if (!display || !window) return 0;
    // The window may vanish between two requests; untrapped, the X error would reach Xlib's
    // default handler, which ends the process.
    XErrorTrap trap(display);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Version 1.3 counts as 103; XRRGetScreenResourcesCurrent needs it.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 103)
        return 0;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || trap.failed()) return 0;
    int x = 0, y = 0;
    Window child = None;
    // CRTC positions are in root coordinates, so the centre is translated to those.
    if (!XTranslateCoordinates(display, window, attributes.root, attributes.width / 2, attributes.height / 2, &x, &y,
                               &child) ||
        trap.failed())
        return 0;

    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, attributes.root);
    if (!resources) return 0;
    std::vector<MonitorArea> areas;
    for (int i = 0; i < resources->ncrtc; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (!crtc) continue;
        if (crtc->mode != None) {
            // Stays 0 when the mode is not in the list; the area is still added, with its rate
            // unknown.
            double rate = 0;
            for (int m = 0; m < resources->nmode; ++m) {
                const XRRModeInfo& mode = resources->modes[m];
                if (mode.id == crtc->mode)
                    rate = modeRefreshRate(mode.dotClock, mode.hTotal, mode.vTotal, mode.modeFlags);
            }
            areas.push_back({crtc->x, crtc->y, long(crtc->width), long(crtc->height), rate});
        }
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    // Asked after the last request, so an error on any CRTC makes the whole answer unknown.
    return trap.failed() ? 0 : refreshRateAt(areas, x, y);
}
