/*
 * Pairs a number with an English text for each heading, result line and output choice of the whole
 * pattern fitting report. The constants hold no logic: code converts them to QString or hands them
 * to a text helper, as reporttexts.cpp does with BackgroundCurve, FixedBackground and PearsonVII.
 * Being constexpr at namespace scope, they have internal linkage, so several sources can include
 * them without clashing.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText KindWholeFitReport{40044, "WPF Refinement Report"};
constexpr ResText WpfControls{49101, "Whole Pattern Fitting Controls:"};
constexpr ResText WpfGlobalParams{49102, "Global Refinement Parameters:"};
constexpr ResText WpfQuantitative{49103, "Quantitative Analysis:"};
constexpr ResText WpfCorrelations{49104, "Correlation Matrix"};
// %1 and %2 mark where values go; a reworded text has to keep both, or a limit of the range is
// lost.
constexpr ResText WpfFitRange{49105, "Refinement Range = %1 - %2"};
constexpr ResText WpfExcludedRegion{49106, "Excluded Region"};
constexpr ResText BackgroundCurve{1921, "Background Curve"};
constexpr ResText FixedBackground{1706, "Fixed Background"};
constexpr ResText WpfPolynomialOrder{49107, "%1-Order Polynomial"};
constexpr ResText WpfProfileShape{49108, "Profile Shape Function"};
constexpr ResText PearsonVII{4507, "Pearson-VII"};
// ShapeName takes its pseudo-Voigt and Gaussian from Str::PseudoVoigt and Str::GaussianShape, so a
// change to these two does not reach the profile shape line of the refinement log.
constexpr ResText WpfPseudoVoigt{49109, "Pseudo-Voigt"};
constexpr ResText WpfGaussian{49110, "Gaussian"};
constexpr ResText WpfPhase{49111, "Phase"};
constexpr ResText WpfLatticeConstants{49112, "Lattice Constants"};
constexpr ResText WpfAtoms{49113, "Atoms"};
constexpr ResText OthersAmorphous{49114, "Others + Amorphous"};
constexpr ResText WpfAgreement{49115, "R = %1, Rwp = %2, R(expected) = %3"};
constexpr ResText WpfGoodness{49116, "Goodness of Fit = %1"};
constexpr ResText WpfNotConverged{49117, "Shift above EPS x ESD"};
constexpr ResText ProcLabel{834, "PROC: "};
constexpr ResText Fwhm{1648, "FWHM"};
constexpr ResText WpfIterations{59119, "Refinement Iterations"};
constexpr ResText WpfConverged{59120, "Converged"};
constexpr ResText WpfHalted{59121, "Halted"};
constexpr ResText TwoThetaTitle{640, "Two-Theta"};

// In this group a single ampersand marks the access key, the letter after it, and is not part of
// the words shown.
constexpr ResText OutCompact{7330, "&Compact Formatting"};
constexpr ResText OutAtoms{7331, "&Atomic Parameters"};
constexpr ResText OutDistances{7332, "Interatomic &Distances"};
constexpr ResText OutLattice{7333, "&Lattice Constants"};
constexpr ResText OutReference{7334, "&Literature Reference"};
constexpr ResText OutQuantitative{7335, "&Quantitative Results"};
constexpr ResText OutReflections{7336, "&Reflection Listing"};
constexpr ResText OutMergedLines{7337, "&Merged Line Listing"};
constexpr ResText OutFitLines{7338, "&WPF Line Listing"};
constexpr ResText OutScattering{7339, "Scattering &Factors"};
constexpr ResText OutSymmetry{7340, "Symmetry &Operators"};
constexpr ResText OutCorrelations{7341, "&Correlation Matrix"};
constexpr ResText OutProfile{7342, "&Profile Parameters"};
// The doubled ampersand stands for one that is shown: "Size & Strain Analysis", with S as the
// access key.
constexpr ResText OutSizeStrain{7343, "&Size && Strain Analysis"};
constexpr ResText OutDataPoints{7344, "Individual Data Points"};
constexpr ResText OutNotes{7345, "Comments on Notepad"};

} // namespace kelo::Str
