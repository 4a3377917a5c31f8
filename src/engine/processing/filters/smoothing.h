// Smoothed and differentiated patterns.
#pragma once

#include "engine/model/pattern.h"
#include "engine/model/smoothing.h"

#include <span>

namespace kelo {

/// The counts smoothed or differentiated as `settings` say. BackgroundOnly needs the background curve, and smooths the
/// whole pattern without it. Fewer points than the filter has are returned as they are.
CountArray SmoothPattern(const SmoothSetRec& settings, std::span<const int> counts,
                         std::span<const int> background = {});

/// Offers the current pattern, smoothed or differentiated with SmoothSet, as a derived one. With `acceptNow` a smoothed
/// pattern replaces it at once, and the overlaid scans are smoothed too. False, with FilterObjection on the status
/// line and no derived pattern, where the filter is longer than the pattern.
bool DataSmooth(bool acceptNow);

/// "Pattern Shorter than the Filter of 99 Points!" where SmoothSet's filter would reach none of the current pattern's
/// points and so leave them as they are; else empty.
QString FilterObjection();

/// Smooths the overlaid scans with SmoothSet; those shorter than its filter stay as they are, which the status line
/// says.
void SmoothOverlays();

/// "Savitzky-Golay Filter (9 Points)"; when detailed, with the operation and the filter type.
QString SmoothingText(bool detailed);

} // namespace kelo
