/*
 * Pairs a number with an English text under a C++ name, for the captions, labels and warnings of
 * the stress, size/strain and lattice calculations. Everything here is a compile-time constant, so
 * there is no shared state and no order of calls. Plain labels are complete as they stand or end
 * where a value follows; the warnings carry %1, %2 and so on for values put in at run time. A
 * caller therefore depends on the count and meaning of a text's placeholders, and several texts
 * also spell out numeric limits that have to agree with the checks behind them.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText StressTitle{9000, "Calculate Residual Stress from Peak Shifts"};
constexpr ResText NewStressAnalysis{9001, "New Residual Stress Analysis"};
constexpr ResText SinPsiSquared{9011, "sin(psi)^2"};
// The percent sign is followed by a parenthesis, not a digit, so it is no placeholder.
constexpr ResText StrainCaption{9012, "%(d-d0)/d0"};
constexpr ResText LinearCorrelation{9019, "Linear Correlation Coefficient"};
constexpr ResText LpaApplied{9024, "Lp & Absorption Correction Applied"};
constexpr ResText PhiIs{9029, "phi="};
constexpr ResText Excluded{9036, "Excluded"};
// Stress is the slope times E/(1 + ν), tensile when positive and compressive when negative. A
// slope of -0.001 with E = 210000 MPa and ν = 0.3 gives about -161.5 MPa. The trailing space
// belongs to the text, as the value follows it.
constexpr ResText CompressiveStress{49123, "Compressive Stress = "};
constexpr ResText TensileStress{49124, "Tensile Stress = "};
// One ksi is about 6.895 MPa and one kg/mm^2 about 9.807 MPa, so 161.5 MPa reads as 23.4 ksi or
// 16.5 kg/mm^2.
constexpr ResText UnitKsi{49125, "ksi"};
constexpr ResText UnitMPa{49126, "MPa"};
constexpr ResText UnitKgPerMm2{49127, "kg/mm^2"};
constexpr ResText ParabolicFit{1805, "Parabolic Fit"};
constexpr ResText ProfileFit{1624, "Profile Fit"};
constexpr ResText PearsonVII{4507, "Pearson-VII"};
constexpr ResText PseudoVoigt{4506, "pseudo-Voigt"};
constexpr ResText NoCountsToCorrect{49128, "Scan %1 has no counts to correct."};
constexpr ResText TiltPeakIsNoise{88439, "[%1] Peak at %2° Stands Only %3 Counts Above Background, Under 3 SD of Its Counts - Its Strain Is Noise, the Stress Doubtful!"};
// Two points and a line of two terms leave no freedom: the residuals are 0 and R is 1 whatever the
// strains are.
constexpr ResText LineMeetsEveryTilt{88500, "Stress Line Fitted to %1 Tilt(s) Alone Passes Through Each: R=1.000 Tests Nothing, and Nothing Shows That the Strains Lie on a Line - Measure More Tilts!"};
// This needs points beyond the line's two terms; StressLine keeps WeightedSumSq and Freedom for
// that test.
constexpr ResText TiltsScatter{88501, "Strains Lie %1 Times Farther from the Line Than Their ESDs Allow - Not Straight in sin²psi, the Stress\'s ESD Too Small: Check Peaks, Tilts and Texture!"};
constexpr ResText NoElasticConstants{89141, "No Stress from E=%1x10^3 and v=%2: Young\'s Modulus Must Be Above 0 and Poisson\'s Ratio Below 1 and Not Negative - Enter Them!"};
// With E = 210000 MPa the limit is 21000 MPa. A stress of 22000 with an ESD of 500 stays within
// 21000 + 1500 and draws no warning; 23000 does.
constexpr ResText StressBeyondStrength{88440, "%1 Exceeds a Tenth of Young\'s Modulus by Over 3 ESDs - No Solid Holds It: Check Peak, d0 and Tilts!"};
constexpr ResText PresetPeakNotFitted{
    93404, "Preset [%1]: Its Peak %2 Is Not among the Profiles Fitted - the Stress Is Measured on Peak %3"};
// The limits 5 and 99 are written into the text, and RepairStressSettings holds to the same ones,
// so they must change together. %3 is the count used instead.
constexpr ResText PresetParabolaPoints{
    93405, "Preset [%1]: A Parabola of %2 Points Lies Outside 5 to 99 - the Parabola Is Fitted to %3 Points"};
// "The Six" are the cell names from Cubic to Triclinic below; a further cell type would make this
// text wrong.
constexpr ResText PresetCellTypeUnknown{
    93406, "Preset [%1]: Its Cell Type %2 Is None of the Six - the Constants Are Calculated for a Cubic Cell"};
constexpr ResText PresetErrorWindowOut{
    93407, "Preset [%1]: Its Error Window of %2° Lies Outside 0.1 to 5 - Peaks Are Matched within %3°"};
constexpr ResText PresetRowsUnsound{
    93408, "Preset [%1]: %2 of Its Rows Hold a Position or Indices That No Peak Can Have - Left Out"};
constexpr ResText InvalidD0{49129, "Invalid d-Spacing for d0!"};

constexpr ResText SizeStrainTitle{49130, "Estimate Crystallite Size & Strain from Peak Broadening"};
constexpr ResText FitSizeOnly{49131, "Fit Size Only"};
constexpr ResText FitStrainOnly{49132, "Fit Strain Only"};
constexpr ResText FitSizeAndStrain{49133, "Fit Size/Strain"};
constexpr ResText StrainPercent{49134, "Strain(%)"};
constexpr ResText EsdOfFit{1814, "ESD of Fit = "};
constexpr ResText CorrelationIs{49135, "LC = "};
constexpr ResText AllUnrejectedPeaks{49136, "All Unrejected Peaks"};
constexpr ResText StrongLinesLeftOut{87604, "Every Strong Line Left Out, No Broader Than the Instrument\'s FWHM (%1°) or Rejected - Result from Weak Profiles!"};
constexpr ResText PointsAtNoLine{87605, "%1 Points of the Fit Lie at No Line of %2 - Result Not That of the Phase Alone!"};
// Size goes as the inverse of the intercept, so this text and the next two divide the cases by the
// intercept's ESD. With an ESD of 0.02, an intercept of -0.08 belongs here, -0.04 to
// SizeNotMeasured and +0.04 to SizeWithinEsds.
constexpr ResText NegativeSize{88437, "Intercept %1 Below 0 by Over 3 ESDs, a Size of %2 - No Crystal Has It: Check Instrument FWHM and Profiles!"};
constexpr ResText SizeNotMeasured{88618, "Intercept %1 Below 0 but Within 3 ESDs of It: the Lines Show No Broadening by Size - the Size of %2 Says Only That the Crystals Are Too Large to Tell!"};
constexpr ResText SizeWithinEsds{89010, "Intercept %1 Within 3 ESDs of 0: the Lines Show No Broadening by Size Beyond Their Errors - the Size of %2 Says Only That the Crystals Are Too Large to Tell!"};
constexpr ResText OneLineFit{88447, "One Line Alone in the Fit - Strain Not Fitted but 0, Size from That Line\'s Width, No ESD of Fit: Fit More Lines!"};
// Distinct X values count here, not points: a parabola of 3 terms through 6 points at only 3 X
// values runs through the mean at each of them.
constexpr ResText CurveMeetsEveryX{91303, "%1: the Fitted Curve Has as Many Terms as the Points Have X Values (%2) and Meets Them - Nothing Is Left to Check It!"};
constexpr ResText PointsWithoutEsdInWeightedFit{91304, "%1: %2 Point(s) Without an ESD Weigh 1 in the Weighted Fit, Next to Nothing Beside the Others - the Curve Passes Them By: Fit Unweighted or Give Them ESDs!"};
constexpr ResText LinesAtOneAngle{91302, "%1 Lines in the Fit, All at %2° - Strain Not Fitted but 0, Size from Their Mean Width: Fit Lines at Other Angles!"};
constexpr ResText NoPointToSpare{89006, "Fit Rests on %1 Point(s) for %2 Term(s) - No Point Left to Check It: ESD of Fit 0 and LC 1 Say Nothing of It, Fit More Lines!"};
// An integral breadth exceeds the FWHM of the same peak, by a factor of about 1.06 for a Gaussian
// and 1.57 for a Lorentzian. Mixing the two thus takes off too much here, and too little in the
// opposite case below.
constexpr ResText BreadthCurveForWidths{89007, "Instrument Curve [%1] Gives Integral Breadths, the Fit Takes the Profiles\' FWHMs - Instrument Share Too Large: Choose a Curve of FWHMs!"};
constexpr ResText WidthCurveForBreadths{89008, "Instrument Curve [%1] Gives FWHMs, the Fit Takes the Profiles\' Integral Breadths - Instrument Share Too Small: Choose a Curve of Breadths!"};
constexpr ResText NoInstrumentWidth{88490, "The Instrument\'s FWHM Curve Gives No Width at %1 Points of the Fit (%2°): Their Whole Widths Taken as the Sample\'s Broadening - Size Too Small, Measure the Curve over the Pattern\'s Range!"};
constexpr ResText TheOverlaysShown{87606, "the Overlays Shown"};

constexpr ResText LatticeTitle{49137, "Calculate Lattice Constants from Peak Locations and Miller Indices"};
constexpr ResText NewLatticeCalculation{49159, "New Lattice Calculation"};
// Peaks with l = 0 alone are an example: in 1/d² = (h² + k²)/a² + l²/c² the last term drops out,
// and nothing determines c.
constexpr ResText SameZone{49138, "Unable to Calculate - Some peaks could be from the same zone."};
constexpr ResText CheckCellAndIndices{86162, "Unable to Calculate - Please Check Cell Type and Miller Indices!"};
// Placeholder numbers follow the values, not their place in the sentence: %3, the window, is read
// first, but d is %1 and the angle %2.
constexpr ResText StandardLineMissing{88455, "No Peak Within %3° of the Internal Standard's Line (d=%1, %2°) - Positions Not Corrected by It: Check the Standard!"};
constexpr ResText LatticeProfilesVanished{88907, "Profile(s) at %1° Shrunk to Nothing in the Fit - the Row of Its Peak Keeps the Place of the Peak Search, without an ESD, or Is Left Out: Check the Rows and Refine Again!"};
constexpr ResText RowsScatter{88620, "The %1 Values of %2 from the Peaks Lie %3 Times Farther from Their Mean Than Their ESDs Allow - Its ESD Too Small: Check the Zero Shift, Indices and Peaks!"};
constexpr ResText RowMissesCell{88443, "Peak at %1 Lies %2° From Its Line Under the Constants, Beyond the Error Window (%3°) - Constants Doubtful: Check Indices and Peaks!"};
constexpr ResText CellNotFixed{95900, "%1 Cell: No Indexed Peak Fixes %2 - the Constants Are No Whole Cell and Are Not Handed On: Index Peaks That Fix It!"};
constexpr ResText CellPointsNotNumbers{95901, "%1 Point(s) of [%2] Whose Figures Are No Numbers not Read!"};
// The free constants grow from one for cubic to two for hexagonal and tetragonal, three for
// orthorhombic, four for monoclinic and six for triclinic, and with them the independent peaks
// needed.
constexpr ResText Cubic{3307, "Cubic"};
constexpr ResText Hexagonal{3305, "Hexagonal"};
constexpr ResText Tetragonal{3304, "Tetragonal"};
constexpr ResText Orthorhombic{3303, "Orthorhombic"};
constexpr ResText Monoclinic{3302, "Monoclinic"};
constexpr ResText Triclinic{3301, "Triclinic"};

constexpr ResText VolumeColumn{5228, "Volume"};
constexpr ResText Density{3340, "Density"};
constexpr ResText FitEsdCaption{5132, "Fit-ESD"};
constexpr ResText Delta{1851, "Delta"};
constexpr ResText DeltaD{1861, "Del-d"};
constexpr ResText FileName{1047, "File Name"};
constexpr ResText NewCellDataSet{5131, "New Data Set to Graph"};

constexpr ResText ProcLabel{834, "PROC: "};

constexpr ResText NoteLabel{837, "NOTE: "};

constexpr ResText CellDataGraphing{854, "Cell Data Graphing"};

constexpr ResText NoSizeLineFitted{88800, "No Line Fitted: No Point Is Broader Than the Instrument\'s FWHM with an ESD of Its Width - the Size and Strain of 0 Are No Result!"};

constexpr ResText NoTiltEsd{88802, "No Tilt\'s Peak Position Has an ESD: Each Strain Weighs 1, the Stress\'s ESD Rests on No Measurement - Fit the Peaks Again!"};
// A strain without an ESD gets variance 1. Beside a strain with an ESD of 0.0001, whose weight is
// 1/0.0001² = 100 million, it has practically no pull on the line.
constexpr ResText TiltsWithoutEsd{88803, "%1: No ESD of the Peak Position (?) - Weighing 1 Beside the Others, Their Strains Count for Nothing in the Stress Line: Fit Their Peaks Again!"};
// Strain compares peak positions between tilts, and a correction that varies with angle moves the
// top of a peak slightly. Treating some tilts differently would pass that shift off as strain.
constexpr ResText TiltsNotLpaCorrected{95902, "%1: Counts Not Corrected for LP & Absorption, as the Other Tilts\' Are - Their Peaks Not Placed Alike: Press LPA Twice and Fit Again!"};
constexpr ResText TiltsLpaCorrected{95903, "%1: Counts Corrected for LP & Absorption, the Other Tilts\' Not - Their Peaks Not Placed Alike: Press LPA and Fit Again!"};
// Counts of 100, 110 and 118 at -1, 0 and 1 give a vertex at 4.5, outside the points, so it marks
// no peak.
constexpr ResText ParabolasWithoutTop{95904, "%1: Parabola Through the Strongest Points Meets No Top Among Them - Its Place Is Their Centroid, No Peak\'s: Check the Scan\'s Range and the Parabola\'s Points!"};
constexpr ResText ParabolasCutByScanEnd{95905, "%1: The %2 Points of the Parabola Run Past the End of the Scan - One Side of the Top Missing, Its Vertex Drawn Off the Peak\'s: Measure Past the Peak or Take Fewer Points!"};

// The d0 position has a share in each strain's variance (D0Reference::T0). If both positions are
// equally uncertain, leaving it out understates the ESD by a factor of about 1.4.
constexpr ResText D0WithoutEsd{88621, "[%1] d0 Scan\'s Peak Position Has No ESD (?) - the ESDs of the Strains and of the Stress Leave Out Those of d0, Too Small: Fit Its Peak Again!"};
constexpr ResText TiltsAtOnePsi{88622, "All %1 Tilts of the Stress Line at One psi (%2°): the Line Only Joins Their Strains to d0, R=1.000 Tests Nothing and Nothing Shows That They Lie on a Line - Measure More Tilts!"};
constexpr ResText TiltsBeyondPlot{88623, "%1: Beyond the Plot\'s Max ψ (%2°) or Max % (%3) - Left Out of the Stress Line: Widen the Plot!"};
constexpr ResText TiltPeaksVanished{88906, "%1: Peak %2 Shrunk to Nothing in the Fit - Left Out of the Stress Line: Fit the Scans Again or Exclude Them!"};
// Matches D0Reference::Scan being 0; a given d0 is marked by -1 and needs no scan.
constexpr ResText NoD0Scan{94401, "No Scan Used at psi 0 Has a Peak %1 Fitted to Give d0, and No d0 Is Given: No Strains, No Stress Line - Choose Another Peak #, Fit the Scans Again or Give d0!"};
constexpr ResText TiltsWithoutPeak{88624, "%1: Used but No Peak %2 Fitted - Left Out of the Stress Line: Fit the Scans Again or Exclude Them!"};
// Counterpart of TiltsWithoutPeak for when no line exists, so it cannot speak of a tilt left out
// of one. NoLineTiltPeaksVanished pairs with TiltPeaksVanished in the same way.
constexpr ResText NoLineTiltsWithoutPeak{94820, "%1: Used but No Peak %2 Fitted - No Strain to Give: Fit the Scans Again or Exclude Them!"};
constexpr ResText NoTiltedScan{95160, "Every Scan Used Lies at psi 0: No sin²psi to Fit a Stress Line Along - Enter Each Scan's ψ-Angle!"};
// Strains that are all 0 give the plot no height, and StressRanges::Usable refuses equal YMin and
// YMax.
constexpr ResText NoStrainInTilts{95161, "Peak %1 Lies at d0 in Every Tilt, Each Strain Exactly 0: No Line Is Drawn and No Stress Given - Are the Tilts Copies of One Scan?"};
constexpr ResText NoLineTiltPeaksVanished{94821, "%1: Peak %2 Shrunk to Nothing in the Fit - No Strain to Give: Fit the Scans Again or Exclude Them!"};
constexpr ResText TiltsOutsideFitRange{88805, "%1: Peak Outside the Fit Range of %2-%3° - Left Out of the Stress Line: Fit the Scans Again!"};
// Unlike a tilt outside the range, which is only left out, a doubtful d0 affects every strain,
// since each is (d - d0)/d0.
constexpr ResText D0OutsideFitRange{88961, "[%1] d0 Scan\'s Peak Outside the Fit Range of %2-%3° - Every Strain Measured from a Peak the Fit Was Not Set For, the Stress Doubtful: Fit the Scans Again!"};
// Bragg's law makes d proportional to the wavelength: a scan measured at 1.5406 Å but taken as
// 1.5418 Å gains a false strain of about 0.0008.
constexpr ResText TiltsOfAnotherWavelength{88962, "%1: Measured at %2 Å, Their Strains Taken as at %3 Å - Strains and Stress Doubtful: Convert the Scans to One Anode or Check Its Setting!"};
constexpr ResText TitleStoredWithMarks{88963, "Settings Saved to [%1] with '?' for the Characters %2 of the Title, Which the File Cannot Hold"};
} // namespace kelo::Str
