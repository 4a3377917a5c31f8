#include "numlib/vectorregisters.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace kelo {
namespace {

#if defined(__x86_64__) && defined(__GNUC__)

/// Whether the processor tells which parts of its register state are in use, and has wide vector registers.
bool TellsStateInUse()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    constexpr unsigned XsaveFeatures = 0xD;
    constexpr unsigned StateInUseReadable = 1U << 2;
    return __builtin_cpu_supports("avx") && __get_cpuid_count(XsaveFeatures, 1, &a, &b, &c, &d) &&
           (a & StateInUseReadable) != 0;
}

bool UpperHalvesInUse()
{
    unsigned low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    constexpr unsigned UpperHalves = 1U << 2;
    return (low & UpperHalves) != 0;
}

/// Leaves the upper half of a wide register in use, as a routine that ends without clearing them does.
[[gnu::target("avx")]] void UseUpperHalves()
{
    static const float one = 1;
    asm volatile("vbroadcastss %0, %%ymm1" : : "m"(one) : "xmm1");
}

TEST(ReadyVectorRegisters, ClearsTheUpperHalvesThatARoutineLeftInUse)
{
    if (!TellsStateInUse())
        GTEST_SKIP() << "the processor does not tell which registers are in use";
    UseUpperHalves();
    if (!UpperHalvesInUse())
        GTEST_SKIP() << "the processor keeps no upper halves in use";
    ReadyVectorRegisters();
    EXPECT_FALSE(UpperHalvesInUse());
}

#endif

} // namespace
} // namespace kelo
