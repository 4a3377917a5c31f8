#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The list of reference overlays
constexpr ResText PdfOverlayList{0, "PDF Overlay List"};
constexpr ResText ChemicalFormula{0, "Chemical Formula"};
constexpr ResText FileId{0, "File ID"};
constexpr ResText IntensityPercent{0, "I%"};
constexpr ResText AngleShift{0, "2T(0)"};
constexpr ResText SpacingRatio{0, "d/d(0)"};
constexpr ResText Rir{0, "RIR"};
constexpr ResText WeightPercent{0, "Wt%"};
constexpr ResText Tag{0, "Tag"};
constexpr ResText LineCount{0, "#d/I"};
constexpr ResText CsdNumber{0, "CSD#"};
constexpr ResText DListTitle{0, "d-Spacing & I% Listing"};
constexpr ResText ConvertListToPeaks{0, "Convert d-I List to Peaks"};

// The list of overlaid scans
constexpr ResText ScanOverlayList{0, "Scan Overlay List"};
constexpr ResText ScanParameters{0, "Scan Parameters"};
constexpr ResText OffsetPercent{0, "Offset%"};
constexpr ResText Scaling{0, "Scaling"};

// The display range
constexpr ResText InvalidStep{0, "Invalid Stepping Angle!"};
constexpr ResText InvalidEnd{0, "Invalid Ending Angle!"};
constexpr ResText InvalidStart{0, "Invalid Starting Angle!"};
constexpr ResText AlterScanParameters{0, "Alter Scan Parameters"};

// Statistics
constexpr ResText StatisticsTitle{0, "Pattern Range + Statistics"};
constexpr ResText TwoThetaRange{0, "Two-Theta Range ="};
constexpr ResText PatternStatistics{0, "Pattern Statistics..."};
constexpr ResText StatisticsData{0, "Data..."};
constexpr ResText NumberOfSteps{0, "Number of Steps"};
constexpr ResText MinimumCounts{0, "Minimum Counts"};
constexpr ResText MaximumCounts{0, "Maximum Counts"};
constexpr ResText AverageCounts{0, "Average Counts"};
constexpr ResText IntegralCounts{0, "Integral Counts"};
constexpr ResText AreasAboveBackground{0, "Areas above BG"};
constexpr ResText MinBackground{0, "Min BG Counts"};
constexpr ResText MaxBackground{0, "Max BG Counts"};
constexpr ResText MeanBackground{0, "Mean BG Counts"};
constexpr ResText NumberOfPeaks{0, "Number Of Peaks"};
constexpr ResText MinPeakCounts{0, "Min PK Counts"};
constexpr ResText MaxPeakCounts{0, "Max PK Counts"};
constexpr ResText MeanPeakCounts{0, "Mean PK Counts"};
constexpr ResText MaxPeakToNoise{0, "Max P/N Ratio"};
constexpr ResText MinPeakWidth{0, "Min Peak FWHM"};
constexpr ResText MaxPeakWidth{0, "Max Peak FWHM"};
constexpr ResText MeanPeakWidth{0, "Mean Peak FWHM"};
constexpr ResText AgreementR{0, "Agreement R%"};

// The 3D view
constexpr ResText MaxIntensityScale{4749, "Max Intensity Scale"};
constexpr ResText SettingsSaved{0, "Program Settings Saved"};
constexpr ResText ClearAnnotations{0, "Clear Annotations"};
constexpr ResText View3DTitle{0, "3D View"};
constexpr ResText ImageCopied{40361, "Image Copied to Clipboard"};

} // namespace kelo::Str
