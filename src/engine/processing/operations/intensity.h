// Corrections and conversions of the intensities.
#pragma once

#include "engine/model/pattern.h"

#include <QString>

#include <optional>

namespace kelo {

/// The reciprocal of the Lorentz-polarisation factor, or 1 where that would be 0. With the cosine it is that of a
/// powder line's integrated intensity.
float LPFactor(bool withCos, float twoTheta);

/// The same for a sample that is tilted by `tilt` degrees, with its absorption.
float LPAFactor(float twoTheta, float tilt);

/// The last one made, which cannot be made again before its reverse.
inline std::optional<SlitConversion> LastSlitConversion;

/// Why the current pattern's slit cannot be converted: it reaches 0 or 180 degrees, where the sine of theta, by which
/// the conversion divides or multiplies its counts, is 0. Empty when it can.
QString SlitObjection();

// These two change the loaded scans, keep the largest count of each, and are undone by their reverse. A reverse
// takes the conversion or correction off the scans that have it: a scan overlaid since keeps its counts.
void SlitConvert(SlitConversion direction);
/// Applies the correction to the scans that lack it, or takes it off those that have it, as LPState says.
void LPCorrection();

/// Asks for the current pattern's new largest count.
bool RescaleMaxCounts();
bool RescaleMaxCounts(int largest);

/// n / (1 - n tau / t) for every count n. None when the detector would have been dead 90 % of the time or more.
std::optional<CountArray> DeadTimeCorrected(const Pattern& scan, double microseconds);

struct DeadTimeOutcome {
    int Uncorrected = 0;    // overlaid scans counted too fast to be corrected, which stay as they are
    int CorrectedTwice = 0; // overlaid scans that had been corrected already
};

/// Corrects all scans for Prefs.DeadTime; the current pattern's counts as measured become the undo copy. None when
/// refused.
std::optional<DeadTimeOutcome> DeadTimeCorrect();
/// Corrects a scan other than the current pattern in place for Prefs.DeadTime, its weights with it; false when it was
/// counted too fast to be corrected and stays as it is. A dead time below a microsecond leaves it as it is too. A
/// corrected scan is marked so.
bool DeadTimeCorrect(Pattern& scan);

} // namespace kelo
