// The class library's resource library: the resources of one loaded library, by id.
#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "platform/base/istring.hpp"
#include "platform/module/module.hpp"
#include "platform/resource/resource.hpp"

// Every lookup raises IAccessError when the library lacks the resource. A default-constructed
// object stands for "no library": all its lookups raise. Spans point into the library, which the
// object keeps loaded.
class IResourceLibrary {
public:
    IResourceLibrary() = default;
    // Loads the library by module name ("nimgl", "nimglr.dll"); IAccessError when it cannot.
    explicit IResourceLibrary(const char* moduleName);

    bool isLoaded() const { return library_ != nullptr; }

    IString loadString(ULONG id) const;
    std::span<const std::uint8_t> bitmapData(ULONG id) const;
    std::span<const std::uint8_t> iconData(ULONG id) const;
    std::span<const std::uint8_t> data(ULONG id) const;
    DialogTemplate dialogTemplate(ULONG id) const;
    std::span<const HelpTableEntry> helpTable(ULONG id) const;
    std::span<const HelpSubtableEntry> helpSubtable(ULONG id) const;

private:
    template <typename Lookup>
    auto find(Lookup lookup, const char* what, ULONG id) const;

    std::shared_ptr<IDynamicLinkLibrary> library_;
};
