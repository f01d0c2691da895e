// The C runtime's random generator of the original system: one seed per thread,
// seed = seed * 1103515245 + 12345, value = (seed >> 16) & 0x7fff (0 to 32767).
// glibc's rand() is another generator with another range, so every random draw goes through here.
#pragma once
#include <cstdint>

constexpr int SYS_RAND_MAX = 32767;

// Next value of the calling thread's generator. A thread that never seeded starts from seed 1.
int sysRand();
void sysSrand(std::uint32_t seed);

// A value from low to low + range, scaled as value * range / 32767 + low in floating point.
inline float sysRandIn(double low, double range)
{
    return static_cast<float>(static_cast<double>(sysRand()) * range / SYS_RAND_MAX + low);
}
