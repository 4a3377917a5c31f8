/*
 * Evaluates cosines and sines of phases counted in turns by fixed polynomials, so that loops over
 * atoms can run in vector registers. Each phase is first reduced to its part of a turn, then
 * passes through a series without branches or library calls. The single-value functions and the
 * array loops share these two series; one loop overwrites its outputs, the other adds to them.
 */
#include "numlib/crystal/phasesums.h"

#include <numbers>

namespace kelo {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

/// Adding and taking away 1.5 x 2^52 rounds a double to the nearest whole number, without a branch.
constexpr double RoundingShift = 6755399441055744.0;

/// The part of f that is a phase, -1/2 to 1/2.
inline double Turn(double f)
{
    // For f = 2.75 the sum rounds to 3, which leaves -0.25. This needs |f| below 2^51 and the
    // additions done in the order written: a compiler allowed to reorder them would cancel the two
    // shifts and return 0.
    return f - ((f + RoundingShift) - RoundingShift);
}

/// The Taylor series to x^24 of the phase brought to -1/2 to 1/2 turn, written out so that the loops over
/// atoms vectorise.
[[gnu::always_inline]] inline double Cosine(double turns)
{
    const double x = TwoPi * Turn(turns);
    const double x2 = x * x;
    // Horner's scheme in x squared, from 1/24! inwards to 1. At half a turn, the worst case, x is
    // pi and the first term left out, x^26/26!, is about 2e-14.
    return ((((((((((((1.0 / 620448401733239439360000.0) * x2 - 1.0 / 1124000727777607680000.0) * x2 +
                     1.0 / 2432902008176640000.0) *
                        x2 -
                    1.0 / 6402373705728000.0) *
                       x2 +
                   1.0 / 20922789888000.0) *
                      x2 -
                  1.0 / 87178291200.0) *
                     x2 +
                 1.0 / 479001600.0) *
                    x2 -
                1.0 / 3628800.0) *
                   x2 +
               1.0 / 40320.0) *
                  x2 -
              1.0 / 720.0) *
                 x2 +
             1.0 / 24.0) *
                x2 -
            1.0 / 2.0) *
               x2 +
           1.0;
}

/// sin(2 pi t), likewise to x^25.
[[gnu::always_inline]] inline double Sine(double turns)
{
    const double x = TwoPi * Turn(turns);
    const double x2 = x * x;
    // The odd series is x times an even one, so the same scheme serves. The first term left out is
    // about 2e-15 at half a turn.
    return x * (((((((((((((1.0 / 15511210043330985984000000.0) * x2 - 1.0 / 25852016738884976640000.0) * x2 +
                          1.0 / 51090942171709440000.0) *
                             x2 -
                         1.0 / 121645100408832000.0) *
                            x2 +
                        1.0 / 355687428096000.0) *
                           x2 -
                       1.0 / 1307674368000.0) *
                          x2 +
                      1.0 / 6227020800.0) *
                         x2 -
                     1.0 / 39916800.0) *
                        x2 +
                    1.0 / 362880.0) *
                       x2 -
                   1.0 / 5040.0) *
                      x2 +
                  1.0 / 120.0) *
                     x2 -
                 1.0 / 6.0) *
                    x2 +
                1.0);
}

} // namespace

double CosTurn(double turns)
{
    return Cosine(turns);
}

double SinTurn(double turns)
{
    return Sine(turns);
}

// __restrict promises that the outputs overlap neither the coordinates nor each other. Arrays that
// do overlap make the behaviour undefined.
void PhasesOf(std::size_t count, const double* __restrict x, const double* __restrict y, const double* __restrict z,
              double h, double k, double l, double phase, double* __restrict cosines, double* __restrict sines)
{
    for (std::size_t j = 0; j < count; ++j) {
        const double t = h * x[j] + k * y[j] + l * z[j] + phase;
        cosines[j] = Cosine(t);
        sines[j] = Sine(t);
    }
}

void AddPhaseSums(std::size_t count, const double* __restrict x, const double* __restrict y, const double* __restrict z,
                  double h, double k, double l, double phase, double* __restrict cosines, double* __restrict sines)
{
    // The test stands outside the loops, so that neither has a branch and the sine series is not
    // computed for nothing. Both ways add to what the arrays hold, so the caller must set them
    // beforehand.
    if (!sines) {
        for (std::size_t j = 0; j < count; ++j)
            cosines[j] += Cosine(h * x[j] + k * y[j] + l * z[j] + phase);
        return;
    }
    for (std::size_t j = 0; j < count; ++j) {
        const double t = h * x[j] + k * y[j] + l * z[j] + phase;
        cosines[j] += Cosine(t);
        sines[j] += Sine(t);
    }
}

} // namespace kelo
