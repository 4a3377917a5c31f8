/*
 * Texts for peak and profile documents, each a constexpr pair of a number and its English wording.
 * %1 and %2 mark the places for values supplied at run time, so a text with markers has to be
 * filled in before it is shown. The numbers follow no order.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText SizeUnit{1240, "Crystallite Size Unit:"};
constexpr ResText DSpacingUnit{1242, "d-Spacing Unit:"};
constexpr ResText HeightHasBackground{6652, "Peak height includes background"};
constexpr ResText AreasNormalized{6653, "Peak areas normalized to scan stepsize"};
constexpr ResText SelectPhaseList{86163, "Select One of the Phase Lists to Read"};
constexpr ResText OverlaidScanFitsNotLoaded{88683, "%1 Fitted Profile(s) of Overlaid Scans not Loaded!"};
constexpr ResText OverlaidScanPeaksNotLoaded{88746, "%1 Peak(s) of Overlaid Scans not Loaded!"};
// %1 is the count left out and %2 the limit: with 12 peaks too many and a limit of 500, "12
// Peak(s) Beyond the Limit of 500 not Loaded!".
constexpr ResText PeaksBeyondLimit{88676, "%1 Peak(s) Beyond the Limit of %2 not Loaded!"};
constexpr ResText PeaksWithoutAngle{95303, "%1 Peak(s) Without an Angle That Is a Number not Loaded!"};
constexpr ResText OverlayFiguresUnread{95305, "Figures of [%1] That Are No Number Were Not Read: %2"};
constexpr ResText FitFiguresUnread{95306, "Figures of %1 Fitted Profile(s) That Are No Number Were Not Read: %2"};
constexpr ResText PeakFiguresUnread{95309, "Figures of %1 Peak(s) That Are No Number Were Not Read: %2"};
// Here %1 stands for what is absent from the peaks, not for a count as in the texts about peaks
// not loaded.
constexpr ResText PeakMeasuresNotSaved{89001, "%1 of the Peaks not in the Document: Read as 0!"};
constexpr ResText FitsBeyondLimit{88677, "%1 Fitted Profile(s) Beyond the Limit of %2 not Loaded!"};
constexpr ResText FitsWithoutAngle{95304, "%1 Fitted Profile(s) Without an Angle That Is a Number not Loaded!"};
constexpr ResText NoPeaksInRange{30149, "No Peaks in Valid Range (0-180 degs)!"};

} // namespace kelo::Str
