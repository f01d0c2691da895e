/*
 * Finds resources by type and id in the table that a loaded library exports, and hands out views
 * of the library's own memory. Each typed lookup goes through resourceFind, which searches the
 * entries that tableOf has validated; the typed functions then only give the entry's bytes their
 * type. A library without a table, an id without an entry and an entry without data all end in the
 * same empty result. Dialogs are rebuilt into a DialogTemplate, and WinLoadString copies bytes
 * into the caller's buffer.
 */
#include "platform/resource/resource.hpp"

#include "platform/base/log.hpp"
#include "platform/module/module.hpp"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace {

// The handle's own table. dlsym on a library handle also searches the library's dependencies, so
// a table found there is accepted only if it lies in the library itself.
const ResourceTable* tableOf(HMODULE module)
{
    // Opened at the first call and never closed, so every later null handle reuses it.
    static void* const program = dlopen(nullptr, RTLD_NOW);
    void* handle = module ? module : program;
    if (!handle) return nullptr;
    void* symbol = moduleOwnSymbol(handle, NIMGL_RESOURCE_TABLE_SYMBOL);
    if (!symbol) return nullptr;
    // The symbol is a function, not the table itself, so it has to be called to get the table.
    const ResourceTable* table = reinterpret_cast<const ResourceTable* (*)()>(symbol)();
    // A count without entries is refused here, so callers may build a span from any table they
    // get. A table with count 0 passes even when its entries pointer is null.
    if (!table || table->magic != resourceTableMagic || (table->count && !table->entries)) return nullptr;
    return table;
}

// entry->size becomes the element count, which fits because it counts bytes for byte data and rows
// for help tables: a help table of three rows has size 3, whatever a row measures.
template <typename T>
std::span<const T> entryData(const ResourceEntry* entry)
{
    if (!entry || !entry->data) return {};
    return {static_cast<const T*>(entry->data), entry->size};
}

DialogItem toItem(const ResourceDialogItem& item)
{
    return {item.className, item.text, item.x, item.y, item.cx, item.cy, item.id, item.style, item.frameFlags};
}

}  // namespace

std::span<const ResourceEntry> resourceEntries(HMODULE module)
{
    const ResourceTable* table = tableOf(module);
    if (!table || table->count == 0) return {};
    return {table->entries, table->count};
}

const ResourceEntry* resourceFind(HMODULE module, ResourceType type, ULONG id)
{
    auto entries = resourceEntries(module);
    auto key = [](const ResourceEntry& e) { return std::pair(static_cast<ULONG>(e.type), e.id); };
    auto wanted = std::pair(static_cast<ULONG>(type), id);
    // Binary search relies on the table's (type, id) order. With entries (1,5), (1,9), (2,1), a
    // search for (1,7) stops at (1,9); the equality test below then turns that into null.
    auto found = std::lower_bound(entries.begin(), entries.end(), wanted,
                                  [&](const ResourceEntry& e, auto w) { return key(e) < w; });
    return found != entries.end() && key(*found) == wanted ? &*found : nullptr;
}

std::optional<std::string_view> resourceString(HMODULE module, ULONG id)
{
    const ResourceEntry* entry = resourceFind(module, ResourceType::string, id);
    if (!entry || !entry->data) return std::nullopt;
    // A stored string of size 0 gives an empty view, which is distinct from the nullopt of an
    // absent one.
    return std::string_view(static_cast<const char*>(entry->data), entry->size);
}

std::span<const std::uint8_t> resourceBitmap(HMODULE module, ULONG id)
{
    return entryData<std::uint8_t>(resourceFind(module, ResourceType::bitmap, id));
}

std::span<const std::uint8_t> resourceIcon(HMODULE module, ULONG id)
{
    return entryData<std::uint8_t>(resourceFind(module, ResourceType::icon, id));
}

std::span<const std::uint8_t> resourceData(HMODULE module, ULONG id)
{
    return entryData<std::uint8_t>(resourceFind(module, ResourceType::data, id));
}

std::span<const HelpTableEntry> resourceHelpTable(HMODULE module, ULONG id)
{
    return entryData<HelpTableEntry>(resourceFind(module, ResourceType::helpTable, id));
}

std::span<const HelpSubtableEntry> resourceHelpSubtable(HMODULE module, ULONG id)
{
    return entryData<HelpSubtableEntry>(resourceFind(module, ResourceType::helpSubtable, id));
}

std::optional<DialogTemplate> resourceDialog(HMODULE module, ULONG id)
{
    const ResourceEntry* entry = resourceFind(module, ResourceType::dialog, id);
    if (!entry || !entry->data) return std::nullopt;
    auto* dialog = static_cast<const ResourceDialog*>(entry->data);
    // Item 0 must exist to be the frame, so a template without items counts as absent.
    if (dialog->count == 0 || !dialog->items) return std::nullopt;
    DialogTemplate result;
    result.id = id;
    result.frame = toItem(dialog->items[0]);
    // Starts after the frame: a count of 4 gives three controls.
    for (ULONG i = 1; i < dialog->count; ++i) result.controls.push_back(toItem(dialog->items[i]));
    return result;
}

HMODULE systemBitmapModule()
{
    // A handle of this very library, found from one of its functions and kept for the process.
    static const HMODULE self = [] {
        Dl_info info{};
        void* handle = nullptr;
        // RTLD_NOLOAD only returns a handle to what is already loaded, so no second copy can come
        // in. A failure is kept like a success: it is logged once and not tried again.
        if (dladdr(reinterpret_cast<void*>(&systemBitmapModule), &info) != 0 && info.dli_fname)
            handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
        if (!handle) {
            const char* why = dlerror();
            platformLog("the system bitmaps cannot be found: %s", why ? why : "the library is not known");
        }
        return HMODULE(handle);
    }();
    return self;
}

LONG WinLoadString(HAB, HMODULE module, ULONG id, LONG max, char* buffer)
{
    // Rejecting max <= 0 first keeps max - 1 from turning into a huge unsigned length below.
    if (!buffer || max <= 0) return 0;
    buffer[0] = '\0';
    auto text = resourceString(module, id);
    if (!text) return 0;
    // With max 5 and a string of 11 bytes, 4 bytes are copied, the zero goes to buffer[4] and 4 is
    // returned.
    std::size_t length = std::min(text->size(), static_cast<std::size_t>(max - 1));
    std::memcpy(buffer, text->data(), length);
    buffer[length] = '\0';
    return static_cast<LONG>(length);
}
