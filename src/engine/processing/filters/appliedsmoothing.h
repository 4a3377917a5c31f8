// Which smoothing made counts: their noise is spread over its filter, which a search must allow for.
#pragma once

#include "engine/model/pattern.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kelo {

/// A smoothing, and the counts as measured through it where the counts that it smoothed were those that the removal of
/// the background, or of K-alpha-2, left.
struct AppliedSmoothing {
    std::vector<double> Weights; // of all the smoothings that made the counts, one after the other, from the centre out
    CountArray From;             // the counts that the first of them smoothed
    std::optional<CountArray> Measured;
    std::vector<double> MeasuredWeights; // of those that made Measured
    CountArray MeasuredFrom;             // the counts that the first of those smoothed
    bool Ka2 = false;                    // Measured holds K-alpha-2
};

/// After `smoothed` was made from the current counts with a filter of `weights` (the centre and the points to its
/// right), where it reached the noise between the peaks. `smooth` makes the same of the counts as measured, where a
/// removal is the operation in force.
void NoteSmoothed(const CountArray& smoothed, std::span<const float> weights,
                  const std::function<CountArray(std::span<const int>)>& smooth);

/// Nothing for counts that no smoothing made, or that another operation changed since.
std::optional<AppliedSmoothing> SmoothingOf(std::span<const int> counts);

} // namespace kelo
