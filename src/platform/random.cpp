/*
 * Steps one 64-bit state per draw and derives uniform and Gaussian values from it, so call order
 * fixes the sequence.
 */
#include "platform/random.h"

#include <QRandomGenerator>

#include <cmath>
#include <numbers>

namespace kelo {

std::uint64_t Random::Bits()
{
    std::uint64_t z = m_state += 0x9E3779B97F4A7C15;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

double Random::Uniform()
{
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(Bits() >> 11) * 0x1p-53;
}

// G. E. P. Box and M. E. Muller, Ann. Math. Statist. 29 (1958) 610-611.
double Random::Gaussian()
{
    // Uniform() can return 0 but not 1; subtracting it from 1 keeps the logarithm finite.
    const double radius = std::sqrt(-2 * std::log(1 - Uniform()));
    return radius * std::cos(2 * std::numbers::pi * Uniform());
}

Random& SharedRandom()
{
    static Random generator(QRandomGenerator::system()->generate64());
    return generator;
}

} // namespace kelo
