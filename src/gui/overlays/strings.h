/*
 * Holds the wording for the overlay lists, the anode dialog, the enlarged view with its magnifier
 * and the display range, each text as a constant that pairs a number with its words. Windows hand
 * these constants by name to the kit's controls and to ResTextSub, so a text is changed here and
 * not where it is used. Some names, FontSizeTip and CopyToClipboard among them, are also defined
 * in the same namespace by the 3D view's strings.h, so one source file cannot include both
 * headers.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Puts into words the two gestures of ShuffleList, dragging a row and clicking a heading, so a
// change to either needs new words here.
constexpr ResText ShuffleHint{40845, "drag to shuffle, click on its column header to edit a number"};

// The list of reference overlays
constexpr ResText PdfOverlayList{40026, "PDF Overlay List"};
constexpr ResText LabelThresholdTip{4805, "I% Threshold of Stick Labeling"};
// Zero stands for no limit, so 0 has to stay an allowed entry wherever this tip is shown.
constexpr ResText LabelLengthTip{40464, "Number of Characters to Print (0 = All)"};
constexpr ResText FontSizeTip{2779, "Font Size (points):"};
constexpr ResText VerticalFont{2804, "Vertical Font"};
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText FileId{40579, "File ID"};
constexpr ResText DSpacing{40290, "d-Spacing"};
constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText PercentScale{40820, "I%"};
constexpr ResText Hkl{40846, "hkl"};
constexpr ResText SequenceNumber{40847, "Seq-#"};
constexpr ResText LineMarker{1652, "Line Marker"};
// The & marks the letter after it as the access key, here Alt+A on a Qt button, and is not shown
// itself. Letters within one window should differ, since Qt only moves between controls that share
// one.
constexpr ResText All{580, "&All"};
constexpr ResText ApplyToAllTip{40848, "Apply to All Overlays"};
constexpr ResText NoLegendsTip{4821, "Don't Show PDF Legends in Zoom Window"};
constexpr ResText LegendsLeftTip{4822, "Show PDF Legends in Upper-Left of Zoom Window"};
constexpr ResText LegendsMiddleTip{4823, "Show PDF Legends in Upper-Middle of Zoom Window"};
constexpr ResText LegendsRightTip{4824, "Show PDF Legends in Upper-Right of Zoom Window"};
constexpr ResText LegendNumbersTip{4807, "Use PDF# as Legends"};
constexpr ResText ColorKeyTip{40719, "Color File-ID or PDF-# in List View"};
constexpr ResText FormulaOnlyTip{4820, "Show Chemical Formula Only for Minerals"};
constexpr ResText ShowCardTip{40653, "Show PDF Card"};
constexpr ResText CopyToClipboard{161, "Copy to Clipboard"};
// This caption and DListPeaks begin alike, so the access keys sit on their second words, F and P.
constexpr ResText DListFile{40849, "d-I &File"};
constexpr ResText DListFileTip{40850, "Write d-I List File"};
constexpr ResText DListPeaks{40851, "d-I &Peak"};
constexpr ResText DListPeaksTip{40822, "Convert d-I List to Peaks"};

// The list of overlaid scans
constexpr ResText ScanOverlayList{40609, "Scan Overlay List"};
constexpr ResText Swap{40852, "&Swap"};
constexpr ResText SwapTip{40853, "Swap Active Overlay with Primary Pattern"};
constexpr ResText Scale{40854, "&Scale"};
constexpr ResText ScaleTip{40855, "Scale Active Overlay Intensity to Primary Pattern"};
constexpr ResText LineColor{40856, "&Line Color"};
// The 3D view's header has a LineStyleTip too, with another number and other words, so neither can
// stand in for the other.
constexpr ResText LineStyleTip{40857, "Line Style of Active Overlay"};
constexpr ResText FillStyleTip{40858, "Fill Style of Active Overlay"};
constexpr ResText ChangeFillColorTip{4910, "Click to Change Fill Color"};
constexpr ResText HideOthers{40859, "Hide Others"};
constexpr ResText HideOthersTip{40860, "Show Active Overlay Only"};
constexpr ResText CtrlForAllTip{40861, "Tip: hold down Ctrl key for all overlays"};
constexpr ResText ResetScaling{40862, "&Reset Scaling to 1.0"};
constexpr ResText MatchMaximum{40863, "Match &Maximum Counts"};
constexpr ResText MatchAverage{40864, "Match &Average Counts"};
constexpr ResText MatchIntegral{40865, "Match &Integral Counts"};
constexpr ResText MatchMaximumInZoom{40866, "Match Maximum in &Zoom"};
constexpr ResText ResetAllScalings{40867, "Set All &Scalings to 1.0"};
constexpr ResText ResetAllOffsets{40868, "Set All &I% Offsets to 0.0"};
constexpr ResText ResetAllShifts{40869, "Set All &2T Offsets to 0.0"};
constexpr ResText OffsetAll{40870, "&Offset All Overlays(I%)"};

// The anode
constexpr ResText AnodeTitle{30212, "Change Radiation Anode and Wavelength"};
// xAnode offers this and ConvertPattern as its two answers. This one sets
// AnodeOptions.ConvertPattern to false, the other sets it to true.
constexpr ResText IncorrectAssignment{40871, "Due to Incorrect Assignment"};
constexpr ResText ConvertPattern{40102, "Convert Pattern to New Radiation Wavelength"};
// The condition in brackets is kept by ProvideBackground in xanode.cpp: a tick made without a
// background curve stays only if ResampleBackground succeeds.
constexpr ResText ConvertKa2{40872, "Convert K-alpha2 (BG Curve Required)"};
constexpr ResText ApplyLpCorrection{40873, "Apply LP Correction to Pattern Intensities"};
constexpr ResText WavelengthTip{40874, "Current Wavelength (Enter New Value if Desired)"};
// The %1 takes the typed text without its outer blanks, so "abc" gives "Invalid Wavelength [abc] -
// OK> 0.05 to 10 A". The limits are only words here; IsUsableWavelength decides, so the two have
// to be changed together.
constexpr ResText InvalidWavelength{88761, "Invalid Wavelength [%1] - OK> 0.05 to 10 A"};

// The enlarged view and the magnifier
constexpr ResText PanHint{40875, "Right-Drag to Pan, Right-Click to Unzoom"};
constexpr ResText ColorSchemeTip{40876, "Change Colors"};
constexpr ResText MagnifierTitle{40877, "Click to Zoom, Ctrl/Shift+L/R-Click to Scale in X/Y"};

// The display range
constexpr ResText RangeTitle{40878, "Display Range and Statistics"};
constexpr ResText AngleRange{40879, "Two-Theta:"};
constexpr ResText IntensityRange{40880, "Intensity:"};
constexpr ResText Lock{40881, "Lock"};
constexpr ResText PaintPeaks{40111, "&Paint Peaks"};
constexpr ResText DeleteRangeTip{40882, "Delete Saved Range"};
constexpr ResText PrimaryPattern{40883, "Pattern:"};
constexpr ResText DifferencePattern{40884, "Difference:"};
constexpr ResText PrimaryStyleTip{40885, "Opaque Style for Primary Pattern"};
constexpr ResText DifferenceStyleTip{40886, "Opaque Style for Difference Pattern"};
constexpr ResText PrimaryColorTip{40887, "Opaque Color for Primary Pattern"};
constexpr ResText DifferenceColorTip{40888, "Opaque Color for Difference Pattern"};
constexpr ResText StatisticsTip{40889, "Click Headers to Create Statistics File"};
constexpr ResText RollTip{40013, "Roll Dialog Window Up/Down"};
// The %1 is a gap for the number of points. Any rewording has to keep it, or the count has nowhere
// to go.
constexpr ResText ScanParameters{40890, "Scan Parameters (%1 Data Points):"};
constexpr ResText StartAngle{1553, "Start Angle"};
constexpr ResText FinalAngle{1554, "Final Angle"};
constexpr ResText StepAngle{40512, "Step Angle"};

} // namespace kelo::Str
