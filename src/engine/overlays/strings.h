/*
 * Pairs a number with an English text for each label, tip and message of the overlay lists, the
 * display range, the statistics and the 3D view. The constants are compile-time values, so a
 * source file that includes them needs no definition elsewhere. Some texts are complete, while
 * others hold %1 and %2 for the caller to fill in or get a value appended.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The list of reference overlays
constexpr ResText PdfOverlayList{40026, "PDF Overlay List"};
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
// Also heads the file column of ScanListTable, although it stands in the group for the reference
// overlays.
constexpr ResText FileId{40579, "File ID"};
constexpr ResText PercentScale{40820, "I%"};
// Heads the shift column of ScanListTable too.
constexpr ResText ZeroShift{1666, "2T(0)"};
constexpr ResText DRatio{3339, "d/d(0)"};
constexpr ResText Rir{40434, "RIR"};
constexpr ResText WeightPercent{1659, "Wt%"};
constexpr ResText Tag{40580, "Tag"};
constexpr ResText LineCount{3531, "#d/I"};
constexpr ResText CsdNumber{40500, "CSD#"};
constexpr ResText DListTitle{40821, "d-Spacing & I% Listing"};
constexpr ResText DListPeaksTip{40822, "Convert d-I List to Peaks"};
constexpr ResText PeakListIsFull{812, "List Full - Max %1 Peaks Allowed!"};
// The number left out belongs in %1 and the total in %2, as in "3 of the 40 d-I Lines". A new
// wording may swap their places but must keep the digits.
constexpr ResText LinesLeftOut{88656, "%1 of the %2 d-I Lines Fall outside 2-Theta 0-180 Degrees and Were Left Out"};

// The list of overlaid scans
constexpr ResText ScanOverlayList{40609, "Scan Overlay List"};
constexpr ResText ScanParameters{40748, "Scan Parameters"};
constexpr ResText OffsetPercent{4912, "Offset%"};
constexpr ResText Scaling{4913, "Scaling"};

// The display range
constexpr ResText InvalidStep{30013, "Invalid Stepping Angle!"};
constexpr ResText InvalidEnd{30012, "Invalid Ending Angle!"};
constexpr ResText InvalidStart{30011, "Invalid Starting Angle!"};
constexpr ResText AlterScanParameters{40823, "Alter Scan Parameters"};

// Statistics
constexpr ResText StatisticsTitle{40036, "Pattern Range + Statistics"};
// Ends in an equals sign, so a value can follow directly. MaxIntensityScale has none, and
// StackPainter adds it.
constexpr ResText TwoThetaRange{40824, "Two-Theta Range ="};
constexpr ResText PatternStatistics{1195, "Pattern Statistics..."};
constexpr ResText StatisticsData{40825, "Data..."};
constexpr ResText NumberOfSteps{40826, "Number of Steps"};
constexpr ResText MinimumCounts{40827, "Minimum Counts"};
constexpr ResText MaximumCounts{40828, "Maximum Counts"};
constexpr ResText AverageCounts{40829, "Average Counts"};
constexpr ResText IntegralCounts{40830, "Integral Counts"};
constexpr ResText AreasAboveBackground{40831, "Areas above BG"};
constexpr ResText MinBackground{40832, "Min BG Counts"};
constexpr ResText MaxBackground{40833, "Max BG Counts"};
constexpr ResText MeanBackground{40834, "Mean BG Counts"};
constexpr ResText NumberOfPeaks{40835, "Number Of Peaks"};
constexpr ResText MinPeakCounts{40836, "Min PK Counts"};
constexpr ResText MaxPeakCounts{40837, "Max PK Counts"};
constexpr ResText MeanPeakCounts{40838, "Mean PK Counts"};
constexpr ResText MaxPeakToNoise{40839, "Max P/N Ratio"};
constexpr ResText MinPeakWidth{40840, "Min Peak FWHM"};
constexpr ResText MaxPeakWidth{40841, "Max Peak FWHM"};
constexpr ResText MeanPeakWidth{40842, "Mean Peak FWHM"};
constexpr ResText AgreementR{1188, "Agreement R%"};

// The 3D view
constexpr ResText MaxIntensityScale{4749, "Max Intensity Scale"};
constexpr ResText SettingsSaved{30164, "Program Settings Saved"};
// ClearAnnotations3D passes this to AskProceed, so it must also make sense as the prompt before
// the items are deleted.
constexpr ResText ClearTip{40843, "Clear Annotations"};
constexpr ResText View3DTitle{40844, "3D View"};
constexpr ResText ImageCopied{40361, "Image Copied to Clipboard"};

} // namespace kelo::Str
