#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Indexing run
constexpr ResText TooFewPeaksToIndex{5221, "Insufficient Number of Peaks to Index!"};
constexpr ResText IndexingCancelled{41913, "Indexing Run Cancelled!"};
constexpr ResText NoNewCell{41914, "No New Cell Found with Located Peaks or Current Parameters!"};

} // namespace kelo::Str
