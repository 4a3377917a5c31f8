/*
 * Holds the wording of the processing windows as compile-time constants, each a number paired with
 * an English text. The smoothing window and the spectrum pane take their captions, tips and plot
 * labels from here by name. In a caption a single ampersand marks the letter that works with Alt,
 * so captions shown together need different letters.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ReportDots{40272, "&Report..."};
constexpr ResText TakeZoomWindowTip{40273, "Double-Click to Take Zoom Window"};
// The smoothing window lists this one before the quartic filter in the options bound to
// SmoothSet.QuarticFilter, so the order of the two carries the meaning.
constexpr ResText ParabolicFilter{1631, "Parabolic Filter"};
constexpr ResText QuarticFilter{1632, "Quartic Filter"};

// Peak search
constexpr ResText PeakSearchTitle{40274, "Peak Search, Labeling & Scaling"};
// S and L are the Alt letters of the two tabs; the buttons further down use T, P and O, so none of
// them clash.
constexpr ResText SearchTab{40275, "&Search"};
constexpr ResText LabelingTab{40276, "&Labeling"};
// The doubled ampersand is shown as one, "Threshold & Range:". A single one would vanish and
// underline the next character instead. The window title above needs no doubling, as titles have
// no Alt letters.
constexpr ResText ThresholdAndRange{40277, "Threshold && Range:"};
constexpr ResText ThresholdSigmas{40278, "Threshold Sigmas ="};
constexpr ResText IntensityCutoff{40279, "Intensity Cutoff(%) ="};
constexpr ResText RangeToFindBG{40280, "Range to Find BG ="};
constexpr ResText PointsToAverageBG{40281, "Points to Average BG ="};
constexpr ResText AngularRange{40282, "Angular Range ="};
constexpr ResText PeakLocation{1620, "Peak Location:"};
constexpr ResText Summit{1621, "Summit"};
constexpr ResText CentroidFit{1622, "Centroid Fit"};
// Has the same words as ParabolicFit among the background texts, but another number. A change to
// one does not reach the other.
constexpr ResText ParabolicTop{1623, "Parabolic Fit"};
constexpr ResText FilterType{40283, "Filter Type:"};
constexpr ResText FilterPoints{40284, "Points ="};
constexpr ResText FilterPointsTip{40285, "Filter Length in Number of Data Points"};
constexpr ResText EraseExistingPeaks{40286, "Erase Existing Peak Listing"};
constexpr ResText ScreenOutKa2{40287, "Screen out K-alpha2 Peaks"};
constexpr ResText VariableFilterLength{40288, "Variable Filter Length/Points"};
constexpr ResText LabelingAndScaling{40289, "Peak Labeling and Scaling:"};
constexpr ResText LineMarker{1652, "Line Marker"};
constexpr ResText DSpacing{40290, "d-Spacing"};
// Written with a digit, unlike TwoThetaTitle, which spells the number out.
constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText IntensityPercent{3337, "Intensity%"};
constexpr ResText RawCounts{40291, "Raw Counts"};
constexpr ResText Fwhm{1648, "FWHM"};
constexpr ResText HklIndices{40292, "hkl Indices"};
constexpr ResText PeakNumber{40293, "Peak-#"};
constexpr ResText Asterisk{40294, "Asterisk"};
constexpr ResText VerticalFont{2804, "Vertical Font"};
// The short form; the tip below gives it in full.
constexpr ResText PeakToNoise{40295, "P/N"};
constexpr ResText PeakToNoiseTip{40296, "Peak to Noise Ratio"};
constexpr ResText PeakHeight{1642, "Peak Height"};
constexpr ResText PeakArea{1643, "Peak Area"};
constexpr ResText MarkerScaling{40297, "Marker Scaling ="};
constexpr ResText MarkerScalingTip{40298, "Overall Scaling of Peak Markers"};
constexpr ResText HeightOffset{40299, "Height Offset ="};
// A multiplier, so 0.05 stands for 5%, while the short markers below are given in percent, where
// the same share is 5.
constexpr ResText HeightOffsetTip{40300, "Peak Height Offset Multiplier (1.0 = 100%)"};
constexpr ResText FontSize{40301, "Font Size ="};
constexpr ResText FontSizeTip{2779, "Font Size (points):"};
constexpr ResText ShortMarkers{40302, "Short Markers(%) ="};
constexpr ResText ShortMarkersTip{40303, "Height of Short Line Markers (% of Plot)"};
constexpr ResText DSpacingUnit{1242, "d-Spacing Unit:"};
constexpr ResText SizeUnit{1240, "Crystallite Size Unit:"};
// The one text here with a letter outside ASCII, so the file must be saved in the encoding the
// compiler reads. One nanometre is 10 angstroms.
constexpr ResText Angstrom{40304, "Angstrom(Å)"};
constexpr ResText Nanometre{40305, "(nm)"};
constexpr ResText ThresholdButton{40306, "&Threshold"};
constexpr ResText ThresholdTip{40307, "Show/Hide Peak Threshold Curve"};
constexpr ResText PeakIdButton{40308, "&Peak ID..."};
constexpr ResText PeakIdTip{40309, "L>Extended Report | R>Compact Report"};
constexpr ResText Overlay{40310, "&Overlay"};
constexpr ResText OverlayTip{40311, "Find Peaks in Overlayed Patterns"};
constexpr ResText DefaultPeakSearch{40312, "Default Peak Search"};

// Smoothing
constexpr ResText SmoothTitle{40313, "Pattern Smooth or Derivatives"};
// This and the next are the two captions of one button. Its Alt letter changes with the caption,
// from S to R.
constexpr ResText SmoothOverlays{1692, "&Smooth the Overlays"};
constexpr ResText RestoreOverlays{1693, "&Restore the Overlays"};
constexpr ResText SmoothWholePattern{1694, "Smooth Whole Pattern"};
constexpr ResText SmoothAndPreservePeaks{1695, "Smooth and Preserve Peaks"};
constexpr ResText SmoothBackgroundOnly{1696, "Smooth Background Only"};
// DerivativeCaption picks this, the next or, while no derivative is shown, the one after, which
// names both.
constexpr ResText ShowFirstDerivatives{1697, "Show First Derivatives"};
constexpr ResText ShowSecondDerivatives{1698, "Show Second Derivatives"};
constexpr ResText ShowDerivatives{86149, "Show 1st/2nd Derivatives"};
// Its check box is enabled only while a derivative is shown.
constexpr ResText InvertDerivatives{40314, "Invert the Derivatives"};
// Belongs to the field that takes 1 to 9 sigmas.
constexpr ResText PeakThresholdTip{40315, "Peak Threshold in Sigmas"};

// Background
constexpr ResText BackgroundTitle{40316, "Fit/Remove Background, Strip K-alpha2"};
constexpr ResText FunctionAndSampling{1701, "Background Function and Point Sampling:"};
constexpr ResText LinearFit{1804, "Linear Fit"};
constexpr ResText ParabolicFit{1805, "Parabolic Fit"};
constexpr ResText CubicSpline{40317, "Cubic Spline"};
constexpr ResText AmorphousBackground{40318, "Amorphous Background"};
constexpr ResText Dense{40319, "Dense"};
constexpr ResText Medium{40320, "Medium"};
constexpr ResText Sparse{40321, "Sparse"};
constexpr ResText AutomaticThreshold{1710, "Automatic Threshold -- Sigmas"};
// BG is short for background, here and in the other captions.
constexpr ResText CurveOffset{1711, "Offset of BG Curve from BG Dots ="};
// The ratio is alpha1 over alpha2, so the usual value is near 2 and not 0.5.
constexpr ResText StripKa2Ratio{40322, "Strip K-alpha2 -- K-a1/a2 Ratio"};
constexpr ResText AreaAboveCurve{1715, "Area above the Background Curve:"};
constexpr ResText StartAngle{1553, "Start Angle"};
constexpr ResText FinalAngle{1554, "Final Angle"};
// Counts times the angular step: a sum of 1000 counts at steps of 0.02 degrees makes 20. The next
// caption is for the plain sum of counts.
constexpr ResText AreaTimesStep{756, "Area(I*Step)"};
constexpr ResText AreaCounts{757, "Area(Counts)"};
constexpr ResText StripKa2{1717, "Strip &K-alpha2"};
constexpr ResText RemoveButton{40323, "&Remove"};
// The button's caption gives no hint of the Ctrl key, so this tip has to.
constexpr ResText RemoveTip{40324, "Ctrl: Strip Peaks"};
constexpr ResText DefaultBackground{1718, "Default BG Fitting"};

// Calibration
constexpr ResText CalibrationTitle{40325, "Theta Calibration of Whole Pattern"};
constexpr ResText BuildTab{40326, "&Build Curve"};
// The letter is U because C belongs to the Calibrate button and S to Save Curve.
constexpr ResText StoredTab{40327, "Stored C&urves"};
constexpr ResText BuildCurve{40328, "Build Calibration Curve:"};
constexpr ResText ExistingCurves{40329, "Existing Calibration Curves:"};
constexpr ResText CurrentOverlays{40330, "Current PDF Overlay(s)"};
// %1 is the place that QString::arg fills in, so it has to survive any rewording.
constexpr ResText MissingReferenceFile{40331, "Missing Reference File [%1]"};
constexpr ResText ZeroOffset{1803, "Zero Offset"};
constexpr ResText OutlierSigma{40332, "Outlier Sigma ="};
constexpr ResText ErrorWindow{1807, "Error Window ="};
constexpr ResText PlotScale{40333, "Plot Scale(%) ="};
constexpr ResText RangeOfFit{6038, "Two-Theta Range of Fit ="};
constexpr ResText CalibrateButton{40334, "&Calibrate"};
constexpr ResText SaveCurve{40335, "&Save Curve"};
constexpr ResText NoCurvesOnFile{40336, "No Calibration Curves on File!"};
constexpr ResText OverlayCalibrated{40337, "Overlay the Calibrated Pattern"};
constexpr ResText ReplaceOriginal{40338, "Replace the Original with the Calibrated"};
constexpr ResText CalibrateOnLoading{40339, "Calibrate Patterns on Loading Automatically"};
constexpr ResText ViewCurve{40340, "&View Curve"};
constexpr ResText HideCurve{40341, "&Hide Curve"};

// Curve view
constexpr ResText TwoThetaTitle{640, "Two-Theta"};
constexpr ResText Delta2T{6707, "Delta-2T"};
constexpr ResText Delta{1851, "Delta"};
constexpr ResText Breadth{40162, "Breadth"};
constexpr ResText InDegrees{587, "(deg)"};
// T is theta, half the 2-theta angle: a peak at 60 degrees has T = 30 and a tangent of about
// 0.577.
constexpr ResText TanTheta{40342, "Tan(T)"};
// Starts with a space, so that it can be put straight after other text.
constexpr ResText ByPowerUser{40343, " (* Created by Power User)"};
constexpr ResText InvalidCalibrationCurve{40344, "Invalid Calibration Curve"};
constexpr ResText InvalidFwhmCurve{40345, "Invalid FWHM Curve"};

// Fourier filter
constexpr ResText BaseTerm{40346, "Base-Term ="};
constexpr ResText WindowTerms{40347, "Window ="};
constexpr ResText Damping{40348, "Damping ="};
constexpr ResText TermsTip{40349, "Number of Independent Terms"};
// Z is the Alt letter of this caption; Unzoom has none.
constexpr ResText Zoom{928, "&Zoom"};
constexpr ResText Unzoom{929, "Unzoom"};
constexpr ResText Frequency{40350, "Frequency"};
// SQR means the square root here, not the square. The spectrum pane writes it at the upper left
// and Frequency at the lower right.
constexpr ResText RootOfAmplitude{40351, "SQR(|F|)"};

} // namespace kelo::Str
