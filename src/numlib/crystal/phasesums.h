#pragma once

// The sums over symmetry operators of the phase factors of atoms, for structure factors: the hot loop of every
// powder pattern calculated from a structure.

#include <cstddef>

namespace kelo {

/// The atoms that the loops take at once; arrays are padded to a multiple of it.
constexpr std::size_t PhaseBlock = 4;

/// cos and sin of 2 pi t, t in turns, to about 1e-12.
double CosTurn(double t);
double SinTurn(double t);

/// For each of `count` atoms (a multiple of PhaseBlock): cosines[j] = cos(2 pi (h x[j] + k y[j] + l z[j] + phase)),
/// and sines[j] likewise with the sine.
void PhasesOf(std::size_t count, const double* x, const double* y, const double* z, double h, double k, double l,
              double phase, double* cosines, double* sines);

/// For each of `count` atoms (a multiple of PhaseBlock): cosines[j] += cos(2 pi (h x[j] + k y[j] + l z[j] + phase)),
/// and the sines likewise unless `sines` is null.
void AddPhaseSums(std::size_t count, const double* x, const double* y, const double* z, double h, double k, double l,
                  double phase, double* cosines, double* sines);

} // namespace kelo
