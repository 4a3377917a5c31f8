// Random numbers that are the same on every system for the same seed.
#pragma once

#include <cstdint>

namespace kelo {

/// SplitMix64: G. L. Steele, D. Lea and C. H. Flood, OOPSLA 2014, 453-472.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Bits();

    /// From 0 up to, but not including, 1.
    double Uniform();

    /// Normally distributed, with mean 0 and deviation 1.
    double Gaussian();

private:
    std::uint64_t m_state;
};

/// The program's generator. It starts differently in every run, unless a test seeds it.
Random& SharedRandom();
inline void SeedRandom(std::uint64_t seed)
{
    SharedRandom() = Random(seed);
}
inline double Rnd()
{
    return SharedRandom().Uniform();
}

} // namespace kelo
