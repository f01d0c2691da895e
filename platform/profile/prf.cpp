/*
 * Maps handles to file paths and does each query or write on the file itself, so no profile
 * content is kept between calls. Opening a private profile records its resolved path in a shared,
 * mutex-guarded table; closing only drops that entry. Queries and writes first turn the handle
 * into a path, and a handle without one gives FALSE. Exceptions raised below are caught in the
 * call, logged and turned into FALSE or 0.
 */
#include "platform/profile/prf.hpp"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/log.hpp"
#include "platform/profile/profilefile.hpp"

using namespace nimgl::profile;

namespace {

// Guards the table and nextHandle. It is held for the map work only, never while a file is read or
// written.
std::mutex tableLock;
std::map<HINI, std::string>& table()
{
    static std::map<HINI, std::string> handles;
    return handles;
}
HINI nextHandle = 1;

// The file of a handle; nothing for a handle that is not open.
std::optional<std::string> pathOf(HINI hini)
{
    // Worked out anew on each call, so a changed USER_INI takes effect at the next one; a private
    // profile keeps the path found when it was opened.
    if (hini == HINI_USERPROFILE) return canonicalProfilePath(userProfilePath());
    std::lock_guard guard(tableLock);
    auto found = table().find(hini);
    if (found == table().end()) return std::nullopt;
    return found->second;
}

// What a query answers: a value, or a list of names.
std::optional<std::string> query(HINI hini, const char* app, const char* key)
{
    const std::optional<std::string> path = pathOf(hini);
    if (!path) return std::nullopt;
    // With false, a file deleted since the open reads as empty and is not made again by a query.
    const ProfileData data = readProfileFile(*path, false);
    std::string list;
    if (!app) {
        // Applications "a" and "bc" give a, NUL, b, c, NUL, NUL: 6 bytes. With no applications the
        // list is a single NUL.
        for (const auto& entry : data.applications()) list.append(entry.first).push_back('\0');
        list.push_back('\0');
        return list;
    }
    const Keys* keys = data.application(app);
    if (!keys) return std::nullopt;
    if (!key) {
        for (const auto& entry : *keys) list.append(entry.first).push_back('\0');
        list.push_back('\0');
        return list;
    }
    auto found = keys->find(std::string_view(key));
    if (found == keys->end()) return std::nullopt;
    return found->second;
}

// The calls answer a failure by their result, as their callers expect; why it failed goes to the
// log, once, here. Called inside a catch block.
void logFailure(const char* call)
{
    try {
        // Rethrows the exception being handled to learn its type; with none in flight this would
        // end the program.
        throw;
    } catch (const std::exception& e) {
        platformLog("%s: %s", call, e.what());
    } catch (...) {
        platformLog("%s: an unknown error", call);
    }
}

}  // namespace

HINI PrfOpenProfile(HAB, const char* name)
{
    try {
        const std::string absolute = absoluteProfilePath(name);
        // Must come before the path is resolved: realpath fails on a missing file, and this makes
        // it. It also rejects a damaged file before a handle exists.
        readProfileFile(absolute, true);
        std::string path = canonicalProfilePath(absolute);
        std::lock_guard guard(tableLock);
        if (nextHandle == HINI_USERPROFILE) nextHandle = 1;
        while (table().contains(nextHandle)) ++nextHandle;
        const HINI hini = nextHandle++;
        table().emplace(hini, std::move(path));
        return hini;
    } catch (...) {
        logFailure("PrfOpenProfile");
        return 0;
    }
}

BOOL PrfCloseProfile(HINI hini)
{
    std::lock_guard guard(tableLock);
    return table().erase(hini) == 1 ? TRUE : FALSE;
}

BOOL PrfQueryProfileSize(HINI hini, const char* app, const char* key, ULONG* size)
{
    if (!size) return FALSE;
    try {
        const std::optional<std::string> value = query(hini, app, key);
        if (!value) return FALSE;
        *size = static_cast<ULONG>(value->size());
        return TRUE;
    } catch (...) {
        logFailure("PrfQueryProfileSize");
        return FALSE;
    }
}

BOOL PrfQueryProfileData(HINI hini, const char* app, const char* key, void* buffer, ULONG* size)
{
    if (!size) return FALSE;
    try {
        const std::optional<std::string> value = query(hini, app, key);
        if (!value) {
            *size = 0;
            return FALSE;
        }
        // A null buffer counts as too small, so it can be used to ask for the size: for a 6-byte
        // value, *size becomes 6.
        if (value->size() > *size || (!buffer && !value->empty())) {
            *size = static_cast<ULONG>(value->size());
            return FALSE;
        }
        if (!value->empty()) std::memcpy(buffer, value->data(), value->size());
        *size = static_cast<ULONG>(value->size());
        return TRUE;
    } catch (...) {
        logFailure("PrfQueryProfileData");
        return FALSE;
    }
}

BOOL PrfWriteProfileData(HINI hini, const char* app, const char* key, const void* data, ULONG size)
{
    if (!app) return FALSE;
    try {
        const std::optional<std::string> path = pathOf(hini);
        if (!path) return FALSE;
        // A null key wins over data, which is then ignored. To store an empty value, pass non-null
        // data with size 0, since null data deletes the key.
        if (!key)
            changeProfileFile(*path, Change::deleteApplication, app);
        else if (!data)
            changeProfileFile(*path, Change::deleteKey, app, key);
        else
            changeProfileFile(*path, Change::writeKey, app, key,
                              std::string_view(static_cast<const char*>(data), size));
        return TRUE;
    } catch (...) {
        logFailure("PrfWriteProfileData");
        return FALSE;
    }
}
