#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText KindWholeFitReport{40044, "WPF Refinement Report"};
constexpr ResText WpfControls{45179, "Whole Pattern Fitting Controls:"};
constexpr ResText WpfGlobalParams{45180, "Global Refinement Parameters:"};
constexpr ResText WpfQuantitative{45181, "Quantitative Analysis:"};
constexpr ResText WpfCorrelations{45182, "Correlation Matrix"};
constexpr ResText WpfFitRange{45183, "Refinement Range = %1 - %2"};
constexpr ResText WpfExcludedRegion{45184, "Excluded Region"};
constexpr ResText BackgroundCurve{1921, "Background Curve"};
constexpr ResText FixedBackground{1706, "Fixed Background"};
constexpr ResText WpfPolynomialOrder{45185, "%1-Order Polynomial"};
constexpr ResText WpfProfileShape{45186, "Profile Shape Function"};
constexpr ResText PearsonVII{4507, "Pearson-VII"};
constexpr ResText WpfPseudoVoigt{45187, "Pseudo-Voigt"};
constexpr ResText WpfGaussian{45188, "Gaussian"};
constexpr ResText WpfPhase{45189, "Phase"};
constexpr ResText WpfLatticeConstants{45190, "Lattice Constants"};
constexpr ResText WpfAtoms{45191, "Atoms"};
constexpr ResText OthersAmorphous{45123, "Others + Amorphous"};
constexpr ResText WpfAgreement{45192, "R = %1, Rwp = %2, R(expected) = %3"};
constexpr ResText WpfGoodness{45193, "Goodness of Fit = %1"};
constexpr ResText WpfNotConverged{45194, "Shift above EPS x ESD"};
constexpr ResText ProcLabel{834, "PROC: "};

} // namespace kelo::Str
