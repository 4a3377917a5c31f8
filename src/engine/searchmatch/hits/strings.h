/*
 * Pairs a number with an English text for each caption, question and message about the hits.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText HitFomColumn{40499, "FOM"};
constexpr ResText PdfNumber{3334, "PDF-#"};
constexpr ResText SearchTabHits{4053, "&Hits"};
constexpr ResText LineCount{3531, "#d/I"};
constexpr ResText ZeroShift{1666, "2T(0)"};
constexpr ResText DRatio{3339, "d/d(0)"};
constexpr ResText Rir{40434, "RIR"};
constexpr ResText SpaceGroup{3342, "Space Group"};
constexpr ResText CsdNumber{40500, "CSD#"};
constexpr ResText Density{3340, "Density"};
// Heads the first column of the line hits only while there are none; otherwise SortKeyCaption
// gives the heading.
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText EraseExistingHits{40625, "Erase Existing PDF Hits"};
// The %1 is the place of a value filled in at run time, so a new wording has to keep it.
constexpr ResText ExcludedCardsNotAdded{88551, "Phases on the Exclusion List Not Added: %1"};
constexpr ResText KeptHitsNotSaved{89352, "Hits Kept from %1 Not Saved: Their FOM, I% and 2T(0) Are of That Pattern"};
// Also the title of the line hits' table, and so of the report that SaveGSM makes from it.
constexpr ResText SMHitListing{4109, "S/M Hit Listing"};
constexpr ResText AlreadyOnList{3102, "PDF %1 Already on List!"};
constexpr ResText AddingHits{4360, "Adding Hits"};
constexpr ResText NoPeaksForHitCalibration{4361, "Unable to Locate Peaks for Calibration!"};
constexpr ResText TooFewMatchesToCalibrate{600, "Insufficient Line-Peak Matches to Calibrate!"};
constexpr ResText ThetaCalibrated{623, "Pattern Theta-Calibrated [%1]"};
constexpr ResText FilterFileMissing{40650, "Filter File Does Not Exist!"};

} // namespace kelo::Str
