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
constexpr ResText CompressiveStress{41266, "Compressive Stress = "};
constexpr ResText TensileStress{41267, "Tensile Stress = "};
constexpr ResText UnitKsi{41268, "ksi"};
constexpr ResText UnitMPa{41269, "MPa"};
constexpr ResText UnitKgPerMm2{41270, "kg/mm^2"};
constexpr ResText ParabolicFit{1805, "Parabolic Fit"};
constexpr ResText ProfileFit{1624, "Profile Fit"};
constexpr ResText PearsonVII{4507, "Pearson-VII"};
constexpr ResText PseudoVoigt{4506, "pseudo-Voigt"};
constexpr ResText NoCountsToCorrect{41271, "Scan %1 has no counts to correct."};
constexpr ResText InvalidD0{41272, "Invalid d-Spacing for d0!"};

} // namespace kelo::Str
