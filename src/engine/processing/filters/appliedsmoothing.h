// The counts that a smoothing was made from: the noise of those it made is spread over its filter, which a search must
// allow for.
#pragma once

#include "engine/model/pattern.h"

#include <functional>
#include <optional>
#include <span>

namespace kelo {

/// The counts that a smoothing, or smoothings one after the other, were made from, and the counts as measured through
/// the same filters where the counts that they smoothed were those that the removal of the background, or of
/// K-alpha-2, left.
struct AppliedSmoothing {
    CountArray From; // the counts that the first of them smoothed
    std::optional<CountArray> Measured;
    CountArray MeasuredFrom; // the counts that the first of those smoothed
    bool Ka2 = false;        // Measured holds K-alpha-2
};

/// After `smoothed` was made from the current counts with a filter that reached the noise between the peaks. `smooth`
/// makes the same of the counts as measured, where a removal is the operation in force.
void NoteSmoothed(const CountArray& smoothed, const std::function<CountArray(std::span<const int>)>& smooth);

/// After an overlay's counts `smoothed` were made from `before`, so that it is searched so when it is the current
/// pattern.
void NoteOverlaySmoothed(const CountArray& smoothed, const CountArray& before);

/// After counts `smoothed` were read from a file that says that a smoothing made them of `from`.
void NoteReadSmoothed(const CountArray& smoothed, CountArray from);

/// Nothing for counts that no smoothing made, or that another operation changed since.
std::optional<AppliedSmoothing> SmoothingOf(std::span<const int> counts);

} // namespace kelo
