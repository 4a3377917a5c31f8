#include "engine/indexing/cellrun.h"

#include "engine/core/quantities/angles.h"
#include "engine/indexing/celllines.h"
#include "engine/indexing/strings.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/structures/formula.h"
#include "numlib/maths/doubt.h"
#include "platform/numbertext.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelo {

namespace {

constexpr int ExtraPasses = 3;
constexpr std::size_t ZeroEsd = 6;
constexpr std::size_t DisplacementEsd = 7;

bool Finite(const CellRec& cell)
{
    const auto finite = [](float x) { return std::isfinite(x); };
    return std::ranges::all_of(cell.Lengths, finite) && std::ranges::all_of(cell.Angles, finite) &&
           std::isfinite(cell.ZeroOffset) && std::isfinite(cell.Displacement) && std::isfinite(cell.Volume);
}

std::vector<ReflState> StatesOf(const ReflList& reflections)
{
    std::vector<ReflState> states;
    for (const ReflRec& r : reflections)
        states.push_back(r.State);
    return states;
}

} // namespace

CellRunResult RunCellRefinement(CellRec& cell, ReflList& reflections, CalibSetRec& settings)
{
    const int warmUp = cell.CrystalSystem == CrystalSystem::Cubic ? 2 : 3;
    CellRunResult result;
    const CellRec startCell = cell;
    const ReflList startLines = reflections;
    const int startMatches = settings.MatchCount;
    std::vector<ReflState> lastPassStates; // the lines that the last pass used, before its outlier test
    settings.StdDev = 0;                   // until a pass of this run gives one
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
        if (result.Passes < warmUp)
            continue;
        lastPassStates = StatesOf(reflections);
        if (CellEsds(cell, reflections, settings)) {
            result.Converged = true;
            break;
        }
    }
    // The outlier test of a measured pattern often leaves out a few more lines at every pass, and it readmits a line
    // beyond the 2-theta range that every pass leaves out again, so that it need not come to rest. The cell is then
    // that of the last pass, with the ESDs of the lines that it used.
    if (result.Refined && !result.Converged && !lastPassStates.empty()) {
        for (int i = 1; i <= reflections.Count(); ++i)
            reflections[i].State = lastPassStates[std::size_t(i - 1)];
        CalibSetRec allLines = settings;
        allLines.UseAllPeaks = true;
        result.Esds = CellEsds(cell, reflections, allLines);
        settings.StdDev = allLines.StdDev;
    }
    // A pass that fails after others succeeded does so because the cell of those passes lost the peaks of its lines:
    // it ran away, as a starting cell too far from the pattern's, or a zero offset refined with a displacement on a few
    // lines, makes it. The run refined nothing, and the cell and its lines are left as they were.
    if (!result.Refined && result.Passes > 0) {
        cell = startCell;
        reflections = startLines;
        settings.MatchCount = startMatches;
    }
    result.Esds = result.Esds || result.Converged;
    // Without ESDs worked out the Esd fields hold variance factors, which are no ESDs.
    if (!result.Esds)
        cell.Esd = {};
    PeakHeader.IndexedPeaks = std::abs(settings.MatchCount);
    settings.MatchCount = -std::abs(settings.MatchCount);
    SetCellRefined(cell, result.Refined, settings);
    if (result.Refined && cell.RefineZero)
        NoteCellZeroOfCurrentPattern(cell.ZeroOffset);
    // The refined volume gives the density anew, for the reports of a run that no window shows.
    if (result.Refined && cell.Volume >= 5) {
        DensityFields fields{CellFormula, FormatNum(CellUnits, 2), {}};
        UpdateDensity(DensityMode::FromUnitsQuietly, cell.Volume, fields);
    }
    StoreCellDataPoint(cell, CellFitStats());
    return result;
}

QStringList CellDoubts(const CalibSetRec& settings, const CellRec& cell, const ReflList& reflections)
{
    // The fit's ESD is the 2-theta calibration's where the table holds its lines, also where the cell window opened
    // on them: only a match made from the cell, counted negated, is the cell's.
    if (settings.ReflKind != ReflContent::CellLines || settings.MatchCount >= 0)
        return {};
    QStringList doubts = MatchDoubts(settings, reflections, ParameterCount(cell), MatchedFit::RefinedCell);
    // The outlier test judges a line by its residual after the last pass.
    const auto residual = [](const ReflRec& line) { return line.DeltaTwoTheta; };
    if (const QString rejected =
            MostRejectedDoubt(settings, reflections, cell.TwoThetaLo, cell.TwoThetaHi, CurrentScan.StepSize, residual);
        !rejected.isEmpty())
        doubts << rejected;
    // A line that alone fixes a term lies on the fit whatever its peak: that term's deviation is the other lines'.
    if (const std::vector<int> alone = LinesFixingATermAlone(cell, reflections); !alone.empty()) {
        QStringList angles;
        for (const int i : alone)
            angles << FormatNum(PeakList[reflections[i].PeakIndex].TwoTheta, 2);
        doubts << ResTextSub(Str::TermFixedByLinesAlone, angles.join(", "));
    }
    // A term refined has its deviation; one typed since, or held, has none. A refined zero offset beyond the most that
    // an instrument's scale takes, or a displacement that shifts the lines further, is that of lines matched to the
    // wrong reflections.
    const auto refined = [&](bool on, std::size_t esd) { return on && cell.Esd[esd] > 0; };
    const QString limit = QString::number(LargestInstrumentZero);
    if (refined(cell.RefineZero, ZeroEsd) && std::abs(cell.ZeroOffset) > LargestInstrumentZero)
        doubts << ResTextSub(Str::ZeroBeyondInstruments, FormatNum(cell.ZeroOffset, 3), limit);
    if (refined(cell.RefineDisplacement, DisplacementEsd)) {
        float shift = 0; // the largest of the lines used, where the displacement moves them
        for (const ReflRec& line : reflections)
            if (line.State == ReflState::Used) {
                const float moved =
                    Corrected2Theta(line.TwoThetaCalc, {.CosTheta = cell.Displacement}) - line.TwoThetaCalc;
                if (std::abs(moved) > std::abs(shift))
                    shift = moved;
            }
        if (std::abs(shift) > LargestInstrumentZero)
            doubts << ResTextSub(Str::DisplacementBeyondInstruments, FormatNum(shift, 3), limit);
    }
    // A zero offset held from another pattern moves every line of this one by it.
    if (const QString other = ZeroOfOtherPattern(cell); !other.isEmpty())
        doubts << ResTextSub(Str::ZeroOfOtherPattern, FormatNum(cell.ZeroOffset, 4), other);
    return doubts;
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
