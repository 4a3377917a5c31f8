/*
 * Clears the upper register halves with one instruction on x86 processors that have AVX; elsewhere
 * the call does nothing.
 */
#include "numlib/vectorregisters.h"

namespace kelo {

namespace {

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
[[gnu::target("avx")]] void ClearUpperHalves()
{
    __builtin_ia32_vzeroupper();
}
#endif

} // namespace

void ReadyVectorRegisters()
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    // The processor is asked once; later calls only test the flag.
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide)
        ClearUpperHalves();
#endif
}

} // namespace kelo
