/*
 * Holds the texts of the peak reports: their titles, the options that choose columns, the tips of
 * the buttons, and the captions of the peak colouring and the scatter plot. Each entry pairs a
 * number with its English text, and the numbers are not in running order, so an entry can't be
 * found or numbered by its position. The names share kelo::Str with the other string headers and
 * must differ from theirs wherever both are included.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText PeakSearchReport{4950, "Peak Search Report"};
constexpr ResText ExtendedReport{4973, "Peak ID Extended Report"};
constexpr ResText CompactReport{4974, "Peak ID Compact Report"};
constexpr ResText ComparisonReport{4977, "Peak Comparison Report"};
constexpr ResText PaintReport{841, "Peak Paint Report"};
constexpr ResText CalibrationReport{1850, "Theta Calibration Report"};
constexpr ResText Characterization{2157, "Peak Characterization"};

constexpr ResText Customize{4959, "&Customize"};
constexpr ResText CustomizeTip{4972, "Click here to Customize the Report"};
constexpr ResText NormalizeAreas{1280, "Normalize Peak Areas to Scan Stepsize"};
constexpr ResText EstimateFwhm{1281, "Estimate FWHM in Peak Search or Paint"};
constexpr ResText EstimateSizes{1282, "Estimate Crystallite Sizes from FWHM's"};
constexpr ResText HeightWithBackground{4955, "&Report Peak Height that Includes the BG"};
// This caption and the three after it each hide a group of columns, and the ampersand stands
// before the word that names the group, so that word gives the shortcut letter.
constexpr ResText HideHkl{4954, "Hide &hkl Columns from Listing"};
constexpr ResText HideBackground{4953, "Hide &Background Column from Listing"};
constexpr ResText HidePeak{4952, "Hide &Peak Columns from Listing"};
constexpr ResText HideArea{4951, "Hide &Area Columns from Listing"};
constexpr ResText HidePeakToNoise{4956, "&Hide Peak/Noise Column from Listing"};
constexpr ResText Scale999{4958, "&Scale Intensities to 999 in DUZO Output Files"};
constexpr ResText Rescale{4962, "&Rescale"};
constexpr ResText RescaleTip{4963, "Rescale Peak Heights to Current Pattern"};
constexpr ResText Graft{4965, "&Graft hkl"};
// Graft and Trim belong together: the first gives peaks their indices from overlays, the second
// removes the peaks left without any, so trimming before grafting would strike the peaks still
// waiting for theirs.
constexpr ResText GraftTip{4966, "Graft hkls from PDF Overlays"};
constexpr ResText Trim{931, "&Trim"};
constexpr ResText TrimPeaksTip{4964, "Remove Peaks not Grafted with hkls"};
constexpr ResText ErasePeakTip{4967, "Erase highlighted peak"};
// The numbers of the h, k and l tips run downwards, 4970, 4969 and 4968; putting them in rising
// order would swap the tips for h and l.
constexpr ResText HIndexTip{4970, "h-index of highlighted peak"};
constexpr ResText KIndexTip{4969, "k-index of highlighted peak"};
constexpr ResText LIndexTip{4968, "l-index of highlighted peak"};
constexpr ResText MoveIndicesUpTip{40623, "Move the indices to the previous peak"};
constexpr ResText MoveIndicesDownTip{40624, "Move the indices to the next peak"};
// Starts with a space because it is the second half of a caption and follows another word.
constexpr ResText FileWord{30000, " File"};
constexpr ResText KindPeaks{142, "Peaks/Paints File"};
constexpr ResText KindDList{143, "d-I Listing File"};

constexpr ResText ColorPhases{825, "Color Phases"};
constexpr ResText ColorEntireRow{826, "Color Entire Row"};
constexpr ResText ColorOverlays{858, "Color Overlays"};
constexpr ResText Fwhm{1648, "FWHM"};

constexpr ResText HideCentroids{1301, "Hide Centroids"};
constexpr ResText HideBackgrounds{1302, "Hide Backgrounds"};
constexpr ResText HideInfoBoxes{1303, "Hide Info-Box(s)"};
constexpr ResText ChangeFillColorTip{4910, "Click to Change Fill Color"};

constexpr ResText TrimLinesTip{868, "Erase reflections not associated with peaks"};

// Only the right click is described, so the text has no L> part.
constexpr ResText SetupPrinterTip{555, "R>Setup Printer"};
constexpr ResText ListCopied{606, "List Copied to Clipboard"};

constexpr ResText ScatterPlot{2000, "&X-Y Scatter-Plot..."};
constexpr ResText XAxisTip{2001, "X-Axis Coordinates"};
constexpr ResText YAxisTip{2002, "Y-Axis Coordinates"};
constexpr ResText SolidDots{2004, "Solid Dots"};
constexpr ResText Origin{6087, "Origin(0,0)"};
// %1 gives way to the number of points at run time and has to survive any rewording.
constexpr ResText DataPoints{1198, "%1 Data Points"};

} // namespace kelo::Str
