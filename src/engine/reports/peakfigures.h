#pragma once

// Figures of the peak list that its reports share. A `tag` is the number of a peak's scan less 1.

#include "engine/model/peaks.h"

#include <QStringList>

#include <optional>

namespace kelo {

/// The factors that turn a scan's heights and areas into percent of the largest; 0 when there is none.
struct PeakScales {
    float Height = 0;
    float Area = 0;

    /// The one for PeakAreaOf.
    float Chosen() const { return PeakHeader.AreaScaling ? Area : Height; }
};

PeakScales PeakAreaPct(int tag);

/// The largest peak-to-noise ratio of the current pattern's peaks, or of those of all scans.
float MaxP2NRatio(bool ofAllScans);

struct ComparePeak {
    int Peak;    ///< Its number in PeakList.
    float Delta; ///< Its angle, with its scan's shift, less the angle that was asked for.
};

/// The peak of an overlaid scan that lies nearest to an angle, within the error window.
std::optional<ComparePeak> FindComparePeak(int tag, float twoTheta);

/// What a comparison of the peaks of the scans up to `lastScan` says of them, one line for each that it concerns:
/// a scan of which the list holds no peak, and one of another anode, or of another wavelength of the user's, whose
/// peaks of the pattern's planes lie at other angles.
QStringList ComparedScansNotes(int lastScan);

/// " 0.012 (85.3%, 0.181)": an angle or its difference, the peak's share and, if wanted, its width.
QString PeakSummaryText(const PeakRec& peak, float twoTheta, float scale);

/// The intensity of an overlay's line in percent, with its sign.
QString WtPctText(int overlay, int intensity);

} // namespace kelo
