#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText HitFormulaColumn{3332, "Chemical Formula"};
constexpr ResText HitFomColumn{40499, "FOM"};
constexpr ResText HitNumberColumn{3334, "PDF-#"};
constexpr ResText HitFrequencyColumn{4053, "&Hits"};
constexpr ResText HitLinesColumn{3531, "#d/I"};
constexpr ResText HitOffsetColumn{1666, "2T(0)"};
constexpr ResText HitRatioColumn{3339, "d/d(0)"};
constexpr ResText HitRirColumn{40434, "RIR"};
constexpr ResText HitSpaceGroupColumn{3342, "Space Group"};
constexpr ResText HitStructureColumn{40500, "CSD#"};
constexpr ResText HitDensityColumn{3340, "Density"};
constexpr ResText LineHitsEmpty{3331, "Phase ID"};
constexpr ResText EraseLineHits{40625, "Erase Existing PDF Hits"};
constexpr ResText SMHitListing{4109, "S/M Hit Listing"};
constexpr ResText HitAlreadyAccepted{3102, "PDF %1 Already on List!"};
constexpr ResText AddingHits{4360, "Adding Hits"};
constexpr ResText NoPeaksForHitCalibration{4361, "Unable to Locate Peaks for Calibration!"};
constexpr ResText TooFewHitMatches{600, "Insufficient Line-Peak Matches to Calibrate!"};
constexpr ResText CalibratedWithHit{623, "Pattern Theta-Calibrated [%1]"};

} // namespace kelo::Str
