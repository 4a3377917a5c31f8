#pragma once

// The powder lines of a unit cell.

#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"

#include <span>
#include <utility>
#include <vector>

namespace kelo {

struct HklLimits {
    double LowDStar = 0; // 1/d, in 1/angstrom; only lines strictly between the two are made
    double HighDStar = 0;
    int MaxIndex = 99;    // of any Miller index; at most 99
    int MaxLines = 20000; // of more lines than this, those of largest d are kept
    /// Where not empty, only the lines whose 1/d lies within one of these ranges (low, high; by rising 1/d and apart)
    /// are made.
    std::span<const std::pair<double, double>> Within;
};

/// One line for each set of equivalent reflections that the cell's LaueCode and ReflConditions allow, by falling d,
/// with D, the indices and, in Intensity, the multiplicity. With MergeLines, lines of equal d become the first of
/// them, with the sum of the multiplicities and Tag 1. The cell needs no CalcVolume first.
std::vector<LineRec> CalcHKL(const CellRec& cell, const HklLimits& limits);

} // namespace kelo
