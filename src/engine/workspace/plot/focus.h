#pragma once

// The current pattern rebuilt from its peak list, with peaks of a chosen width and a chosen noise.

#include "engine/model/pattern.h"

#include <optional>

namespace kelo {

struct FocusOptions {
    int Broadening = 0; ///< The FWHM is two steps and so many more.
    int Noise = 0;      ///< In half standard deviations.
    bool Ka2 = false;
    bool Background = false;
};

/// As high as the current pattern. None when no peak lies within the scan.
std::optional<CountArray> FocusedCounts(FocusOptions options);

/// Offers them as the derived pattern.
void FocusPattern(const FocusOptions& options);

} // namespace kelo
