#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText StressTitle{9000, "Calculate Residual Stress from Peak Shifts"};
constexpr ResText NewStressAnalysis{9001, "New Residual Stress Analysis"};
constexpr ResText SinPsiSquared{9011, "sin(psi)^2"};
constexpr ResText StrainCaption{9012, "%(d-d0)/d0"};
constexpr ResText LinearCorrelation{9019, "Linear Correlation Coefficient"};
constexpr ResText LpaApplied{9024, "Lp & Absorption Correction Applied"};
constexpr ResText PhiIs{9029, "phi="};
constexpr ResText Excluded{9036, "Excluded"};
constexpr ResText CompressiveStress{49123, "Compressive Stress = "};
constexpr ResText TensileStress{49124, "Tensile Stress = "};
constexpr ResText UnitKsi{49125, "ksi"};
constexpr ResText UnitMPa{49126, "MPa"};
constexpr ResText UnitKgPerMm2{49127, "kg/mm^2"};
constexpr ResText ParabolicFit{1805, "Parabolic Fit"};
constexpr ResText ProfileFit{1624, "Profile Fit"};
constexpr ResText PearsonVII{4507, "Pearson-VII"};
constexpr ResText PseudoVoigt{4506, "pseudo-Voigt"};
constexpr ResText NoCountsToCorrect{49128, "Scan %1 has no counts to correct."};
constexpr ResText TiltPeakIsNoise{88439, "The peak of %1 at %2° stands %3 counts above its background, less than 3 standard deviations of its counts: its strain is noise, and the stress from it doubtful."};
constexpr ResText StressBeyondStrength{88440, "%1 exceeds a tenth of Young's modulus, the strength of a perfect crystal, by more than 3 ESDs: no solid holds it - check the peak, d0 and the tilts!"};
constexpr ResText InvalidD0{49129, "Invalid d-Spacing for d0!"};

constexpr ResText SizeStrainTitle{49130, "Estimate Crystallite Size & Strain from Peak Broadening"};
constexpr ResText FitSizeOnly{49131, "Fit Size Only"};
constexpr ResText FitStrainOnly{49132, "Fit Strain Only"};
constexpr ResText FitSizeAndStrain{49133, "Fit Size/Strain"};
constexpr ResText StrainPercent{49134, "Strain(%)"};
constexpr ResText EsdOfFit{1814, "ESD of Fit = "};
constexpr ResText CorrelationIs{49135, "LC = "};
constexpr ResText AllUnrejectedPeaks{49136, "All Unrejected Peaks"};
constexpr ResText StrongLinesLeftOut{87604, "Every strong line is left out, as no broader than the instrument's FWHM (%1°) or rejected: the result comes from weak profiles."};
constexpr ResText PointsAtNoLine{87605, "%1 points of the fit lie at no line of %2: the result is not that of the phase alone."};
constexpr ResText NegativeSize{88437, "The intercept %1 lies below 0 by more than 3 ESDs: a size of %2 is no crystal's - check the instrument's FWHM and the profiles!"};
constexpr ResText OneLineFit{88447, "One line alone enters the fit, where size and strain need two: the strain is not fitted but 0, the size rests on that line's width, and the ESD of fit is none - fit more lines!"};
constexpr ResText TheOverlaysShown{87606, "the overlays shown"};

constexpr ResText LatticeTitle{49137, "Calculate Lattice Constants from Peak Locations and Miller Indices"};
constexpr ResText NewLatticeCalculation{49159, "New Lattice Calculation"};
constexpr ResText SameZone{49138, "Unable to Calculate - Some peaks could be from the same zone."};
constexpr ResText CheckCellAndIndices{86162, "Unable to Calculate - Please Check Cell Type and Miller Indices!"};
constexpr ResText RowMissesCell{88443, "The peak at %1 lies %2° from where the constants put its line, beyond the error window of %3°: the constants do not fit the peaks, and are doubtful - check the indices and the peaks!"};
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

} // namespace kelo::Str
