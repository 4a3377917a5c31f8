#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ShuffleHint{0, "drag to shuffle, click on its column header to edit a number"};

// The list of reference overlays
constexpr ResText PdfOverlayList{0, "PDF Overlay List"};
constexpr ResText LabelThresholdTip{0, "I% Threshold of Stick Labeling"};
constexpr ResText LabelLengthTip{0, "Number of Characters to Print (0 = All)"};
constexpr ResText FontSizeTip{0, "Font Size (points):"};
constexpr ResText VerticalFont{0, "Vertical Font"};
constexpr ResText PhaseId{0, "Phase ID"};
constexpr ResText FileId{0, "File ID"};
constexpr ResText DSpacing{0, "d-Spacing"};
constexpr ResText TwoTheta{0, "2-Theta"};
constexpr ResText IntensityPercent{0, "I%"};
constexpr ResText Hkl{0, "hkl"};
constexpr ResText SequenceNumber{0, "Seq-#"};
constexpr ResText LineMarker{0, "Line Marker"};
constexpr ResText All{0, "&All"};
constexpr ResText ApplyToAllTip{0, "Apply to All Overlays"};
constexpr ResText NoLegendsTip{4821, "Don't Show PDF Legends in Zoom Window"};
constexpr ResText LegendsLeftTip{4822, "Show PDF Legends in Upper-Left of Zoom Window"};
constexpr ResText LegendsMiddleTip{4823, "Show PDF Legends in Upper-Middle of Zoom Window"};
constexpr ResText LegendsRightTip{4824, "Show PDF Legends in Upper-Right of Zoom Window"};
constexpr ResText LegendNumbersTip{4807, "Use PDF# as Legends"};
constexpr ResText ColorKeyTip{0, "Color File-ID or PDF-# in List View"};
constexpr ResText FormulaOnlyTip{0, "Show Chemical Formula Only for Minerals"};
constexpr ResText ShowCardTip{0, "Show PDF Card"};
constexpr ResText CopyTip{0, "Copy to Clipboard"};
constexpr ResText DListFile{0, "d-I &File"};
constexpr ResText DListFileTip{0, "Write d-I List File"};
constexpr ResText DListPeaks{0, "d-I &Peak"};
constexpr ResText DListPeaksTip{0, "Convert d-I List to Peaks"};

// The list of overlaid scans
constexpr ResText ScanOverlayList{0, "Scan Overlay List"};
constexpr ResText Swap{0, "&Swap"};
constexpr ResText SwapTip{0, "Swap Active Overlay with Primary Pattern"};
constexpr ResText Scale{0, "&Scale"};
constexpr ResText ScaleTip{0, "Scale Active Overlay Intensity to Primary Pattern"};
constexpr ResText LineColor{0, "&Line Color"};
constexpr ResText LineStyleTip{0, "Line Style of Active Overlay"};
constexpr ResText FillStyleTip{0, "Fill Style of Active Overlay"};
constexpr ResText FillColorTip{0, "Click to Change Fill Color"};
constexpr ResText HideOthers{0, "Hide Others"};
constexpr ResText HideOthersTip{0, "Show Active Overlay Only"};
constexpr ResText CtrlForAllTip{0, "Tip: hold down Ctrl key for all overlays"};
constexpr ResText ResetScaling{0, "&Reset Scaling to 1.0"};
constexpr ResText MatchMaximum{0, "Match &Maximum Counts"};
constexpr ResText MatchAverage{0, "Match &Average Counts"};
constexpr ResText MatchIntegral{0, "Match &Integral Counts"};
constexpr ResText MatchMaximumInZoom{0, "Match Maximum in &Zoom"};
constexpr ResText ResetAllScalings{0, "Set All &Scalings to 1.0"};
constexpr ResText ResetAllOffsets{0, "Set All &I% Offsets to 0.0"};
constexpr ResText ResetAllShifts{0, "Set All &2T Offsets to 0.0"};
constexpr ResText OffsetAll{0, "&Offset All Overlays(I%)"};

// The anode
constexpr ResText AnodeTitle{0, "Change Radiation Anode and Wavelength"};
constexpr ResText IncorrectAssignment{0, "Due to Incorrect Assignment"};
constexpr ResText ConvertPattern{0, "Convert Pattern to New Radiation Wavelength"};
constexpr ResText ConvertKa2{0, "Convert K-alpha2 (BG Curve Required)"};
constexpr ResText ApplyLpCorrection{0, "Apply LP Correction to Pattern Intensities"};
constexpr ResText WavelengthTip{0, "Current Wavelength (Enter New Value if Desired)"};

// The enlarged view and the magnifier
constexpr ResText PanHint{0, "Right-Drag to Pan, Right-Click to Unzoom"};
constexpr ResText ColorSchemeTip{0, "Change Colors"};
constexpr ResText MagnifierTitle{0, "Click to Zoom, Ctrl/Shift+L/R-Click to Scale in X/Y"};

// The display range
constexpr ResText RangeTitle{0, "Display Range and Statistics"};
constexpr ResText AngleRange{0, "Two-Theta:"};
constexpr ResText IntensityRange{0, "Intensity:"};
constexpr ResText Lock{0, "Lock"};
constexpr ResText PaintPeaks{0, "&Paint Peaks"};
constexpr ResText DeleteRangeTip{0, "Delete Saved Range"};
constexpr ResText PrimaryPattern{0, "Pattern:"};
constexpr ResText DifferencePattern{0, "Difference:"};
constexpr ResText PrimaryStyleTip{0, "Opaque Style for Primary Pattern"};
constexpr ResText DifferenceStyleTip{0, "Opaque Style for Difference Pattern"};
constexpr ResText PrimaryColorTip{0, "Opaque Color for Primary Pattern"};
constexpr ResText DifferenceColorTip{0, "Opaque Color for Difference Pattern"};
constexpr ResText StatisticsTip{0, "Click Headers to Create Statistics File"};
constexpr ResText RollDialogTip{0, "Roll Dialog Window Up/Down"};
constexpr ResText ScanParameters{0, "Scan Parameters (%1 Data Points):"};
constexpr ResText StartAngle{0, "Start Angle"};
constexpr ResText FinalAngle{0, "Final Angle"};
constexpr ResText StepAngle{0, "Step Angle"};

} // namespace kelo::Str
