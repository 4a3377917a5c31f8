/*
 * Holds the user-visible texts of the fitting as compile-time constants, each pairing a number
 * with its English wording. Where a wording has %1, %2 or %3, the caller puts in run-time values;
 * the digit names the slot, so rewording may move slots but must keep their digits and meaning. A
 * percent sign with no digit after it is plain text. Messages and option captions come first, then
 * column headings and the doubts about a finished fit. As namespace-scope constexpr objects they
 * have internal linkage, so several sources can include them without clashing.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText WholePatternFitting{49118, "Whole Pattern Fitting"};
// Has no slot: the value is joined on after the closing colon and space, which must therefore
// stay.
constexpr ResText LargestShift{7438, "Largest Parameter Shift: "};
constexpr ResText Oops{30001, "Oops: "};
constexpr ResText NoStructureLines{59001, "No Reflections Calculated for [%1]"};
// The unit is spelled out in the text, so the angle goes in as a bare number of degrees.
constexpr ResText ReflectionsCut{88816, "Too Many Reflections - Only Those below %1 Degrees Two-Theta Calculated"};
constexpr ResText LineListLimit{59158, "Warning: d-I List Limited to %1(deg) in Structureless Phases."};
constexpr ResText FittingConverged{7244, "Fitting Converged at Iteration %1"};
constexpr ResText FittingHalted{6047, "Fitting Halted at Iteration %1"};
constexpr ResText UnableToRefine{7241, "Unable to Refine [%1]"};
constexpr ResText InsufficientReflections{7260, "Insufficient Reflections in Fitting Range"};
constexpr ResText InvalidProfileParams{7261, "Invalid Profile Parameters"};
constexpr ResText InvalidLatticeConstants{7262, "Invalid Lattice Constants"};
constexpr ResText CheckRefinementModel{7263, "Check Refinement Model or Reinitialize"};
constexpr ResText NoParameterToRefine{49119, "There is no parameter to be refined!"};
constexpr ResText WyckoffCount{59601, "Wyckoff = %1"};
// The angle brackets are part of the text: 5, 2.1 and 3 give "Iteration 5 <2.1> at Round 3".
constexpr ResText IterationAtRound{7240, "Iteration %1 <%2> at Round %3"};
// ESDs are taken from the inverse of the normal matrix, and a singular matrix has none.
constexpr ResText SingularFinalMatrix{49120, "The normal matrix of the refined parameters is singular: no ESDs"};
// The percent sign here is followed by a space, so it is no slot and needs no argument.
constexpr ResText FitDiverged{49121, "R is 100% or more: no ESDs"};
constexpr ResText InvalidOrObsolete{30135, "[%1] is invalid or obsolete!"};
constexpr ResText InvalidControlFile{49122, "Invalid Control File [%1]"};
constexpr ResText MissingFile{3134, "Missing File [%1]"};
constexpr ResText PhaseAbsorbed{69400, "[%1] appears to be absorbed into the background - Check Background or Amorphous Model!"};
constexpr ResText ProfilesTooDiffuse{69401, "Peak Profiles Too Diffuse in [%1] - Parameter f1, f2 should not be refined!"};
// Ends in a colon with no slot for names, so what vanished has to be added after it.
constexpr ResText ScaleVanishes{69402, "Overall Scale Factor (SF) Vanishes In:"};
// The slot is for the limit of the drift, with its unit, as the text names none; the phases
// concerned follow the colon.
constexpr ResText LatticeDrifts{69403, "Lattice Constant (LC) Drifts More Than %1 In:"};
constexpr ResText TemperatureTooHigh{69404, "Overall Temperature Factor (TF) Too High - Verify Slit Option!"};
constexpr ResText TemperatureTooLow{69405, "Overall Temperature Factor (TF) Too Low - Verify Slit Option!"};
constexpr ResText SynthesizingProfile{73948, "Synthesizing Profile"};
constexpr ResText DataPoints{1198, "%1 Data Points"};
constexpr ResText WpfExcludedRegion{49106, "Excluded Region"};
constexpr ResText ComputingAgreement{73949, "Computing Agreement R-Factor = %1"};
constexpr ResText LacUserWavelength{48010, "LAC Unavailable for User-Specified Wavelength"};
constexpr ResText LacHeavyElements{48011, "LAC Unavailable for Elements of Atomic Numbers > 83"};
constexpr ResText ComputingReflections{7445, "Computing Reflection Data..."};
constexpr ResText ComputingGradient{7446, "Computing Parameter Gradient..."};
constexpr ResText ComputingShifts{7447, "Computing Parameter Shifts..."};
constexpr ResText UpdatingParameters{7449, "Updating Parameters and Display..."};
constexpr ResText NoMatch{73950, "[%1] doesn't seem to match data - check lattice constants or wavelength!"};
constexpr ResText StepSizeTip{7353, "Tip: You can speed up refinement by changing the scan stepsize to %1?"};
constexpr ResText HighBackgroundTip{7425, "Tip: high background pattern could be difficult to fit. Fixed background model or CPS data is recommended."};
constexpr ResText ReportTitle{7200, "Whole Pattern Fitting and Rietveld Refinement"};
constexpr ResText ExistingControlFiles{78501, "Existing Refinement Control Files"};
constexpr ResText SaveOverlaysQuestion{78502, "Do you want to save the PDF overlays in the control file?"};
constexpr ResText LoadExistingControl{78503, "Do you want to load an existing refinement control [%1]?"};

// The refinement options, in the order of the fitting window's list.
constexpr ResText Ka2Present{73951, "K-alpha2 Peak Present"};
constexpr ResText ThetaSlit{48016, "Theta Compensating Slit"};
constexpr ResText WeightSqrt{59163, "LS Weighting in 1 / Sqr(I)"};
constexpr ResText WeightSin{73952, "LS Weighting in Sin(Theta)"};
constexpr ResText PeakCentroid{73953, "Reflection at Peak Centroid"};
constexpr ResText NegativeScale{73954, "Allow Negative Scale Factor"};
constexpr ResText NegativeB{73955, "Allow Negative Isotropic B"};
constexpr ResText NegativeOccupancy{73956, "Allow Negative Occupancy"};
constexpr ResText Anomalous{59164, "Apply Anomalous Scattering"};
constexpr ResText IsotropicBOnly{73957, "Use Isotropic B Value Only"};
constexpr ResText CagliotiFwhm{59151, "Caglioti's FWHM Function"};
constexpr ResText ToConvergence{59161, "Refine to Convergence"};
constexpr ResText DampShifts{59162, "Damp Parameter Shifts"};
constexpr ResText ShowMarkers{73958, "Show Reflection Markers"};
constexpr ResText ShowBackground{73959, "Show Background Curve"};
constexpr ResText ShowAmorphous{73960, "Show Amorphous Profiles"};
constexpr ResText ShowDifference{59165, "Show Difference Pattern"};
constexpr ResText ShowShifts{73961, "Show Parameter Shift%"};
constexpr ResText ProfileCorrelations{59621, "Show Profile Correlations"};
constexpr ResText WarningMessages{69406, "Show Warning Messages"};
constexpr ResText InitBackground{73962, "Initialize BG for New Data"};
constexpr ResText InitScale{73963, "Initialize SF for New Data"};
constexpr ResText BackgroundInR{59166, "Include Background in R%"};
constexpr ResText InstrumentCurve{73964, "Instrument FWHM Curve"};
constexpr ResText InvalidOrientation{7311, "Invalid/Identical Orientation Vectors!"};
constexpr ResText VariableColumn{86118, "Variable"};
constexpr ResText ValueColumn{59180, "Value"};
constexpr ResText ShiftColumn{59183, "Shift"};
constexpr ResText WidthsRaisedToStep{87653, "FWHM Below the Scan Step Raised to It"};
// A fragment in lower case that continues another message, as in "Fitting Converged at Iteration
// 7, but Its Figures Are Doubtful". It has no leading comma or space, so the caller supplies the
// joint.
constexpr ResText FiguresDoubtful{87610, "but Its Figures Are Doubtful"};
// Also a fragment; it reads on from FittingHalted, telling a halt at the minimum from the one that
// DoubtShortOfMinimum describes.
constexpr ResText HaltedAtMinimum{87611, "at Its Minimum within the Noise of the Counts"};
constexpr ResText DoubtNegativeB{87612, "[%1] Temperature Factor (B) of %2 Refined Below Zero (%3) - No Crystal Has It: Check Absorption and Model!"};
constexpr ResText DoubtBrindleyNoAbsorption{89202, "[%1] Has No Mass Absorption Coefficient or Density - Brindley\'s Correction Takes It as Absorbing Nothing, Weights Doubtful: Check the Elements of Its Atoms and the Wavelength!"};
constexpr ResText DoubtBrindleyNoSize{89203, "Brindley\'s Correction Cannot Be Applied: [%1] Has No Particle Size - Weights Not Corrected As Set: Enter Its Size or One for All Phases!"};
// Scans are named by number and not by title, so this needs its own wording beside DoubtNoRir,
// which names a phase.
constexpr ResText DoubtScanNoRir{89204, "[Scan Pattern #%1] Weighed Nothing: an Overlaid Scan Needs Its RIR (I/Ic), and the Other Weights Leave It Out - Enter Its RIR!"};
// The slot is a plain ratio to the noise and takes no unit or percent sign.
constexpr ResText DoubtShortOfMinimum{89780, "Fitting Halted Short of Its Minimum: Its Last Shifts Would Lower the Weighted Sum of Squares by %1 Times Its Noise - Refine Further or Check the Model!"};
// Slots in order: the parameter, the bound it stopped at, and the value the counts ask for. The
// first opens the sentence, so its text must be able to stand there.
constexpr ResText DoubtHeldAtRefusedBound{89781, "%1 Held at Its Bound of %2, Where the Counts Would Take It to %3 - Figures Doubtful: Check the Model and Its Start Values!"};
constexpr ResText DoubtHeldOrientation{93100, "[%1] Preferred Orientation (%2) Held at Its Bound, Where the Counts Would Take It to %3 - Its Lines and Weight Cannot Be Right: Check the Orientation Vector!"};
// The bound is written into the wording as zero, so this fits only a B stopped there.
// DoubtNegativeB covers the other outcome, a B that did go below zero.
constexpr ResText DoubtHeldB{89200, "[%1] Temperature Factor (B) Held at Zero by Its Bound, Where the Counts Would Take That of %2 to %3 - No Crystal Has It: Check Absorption and Model!"};
constexpr ResText DoubtHighB{87613, "[%1] Mean Temperature Factor (B) Refined Too High for a Crystal (%2) - Check Model!"};
// The range 0-1 is fixed in the text, so a test with other limits would need another wording.
constexpr ResText DoubtOccupancy{87614, "[%1] Occupancy of %2 Refined Outside 0-1 (%3) - Check Model!"};
// Concerns the sum, which the text above cannot catch: occupancies of 0.7 and 0.5 each lie within
// 0-1 but put 1.2 on the site.
constexpr ResText DoubtSiteOccupancy{93101, "[%1] Occupancies of %2 on One Site Refined to %3 in All - More Than a Site Holds: Check Model!"};
constexpr ResText DoubtCell{87615, "[%1] Lattice Constants Outside Their Bounds (%2) - Check Model!"};
// The expected R rests on the number of points less that of parameters: with 12 points and 15
// parameters nothing is left over, so E is 0 and comparing R with it tells nothing.
constexpr ResText DoubtNoSignal{93102, "Only %1 Points Stand above the Background, No More Than the %2 Parameters Refined: E = 0% and the Fit Judges Nothing - Are the Counts Counts? Check Counts and Background!"};
// No percent sign stands after the slots, so the three values must bring their own.
constexpr ResText DoubtAgreement{87616, "R = %1 against E = %2: the Model Misses %3 of the Diffracted Counts Beyond Counting Noise - Check Phases, Background and Profiles!"};
// The last slot holds both ends of the move, since the text has "from" but no "to": it takes
// something like "20% to 26%".
constexpr ResText DoubtBrindley{87617, "[%1] Absorbs Strongly: With Particles of %2 Microns Its Weight Moves from %3 - Apply the Brindley Correction!"};
constexpr ResText DoubtNegativeScale{88450, "[%1] Scale Factor (SF) Refined Below Zero (%2) - No Phase Has a Negative Amount, and Its Weight Cannot Be Right: Check Phases and Background!"};
constexpr ResText DoubtNegativeScanScale{88456, "[Scan Pattern #%1] Scale Factor (PS) Refined Below Zero (%2) - No Phase Has a Negative Amount, and the Weights Cannot Be Right: Check Phases and Background!"};
constexpr ResText DoubtNoRir{88571, "[%1] Weighed Nothing: a Phase without a Structure Needs Its RIR (I/Ic), and the Other Weights Leave It Out - Enter Its RIR or Check No Wt%!"};
constexpr ResText DoubtNoDensity{88572, "[%1] Weighed without a Density: Its Intensities Are Those of a Cell, Not of a Gram, and the Weights Cannot Be Right - Check the Elements of Its Atoms!"};
// Phases that add up to 104% of the sample leave -4% for the amorphous part.
constexpr ResText DoubtNegativeAmorphous{88451, "Amorphous Part Refined Below Zero (%1) - the Phases Weigh More Than the Sample: Check the Standard\'s Amount and the RIRs!"};
// Size is K lambda over the intercept of the size-strain line, so a negative intercept makes it
// negative: with K 0.9, 1.540562 angstrom and -0.001 radian it is about -1387 angstrom. The value
// brings its own unit.
constexpr ResText DoubtNegativeSize{88452, "[%1] Crystallite Size Below Zero, %2 - No Crystal Has It: Its Widths Grow with Angle Faster Than Strain Makes Them, Check Instrument FWHM and Width Terms!"};
// One point cannot fix both intercept and slope. SizeStrainResult::OnlyLine keeps the angle for
// the second slot; the degree sign is in the text, and being outside ASCII it depends on the
// encoding the file is saved in.
constexpr ResText DoubtSizeStrainOfOneLine{94700, "[%1] Size/Strain from One Line Alone (%2°) - No Line Fitted: Its Size and Strain Are No Result, Fit Size Only or Lines over a Wider Range!"};
// The second slot is the count of lines and the third their angles, from
// SizeStrainResult::NoWidthAngles; a single degree sign follows however many are listed.
constexpr ResText DoubtNoInstrumentWidth{88491, "[%1] Size/Strain from %2 Lines Where the Instrument\'s FWHM Curve Gives No Width (%3°) - Their Whole Widths Taken as the Sample\'s Broadening: Measure the Curve over the Pattern\'s Range!"};

} // namespace kelo::Str
