// Pairing calculated or reference lines with observed peaks, and the fits to the differences of the pairs.
// Lines and peaks are in ascending 2-theta.
#pragma once

#include "engine/core/quantities/angles.h"
#include "engine/model/peaks.h"
#include "numlib/lines/linerec.h"

#include <optional>

namespace kelo {

using ReflList = NumberedList<ReflRec>;

inline bool IsUsed(const ReflRec& line)
{
    return line.State == ReflState::Used;
}

int CountUsed(const ReflList& lines);

/// Pairs a line with a peak that lies `offset` degrees above the line's expected place.
void MatchLine(ReflRec& line, const NumberedList<PeakRec>& peaks, int peak, float offset);

/// Gives each line the nearest peak within `window` degrees of its place under `errors`, and each peak at most one
/// line.
void MatchLines(ReflList& lines, const NumberedList<PeakRec>& peaks, const AngleErrors& errors, float window);

/// The weighted least-squares polynomial of the used lines' DeltaTwoTheta against their TwoThetaCalc.
std::optional<std::array<float, 3>> WeightedWidthFit(const ReflList& lines, int order);

struct CurveFit {
    std::array<float, 3> Coef{};
    float StdDev = 0;
};

/// The same, repeated without the lines that lie more than `outlierFactor` standard deviations off, which are
/// excluded. None when too few remain.
std::optional<CurveFit> FitRejectingOutliers(ReflList& lines, int order, float outlierFactor);

/// The distance, in degrees, within which SampleDisplacement matches a line to a peak.
inline constexpr float DisplacementWindow = 1;

/// The shift at 2-theta 0, in degrees, of the displacement of the sample that best explains how the peaks lie beside
/// the lines. Marks the lines that it used.
float SampleDisplacement(ReflList& lines, const NumberedList<PeakRec>& peaks, float zeroShift);

} // namespace kelo
