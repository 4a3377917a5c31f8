// Which points of a scan lie in a 2-theta window, and how high an intensity axis must be to show them.
#pragma once

#include "engine/model/pattern.h"

#include <optional>

namespace kelo {

/// No intensity axis goes higher.
constexpr int MaxCountCap = 2'140'000'000;

/// Points of a scan from First to Last, both included.
struct PointInterval {
    int First = 0;
    int Last = 0;

    int Count() const { return Last - First + 1; }
    bool operator==(const PointInterval&) const = default;
};

/// The points between two angles on the shared scale (data angle + ScanShift), with one more on each side so that
/// a curve reaches the edges. Empty when there are fewer than two.
std::optional<PointInterval> PointRange(const Pattern& scan, double from, double to);

/// The same between two shown angles.
std::optional<PointInterval> ShownPointRange(const Pattern& scan, double from, double to);

/// The points that are shown between two angles, both included, without those beyond. Empty when there are fewer
/// than two.
std::optional<PointInterval> PointsWithin(const Pattern& scan, double from, double to);

struct CountRange {
    int Smallest = 0;
    int Largest = 0;
};

/// The counts of the current pattern over these points. Largest is at least 20.
CountRange IntensityRange(PointInterval points);

/// The top of the intensity axis of the full view.
int GetFullScale();

/// A scan that has a panel of its own is drawn without its count offset.
enum class ScanOffsets { Applied, Ignored };

/// The top of an intensity axis that shows the scans `firstScan` to `lastScan` between two shown angles.
int ScanPlotScale(int firstScan, int lastScan, double from, double to, ScanOffsets offsets = ScanOffsets::Applied);

/// The bottom of a logarithmic axis: a little under the smallest count of the current pattern.
int LogScaleFloor();

} // namespace kelo
