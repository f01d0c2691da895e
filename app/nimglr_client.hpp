// The companion library's entry points as this library calls them, resolved by ordinal when first
// needed. The table is writable so that tests can watch the notices.
#pragma once
#include "nimglr/nimglr.hpp"

struct NimglrCalls {
    nimglr::AcquireSaverTokenFn acquireSaverToken;
    nimglr::LockupNoticeFn lockupOn;
    nimglr::LockupNoticeFn lockupOff;
    nimglr::ReleaseSaverTokenFn releaseSaverToken;
    nimglr::SaverStartingFn saverStarting;
};

// Throws IAccessError when the companion library or one of its entry points is missing.
NimglrCalls& nimglrCalls();
