#include "engine/indexing/cellrun.h"

#include "engine/indexing/celllines.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/processing/calibration/cellrefinement.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr int ExtraPasses = 3;

bool Finite(const CellRec& cell)
{
    const auto finite = [](float x) { return std::isfinite(x); };
    return std::ranges::all_of(cell.Lengths, finite) && std::ranges::all_of(cell.Angles, finite) &&
           std::isfinite(cell.ZeroOffset) && std::isfinite(cell.Displacement) && std::isfinite(cell.Volume);
}

} // namespace

CellRunResult RunCellRefinement(CellRec& cell, ReflList& reflections, CalibSetRec& settings)
{
    const int warmUp = cell.CrystalSystem == CrystalSystem::Cubic ? 2 : 3;
    CellRunResult result;
    while (result.Passes < warmUp + ExtraPasses) {
        CellRec trial = cell;
        // A pass whose numbers overflowed is a failure, even after its coefficients were accepted.
        result.Refined = RefineCell(trial, reflections) && Finite(trial);
        if (!result.Refined)
            break;
        cell = trial;
        ++result.Passes;
        if (cell.AutoGraft && result.Passes < warmUp)
            settings.MatchCount = CalibratePeakList(cell, reflections);
        else
            settings.MatchCount = RecalcLineAngles(cell, reflections);
        if (result.Passes >= warmUp && CellEsds(cell, reflections, settings)) {
            result.Converged = true;
            break;
        }
    }
    // Without a last outlier test at rest the Esd fields hold variance factors, which are no ESDs.
    if (!result.Converged)
        cell.Esd = {};
    PeakHeader.IndexedPeaks = std::abs(settings.MatchCount);
    settings.MatchCount = -std::abs(settings.MatchCount);
    CellRefined = result.Refined;
    StoreCellDataPoint(cell, CellFitStats());
    return result;
}

int MinPeaksToRefine(CrystalSystem system)
{
    switch (system) {
    case CrystalSystem::Cubic:
    case CrystalSystem::Rhombohedral:
        return 2;
    case CrystalSystem::Hexagonal:
    case CrystalSystem::Tetragonal:
        return 3;
    case CrystalSystem::Orthorhombic:
        return 4;
    case CrystalSystem::Monoclinic:
        return 5;
    default:
        return 7;
    }
}

} // namespace kelo
