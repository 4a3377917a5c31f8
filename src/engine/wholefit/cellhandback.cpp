// The refined cell of a phase as the indexing and cell-refinement windows take it back.

#include "engine/wholefit/wholefit.h"

#include <cmath>

namespace kelo {

CellRec RefinedCell(const WPFResult& result, int phase)
{
    CellRec cell = result.Model.Phases[phase].Model.Cell;
    const WPFGlobalRec& g = result.Model.Global;
    auto esd = [](const WPFParamRec& p) { return p.Variance > 0 ? std::sqrt(p.Variance) : 0.0F; };
    cell.ZeroOffset = g.GlobalParam[ZeroOffset].Value;
    cell.Displacement = g.GlobalParam[Displacement].Value;
    cell.Esd[6] = esd(g.GlobalParam[ZeroOffset]);
    cell.Esd[7] = esd(g.GlobalParam[Displacement]);
    return cell;
}

} // namespace kelo
