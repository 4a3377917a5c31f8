/*
 * Names the captions and labels for the residual-stress and cell-data graphs as constants, each
 * pairing a number with its English text.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText NoteLabel{837, "NOTE: "};
constexpr ResText ProcLabel{834, "PROC: "};
constexpr ResText CellDataGraphing{854, "Cell Data Graphing"};
constexpr ResText FileName{1047, "File Name"};
constexpr ResText ParabolicFit{1805, "Parabolic Fit"};
constexpr ResText PseudoVoigt{4506, "pseudo-Voigt"};
constexpr ResText PearsonVII{4507, "Pearson-VII"};
constexpr ResText NewCellDataSet{5131, "New Data Set to Graph"};
constexpr ResText NewStressAnalysis{9001, "New Residual Stress Analysis"};
constexpr ResText SinPsiSquared{9011, "sin(psi)^2"};
// The strain is captioned in percent: a d of 1.002 against a d0 of 1.000 stands as 0.2.
constexpr ResText StrainCaption{9012, "%(d-d0)/d0"};
constexpr ResText LinearCorrelation{9019, "Linear Correlation Coefficient"};
constexpr ResText LpaApplied{9024, "Lp & Absorption Correction Applied"};
constexpr ResText PhiIs{9029, "phi="};
constexpr ResText Excluded{9036, "Excluded"};

} // namespace kelo::Str
