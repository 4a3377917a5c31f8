// The peak search: a peak is a run of negative second derivative whose top stands clear of the counting noise.
#pragma once

#include "engine/model/pattern.h"
#include "engine/model/peaks.h"

#include <span>
#include <vector>

namespace kelo {

enum class PeakSearchMode {
    Quick = -2,    ///< In the header's range; only the top's angle, height and background.
    InRange = -1,  ///< In the header's range.
    Spikes = 0,    ///< In the whole scan, what is too narrow to be a peak.
    WholeScan = 1, ///< In the whole scan.
};

/// One pass, with the filter that `header` has. The peaks come in ascending 2-theta, and are measured above
/// `background` if that is given. The header gets their MeanFWHM and, from a search of the whole scan, its range.
/// Counts from which the curve `removed` was taken carry the counting noise of the counts before.
std::vector<PeakRec> FindPeaks(PeakSearchMode mode, PeakHeaderRec& header, const Pattern& scan,
                               std::span<const int> background = {}, int maxPeaks = MaxPeaks,
                               std::span<const int> removed = {});

/// One pass in the current pattern, whose counts may be net of a background that was removed.
std::vector<PeakRec> FindPeaks(PeakSearchMode mode, PeakHeaderRec& header);

/// With AutoFilter, a first pass with a long filter chooses the header's Filter for the second.
std::vector<PeakRec> PeakSearch(PeakHeaderRec& header, const Pattern& scan, std::span<const int> background = {},
                                std::span<const int> removed = {});

/// In the current pattern, whose counts may be net of a background that was removed.
std::vector<PeakRec> PeakSearch(PeakHeaderRec& header);

/// The current pattern's background curve, if enough points define it for peaks to be measured above it.
std::span<const int> PeakSearchBackground();

/// Prefs.AreaWidthFactor, after an implausible value has been reset.
float FWHMFactor();

/// Whether the search gave `peak`, found in a scan of `step`, its height for an area that a peak cannot hold (over
/// 2.1x10^9 counts). The FWHM that it measured from that area still tells it.
bool AreaHeldAsHeight(const PeakRec& peak, float step);

} // namespace kelo
