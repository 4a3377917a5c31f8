/*
 * Holds the numbered texts of the strong-line window and the focus window, in the same namespace
 * as the texts of the bars, so a name used in one header can't be defined again in the other where
 * a source file includes both.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText StrongLineMarkersTitle{40523, "Strong Line Markers"};
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText StrongLinesColumn{40525, "Strong Lines"};
constexpr ResText PhaseFormulaColumn{40526, "Formula"};
constexpr ResText StrongLineCountTip{40527, "Number of Strong Lines to List"};
constexpr ResText StrongLineCutoffTip{40528, "Intensity Cutoff(%) of Strong Lines"};
constexpr ResText ScaleMarkersToPeaks{40529, "Scale d-I Markers to Peaks"};
constexpr ResText AddToPhaseListTip{40530, "Add Active d-I Overlay to Phase List"};
// `&` marks E as the shortcut letter of the button.
constexpr ResText EditEntry{40217, "&Edit..."};
constexpr ResText EditPhaseListingTip{40531, "Edit the Phase Listing File"};
// `%1` takes the name of the listing: `a.txt` gives `Missing File [a.txt]`.
constexpr ResText MissingFile{3134, "Missing File [%1]"};

constexpr ResText FocusScanPatternTitle{40532, "Focus Scan Pattern..."};
constexpr ResText AdjustPeakBroadening{40533, "Adjust Peak Broadening"};
constexpr ResText AdjustDataNoise{40534, "Adjust Data Noise Level"};
constexpr ResText Ka2Present{6037, "K-alpha2 Present"};
constexpr ResText AddBackground{40508, "Add Background"};
constexpr ResText CloseThisDialog{40535, "Close This Dialog"};

} // namespace kelo::Str
