/*
 * Pairs a number with an English text for the messages about weighing phases by RIRs, internal
 * standards, calibration mixtures and standard addition. The markers %1, %2 and %3 stand for
 * values filled in when a message is shown, so their numbers and meanings are a contract with the
 * code that supplies the arguments: rewording is free, renumbering is not. Being constexpr at
 * namespace scope, the constants have internal linkage, and several source files can include the
 * header without clashing.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText UnableToRefine{6049, "Unable to Refine Current Profiles."};
// Names the one phase that leaves the whole result without weights; the next text gives a count
// instead, for when no phase at all can be weighed.
constexpr ResText NoWeightFractions{47303, "No weight fractions: [%1] lacks fitted peaks with a reference intensity and an area that the other phases do not explain, or an RIR."};
constexpr ResText NoPhaseWeighable{95590, "No weight fractions: none of the %1 phases has fitted peaks with a reference intensity and an area that the other phases do not explain, or an RIR."};
// Says "no new" because it speaks of a single phase being weighed again, unlike the texts above,
// which report that there are no weight fractions at all.
constexpr ResText NoWeightFractionOf{61753, "No new weight fraction of [%1]: it lacks fitted peaks with a reference intensity and an area that the other phases do not explain, or an RIR."};
constexpr ResText WeighedKeptPhases{87602, "[%1] kept from another pattern, where it was overlaid, and not identified on this one: weighed as a phase of this pattern all the same."};
// %1 is the limit, %2 the number left out and %3 the first phase left out: with 12 overlays and a
// limit of 10 they would be 10, 2 and the name of the 11th.
constexpr ResText OverlaysNotWeighed{95461, "Only the First %1 Overlays Are Weighed: %2 from [%3] On Are Left Out, and Weights Shared to 100 % Leave Them Out Too"};
constexpr ResText AssayOfPresetPhases{
    94862, "The Assay [%1] Weighs the Phases Saved with It, %2, in Place of the Pattern's Overlays, %3: Those Not Among Them Are Not Weighed!"};
// Here the other phases still get weights, so this text must not be swapped with the one that
// reports no weight fractions at all.
constexpr ResText WeighedWithout{86128, "No weight fraction of [%1]: it lacks fitted peaks with a reference intensity and an area that the other phases do not explain, or an RIR. The other phases are weighed without it."};
constexpr ResText LinesMissCard{87652, "[%1] Lines Miss What Its Card Foretells by %2: the Card Does Not Describe the Specimen, and Its Weight Is Doubtful - Check Orientation, Absorption and the Card!"};
// %2 is the intensity divided by its ESD: 200 with an ESD of 100 gives 2, which is under the 3
// that the text names.
constexpr ResText PhaseInNoise{96050, "[%1] Intensity Only %2 ESDs of Its Counts Above None, Fewer than 3: Its Lines Do Not Stand Out of the Counting Noise - the Phase May Be Absent, and Its Weight Is Doubtful!"};
constexpr ResText StandardInNoise{96051, "[%1] Standard\'s Intensity Only %2 ESDs Above None, Fewer than 3: Its Lines Do Not Stand Out of the Noise and the Misfit of the Cards - No Weight Measured Against It Holds: Check That the Standard Was Added and Its Peaks Fitted!"};
constexpr ResText CalibrationFalls{88434, "[%1] Calibration Falls: Slope %2 Below 0 by Over 3 ESDs - Weight Read off It Doubtful: Check Mixtures\' Weights, Intensities and Use!"};
constexpr ResText CalibratedOutside{88435, "[%1] Calibrated Weight %2 Outside 0-100% by Over 3 ESDs - No Sample Holds It: Check Mixtures and Sample!"};
constexpr ResText BeyondMixtures{88617, "[%1] Calibrated Weight %2 Beyond Its Richest Mixture (%3) by Over 3 ESDs - Read off the Curve Outside Its Points, Doubtful: Measure a Mixture Richer in It!"};
// A parabola has a turning point, and an intensity beyond it belongs to no weight: Y = 10X - X*X
// peaks at 25, so 30 has no solution. The text names the straight line that is read instead.
constexpr ResText BeyondCurve{88436, "[%1] Sample\'s Intensity Beyond the Parabola\'s Reach - Weight Read off the Line A+B*X Instead, Doubtful!"};
// A curve with as many free terms as mixtures meets every point exactly, as a straight line does
// with two, so no misfit is left to judge it or to widen its ESDs.
constexpr ResText CalibrationMeetsEvery{88520, "[%1] Calibration Passes Through Each of Its %2 Mixture(s) - Nothing Tests It, Its ESDs Rest on Counts Alone: Measure More Mixtures!"};
constexpr ResText MixturesScatter{88521, "[%1] Mixtures Miss the Calibration by %2 Beyond Their Counts - Weights Read off It As Far Off, Their ESDs Too Small: Check Mixtures\' Weights, Intensities and Use!"};
// Mixtures with the same addition give no slope, however many there are; the 0 shown then stands
// for a missing result and not for an absent phase.
constexpr ResText NoAdditionLine{88522, "[%1] No Standard Addition Line Through %2 Mixture(s): Two at Different Additions Needed - Its 0 Is No Result!"};
constexpr ResText NoCalibrationCurve{88881, "[%1] No Calibration Curve Through %2 Mixture(s): Their Weights Do Not Fix Its Terms - Its 0 Is No Result: Calibrate with Mixtures of Other Weights!"};
// An intensity summed over steps grows as the steps get finer: at equal time per step, 0.01°
// collects about twice the counts of 0.02°.
constexpr ResText MixturesOfAnotherStep{88885, "Calibration Mixtures Measured at a Step of %1°, the Sample at %2° - Their Intensities Are Not the Sample\'s, Weights Read off Them Wrong: Calibrate with Mixtures Measured at the Sample\'s Step!"};
constexpr ResText MixturesCountedOtherwise{88886, "Calibration Mixtures Counted %1 s per Step, the Sample %2 s - Their Intensities Are Not the Sample\'s, Weights Read off Them Wrong: Calibrate with Mixtures Counted As Long!"};
// By Bragg's law a line of d = 3 Å lies near 29.8° 2θ at 1.5406 Å, but near 13.6° at 0.7107 Å.
constexpr ResText MixturesOfAnotherWavelength{89002, "Calibration Mixtures Measured at %1 Å, the Sample at %2 Å - Their Lines Lie at Other Angles, Their Intensities Are Not the Sample\'s, Weights Read off Them Wrong: Calibrate with Mixtures Measured at the Sample\'s Wavelength!"};
constexpr ResText MixturesOfAnotherRange{89003, "Calibration Mixtures Measured over %1°, the Sample over %2° - Lines of [%3] in One Range and Not the Other, Their Intensities Not Alike, Weights Read off Them Wrong: Calibrate with Mixtures Measured over the Sample\'s Range!"};
// %2 belongs to the sample and %3 to the mixtures; both are shares of the intensity of the lines
// in range, so they can be compared although the totals differ.
constexpr ResText ProfilesOfOtherLines{89005, "[%1] Profiles of the Sample Hold %2 of Its Lines\' Intensity in Range, Those of the Mixtures %3 - Their Sums Not Alike, Its Weight Read off Them Wrong: Fit Profiles at the Same Lines of Each!"};
constexpr ResText MixturesOfAnotherPhase{88523, "[%1] Calibrated with Mixtures That Hold [%2] in Its Place - Its Line Is Another Phase\'s: Read the Parameter File Again or Move the Overlays!"};
constexpr ResText StandardWeightUnknown{88864, "[%1] Standard\'s Weight in the Sample Unknown - No Weight Is Read off the Calibrations: Give the Standard\'s Weight!"};
constexpr ResText StandardUnmeasured{88865, "[%1] Standard Without an Intensity in the Sample - No Weight Is Read off the Calibrations: Fit the Standard\'s Peaks!"};
constexpr ResText MixtureOverWhole{88866, "[%1] Mixture\'s Weights Sum to %2, Over 100% - No Mixture Holds Them: Check Its Weights!"};
constexpr ResText SampleUnfitted{88868, "[%1] Sample\'s Profiles Not Fitted - No Weight Read off Its Calibration: Refine the Profiles!"};
// The markers appear out of order: %1 is the phase whose place it is, %2 the phase that the
// mixtures hold there.
constexpr ResText MixturesSavedAsAnother{88570, "Parameter File Not Saved: Its Mixtures Hold [%2] in the Place of [%1] and Would Be Read Back As [%1]\'s - Move the Overlays into Their Mixtures\' Order!"};
constexpr ResText WeightsBeyondWhole{88860, "Weight Fractions Sum to %1, Over 100% by Over 3 ESDs - No Sample Holds Them: Check the RIRs and the Standard\'s Weight!"};
constexpr ResText OtherRadiation{89751, "RIR Quant Assumes Copper Radiation Data - a Pattern of %1 Å Weighed with the RIRs of Copper Radiation, Each Phase Off as Its Lines\' Intensities Change with the Wavelength: Weights Doubtful!"};
constexpr ResText OtherRadiationRirs{89960, "RIR Quant Assumes Copper Radiation Data - RIRs Worked Out from a Pattern of %1 Å with the Lines\' Intensities of Copper Radiation, Each Phase Off as Its Lines\' Intensities Change with the Wavelength: RIRs Doubtful!"};
constexpr ResText VariableSlitLines{89221, "RIR Quant Assumes \'Fix-Slit\' Data - Weighed with the Variable-Slit Intensities of the Lines, Each Phase Off by the Angles of Its Strongest Lines: Weights Doubtful!"};
// Names no phase because the particle size is one average; the next text names the phase whose
// absorption coefficient or density is missing, since the correction needs those together with the
// size.
constexpr ResText BrindleyWithoutSize{89510, "Brindley\'s Correction Not Applied: No Particle Size Given - Intensities Uncorrected: Enter the Average Particle Size in Microns!"};
constexpr ResText BrindleyNotApplied{88446, "Brindley\'s Correction Not Applied: [%1] Has No Mass Absorption Coefficient or Density - Weights Uncorrected!"};
// The mirror of the weight texts: intensity, RIR and weight fraction are tied together, so finding
// RIRs needs the weights, just as finding weights needs the RIRs.
constexpr ResText NoRirs{47304, "No RIRs: [%1] lacks fitted peaks with a reference intensity and an area that the other phases do not explain, or a weight fraction."};

// States a fallback, normalising to 100 %, whereas the texts on a standard with an unknown weight
// or no intensity say that no weight is read at all.
constexpr ResText StandardCannotServe{88862, "[%1] Cannot Serve as Internal Standard: It Lacks Fitted Peaks, a Weight Fraction or an RIR - Weights Normalised to 100% Instead!"};
// The correction rests on the angle between the preferred direction and the normal of each line's
// planes, which takes the direction, the line's indices and the cell; this text and the next three
// each report one of these missing.
constexpr ResText OrientationWithoutDirection{88869, "Preferred Orientation Not Corrected: [%1] Has a Coefficient but No Direction (HKL) - Weights Uncorrected!"};
constexpr ResText OrientationWithoutIndices{89511, "Preferred Orientation Not Corrected: [%1] Has No Indices (HKL) on Its Lines or Profiles - Weights Uncorrected!"};
constexpr ResText ProfilesWithoutIndices{89750, "Preferred Orientation Not Corrected at %2 of [%1]\'s Profiles: They Have No Indices (HKL) and Keep Their Lines\' Uncorrected Intensities - Weights Doubtful: Give Them Their Lines\' Indices!"};
constexpr ResText OrientationNotCorrected{88863, "Preferred Orientation Not Corrected: [%1] Has No Cell Constants - Weights Uncorrected!"};
constexpr ResText NoRirOf{88861, "No new RIR of [%1]: it lacks fitted peaks with a reference intensity and an area that the other phases do not explain, or a weight fraction."};

// This text and the next are questions that await an answer, while the similar texts on radiation
// and slits above report what was done.
constexpr ResText AssumesCopper{47305, "RIR Quant Assumes Copper Radiation Data - Proceed?"};
constexpr ResText AssumesFixedSlit{47306, "RIR Quant Assumes 'Fix-Slit' Data - Proceed?"};

} // namespace kelo::Str
