#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText KindWholeFitReport{40044, "WPF Refinement Report"};
constexpr ResText WpfControls{49101, "Whole Pattern Fitting Controls:"};
constexpr ResText WpfGlobalParams{49102, "Global Refinement Parameters:"};
constexpr ResText WpfQuantitative{49103, "Quantitative Analysis:"};
constexpr ResText WpfCorrelations{49104, "Correlation Matrix"};
constexpr ResText WpfFitRange{49105, "Refinement Range = %1 - %2"};
constexpr ResText WpfExcludedRegion{49106, "Excluded Region"};
constexpr ResText BackgroundCurve{1921, "Background Curve"};
constexpr ResText FixedBackground{1706, "Fixed Background"};
constexpr ResText WpfPolynomialOrder{49107, "%1-Order Polynomial"};
constexpr ResText WpfProfileShape{49108, "Profile Shape Function"};
constexpr ResText PearsonVII{4507, "Pearson-VII"};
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

} // namespace kelo::Str
