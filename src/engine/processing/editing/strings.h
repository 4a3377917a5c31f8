/*
 * Pairs numbers with the English texts for editing points and peaks, and for fitting and removing
 * the background. Where a text holds %1 or %2, the caller supplies the value, as ResTextNum does
 * with the limits of the two lists.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText BackgroundPointsFull{811, "List Full - Max %1 BG Points Allowed!"};
constexpr ResText PeakListIsFull{812, "List Full - Max %1 Peaks Allowed!"};
constexpr ResText TooFewBackgroundPoints{813, "Unable to Sample Enough Points from the Background!"};
constexpr ResText RaiseNoiseLevel{814, "Please raise the BG noise level or use the BG editor."};
constexpr ResText FunctionAndSampling{1701, "Background Function and Point Sampling:"};
constexpr ResText AutomaticThreshold{1710, "Automatic Threshold -- Sigmas"};
constexpr ResText CurveOffset{1711, "Offset of BG Curve from BG Dots ="};
constexpr ResText RangeInvalidForKa2{1713, "Data Range Invalid for K-alpha2 Stripping"};
constexpr ResText AreaAboveCurve{1715, "Area above the Background Curve:"};
// By Qt's convention, the ampersand makes the K the shortcut key of the label.
constexpr ResText StripKa2{1717, "Strip &K-alpha2"};
constexpr ResText FitBackground{10020, "Fit Background"};
constexpr ResText StripKa2Only{10021, "Strip K-Alpha2 Only"};
// The first percent sign belongs to the placeholder and the second is printed: 12 reads as 12%.
constexpr ResText Ka2NotHeld{88741, "K-alpha2 Strip Took %1% of the Net Counts from Points That Do Not Hold Them - Pattern Measured Without K-alpha2? Undo Restores It!"};
constexpr ResText RemoveBackground{10022, "Remove Background"};
// Takes two values, the angles at which the stretch begins and ends.
constexpr ResText CurveAboveCounts{88896, "Background Curve Stands above the Counts Between %1° and %2° - Its Points There Lie on Peaks: Please Move Them with the BG Editor!"};

} // namespace kelo::Str
