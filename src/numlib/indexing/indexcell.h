#pragma once

// The search for unit cells that explain the positions of a pattern's low-angle lines.

#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"

#include <functional>
#include <span>

namespace kelo {

/// One observed line, by rising 1/d.
struct ObsLine {
    bool Fixed = false; // the user has given its Miller indices
    Miller FixedHkl{};
    int Intensity = 1;  // 1 to 100
    float DStar = 0;    // 1/d, in 1/angstrom
    float DStarSq = 0;  // (1/d)^2
    float TwoTheta = 0; // degrees; with the wavelength, lets the search correct a zero offset
};

/// What IndexCell writes into Fom of the control record before it calls back without a candidate.
constexpr int IndexStageBegin = 999; // a new stage
constexpr int IndexStageBusy = 100;  // a share of the search is done

struct IndexRequest {
    /// Non-zero: a call back for every candidate under the cutoff. Zero: the best one stays in the control record.
    int Choice = 0;
    std::span<const Miller> Trials;    // indices of the prototype's reflections, by falling d
    std::span<const ObsLine> Observed; // at least one
    double Wavelength = 0;             // angstrom; 0 where no zero offset is to be sought
    unsigned Threads = 0;              // 0 for every core
};

/// Searches cells of the control record's CrystalSystem (not Rhombohedral), with its LaueCode, ReflConditions and
/// AxisSetting, edges up to MaxCell and the breadth of its Depth. Fom holds the cutoff on the way in. Each candidate
/// is refined by least squares, with a zero offset where the wavelength is given, and reduced. The calling thread
/// alone calls `callback`, with the candidate or a stage code in the control record; a negative Fom written by the
/// callback stops the search. Returns 0 after a normal end and 1 after a stop.
int IndexCell(const std::function<void()>& callback, CellRec& control, const IndexRequest& request);

/// The figure of merit fm of a cell whose `lines` (by falling d, as CalcHKL gives them) are compared with the
/// observed ones within ErrWindow / 114.6 in 1/d: a penalty for every line that does not match and for every
/// observed line without a reflection, per calculated line. Sets Fom, Unmatched and Unindexed.
void CalcFMM(CellRec& cell, std::span<const LineRec> lines, std::span<const ObsLine> observed);

/// The number of unknowns of the quadratic form of a crystal system: 1 cubic to 6 triclinic.
int UnknownsOf(CrystalSystem system);

} // namespace kelo
