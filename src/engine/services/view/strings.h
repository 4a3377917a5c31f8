/*
 * Pairs numbers with English texts as compile-time constants, for the axes, drives, image files,
 * line and fill styles, plot symbols and coloured items. The code uses a constant where a QString
 * is wanted, as KindText in treetexts.cpp does. A text alone does not identify its entry, since
 * two of them read "Solid"; the number does, and no number occurs twice here.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// In Qt and Windows menus the & marks the access key and is not shown; where a text is drawn as it
// stands, the & would appear.
constexpr ResText AxisIsTwoTheta{281, "X-axis = &Two-Theta"};
constexpr ResText AxisIsTheta{282, "X-axis = &Theta"};
constexpr ResText AxisIsDSpacing{283, "X-axis = &d-Scale"};
constexpr ResText AxisIsInverseD{284, "X-axis = &Q(1/d)"};
constexpr ResText AxisIsTwoPiOverD{285, "X-axis = &P(2pi/d)"};
constexpr ResText AxisIsEnergy{286, "X-axis = &Energy/keV"};
constexpr ResText AxisIsWavelength{287, "X-axis = &Wavelength"};
constexpr ResText StepNumberHeading{585, "Step-#"};
constexpr ResText InDegrees{587, "(deg)"};
// Å is outside ASCII, here and in the titles below, so the encoding in which the file is saved and
// compiled decides what the literal holds.
constexpr ResText Angstrom{588, "Å"};
constexpr ResText ScanId{625, "Scan ID"};
// The titles 640 to 646 run in the same order as the axis choices 281 to 287, without their access
// keys. An axis added to one group needs its partner in the other.
constexpr ResText TwoThetaTitle{640, "Two-Theta"};
constexpr ResText ThetaTitle{641, "Theta(deg)"};
constexpr ResText DSpacingTitle{642, "d-Scale(Å)"};
constexpr ResText InverseDTitle{643, "1/d(Å)"};
constexpr ResText TwoPiOverDTitle{644, "2pi/d(Å)"};
constexpr ResText EnergyTitle{645, "Energy(keV)"};
constexpr ResText WavelengthTitle{646, "Wavelength"};
// With QString::arg, %1 is the place that takes the value, so a reworded text has to keep it.
constexpr ResText OverlayCountHeader{716, "%1 Overlays"};
constexpr ResText FirstScanOnList{804, "First Scan Overlay on List!"};
constexpr ResText LastScanOnList{805, "Last Scan Overlay on List!"};
constexpr ResText FirstOverlayOnList{806, "First PDF Overlay on List!"};
constexpr ResText LastOverlayOnList{807, "Last PDF Overlay on List!"};
// Spelled unlike TwoThetaTitle, "2-Theta" against "Two-Theta", so exchanging the two changes what
// the user reads.
constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText Theta{1654, "Theta"};
// Ends in "=" without a space, so a value appended to it follows directly, as in 2T=25.3.
constexpr ResText TwoThetaIs{1664, "2T="};
constexpr ResText ZeroShift{1666, "2T(0)"};
constexpr ResText ThetaIs{1668, "T="};
constexpr ResText WavelengthIs{1669, "L="};
constexpr ResText OffsetIs{2716, "Offset ="};
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText OffsetPercent{4912, "Offset%"};
constexpr ResText Scaling{4913, "Scaling"};
// By Bragg's law d is wavelength / (2 sin(theta)), which has no finite value at a 2-theta of 0;
// theta reaches 90 degrees at a 2-theta of 180.
constexpr ResText AxisNeedsRange{30234, "The axis requires display range >0 & <180 degs!"};

// The numbers do not rise through the file: 606 follows 30234. A new one has to be compared with
// the whole list, not just with its neighbours.
constexpr ResText ListCopied{606, "List Copied to Clipboard"};
// Also what KindText answers for a drive kind without a case of its own.
constexpr ResText LocalHardDisk{5640, "Local Hard Disk"};
constexpr ResText RemovableDrive{5641, "Removable Drive"};
constexpr ResText CdRomDrive{5645, "CD-ROM Drive"};
constexpr ResText NetworkDrive{5646, "Network Drive"};

constexpr ResText MetafileKind{1410, "Windows Metafile/Vector File"};
constexpr ResText BitmapKind{1411, "Windows Bitmap/Pixel File"};
constexpr ResText JpegKind{1412, "JPEG Bitmap/Pixel File"};
constexpr ResText ImageNotWritten{40072, "Unable to write the image [%1]"};

constexpr ResText FillSolid{650, "Solid"};
constexpr ResText FillTransparent{651, "Transparent"};
constexpr ResText FillHorizontal{652, "Horizontal Line"};
constexpr ResText FillVertical{653, "Vertical Line"};
constexpr ResText FillDiagonalUp{654, "Diagonal Up"};
constexpr ResText FillDiagonalDown{655, "Diagonal Down"};
constexpr ResText FillCross{656, "Cross (Grid)"};
constexpr ResText FillDiagonalCross{657, "Diagonal Cross"};
constexpr ResText LineSolid{660, "Solid"};
constexpr ResText LineDash{661, "Dash"};
constexpr ResText LineDot{662, "Dot"};
constexpr ResText LineDashDot{663, "Dash-Dot"};
constexpr ResText LineDashDotDot{664, "Dash-Dot-Dot"};
// For the four closed shapes an even number is the open symbol, with the suffix 0, and the next
// odd one the filled symbol, with the suffix 1. Plus and cross have no such pair.
constexpr ResText OpenCircle{670, "Circle-0"};
constexpr ResText FilledCircle{671, "Circle-1"};
constexpr ResText OpenSquare{672, "Square-0"};
constexpr ResText FilledSquare{673, "Square-1"};
constexpr ResText OpenDiamond{674, "Diamond-0"};
constexpr ResText FilledDiamond{675, "Diamond-1"};
constexpr ResText OpenTriangle{676, "Triangle-0"};
constexpr ResText FilledTriangle{677, "Triangle-1"};
constexpr ResText PlusSymbol{678, "Plus(+)"};
constexpr ResText CrossSymbol{679, "Cross(x)"};

constexpr ResText PatternForegroundItem{1910, "Pattern Foreground"};
constexpr ResText PatternBackgroundItem{1911, "Pattern Background"};
constexpr ResText DataPointsItem{1912, "Data Points/Dots"};
constexpr ResText DerivedItem{1913, "Derived or Profile"};
constexpr ResText PageForegroundItem{1914, "Page Foreground"};
constexpr ResText PageBackgroundItem{1915, "Page Background"};
constexpr ResText ScreenForegroundItem{1916, "Screen Foreground"};
constexpr ResText ScreenBackgroundItem{1917, "Screen Background"};
constexpr ResText PeakMarkersItem{1918, "Peak Markers"};
constexpr ResText DifferencePattern{1919, "Difference Pattern"};
constexpr ResText BackgroundDotsItem{1920, "Background Dots"};
constexpr ResText BackgroundCurve{1921, "Background Curve"};
constexpr ResText ReflectionsItem{1922, "Reflection Markers"};
// The names of this entry and the next differ from their texts: this one speaks of scan traces,
// AllOverlaysItem of PDF d-I overlays.
constexpr ResText AllScansItem{1923, "Scan Trace Overlay(s)"};
constexpr ResText AllOverlaysItem{1924, "PDF d-I Overlay(s)"};
constexpr ResText CrosshairItem{1925, "Crosshair Cursor"};
constexpr ResText ZoomBoxItem{1926, "Zoom Box, Spotlight"};
constexpr ResText BlinkerItem{1927, "Reflection Blinker"};
constexpr ResText MessageItem{1928, "Message Caption"};
constexpr ResText PeakPaintItem{1929, "Peak Paint Color"};
constexpr ResText AnnotationsItem{1930, "Toolbar Annotations"};

} // namespace kelo::Str
