#pragma once

// The searches that take low lines for the reciprocal axes of a cell and vote its cross terms from the lines of its
// zones, and the search that takes the plane lattice of a zone that holds most of the first lines and then the third
// axis from the lines outside it.

#include "numlib/indexing/indexsearch.h"
#include "numlib/indexing/votes.h"

#include <array>
#include <span>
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

/// A plane lattice of reciprocal points u p + v q, with the term x of uv, on which most of the first lines lie: the
/// lines of one zone of a cell with a short axis. Its basis is reduced: p <= q and 0 <= x <= p.
struct ZonePlane {
    double P = 0;
    double Q = 0;
    double X = 0;
    double Zero = 0;          // the offset of the pattern that the plane's lines gave, degrees 2-theta
    double Precision = 1;     // of the lines, as the plane's lines meet it: the part of their windows that they keep
    std::vector<int> Outside; // the lines of the search that it leaves, in rising order
};

/// The plane lattices, each once, of two low lines and a cross term that their zone's lines back, that index at least
/// half of the first lines and leave enough of them to find the third axis from.
std::vector<ZonePlane> DominantZones(const Search& s);

/// The parts of the search across a zone, each of which may run apart: for triclinic cells, each of the lowest lines
/// outside the zone in turn as the first order of the third axis; for monoclinic ones, the zone as that of a* and c*,
/// and as one of b* with c* or with a*.
constexpr int AcrossParts = 3;

/// Cells whose zone of two axes is `plane`, by one part of the search: the third axis from the lines outside it.
void EnumerateAcrossZone(const Search& s, const ZonePlane& plane, int part, std::vector<LatticeFit>& found);

} // namespace kelo::Ix
