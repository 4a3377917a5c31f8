// Corrections and conversions of the intensities.
#pragma once

#include "engine/model/pattern.h"

#include <optional>

namespace kelo {

/// The reciprocal of the Lorentz-polarisation factor, or 1 where that would be 0. With the cosine it is that of a
/// powder line's integrated intensity.
float LPFactor(bool withCos, float twoTheta);

/// The same for a sample that is tilted by `tilt` degrees, with its absorption.
float LPAFactor(float twoTheta, float tilt);

enum class SlitConversion { VariableToFixed, FixedToVariable };

/// The last one made, which cannot be made again before its reverse.
inline std::optional<SlitConversion> LastSlitConversion;

// These two change all loaded scans, keep the largest count of each, and are undone by their reverse.
void SlitConvert(SlitConversion direction);
/// Applies the correction, or takes it off again, as LPState says.
void LPCorrection();

/// Asks for the current pattern's new largest count.
bool RescaleMaxCounts();
bool RescaleMaxCounts(int largest);

/// n / (1 - n tau / t) for every count n. None when the detector would have been dead 90 % of the time or more.
std::optional<CountArray> DeadTimeCorrected(const Pattern& scan, double microseconds);

/// Corrects all scans for Prefs.DeadTime; the current pattern's counts as measured become the undo copy. None when
/// refused, else the number of overlaid scans that were counted too fast to be corrected and stay as they are.
std::optional<int> DeadTimeCorrect();
/// Corrects a scan other than the current pattern in place for Prefs.DeadTime, its weights with it; false when it was
/// counted too fast to be corrected and stays as it is. A dead time below a microsecond leaves it as it is too.
bool DeadTimeCorrect(Pattern& scan);

} // namespace kelo
