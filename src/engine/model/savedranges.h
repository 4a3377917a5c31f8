// The 2-theta ranges that the user has kept in the display-range window.
#pragma once

#include "platform/list.h"

namespace kelo {

constexpr int MaxSavedRanges = 16;

struct SavedRange {
    float From = 0; // degrees
    float To = 0;

    bool operator==(const SavedRange&) const = default;
};

/// From 0, the oldest first.
extern List<SavedRange> SavedRanges;

} // namespace kelo
