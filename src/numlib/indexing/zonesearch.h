#pragma once

// The searches that take low lines for the reciprocal axes of a cell and vote its cross terms from the lines of its
// zones.

#include "numlib/indexing/indexsearch.h"

#include <array>
#include <vector>

namespace kelo::Ix {

/// The triples of lines, each in rising order, that may lie on three reciprocal axes. One line may hold two axes
/// whose lines coincide.
std::vector<std::array<int, 3>> AxisTriples(const Search& s);

/// Triclinic cells whose reciprocal axes a*, b* and c* are the lines of `axes`.
void EnumerateZones(const Search& s, const std::array<int, 3>& axes, std::vector<LatticeFit>& found);

/// The pairs of lines, each in rising order, that may lie on the axes a* and c* of a monoclinic cell, the line of an
/// axis being its first or its second order (where the first is absent): the third number tells which, by bit.
std::vector<std::array<int, 3>> AxisPairs(const Search& s);

/// Monoclinic cells with unique axis b whose axes a* and c* lie on the lines of `axes`.
void EnumerateMonoclinicZones(const Search& s, const std::array<int, 3>& axes, std::vector<LatticeFit>& found);

} // namespace kelo::Ix
