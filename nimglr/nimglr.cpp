// The companion library's five entry points, exported by ordinal only.
#include "nimglr/nimglr.hpp"
#include "nimglr/token.hpp"
#include "platform/module/module.hpp"

namespace {

ULONG AcquireSaverToken(HAB) { return nimglr::acquireToken() ? 1 : 0; }

// Notices from the token's holder; nothing in this library acts on them.
void LockupOn() {}
void LockupOff() {}

void ReleaseSaverToken() { nimglr::releaseToken(); }

ULONG SaverStarting(ULONG, ULONG) { return 1; }

}  // namespace

PLATFORM_EXPORTS(exportOf(nimglr::acquireSaverToken, &AcquireSaverToken), exportOf(nimglr::lockupOn, &LockupOn),
                 exportOf(nimglr::lockupOff, &LockupOff), exportOf(nimglr::releaseSaverToken, &ReleaseSaverToken),
                 exportOf(nimglr::saverStarting, &SaverStarting));
