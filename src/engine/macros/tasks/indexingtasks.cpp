// The macro steps of pattern indexing and of the cell refinement, and their reports.

#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/indexing/celllines.h"
#include "engine/indexing/cellreport.h"
#include "engine/indexing/cellrun.h"
#include "engine/indexing/indexinghits.h"
#include "engine/indexing/indexingrun.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/runstate.h"
#include "engine/macros/strings.h"
#include "engine/macros/tasks/parameters.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/model/calibration.h"
#include "engine/model/indexing.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/reports/page/tablereport.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/viewrange.h"
#include "engine/structures/spacegroups.h"
#include "platform/numbertext.h"

#include <algorithm>

namespace kelo {
namespace {

/// Whether the space group of the indexing, when it names one, is among those that its ticked crystal systems search.
bool SearchesChosenGroup()
{
    if (IndexSGOption == 0)
        return true;
    for (int i = 0; i < int(Cell.SystemOn.size()); ++i) {
        const std::vector<int> groups =
            Cell.SystemOn[std::size_t(i)] ? SearchedGroups(SystemOfIndex(i)) : std::vector<int>();
        if (std::ranges::find(groups, IndexSGOption) != groups.end())
            return true;
    }
    return false;
}

bool IndexPattern(const QString& text)
{
    if (!ReadStepValues(Task::IndexPattern, text, SetTaskIndexing))
        return false;
    // A group that no ticked system searches leaves nothing to search, which is no cell that the pattern lacks.
    if (!SearchesChosenGroup()) {
        const QString group =
            SpaceGroupTable.Has(IndexSGOption) ? SpaceGroupName(true, IndexSGOption) : NumText(IndexSGOption);
        LeaveUndone(ResTextSub(Str::GroupNotSearched, group, CurrentScan.FileName));
        return false;
    }
    if (EnsurePeakList(PeakListNeed::Search) <= 1) {
        LeaveUndoneOnPattern(Str::TooFewPeaksToIndex);
        return false;
    }
    ClearZeroShift();
    InitIndexing(Indexing);
    int counted = 0;
    const float limit = ProposedAngleLimit(counted);
    RunIndexing(Indexing, {.Cell = Cell, .AngleLimit = limit, .SGChoice = IndexSGOption});
    if (Indexing.Hits.Empty()) {
        AppendListResult(Str::NoNewCell);
        return false;
    }
    ShowIndexHit(Indexing, 1);
    // The run still succeeds: its hits are reported, and their doubts go with them.
    PatternNote(IndexingDoubts(Indexing));
    return true;
}

bool RefineLatticeConstants(const QString& text)
{
    if (!ReadStepValues(Task::RefineCell, text, SetTaskRefine))
        return false;
    // As the cell window does when it opens.
    StartCellRefinement(CalibSet.ReflKind == ReflContent::IndexedCell);
    const int least = MinPeaksToRefine(Cell.CrystalSystem);
    const bool enoughPeaks = EnsurePeakList(PeakListNeed::KeepLines) > least;
    if (enoughPeaks)
        ClearZeroShift();
    if (!enoughPeaks || CalcLines(Reassign::Keep) <= least) {
        LeaveUndoneOnPattern(Str::TooFewPeaksToRefine);
        return false;
    }
    InitialCell = Cell;
    // As the cell window says it, which ends the run.
    if (!RunCellRefinement(Cell, Refl, CalibSet).Refined) {
        ShowMsg(Str::TooFewPeaksToRefine, Msg::Exclamation);
        return false;
    }
    // The run still succeeds: the cell was refined, and its doubts go with it.
    PatternNote(CellDoubts(CalibSet, Cell, Refl));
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
    AddPrintTask(Task::PrintCell, HasCellLines, PrintCellReport);
}};

} // namespace
} // namespace kelo
