#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText KindWholeFitReport{40044, "WPF Refinement Report"};
constexpr ResText WpfControls{41963, "Whole Pattern Fitting Controls:"};
constexpr ResText WpfGlobalParams{41964, "Global Refinement Parameters:"};
constexpr ResText WpfQuantitative{41965, "Quantitative Analysis:"};
constexpr ResText WpfCorrelations{41966, "Correlation Matrix"};
constexpr ResText WpfFitRange{41967, "Refinement Range = %1 - %2"};
constexpr ResText WpfExcludedRegion{41968, "Excluded Region"};
constexpr ResText BackgroundCurve{1921, "Background Curve"};
constexpr ResText FixedBackground{1706, "Fixed Background"};
constexpr ResText WpfPolynomialOrder{41969, "%1-Order Polynomial"};
constexpr ResText WpfProfileShape{41970, "Profile Shape Function"};
constexpr ResText PearsonVII{4507, "Pearson-VII"};
constexpr ResText WpfPseudoVoigt{41971, "Pseudo-Voigt"};
constexpr ResText WpfGaussian{41972, "Gaussian"};
constexpr ResText WpfPhase{41973, "Phase"};
constexpr ResText WpfLatticeConstants{41974, "Lattice Constants"};
constexpr ResText WpfAtoms{41975, "Atoms"};
constexpr ResText OthersAmorphous{41905, "Others + Amorphous"};
constexpr ResText WpfAgreement{41976, "R = %1, Rwp = %2, R(expected) = %3"};
constexpr ResText WpfGoodness{41977, "Goodness of Fit = %1"};
constexpr ResText WpfNotConverged{41978, "Shift above EPS x ESD"};
constexpr ResText ProcLabel{834, "PROC: "};

} // namespace kelo::Str
