#include "platform/window/monitors.hpp"

#include <algorithm>

#include <X11/extensions/Xrandr.h>

#include "platform/window/window_core.hpp"

namespace {

// The requests of one query in a row under the display lock, as the drawing threads make theirs,
// so that no other thread's reply or error comes in between.
class DisplayLock {
public:
    explicit DisplayLock(Display* display) : display_(display) { XLockDisplay(display_); }
    ~DisplayLock() { XUnlockDisplay(display_); }
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

private:
    Display* display_;
};

bool overlaps(const IRectangle& a, const IRectangle& b)
{
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The RandR version as major * 100 + minor; 0 without the extension.
int randrVersion(Display* display)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor)) return 0;
    return major * 100 + minor;
}

std::vector<MonitorArea> randrMonitorAreas(Display* display, ::Window root)
{
    std::vector<MonitorArea> areas;
    if (randrVersion(display) < 105) return areas;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    if (!monitors) return areas;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        areas.push_back({m.x, m.y, m.width, m.height, 0, m.primary != 0});
    }
    XRRFreeMonitors(monitors);
    return areas;
}

}  // namespace

double modeRefreshRate(unsigned long dotClock, unsigned horizontalTotal, unsigned verticalTotal,
                       unsigned long modeFlags)
{
    double lines = verticalTotal;
    if (modeFlags & RR_DoubleScan) lines *= 2;
    if (modeFlags & RR_Interlace) lines /= 2;
    if (!dotClock || !horizontalTotal || lines <= 0) return 0;
    return static_cast<double>(dotClock) / (static_cast<double>(horizontalTotal) * lines);
}

std::vector<Monitor> systemMonitors(const std::vector<MonitorArea>& areas, ISize screen)
{
    std::vector<Monitor> monitors;
    for (const MonitorArea& a : areas) {
        if (a.width <= 0 || a.height <= 0) continue;
        long bottom = wincore::flipY(a.y, a.height, screen.height());
        monitors.push_back({IRectangle(IPoint(a.x, bottom), ISize(a.width, a.height)), a.primary});
    }
    if (monitors.empty()) monitors.push_back({IRectangle(IPoint(), screen), false});
    return monitors;
}

std::size_t chooseMonitor(const std::vector<Monitor>& monitors, const std::optional<IPoint>& pointer)
{
    if (pointer)
        for (std::size_t i = 0; i < monitors.size(); ++i)
            if (monitors[i].area.contains(*pointer)) return i;
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary) return i;
    return 0;
}

IPoint centredIn(const IRectangle& area, ISize size)
{
    return IPoint(area.minX() + (area.width() - size.width()) / 2, area.minY() + (area.height() - size.height()) / 2);
}

IRectangle ontoMonitors(const std::vector<Monitor>& monitors, const IRectangle& rect, std::size_t into)
{
    for (const Monitor& m : monitors)
        if (overlaps(m.area, rect)) return rect;
    if (into >= monitors.size()) return rect;
    const IRectangle& area = monitors[into].area;
    long x = std::clamp(rect.minX(), area.minX(), std::max(area.minX(), area.maxX() - rect.width()));
    long y = std::clamp(rect.minY(), area.minY(), std::max(area.minY(), area.maxY() - rect.height()));
    return IRectangle(IPoint(x, y), rect.size());
}

std::vector<MonitorArea> crtcAreas(Display* display, ::Window root)
{
    std::vector<MonitorArea> areas;
    if (randrVersion(display) < 103) return areas;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources) return areas;
    RROutput primary = XRRGetOutputPrimary(display, root);
    for (int i = 0; i < resources->ncrtc; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (!crtc) continue;
        if (crtc->mode != None) {
            double rate = 0;
            for (int m = 0; m < resources->nmode; ++m) {
                const XRRModeInfo& mode = resources->modes[m];
                if (mode.id == crtc->mode)
                    rate = modeRefreshRate(mode.dotClock, mode.hTotal, mode.vTotal, mode.modeFlags);
            }
            bool isPrimary = primary != None && std::count(crtc->outputs, crtc->outputs + crtc->noutput, primary) > 0;
            areas.push_back({crtc->x, crtc->y, long(crtc->width), long(crtc->height), rate, isPrimary});
        }
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    return areas;
}

std::vector<Monitor> platformMonitors()
{
    using wincore::sys;
    Display* display = sys().display;
    DisplayLock lock(display);
    std::vector<MonitorArea> areas = randrMonitorAreas(display, sys().root);
    if (areas.empty()) areas = crtcAreas(display, sys().root);
    ISize screen(DisplayWidth(display, sys().screen), DisplayHeight(display, sys().screen));
    return systemMonitors(areas, screen);
}

std::optional<IPoint> platformPointerPosition()
{
    using wincore::sys;
    ::Window root = None, child = None;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    DisplayLock lock(sys().display);
    if (!XQueryPointer(sys().display, sys().root, &root, &child, &x, &y, &windowX, &windowY, &mask))
        return std::nullopt;
    return IPoint(x, wincore::flipY(y, 1, DisplayHeight(sys().display, sys().screen)));
}

IRectangle platformWindowMonitor()
{
    std::vector<Monitor> monitors = platformMonitors();
    return monitors[chooseMonitor(monitors, platformPointerPosition())].area;
}

IPoint platformCentredPosition(ISize size) { return centredIn(platformWindowMonitor(), size); }

IRectangle platformSaverMonitor()
{
    std::vector<Monitor> monitors = platformMonitors();
    return monitors[chooseMonitor(monitors, std::nullopt)].area;
}
