// The reflections of the working cell in a range of 2-theta, as the cell windows list and match them.
#pragma once

#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"

#include <span>
#include <vector>

namespace kelo {

/// The lattice centrings of the cell windows' lists, by their codes.
enum class CentringCode { Primitive = 1, A = 2, B = 3, C = 4, I = 5, F = 6 };

constexpr int MaxListedLines = 10000; // of a calculation, those of lowest 2-theta
constexpr int MaxCellLines = 20000;   // held while they are made

/// The reflections of `cell` strictly between TwoThetaLo and TwoThetaHi (degrees), which are first raised to at least
/// 0.01 and low + 0.01. The symmetry is that of the cell's space group or, without one, the centring and the lowest
/// Laue class of its system. By falling d, with the multiplicity as intensity and the 2-theta filled in; MergeLines
/// joins lines of equal d. Sets CellValid and LineCount.
std::vector<LineRec> GenerateReflections(CentringCode centring, CellRec& cell);

/// Makes the lines the reflections of the working cell in Refl, unmatched.
void LinesToRefl(std::span<const LineRec> lines);

} // namespace kelo
