// The companion library's entry points, reached by ordinal only.
#pragma once
#include "platform/base/os2def.hpp"

namespace nimglr {

constexpr ULONG ordAcquireSaverToken = 1000;
constexpr ULONG ordLockupOn = 1002;
constexpr ULONG ordLockupOff = 1004;
constexpr ULONG ordReleaseSaverToken = 1006;
constexpr ULONG ordSaverStarting = 1008;

// The logo picture that the preview pane shows: 232 x 150, 24 bits per pixel.
constexpr ULONG logoBitmapId = 4355;

using AcquireSaverTokenFn = ULONG (*)(HAB);
using LockupNoticeFn = void (*)();
using ReleaseSaverTokenFn = void (*)();
using SaverStartingFn = ULONG (*)(ULONG, ULONG);

}  // namespace nimglr
