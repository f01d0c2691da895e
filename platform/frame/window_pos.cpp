/*
 * Saves a window's place in the user profile and puts it back later. Storing queries the window,
 * packs the result into a fixed binary record and writes it; restoring reads the record, checks it
 * in full, corrects a place that is off the monitors and only then touches the window. The encoder
 * and decoder share the layout and the state bits, so a change to one needs the same change in the
 * other.
 */
#include "platform/frame/window_pos.hpp"

#include <cstring>
#include <vector>

#include "platform/frame/iframewindow.hpp"
#include "platform/profile/prf.hpp"
#include "platform/window/monitors.hpp"

namespace {

constexpr char magic[4] = {'N', 'W', 'P', '1'};
// 4 bytes of magic, four coordinates of 4 bytes and 4 bytes of state.
constexpr std::size_t recordSize = 24;
constexpr std::uint32_t minimizedBit = 1, visibleBit = 2;
constexpr LONG coordinateLimit = 32767;

// Writes the lowest byte first on any machine: 258 becomes 02 01 00 00.
void put32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(char((value >> (8 * i)) & 0xff));
}

// Does not check the range, so the caller has to test the size first.
std::uint32_t get32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

IFrameWindow* frameOf(HWND hwnd) { return dynamic_cast<IFrameWindow*>(IWindow::windowWithHandle(hwnd)); }

}  // namespace

std::string encodeWindowPos(const StoredWindowPos& pos)
{
    std::string out(magic, sizeof magic);
    for (LONG value : {pos.x, pos.y, pos.cx, pos.cy}) put32(out, std::uint32_t(value));
    put32(out, (pos.minimized ? minimizedBit : 0) | (pos.visible ? visibleBit : 0));
    return out;
}

std::optional<StoredWindowPos> decodeWindowPos(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() != recordSize || std::memcmp(bytes.data(), magic, sizeof magic) != 0) return std::nullopt;
    StoredWindowPos pos;
    // The step through int32_t restores the sign: -5 is stored as 0xfffffffb and would otherwise
    // read as a huge positive number where LONG is wider.
    pos.x = std::int32_t(get32(bytes, 4));
    pos.y = std::int32_t(get32(bytes, 8));
    pos.cx = std::int32_t(get32(bytes, 12));
    pos.cy = std::int32_t(get32(bytes, 16));
    std::uint32_t state = get32(bytes, 20);
    auto within = [](LONG v, LONG low) { return v >= low && v <= coordinateLimit; };
    // Sizes start at 1, while positions may be negative. An unknown state bit rejects the whole
    // record, so a new bit must join this mask.
    if (!within(pos.x, -coordinateLimit) || !within(pos.y, -coordinateLimit) || !within(pos.cx, 1) ||
        !within(pos.cy, 1) || (state & ~(minimizedBit | visibleBit)))
        return std::nullopt;
    pos.minimized = state & minimizedBit;
    pos.visible = state & visibleBit;
    return pos;
}

BOOL WinStoreWindowPos(PCSZ app, PCSZ key, HWND hwnd)
{
    SWP swp{};
    if (!app || !key || !WinQueryWindowPos(hwnd, &swp)) return FALSE;
    StoredWindowPos pos{swp.x, swp.y, swp.cx, swp.cy, false, (swp.fl & SWP_SHOW) != 0};
    if (IFrameWindow* frame = frameOf(hwnd)) pos.minimized = frame->isMinimized();
    std::string record = encodeWindowPos(pos);
    return PrfWriteProfileData(HINI_USERPROFILE, app, key, record.data(), ULONG(record.size()));
}

BOOL WinRestoreWindowPos(PCSZ app, PCSZ key, HWND hwnd)
{
    // The spare byte exposes a value that is too long: it cannot come back as exactly 24 bytes, as
    // it might if it were cut to fit.
    std::uint8_t buffer[recordSize + 1];
    ULONG size = sizeof buffer;
    if (!app || !key || !WinIsWindow(0, hwnd) || !PrfQueryProfileData(HINI_USERPROFILE, app, key, buffer, &size))
        return FALSE;
    auto pos = decodeWindowPos(std::span<const std::uint8_t>(buffer, size));
    if (!pos) return FALSE;
    // A position from another screen that leaves nothing on any monitor of this one is brought
    // back onto the monitor where windows open.
    std::vector<Monitor> monitors = platformMonitors();
    IRectangle onto = ontoMonitors(monitors, IRectangle(IPoint(pos->x, pos->y), ISize(pos->cx, pos->cy)),
                                   chooseMonitor(monitors, platformPointerPosition()));
    pos->x = onto.minX();
    pos->y = onto.minY();
    // Without SWP_SHOW a window stored as hidden keeps its present visibility; it is not hidden
    // here.
    WinSetWindowPos(hwnd, 0, pos->x, pos->y, pos->cx, pos->cy, SWP_MOVE | SWP_SIZE | (pos->visible ? SWP_SHOW : 0));
    if (IFrameWindow* frame = frameOf(hwnd); frame && pos->minimized) frame->minimize();
    return TRUE;
}
