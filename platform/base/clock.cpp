/*
 * Turns the monotonic clock into a microsecond count, handed out whole, as two 32-bit halves, or
 * as milliseconds since loading, and sleeps through nanosleep.
 */
#include "platform/base/clock.hpp"

#include <cerrno>
#include <ctime>

std::uint64_t timerCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000000u + std::uint64_t(now.tv_nsec) / 1000u;
}

namespace {
const std::uint64_t loadCount = timerCount();
}

long clockMilliseconds() { return static_cast<long>((timerCount() - loadCount) / 1000u); }

APIRET DosTmrQueryTime(QWORD* count)
{
    if (!count) return ERROR_INVALID_PARAMETER;
    std::uint64_t value = timerCount();
    count->ulLo = static_cast<ULONG>(value);
    count->ulHi = static_cast<ULONG>(value >> 32);
    return NO_ERROR;
}

APIRET DosTmrQueryFreq(ULONG* hertz)
{
    if (!hertz) return ERROR_INVALID_PARAMETER;
    *hertz = 1000000;
    return NO_ERROR;
}

APIRET DosSleep(ULONG milliseconds)
{
    // 1500 ms becomes 1 s and 500000000 ns, since tv_nsec must stay below one second.
    timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal interrupts nanosleep, which stores the time left in wait, so the loop sleeps only
    // the remainder.
    while (nanosleep(&wait, &wait) == -1 && errno == EINTR) {
    }
    return NO_ERROR;
}
