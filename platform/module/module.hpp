// Shared libraries and their numbered entry points.
//
// ELF has no ordinals, so each library carries an export table (ordinal -> function) that its
// function "platform_exports" returns; DosQueryProcAddr looks an ordinal up there. Entry points that also
// have a name are exported by that name as well and found with dlsym.
//
// Module names follow the original convention: "nimglr", "NIMGLR" and "nimglr.dll" all name
// libnimglr.so in the directory of the platform library (the install or build directory).
// A name holding a '/' is used as a path as it stands.
#pragma once
#include <string>
#include <type_traits>

#include "platform/base/istring.hpp"
#include "platform/base/os2def.hpp"

struct PlatformExport {
    ULONG ordinal;
    const char* name;  // null for entry points exported by ordinal only
    PFN function;
};

// Defines the library's export table; the list ends with the sentinel that the macro adds.
// The table itself has internal linkage and is reached through the exported function
// platform_exports(): function pointers make it dynamically initialised, and an exported array
// would be written through the global symbol, which may resolve to another library's table.
#define PLATFORM_EXPORTS(...)                                                                       \
    namespace {                                                                                     \
    const PlatformExport platformExportTable[] = {__VA_ARGS__ __VA_OPT__(, ){0, nullptr, nullptr}}; \
    }                                                                                               \
    extern "C" __attribute__((visibility("default"))) const PlatformExport* platform_exports()      \
    {                                                                                               \
        return platformExportTable;                                                                 \
    }

template <typename F>
PFN asPfn(F* function)
{
    return reinterpret_cast<PFN>(function);
}

// An entry point as a library and its callers both know it: the function's type, its ordinal and
// its name. The library's table row (exportOf) and the caller's lookup (IDynamicLinkLibrary::entry)
// take the type from here, so a definition or a call of another type fails to compile.
template <typename F>
struct EntryPoint {
    static_assert(std::is_function_v<F>);
    using Type = F;

    ULONG ordinal;     // 0: exported by name only
    const char* name;  // null: exported by ordinal only

    // For the definitions of entry points exported by name only, which no table row checks.
    template <typename G>
    constexpr bool isTypeOf(G*) const
    {
        return std::is_same_v<F, G>;
    }
};

// The table row of an entry point; only a function of the declared type fits.
template <typename F>
PlatformExport exportOf(const EntryPoint<F>& entry, std::type_identity_t<F>* function)
{
    return {entry.ordinal, entry.name, asPfn(function)};
}

APIRET DosLoadModule(char* failName, ULONG failNameLength, const char* moduleName, HMODULE* module);
APIRET DosFreeModule(HMODULE module);
// With a non-zero ordinal the name is ignored; with ordinal 0 the name is looked up.
APIRET DosQueryProcAddr(HMODULE module, ULONG ordinal, const char* name, PFN* function);

// The symbol of that name defined in the library itself, not in one of its dependencies (dlsym on
// a handle searches those too, and on the program's handle every global library); null if none.
void* moduleOwnSymbol(HMODULE module, const char* name);

// The file that a module name stands for (see above).
std::string modulePath(const char* moduleName);
// The directory that holds the platform library, ending without '/'.
std::string platformLibraryDirectory();

// The class library's dynamic library object: loads on construction, unloads on destruction.
class IDynamicLinkLibrary {
public:
    explicit IDynamicLinkLibrary(const char* moduleName);  // throws IAccessError when it cannot load
    ~IDynamicLinkLibrary();
    IDynamicLinkLibrary(const IDynamicLinkLibrary&) = delete;
    IDynamicLinkLibrary& operator=(const IDynamicLinkLibrary&) = delete;

    HMODULE handle() const { return handle_; }
    const IString& fileName() const { return name_; }
    PFN procAddress(ULONG ordinal) const;  // throws IAccessError when absent
    PFN procAddress(const char* name) const;
    // The entry point, by its ordinal or else its name, as the declared type; throws IAccessError
    // when absent.
    template <typename F>
    F* entry(const EntryPoint<F>& point) const
    {
        return reinterpret_cast<F*>(point.ordinal ? procAddress(point.ordinal) : procAddress(point.name));
    }

private:
    HMODULE handle_ = nullptr;
    IString name_;
};
