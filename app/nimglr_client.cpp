/*
 * Loads the companion library on first use and hands out one shared table of its functions, looked
 * up by ordinal.
 */
#include "app/nimglr_client.hpp"

#include <memory>

#include "platform/module/module.hpp"

namespace {

struct Resolved {
    // Declared before calls: members are initialized in this order, and the lookups need the
    // loaded library.
    IDynamicLinkLibrary library{"nimglr"};
    NimglrCalls calls{
        reinterpret_cast<nimglr::AcquireSaverTokenFn>(library.procAddress(nimglr::ordAcquireSaverToken)),
        reinterpret_cast<nimglr::LockupNoticeFn>(library.procAddress(nimglr::ordLockupOn)),
        reinterpret_cast<nimglr::LockupNoticeFn>(library.procAddress(nimglr::ordLockupOff)),
        reinterpret_cast<nimglr::ReleaseSaverTokenFn>(library.procAddress(nimglr::ordReleaseSaverToken)),
        reinterpret_cast<nimglr::SaverStartingFn>(library.procAddress(nimglr::ordSaverStarting)),
    };
};

}  // namespace

NimglrCalls& nimglrCalls()
{
    // Resolved on the window thread; kept loaded until the process ends.
    static std::unique_ptr<Resolved> resolved;
    // When construction throws, resolved stays empty and the next call tries again.
    if (!resolved) resolved = std::make_unique<Resolved>();
    return resolved->calls;
}
