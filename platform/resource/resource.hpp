// Resources by library handle and id.
//
// Each library carries the table that its resource script was compiled into (resource_table.hpp).
// A lookup takes the handle that DosLoadModule or IDynamicLinkLibrary::handle() gave; a null handle
// means the program itself. What a lookup returns points into the library: it stays valid while the
// library stays loaded.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/istring.hpp"
#include "platform/base/os2def.hpp"
#include "platform/resource/resource_table.hpp"

// One window of a dialog template. Coordinates are dialog units, origin at the parent's lower left.
struct DialogItem {
    IString className;  // "WC_FRAME", "WC_NOTEBOOK", ... or the name of a registered class
    IString text;
    LONG x = 0, y = 0, cx = 0, cy = 0;
    ULONG id = 0;
    ULONG style = 0;       // window style and class style bits (WS_*, FS_*, BKS_*)
    ULONG frameFlags = 0;  // frame creation flags (FCF_*) of the frame item, else 0
};

struct DialogTemplate {
    ULONG id = 0;
    DialogItem frame;
    std::vector<DialogItem> controls;  // the frame's children in template order
};

// The library's whole table; empty when it has none.
std::span<const ResourceEntry> resourceEntries(HMODULE module);
// The entry of that type and id, or null.
const ResourceEntry* resourceFind(HMODULE module, ResourceType type, ULONG id);

std::optional<std::string_view> resourceString(HMODULE module, ULONG id);
// Bitmap and icon files as stored (a bitmap file with its "BM" header); empty when absent.
std::span<const std::uint8_t> resourceBitmap(HMODULE module, ULONG id);
std::span<const std::uint8_t> resourceIcon(HMODULE module, ULONG id);
std::span<const std::uint8_t> resourceData(HMODULE module, ULONG id);
// Tables are never empty, so an empty span means absent.
std::span<const HelpTableEntry> resourceHelpTable(HMODULE module, ULONG id);
std::span<const HelpSubtableEntry> resourceHelpSubtable(HMODULE module, ULONG id);
std::optional<DialogTemplate> resourceDialog(HMODULE module, ULONG id);

// The system bitmaps: pictures of the platform's own, bitmap resources of systemBitmapModule().
constexpr ULONG SBMP_SYSMENU = 1;     // the system-menu button
constexpr ULONG SBMP_SYSMENUDEP = 2;  // the same, pressed
// The library that holds the system bitmaps: the platform library itself.
HMODULE systemBitmapModule();

// Copies string `id` into buffer (at most max - 1 bytes and a terminating zero) and returns the
// number of bytes copied; 0, with an empty buffer when there is one, if the string is absent.
LONG WinLoadString(HAB hab, HMODULE module, ULONG id, LONG max, char* buffer);
