// 1/d^2 of each crystal system as a sum of terms in h, k and l, and the way from their coefficients back to a cell.
#pragma once

#include "engine/processing/leastsquares.h"
#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"

namespace kelo {

/// A monoclinic cell's unique axis is that of its oblique angle.
std::vector<double> CellTerms(const CellRec& cell, Miller hkl);

/// `cell` with the constants that the coefficients give, and their variance factors in Esd and EsdFactor.
/// None when they make no plausible cell.
std::optional<CellRec> CellFromTerms(CellRec cell, const NormalEquations::Solution& solution);

/// Turns the variance factors of the six constants into their standard deviations: the covariance of the coefficients
/// that `solution` gives for them is carried through the way from the coefficients to each constant.
void ScaleCellEsds(CellRec& cell, const NormalEquations::Solution& solution, double unitVariance);

} // namespace kelo
