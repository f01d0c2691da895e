/*
 * Steps one seed per thread, without locking; from seed 1 the first draw is 16838.
 */
#include "platform/base/random.hpp"

namespace {
thread_local std::uint32_t threadSeed = 1;
}

int sysRand()
{
    threadSeed = threadSeed * 1103515245u + 12345u;
    return static_cast<int>((threadSeed >> 16) & 0x7fff);
}

void sysSrand(std::uint32_t seed) { threadSeed = seed; }
