/*
 * Numbered English texts for the work's prompts, tool tips and status panels, held as compile-time
 * constants. The status panel code picks one by the state of the work and fills in a count where
 * the text has a place for it.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText AlterDataSegment{401, "Alter Data Segment"};
constexpr ResText RestoreDataSegment{402, "Restore Data Segment"};
constexpr ResText AlterDataPoint{403, "Alter Data Point"};
constexpr ResText HidePeaksTip{574, "Click to Hide Peaks or to Keep Them for New Plot"};
constexpr ResText AgreementTip{579, "Agreement R-Value (Expected R-Value)"};
constexpr ResText WorkToBeErased{616, "Current Work to be Erased - Proceed?"};
constexpr ResText NoPatternState{700, "No Pattern"};
constexpr ResText PatternOffState{701, "Pattern OFF"};
constexpr ResText DerivedPattern{702, "Derived Pattern"};
constexpr ResText RawPattern{703, "Raw Pattern"};
// `%1` takes the length of the peak list, so 12 peaks read "12 Peaks".
constexpr ResText PeakCountState{704, "%1 Peaks"};
constexpr ResText PeakOffState{705, "Peak OFF"};
constexpr ResText ProfileCountState{717, "%1 Profiles"};
constexpr ResText OverlayListFull{808, "List Full - Max %1 Overlays Allowed!"};

} // namespace kelo::Str
