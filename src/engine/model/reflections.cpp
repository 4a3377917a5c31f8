#include "engine/model/reflections.h"

#include "engine/model/globals.h"

namespace kelo {

const WorkData resetReflections{Refl, LineList, CellRefined, CellAsRefined};

void SetCellRefined(const CellRec& cell, bool refined)
{
    CellRefined = refined;
    CellAsRefined = cell;
}

bool IsRefinedCell(const CellRec& cell)
{
    return CellRefined &&
           (!CellAsRefined || (CellAsRefined->CrystalSystem == cell.CrystalSystem &&
                               CellAsRefined->Lengths == cell.Lengths && CellAsRefined->Angles == cell.Angles));
}
const SettingsData resetCell{Cell};

} // namespace kelo
