// The high-resolution timer and sleeps. The tick is 1 MHz on a monotonic clock, so a
// 32-bit difference of two counts spans more than an hour.
#pragma once
#include "platform/base/os2def.hpp"

#include <cstdint>

APIRET DosTmrQueryTime(QWORD* count);
APIRET DosTmrQueryFreq(ULONG* hertz);
APIRET DosSleep(ULONG milliseconds);

// Milliseconds of the same clock since the platform library was loaded: what the scenes' own
// frame clocks count. Wall time, not processor time, so scenes keep their pace on a busy machine.
long clockMilliseconds();

// The same count as one 64-bit number.
std::uint64_t timerCount();
inline std::uint64_t qwordValue(const QWORD& q) { return (std::uint64_t(q.ulHi) << 32) | q.ulLo; }
