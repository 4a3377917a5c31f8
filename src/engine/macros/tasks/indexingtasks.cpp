// The macro steps of pattern indexing and of the cell refinement, and their reports.

#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/indexing/celllines.h"
#include "engine/indexing/cellreport.h"
#include "engine/indexing/cellrun.h"
#include "engine/indexing/indexinghits.h"
#include "engine/indexing/indexingrun.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/strings.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/model/calibration.h"
#include "engine/model/indexing.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/reports/page/tablereport.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/formula.h"
#include "platform/numberparse.h"

#include <QRegularExpression>

namespace kelo {
namespace {

constexpr int IndexingValues = 11; // space group, depth, six systems, maximum cell, cutoff, error window

/// The space group, the depth, the six systems, the maximum cell, the cutoff and the error window of a step.
void SetTaskIndexing(const QString& text)
{
    const std::vector<double> v = LeadingNumbers(text);
    if (v.size() < IndexingValues)
        return;
    IndexSGOption = std::max(0, int(v[0]));
    Cell.Depth = IndexingDepth(std::clamp(int(v[1]), 0, 3));
    for (std::size_t i = 0; i < 6; ++i)
        Cell.SystemOn[i] = v[2 + i] != 0;
    Cell.MaxCell = std::clamp(int(v[8]), 5, 99);
    Cell.FomCutoff = std::clamp(int(v[9]), 5, 99);
    // The step's error window serves both the search and the matching of lines.
    Cell.ErrWindow = std::clamp(float(v[10]), 0.1F, 0.5F);
}

bool IndexPattern(const QString& text)
{
    SetTaskIndexing(text);
    if (EnsurePeakList(PeakListNeed::Search) <= 1) {
        MsgNote(Str::TooFewPeaksToIndex);
        return false;
    }
    InitIndexing(Indexing);
    int counted = 0;
    const float limit = ProposedAngleLimit(counted);
    RunIndexing(Indexing, {.Cell = Cell, .AngleLimit = limit, .SGChoice = IndexSGOption});
    if (!Indexing.Hits.Empty())
        ShowIndexHit(Indexing, 1);
    return true;
}

/// The lock flag, the system and its setting, the constants unless locked, the refinement options, and " (Z=formula)".
void SetTaskRefine(const QString& text)
{
    const QString numbers = text.section(u'(', 0, 0);
    std::vector<double> v = LeadingNumbers(numbers);
    std::size_t at = 0;
    const auto next = [&](double fallback) { return at < v.size() ? v[at++] : fallback; };
    const bool locked = next(0) != 0;
    Cell.CrystalSystem = CrystalSystem(std::clamp(int(next(0)), 0, 6));
    Cell.SpaceGroup = std::max(0, int(next(0)));
    if (!locked) {
        for (float& edge : Cell.Lengths)
            edge = float(next(edge));
        for (float& angle : Cell.Angles)
            angle = float(next(angle));
    }
    next(0); // the state of the refinement
    next(0); // the line source: only all possible reflections are offered
    CalibSet.UseAllPeaks = next(CalibSet.UseAllPeaks) != 0;
    CalibSet.ErrorWindow = std::max(0.1F, float(next(CalibSet.ErrorWindow)));
    CalibSet.OutlierFactor = std::clamp(float(next(CalibSet.OutlierFactor)), 0.5F, 6.0F);
    Cell.RefineZero = next(Cell.RefineZero) != 0;
    Cell.ZeroOffset = std::clamp(float(next(Cell.ZeroOffset)), -1.0F, 1.0F);
    Cell.RefineDisplacement = next(Cell.RefineDisplacement) != 0;
    Cell.Displacement = std::clamp(float(next(Cell.Displacement)), -2.0F, 2.0F);
    Cell.Weighting = int(next(Cell.Weighting)) & (WeightByIntensity | WeightByAngle);
    static const QRegularExpression contents(R"(\(\s*([0-9.]+)\s*=\s*([^)]*)\))");
    if (const QRegularExpressionMatch m = contents.match(text); m.hasMatch()) {
        CellUnits = std::max(0.1F, float(Val(m.captured(1))));
        if (const QString formula = m.captured(2).trimmed(); formula != "?")
            CellFormula = formula;
    }
}

bool RefineLatticeConstants(const QString& text)
{
    SetTaskRefine(text);
    ClampCellRange();
    const int least = MinPeaksToRefine(Cell.CrystalSystem);
    if (EnsurePeakList(PeakListNeed::KeepLines) <= least || CalcLines(Reassign::Keep) <= least) {
        MsgNote(Str::TooFewPeaksToRefine);
        return false;
    }
    InitialCell = Cell;
    RunCellRefinement(Cell, Refl, CalibSet);
    return true;
}

bool HasHits()
{
    return !Indexing.Hits.Empty();
}

bool HasCellLines()
{
    return PeakHeader.IndexedPeaks > 0;
}

const Registration registration{[] {
    AddPatternTask(Task::IndexPattern, IndexPattern);
    AddOutputTask({Task::FileIndexing, Task::FileIndexingXml}, OutputKind::Report, HasHits, [](const QString& path) {
        return SaveIndexingReport(path, Indexing, Indexing.AngleLimit, !SummaryOutput);
    });
    AddPatternTask(Task::RefineCell, RefineLatticeConstants);
    AddOutputTask({Task::FileCell, Task::FileCellXml}, OutputKind::Report, HasCellLines,
                  [](const QString& path) { return SaveCellReport(path); });
    AddPlainTask(Task::PrintCell, HasCellLines, [] { PrintCellReport(); });
}};

} // namespace
} // namespace kelo
