/*
 * Loads shared libraries and finds functions in them through the dynamic loader's dl calls. A
 * module name becomes a path, dlopen turns that into a handle, and DosQueryProcAddr searches the
 * handle by name through dlsym or by number through the library's export table. The Dos functions
 * report failure as a return code; IDynamicLinkLibrary owns one handle and turns the codes into
 * IAccessError. A function pointer obtained here is valid only while its library stays loaded.
 */
#include "platform/module/module.hpp"

#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

#include "platform/base/iexception.hpp"

std::string platformLibraryDirectory()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&platformLibraryDirectory), &info) == 0 || !info.dli_fname) return ".";
    std::string path = info.dli_fname;
    auto slash = path.rfind('/');
    // For a library directly under the root this is an empty string, to which modulePath then adds
    // its "/lib".
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string modulePath(const char* moduleName)
{
    std::string name = moduleName ? moduleName : "";
    if (name.find('/') != std::string::npos) return name;
    // Lower-casing comes before the suffix test, so NIMGLR.DLL loses its ending as well. The cast
    // to unsigned char is needed because tolower is undefined for negative characters.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0) name.resize(name.size() - 4);
    return platformLibraryDirectory() + "/lib" + name + ".so";
}

void* moduleOwnSymbol(HMODULE module, const char* name)
{
    if (!module || !name) return nullptr;
    void* symbol = dlsym(module, name);
    if (!symbol) return nullptr;
    link_map* own = nullptr;
    link_map* holder = nullptr;
    Dl_info info{};
    if (dlinfo(module, RTLD_DI_LINKMAP, &own) != 0 ||
        dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) == 0 || own != holder)
        return nullptr;
    return symbol;
}

APIRET DosLoadModule(char* failName, ULONG failNameLength, const char* moduleName, HMODULE* module)
{
    if (!moduleName || !module) return ERROR_INVALID_PARAMETER;
    std::string path = modulePath(moduleName);
    // RTLD_NOW makes unresolved functions fail here rather than at their first call, and
    // RTLD_LOCAL keeps the library's symbols out of the lookups of libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (failName && failNameLength) {
            std::strncpy(failName, moduleName, failNameLength - 1);
            failName[failNameLength - 1] = '\0';
        }
        return ERROR_MOD_NOT_FOUND;
    }
    *module = handle;
    return NO_ERROR;
}

APIRET DosFreeModule(HMODULE module)
{
    if (!module) return ERROR_INVALID_HANDLE;
    // The loader counts opens, so a library loaded twice stays until its second release.
    return dlclose(module) == 0 ? NO_ERROR : ERROR_INVALID_HANDLE;
}

APIRET DosQueryProcAddr(HMODULE module, ULONG ordinal, const char* name, PFN* function)
{
    if (!module || !function) return ERROR_INVALID_HANDLE;
    *function = nullptr;
    if (ordinal == 0) {
        if (!name) return ERROR_INVALID_PARAMETER;
        void* symbol = dlsym(module, name);
        if (!symbol) return ERROR_PROC_NOT_FOUND;
        *function = reinterpret_cast<PFN>(symbol);
        return NO_ERROR;
    }
    using TableFn = const PlatformExport* (*)();
    // A plain dlsym could return a dependency's table, where the same number may stand for another
    // function. A library without a table ends in the same ERROR_INVALID_ORDINAL as an unknown
    // number.
    auto tableFn = reinterpret_cast<TableFn>(moduleOwnSymbol(module, "platform_exports"));
    const PlatformExport* table = tableFn ? tableFn() : nullptr;
    for (; table && table->function; ++table) {
        if (table->ordinal == ordinal) {
            *function = table->function;
            return NO_ERROR;
        }
    }
    return ERROR_INVALID_ORDINAL;
}

IDynamicLinkLibrary::IDynamicLinkLibrary(const char* moduleName) : name_(moduleName)
{
    char failName[260] = {};
    if (DosLoadModule(failName, sizeof failName, moduleName, &handle_) != NO_ERROR) {
        // Read before any other dl call can replace the text. It can be null, as when a null
        // module name was refused before dlopen.
        const char* why = dlerror();
        throw IAccessError(std::string("library ") + (moduleName ? moduleName : "(null)") + " could not be loaded" +
                           (why ? std::string(": ") + why : std::string()));
    }
}

IDynamicLinkLibrary::~IDynamicLinkLibrary()
{
    if (handle_) DosFreeModule(handle_);
}

PFN IDynamicLinkLibrary::procAddress(ULONG ordinal) const
{
    PFN function = nullptr;
    if (DosQueryProcAddr(handle_, ordinal, nullptr, &function) != NO_ERROR)
        throw IAccessError("entry point " + std::to_string(ordinal) + " not found in " + name_.str());
    return function;
}

PFN IDynamicLinkLibrary::procAddress(const char* name) const
{
    PFN function = nullptr;
    if (DosQueryProcAddr(handle_, 0, name, &function) != NO_ERROR)
        throw IAccessError(std::string("entry point ") + (name ? name : "") + " not found in " + name_.str());
    return function;
}
