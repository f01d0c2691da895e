// The table that a compiled resource script puts into its library.
//
// The resource compiler (platform/resource/rc.py) writes one generated source per library that
// defines the function `platform_resources`, which returns the library's table. The lookup
// (resource.hpp) finds it with dlsym on the library's handle and accepts it only if it lies in
// that very library.
#pragma once
#include "platform/base/os2def.hpp"

enum class ResourceType : ULONG {
    string = 1,
    bitmap = 2,
    icon = 3,
    dialog = 4,
    helpTable = 5,
    helpSubtable = 6,
    data = 7,
};

// Help table row: help for window `windowId` comes from subtable `subtableId`; its extended help
// is panel `extendedPanel`.
struct HelpTableEntry {
    USHORT windowId;
    USHORT subtableId;
    USHORT extendedPanel;
};

// Help subtable row: item `itemId` (a control or command) shows panel `panelId`.
struct HelpSubtableEntry {
    USHORT itemId;
    USHORT panelId;
};

// One window of a dialog template as it is stored; coordinates in dialog units, origin lower left.
struct ResourceDialogItem {
    const char* className;
    const char* text;
    LONG x, y, cx, cy;
    ULONG id;
    ULONG style;
    ULONG frameFlags;
};

// Item 0 is the frame; the others are its children in template order.
struct ResourceDialog {
    const ResourceDialogItem* items;
    ULONG count;
};

// `size` is the byte count of strings (without the terminating zero, which is stored too), bitmaps,
// icons and data; the row count of help tables; 0 for dialogs (data points to a ResourceDialog).
struct ResourceEntry {
    ResourceType type;
    ULONG id;
    const void* data;
    ULONG size;
};

constexpr ULONG resourceTableMagic = 0x3143524e;  // "NRC1"

// Entries are sorted by (type, id) and hold each pair once.
struct ResourceTable {
    ULONG magic;
    ULONG count;
    const ResourceEntry* entries;
};

#define NIMGL_RESOURCE_TABLE_SYMBOL "platform_resources"
