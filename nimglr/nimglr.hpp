// The companion library's entry points, reached by ordinal only.
#pragma once
#include "platform/base/os2def.hpp"
#include "platform/module/module.hpp"

namespace nimglr {

// Tries to take the saver token; 1 when this process holds it now.
inline constexpr EntryPoint<ULONG(HAB)> acquireSaverToken{1000, nullptr};
// Notices from the token's holder that lock-up is armed or not.
inline constexpr EntryPoint<void()> lockupOn{1002, nullptr};
inline constexpr EntryPoint<void()> lockupOff{1004, nullptr};
// Gives the token back.
inline constexpr EntryPoint<void()> releaseSaverToken{1006, nullptr};
// Called just before a test saver opens; its answer is ignored.
inline constexpr EntryPoint<ULONG(ULONG, ULONG)> saverStarting{1008, nullptr};

// The logo picture that the preview pane shows: 232 x 150, 24 bits per pixel.
constexpr ULONG logoBitmapId = 4355;

using AcquireSaverTokenFn = decltype(acquireSaverToken)::Type*;
using LockupNoticeFn = decltype(lockupOn)::Type*;
using ReleaseSaverTokenFn = decltype(releaseSaverToken)::Type*;
using SaverStartingFn = decltype(saverStarting)::Type*;

}  // namespace nimglr
