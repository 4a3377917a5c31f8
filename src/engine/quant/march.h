// Preferred orientation of a phase by the March function: its direction and coefficient, its cell, and the factor
// that brings the strongest corrected line back to 100 %.
#pragma once

#include "engine/structures/symmetry/laueclasses.h"

#include <optional>
#include <vector>

namespace kelo {

struct FitProfileRec;

struct PhaseOrientation {
    CellRec Cell;
    MarchDirection Direction;
    float Norm = 1;      // 100 over the largest corrected reference intensity of the phase's profiles
    bool Active = false; // the phase has a cell, a coefficient other than 1 and a direction
};

/// Reads the cell of the phase's card; the correction applies when it has a volume of at least 5 cubic angstrom.
PhaseOrientation PhaseMarch(int phase);

/// The reference intensity of a profile's line in per cent of the phase's strongest line, corrected as `march` says.
float RefIntensity(const PhaseOrientation& march, int phase, const FitProfileRec& profile);

/// The fitted profiles of a phase that count: those more than 1 count high.
std::vector<const FitProfileRec*> PhaseProfiles(int phase);

/// 100 over the largest net height and over the largest area of the phase's profiles.
std::pair<double, double> PeakScales(int phase);

/// A profile's height or area, as the peak measure chooses, in per cent of the phase's largest.
double ObservedPercent(const FitProfileRec& profile, std::pair<double, double> scales);

/// The mean difference between the phase's peaks, in per cent of its strongest, and the reference intensities of
/// their lines; nothing where no peak counts.
std::optional<double> OrientationDeviation(int phase);

/// Searches the March coefficient from 1 in steps of 0.01, as far as the deviation falls, within 0.5 to 2, and gives
/// it to the phase, rounded to two decimals. Without a cell or a direction the phase keeps its coefficient.
void SeekMarchCoefficient(int phase);

} // namespace kelo
