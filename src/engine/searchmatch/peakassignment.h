#pragma once

// Which line of the reference overlays belongs to which peak or fitted profile. A line matches within
// CalibSet.ErrorWindow, and the nearest wins. Lines stand where their overlay draws them, with its own 2-theta shift
// and d ratio; an overlay kept from the pattern before keeps those, as the overlay list shows.

#include "engine/model/peaks.h"
#include "numlib/lines/linerec.h"

#include <vector>

namespace kelo {

enum class LineListAfter { Empty, Kept };

/// Gives the peaks of PeakList the lines of the shown overlays, each line to one peak at most. When kept, LineList
/// holds all those lines by rising angle, each with its overlay as Tag.
void MatchPeaksToLines(LineListAfter lineList = LineListAfter::Empty);

/// The lines among which a matched peak may choose, by rising angle, each with its overlay as Tag.
std::vector<LineRec> PeakLineChoices(const PeakRec& peak);
void AssignPeakLine(PeakRec& peak, const LineRec& line);

struct RefLine {
    LineRec Line;
    int Ordinal = 0; // of its overlay among the shown ones, from 0
    int Overlay = 0;
    int Peak = 0;       // 0 for none
    float Distance = 0; // degrees, line minus peak
};

/// The lines of the first shown overlays by rising angle. A peak may have one line of each overlay.
std::vector<RefLine> BuildRefLineList(int maxPhases);

/// Gives the fitted profiles the lines of the first 16 overlays, shown or not, and counts them in each overlay's
/// FitLines. The lines are left in LineList. Notifies Changed::Fits.
void CollectOverlayLines();

/// Gives a fitted profile the intensity and indices of the overlay's nearest line.
void AssignFitLine(int fit, int overlay);

} // namespace kelo
