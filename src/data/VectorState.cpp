#include "data/VectorState.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#define VELLUMORE_X86_64 1
#endif

namespace VectorState {

#ifdef VELLUMORE_X86_64
namespace {

bool hasAvx()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

// XGETBV with ECX=1 reads which state components are in use.
bool hasInUseQuery()
{
    static const bool known = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return hasAvx() && __get_cpuid_count(0xd, 1, &a, &b, &c, &d) && (a & (1u << 2)) != 0;
    }();
    return known;
}

} // namespace
#endif

void clear()
{
#ifdef VELLUMORE_X86_64
    if (hasAvx())
        __asm__ volatile("vzeroupper");
#endif
}

bool upperHalvesInUse()
{
#ifdef VELLUMORE_X86_64
    if (!hasInUseQuery())
        return false;
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    // Bit 2: the upper halves of YMM0-15; bit 6: those of ZMM0-15.
    return (low & ((1u << 2) | (1u << 6))) != 0;
#else
    return false;
#endif
}

} // namespace VectorState
