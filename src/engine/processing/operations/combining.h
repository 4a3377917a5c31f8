// Making one pattern of several: sums, differences and merged ranges.
#pragma once

#include "engine/model/pattern.h"
#include "engine/model/prefs.h"

#include <optional>
#include <span>
#include <vector>

namespace kelo {

enum class Combination { Difference = -1, Sum = 1 };

/// Replaces the current pattern by its sum with, or difference from, an overlaid scan as that is shown, on the points
/// of that scan. Returns whether it did.
bool CombineScans(Combination combination, int scan);

/// The same planes lie at other angles in a scan of another anode, or of another wavelength of the user's, than
/// `anode`: the warning that it is taken as it stands, or none.
std::optional<QString> AnotherAnodeWarning(int anode, const Pattern& scan);

/// Replaces the current counts by what they have more than the undo copy.
bool DifferenceFromUndo();

/// Whether an overlaid scan shares angles with the current pattern.
bool ScansOverlap();

/// The range of all scans at the step of the first, with the others as they are shown and brought to its count time.
/// None when that takes too many points.
std::optional<Pattern> MergedScan(const Pattern& first, std::span<const Pattern> others, MergeRule rule);

/// Bridges each run of points that no scan covered by a line with `noise` standard deviations of uniform noise,
/// except a run at the end. A count of 0 that a scan measured stays.
void FillMergeGaps(CountArray& counts, const std::vector<int>& contributions, float noise);

/// Replaces the current pattern by all loaded scans merged. The overlaid scans stay.
bool MergeScans(MergeRule rule);

} // namespace kelo
