/*
 * Holds the texts for peak search, smoothing, calibration, intensity changes, new points, Fourier
 * filtering and painted areas, each paired with a number. Marks such as %1 are places for values,
 * so a change of wording must keep the marks that its callers fill, and their meaning. An
 * ampersand in a menu text marks the letter that follows it as the access key.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Peak search
constexpr ResText LocatingPeaks{620, "Locating Peaks"};
constexpr ResText NoPeaksFound{621, "No Peaks Found [%1]"};
// FindPeaks gives its peaks in ascending 2-theta, so the peaks missing after a stop are those
// above the angle in %1.
constexpr ResText PeakSearchStopped{41338, "Peak search stopped at %1 deg: a list holds at most %2 peaks"};
// The leading space lets this be appended directly to another text.
constexpr ResText PeakCountAndNoise{4975, " (%1 Peaks, Max P/N = %2)"};
// The limit is about the largest 32-bit signed integer, 2147483647. Rescaling to a lower maximum
// brings the areas down with the counts, so that they fit again.
constexpr ResText AreasHeldAsHeights{88880, "Areas of %1 Peak(s), the First at %2°, Exceed 2.1x10^9 Counts, More Than a Peak Holds - Their Heights Taken Instead, Areas and Intensities by Area Wrong: Rescale the Max Counts!"};
constexpr ResText ProceedWithPeakSearch{5230, "Successful indexing requires careful determination of low angle peaks. Would you like to proceed with automatic peak search which may overlook or mislabel some peaks?"};

// Smoothing and background
constexpr ResText ParabolicFilter{1631, "Parabolic Filter"};
constexpr ResText QuarticFilter{1632, "Quartic Filter"};
constexpr ResText SavitzkyGolayFilter{40087, "Savitzky-Golay Filter (%1 Points)"};
// This one concerns the pattern itself; the text for overlays below gives a number of scans that
// were passed over.
constexpr ResText PatternShorterThanFilter{88720, "Pattern Shorter than the Filter of %1 Points!"};
constexpr ResText OverlaysNotSmoothed{88722, "%1 Overlaid Scan(s) not Smoothed - Shorter than the Filter!"};
constexpr ResText SmoothWholePattern{1694, "Smooth Whole Pattern"};
constexpr ResText SmoothAndPreservePeaks{1695, "Smooth and Preserve Peaks"};
constexpr ResText SmoothBackgroundOnly{1696, "Smooth Background Only"};
constexpr ResText ShowFirstDerivatives{1697, "Show First Derivatives"};
constexpr ResText ShowSecondDerivatives{1698, "Show Second Derivatives"};
// A least-squares fit has no single solution when there are fewer distinct points than terms, as
// for a parabola through two points.
constexpr ResText SingularFit{40088, "The background points do not determine a curve"};

// Calibration
constexpr ResText InDegrees{587, "(deg)"};
constexpr ResText TwoT{1663, "2T"};
constexpr ResText ZeroOffset{1803, "Zero Offset"};
// The three curve kinds have one, two and three terms: an offset, a line and a parabola. The more
// terms, the more matched lines are needed to check the curve.
constexpr ResText LinearFit{1804, "Linear Fit"};
constexpr ResText ParabolicFit{1805, "Parabolic Fit"};
// The text ends in a space because the value is appended after it, not filled into a mark.
constexpr ResText EsdOfFit{1814, "ESD of Fit = "};
constexpr ResText TooFewPeaksToCalibrate{40089, "Insufficient Number of Peaks for Calibration!"};
constexpr ResText TooFewLinesToCalibrate{40090, "Insufficient Number of Lines for Calibration!"};
constexpr ResText TooFewMatchesToCalibrate{600, "Insufficient Line-Peak Matches to Calibrate!"};
constexpr ResText TooFewResolvedPeaks{818, "Insufficient Number of Resolved Peaks to Proceed!"};
// Crystallite size goes as the reciprocal of the width, so a width of 0 or below gives none. This
// text names one stretch inside the pattern; its companion for the ends names the two limits
// outside which the curve fails.
constexpr ResText WidthCurveGivesNoWidth{88740, "FWHM Curve Falls to 0 or Below Between %1° and %2° of the Pattern - Too Few or Scattered Peaks: No Crystallite Sizes There!"};
constexpr ResText WidthsAtKeptOverlay{95162, "FWHM Curve May Be of Another Pattern's Phase: It Takes Only the Peaks at the Lines of [%1], an Overlay Kept from [%2] - Select the Standard's Overlay or Erase That One!"};
constexpr ResText WidthCurveGivesNoWidthAtEnds{88744, "FWHM Curve Falls to 0 or Below Under %1° and Over %2° of the Pattern - Too Few or Scattered Peaks: No Crystallite Sizes There!"};
// %1 is the correction that the curve asks for, and %3 the bound that was applied in its place.
constexpr ResText CorrectionClamped{88441, "Calibration Curve Corrects %1° at %2°, Beyond the Error Window, and Is Held to ±%3° There - Check Lines, Peaks and Order!"};
// Bragg's law gives no angle for a d-spacing of 0 or less, so such a line could not be placed in
// the pattern.
constexpr ResText FaultyStandard{88897, "Standard [%1] in [%2] Has a Line Count or d-Spacing of 0 or Less - No Lines Taken!"};
// Errors spread evenly over ±0.3° have a root mean square of about 0.17°, so a scatter near 0.09°
// is already half of what chance gives.
constexpr ResText MatchesAtRandom{88442, "Matched Lines Scatter About the Calibration Curve by %1°, Half or More of What Random Matches Within ±%2° Would - Check Standard or Overlays!"};
// The same comparison with chance, but for a refined cell, where a wrong starting cell can pair
// lines with the wrong peaks.
constexpr ResText CellLinesAtRandom{88444, "Matched Lines Scatter About the Refined Cell by %1°, Half or More of What Random Matches Within ±%2° Would - Check Starting Cell, System, Zero Offset and Peaks!"};
// Three lines determine a parabola exactly: their residuals are 0 whatever the errors, so a good
// fit proves nothing.
constexpr ResText NoLineToSpare{88449, "Calibration Curve Rests on %1 Matched Line(s) for %2 Term(s) - No Line Left to Check It!"};
constexpr ResText DisplacementOnOneLine{90700, "Sample Displacement Rests on %1 Matched Line(s) for %2 Term(s) - No Line Left to Check It: Check Overlay and Peaks!"};
constexpr ResText DisplacementLinesAtRandom{90701, "Matched Lines Scatter About the Sample Displacement by %1°, Half or More of What Random Matches Within ±%2° Would - Check Overlay and Peaks!"};
// Among many peaks some lie near a line by chance, which is why the number of peaks is stated
// beside the lines found.
constexpr ResText FewStandardLinesFound{89111, "Only %1 of %2 Lines of the Standard in the Range Found a Peak, No More Than Lines at Random Would Among These %3 Peaks - Check Standard!"};
constexpr ResText MostLinesRejected{89004, "Outlier Test Left Out %1 of %2 Matched Lines in the Range - Check Outlier Sigma, Lines and Peaks!"};
// Outside its lines a fitted curve is extrapolated, and its uncertainty grows faster the higher
// the order; hence the two remedies named.
constexpr ResText CurveBeyondLines{89009, "Calibration Curve Is Uncertain by ±%1° (3 ESDs) at %2°, Beyond Its Lines of %3° - Widen Range of Fit or Lower Order!"};
constexpr ResText ThetaCalibrated{623, "Pattern Theta-Calibrated [%1]"};
constexpr ResText NoCalibrationCurve{40091, "Valid Calibration Curve not Available!"};
constexpr ResText EnterCurveLabel{30200, "Please Enter Curve Label"};
constexpr ResText DisplacementInDegrees{40092, "Sample Displacement at 2T(0) in degrees"};
constexpr ResText DisplacementInMillimeters{40093, "Sample Displacement in Millimeters"};
// The limit is written into the text, not filled in, so it must be changed here too when the
// accepted range changes.
constexpr ResText InvalidDisplacement{40094, "Invalid Displacement! OK> ±1.0 deg"};

// Intensities
constexpr ResText RemoveDataSpikes{202, "&Remove Data Spikes"};
constexpr ResText NoSpikeFound{40095, "No Intensity Spike Found!"};
constexpr ResText VariableToFixedSlit{205, "&Variable -> Fixed Slit"};
constexpr ResText FixedToVariableSlit{206, "&Fixed -> Variable Slit"};
constexpr ResText OutOfRangeForSlit{612, "Data out of range for slit conversion!"};
// The irradiated length depends on the sine of theta, which is 0 at 0 degrees, so a factor that
// divides by it has no value there.
constexpr ResText OverlaysNotSlitConverted{88721, "%1 Overlaid Scan(s) not Converted - Range Reaches 0 or 180 Degrees!"};
constexpr ResText Intensity{632, "Intensity"};
constexpr ResText ApplyLPCorrection{209, "&Apply LP Correction"};
constexpr ResText RescaleMaxCounts{210, "Rescale &Max Counts"};
constexpr ResText ScaleToNewMaximum{40096, "Scale Pattern to New Maximum Counts"};
// Both limits are part of the wording and must agree with the range that the input accepts.
constexpr ResText InvalidMaximumCounts{40097, "Maximum counts must be >= 100 and <= 99999999!"};
// In the usual dead time correction the true rate is n / (1 - n t), which has no valid result once
// the measured rate n times the dead time t reaches 1.
constexpr ResText InvalidDeadTime{40098, "Invalid Dead Time or Count Rate Too High!"};
constexpr ResText CylindricalAbsorption{215, "Cylindrical Absorption"};
constexpr ResText CylindricalTransmission{216, "Cylindrical Transmission"};
constexpr ResText SphericalAbsorption{217, "Spherical Absorption"};
constexpr ResText SphericalTransmission{218, "Spherical Transmission"};
// This quantity is the linear absorption coefficient times the sample radius, and has no unit.
constexpr ResText EnterMuR{40099, "Enter mR for %1"};
constexpr ResText InvalidMuR{40100, "Invalid mR! OK> 0 to %1"};
constexpr ResText MissingCoefficientFile{40101, "Missing Coefficient File [%1]"};

// New points
constexpr ResText ConvertPattern{40102, "Convert Pattern to New Radiation Wavelength"};
constexpr ResText NoRangeAtWavelength{40103, "The new wavelength does not reach the range of this scan"};
// The sine of theta grows with the wavelength. From 1.5406 to 1.7890 Å, counts beyond about 119°
// would need a sine above 1 and have no place in the new scan.
constexpr ResText CountsBeyondConversion{91301, "[%1] Ends at %2° After the Conversion: Its Counts Measured Beyond %3° Lie Beyond It and Were Left Out!"};
// The percent sign after %1 is literal and follows the filled-in number.
constexpr ResText Ka2NotSeparable{88742, "K-alpha2 Separation Took %1% of the Net Counts from Points That Do Not Hold Them - Pattern Measured Without K-alpha2? Convert It Without Separation!"};
constexpr ResText DifferenceTooSmall{819, "Difference's Too Small - Conversion Cancelled!"};
constexpr ResText MergeOverlays{190, "&Merge Overlays"};
constexpr ResText TakeTheAverage{191, "Take the &Average"};
constexpr ResText TakeTheMaximum{192, "Take the &Maximum"};
constexpr ResText TakeTheSummation{193, "Take the &Summation"};
constexpr ResText TooManyPointsToMerge{30211, "Unable to Merge - Too Many Data Points!"};
constexpr ResText CombinedOnlyWhereScansOverlap{91305, "[%1] Covers Only %2°, Where the Scans Overlap: the Counts of [%3] Beyond Were Left Out!"};
// A line stands at another angle for another wavelength, so combining by angle puts unlike
// d-spacings together.
constexpr ResText CombinedAtOtherWavelength{91306, "Warning: [%1] Was Scanned at %2 Å, the Pattern at %3 Å - Its Angles Are Taken as They Stand!"};
constexpr ResText CombinedAtOtherCountTime{96160, "Warning: [%1] Was Counted for %2 s a Step, the Pattern for %3 s - Its Counts Are Taken as Shown, Not Brought to One Count Time!"};
// Interpolated counts lie between two measured ones and add no information, so the finer step must
// not be read as finer data.
constexpr ResText CombinedOnFinerStep{96161, "Warning: the Pattern's Counts Interpolated to the Finer Step of %2° of [%1] From %3° - Not Measured!"};
constexpr ResText MergedFromCoarserStep{96162, "Warning: Counts of [%1] Interpolated From Its Coarser Step of %2° to the Pattern's %3° - Not Measured!"};
constexpr ResText InterpolatedToFinerStep{96163, "[%1] Interpolated to the Finer Step of %2° From %3°: Its Points Between Those Measured Hold No Counts of Their Own!"};
constexpr ResText MergeFilledGap{96165, "Warning: No Scan Covers %1° - the Merge Filled It With Counts Drawn Between Its Ends, Not Measured!"};
// With 1 s assumed, a pattern counted for 10 s gives a factor of 10; if the real time was
// different, the merged parts do not match in level.
constexpr ResText MergedAtUnstatedCountTime{91650, "[%1] Gives No Count Time, Which Was Taken as 1 s: the Merge Scaled the Counts of [%2] by %3 to the Pattern's Count Time!"};
constexpr ResText CombinedAtOtherAnode{88471, "Warning: [%1] Was Scanned in Anode %2, the Pattern in %3 - Its Angles Are Taken as They Stand!"};
constexpr ResText ChangeScanStepsize{204, "&Change Scan Stepsize"};
constexpr ResText EnterNewStepsize{40104, "Please Enter New Stepsize"};
// The limits stand in the wording here as well.
constexpr ResText InvalidStepsize{40105, "Invalid Stepsize! OK>0.005 to 0.5"};
constexpr ResText TooManyPoints{40106, "Too Many Points - Please Reduce Stepsize!"};
// A range of 0.3° at a step of 0.5° gives one point by PointsInRange: 0.6 plus 0.1, rounded down,
// plus 1.
constexpr ResText StepExceedsRange{91300, "Stepsize Exceeds the %1° Range of [%2], Which It Would Leave One Point - Please Reduce Stepsize!"};
// Summing 10 points into a bin leaves a scan of 19 points with one whole bin; the rest cannot fill
// a second.
constexpr ResText SumLeavesOnePoint{92300, "Summed in Whole Bins of the Stepsize, [%1] Would Keep One Point - Average Adjacent Data Points or Reduce Stepsize!"};
constexpr ResText AverageAdjacentPoints{40107, "Average Adjacent Data Points?"};
constexpr ResText TrimToZoom{185, "&Trim Range to Zoom"};
// The opposite of the text before it: the zoomed range is cut away instead of kept.
constexpr ResText TrimOffZoom{186, "Trim Range off &Zoom"};

// Fourier filter
constexpr ResText FFTInThetaSpace{207, "FFT in Theta Space"};
constexpr ResText FFTInInverseDSpace{208, "FFT in (1/d)^2 Space"};
// The two limits, 64 and 4096, are both powers of two, and are fixed in the wording. The text
// after each tells which way to change the zoom.
constexpr ResText MinimumPointsForFFT{40108, "Minimum 64 data points required for FFT!"};
constexpr ResText SelectWiderRange{40020, "Please select a wider range in zoom window!"};
constexpr ResText MaximumPointsForFFT{40109, "Maximum 4096 data points allowed for FFT!"};
constexpr ResText SelectNarrowerRange{40110, "Please select a narrower range in zoom window!"};

// Painted areas
constexpr ResText AreaCounts{757, "Area(Counts)"};
constexpr ResText PaintPeaks{40111, "&Paint Peaks"};
constexpr ResText ErasePaint{40112, "&Erase Paint"};
// Here the limit is filled in, so the text follows a change of the list's size.
constexpr ResText PaintListFull{40113, "List Full - Max %1 Paints Allowed!"};
constexpr ResText InvalidPaintRange{40114, "Invalid Paint Range!"};
constexpr ResText RangeNotSpecified{40115, "Range Definition Not Specified!"};
// %2 and %3 are separate marks, so the caller must fill both even where they name the same
// pattern. The text below is for peaks from an earlier measurement under one scan.
constexpr ResText PeaksOfAnotherPattern{90051, "The Listed Peaks Were Found on [%1], Not on [%2]: Find the Peaks of [%3] First!"};
constexpr ResText PeaksOfEarlierMeasurement{
    96230, "The Listed Peaks Were Found on the Measurement That [%1] Held Before: Find the Peaks of [%2] First!"};

} // namespace kelo::Str
