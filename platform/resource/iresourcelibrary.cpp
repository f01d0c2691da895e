/*
 * Gives typed access to one library's resources by passing the matching lookup function to find,
 * which calls it with the library's handle and turns an absent result into an exception. Copies of
 * an object share the loaded library through the shared pointer.
 */
#include "platform/resource/iresourcelibrary.hpp"

#include <string>

#include "platform/base/iexception.hpp"

namespace {

// Strings and dialog templates come as optionals, so a zero-length string still counts as found.
template <typename T>
bool present(const std::optional<T>& found)
{
    return found.has_value();
}
// Spans have no separate "absent" state, so a resource of zero size is reported as not found.
template <typename T>
bool present(std::span<const T> found)
{
    return !found.empty();
}

}  // namespace

IResourceLibrary::IResourceLibrary(const char* moduleName) : library_(std::make_shared<IDynamicLinkLibrary>(moduleName))
{
}

// Without a library nothing is looked up: a null handle would mean the program's own resources.
template <typename Lookup>
auto IResourceLibrary::find(Lookup lookup, const char* what, ULONG id) const
{
    if (library_) {
        auto found = lookup(library_->handle(), id);
        if (present(found)) return found;
    }
    std::string where = library_ ? "in " + library_->fileName().str() : "(no resource library)";
    throw IAccessError(std::string(what) + " " + std::to_string(id) + " not found " + where);
}

IString IResourceLibrary::loadString(ULONG id) const { return IString(*find(resourceString, "string", id)); }

std::span<const std::uint8_t> IResourceLibrary::bitmapData(ULONG id) const
{
    return find(resourceBitmap, "bitmap", id);
}

std::span<const std::uint8_t> IResourceLibrary::iconData(ULONG id) const { return find(resourceIcon, "icon", id); }

std::span<const std::uint8_t> IResourceLibrary::data(ULONG id) const { return find(resourceData, "data", id); }

DialogTemplate IResourceLibrary::dialogTemplate(ULONG id) const
{
    // find has already raised if the optional is empty, so it can be dereferenced; the move avoids
    // copying the list of controls.
    return std::move(*find(resourceDialog, "dialog template", id));
}

std::span<const HelpTableEntry> IResourceLibrary::helpTable(ULONG id) const
{
    return find(resourceHelpTable, "help table", id);
}

std::span<const HelpSubtableEntry> IResourceLibrary::helpSubtable(ULONG id) const
{
    return find(resourceHelpSubtable, "help subtable", id);
}
