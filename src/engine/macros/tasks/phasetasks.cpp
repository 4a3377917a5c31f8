// The tasks that identify phases, and that overlay and simulate reference patterns.

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/core/resultlists.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/runstate.h"
#include "engine/macros/strings.h"
#include "engine/macros/tasks/parameters.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/model/macros.h"
#include "engine/model/overlays.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/model/simsettings.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/cardreport.h"
#include "engine/reports/phaseidpage.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/searchmatch/hits/hittable.h"
#include "engine/searchmatch/hits/linehits.h"
#include "engine/searchmatch/linesearch.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/idreportfile.h"
#include "engine/services/files/presets.h"
#include "engine/simulation/simulation.h"
#include "engine/workspace/commands/hitviews.h"
#include "engine/workspace/commands/presetsearch.h"
#include "engine/workspace/files/filekinds.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

bool HasOverlays()
{
    return OverlayCount() > 0;
}

/// Without a database the run ends, since a search would seem to have found nothing.
bool RequireDatabase()
{
    if (CheckPDFIndex())
        return true;
    if (MacroRunning)
        ShowMsg(Str::NoDatabaseForMacro);
    return false;
}

/// The databases of the last search, with their cards: a short user file searched alone explains an empty search.
QString SearchedDatabasesNote()
{
    QStringList databases;
    for (const int db : LastSearchedDatabases())
        databases << ResTextSub(Str::DatabaseOfCards, DBName(db), NumText(RefDB[db].Count));
    return databases.isEmpty() ? QString() : ResTextSub(Str::SearchedDatabases, databases.join(", "));
}

/// A search that left no hit: an error that ended it is no search that found nothing.
void NoteNoMatch(const QString& why)
{
    const QString& file = CurrentScan.FileName;
    if (const QString failure = SearchFailure(); !failure.isEmpty())
        AppendListResult(ResTextSub(Str::SearchEndedByError, file, failure));
    else
        AppendListResult(why.isEmpty() ? ResTextSub(Str::NoMatchInPattern, file)
                                       : ResTextSub(Str::NoMatchInPatternBecause, file, why));
}

bool SearchMatch(const QString& preset)
{
    ClearHitLists();
    if (!RequireDatabase())
        return false;
    if (MeansCurrentSettings(preset)) {
        RunQuickSM();
    } else if (SMPresetNames().contains(preset, Qt::CaseInsensitive)) {
        // What of the preset gave way is said with the run: its hits are not those that the preset asks for.
        const std::optional<QStringList> gaveWay = RunSMPreset(preset + ".smp");
        if (!gaveWay) {
            LeaveUndone(ResTextSub(Str::PresetNotRead, preset + ".smp"));
            return false;
        }
        for (const QString& line : *gaveWay)
            LeaveUndone(line);
    } else {
        LeaveUndone(ResTextSub(Str::CantFind, preset + ".smp"));
        return false;
    }
    // A chemistry that the search was asked to use and went on without is said with the pattern: its hits are not
    // filtered by it.
    PatternNote(SearchChemistryNotes());
    // The run's list of work left undone keeps the reason, which the status line shows only for a while.
    if (SMHits.Empty()) {
        QStringList why{WhyNoCandidates(), SearchedDatabasesNote()};
        why.removeAll(QString());
        NoteNoMatch(why.join(" - "));
    }
    return !SMHits.Empty();
}

bool LineSearch(const QString& text)
{
    if (!ReadStepValues(Task::LineSearch, text, SetTaskLineSM) || !RequireDatabase())
        return false;
    // As the search/match step does: the phases of the pattern before are none of this one's, found or not.
    EraseKeptOverlays();
    if (EnsurePeakList(PeakListNeed::Search) == 0) {
        LeaveUndoneOnPattern(Str::TooFewResolvedPeaks);
        return false;
    }
    ClearPhaseList();
    const QString why = DoLineSM();
    if (SMView.UseChemistry)
        PatternNote(SearchChemistryNotes());
    if (PhaseIdList.Empty())
        NoteNoMatch(why);
    else
        ListLineHits(LineHitPlace::Window);
    return !PhaseIdList.Empty();
}

/// As a phase of this pattern: one kept from the pattern before is overlaid again, which makes it this one's.
bool IsOverlaid(const QString& cardNumber)
{
    const std::optional<CardId> id = TryPDFNum(cardNumber);
    const int overlay = id ? FindOverlay({.Id = *id}) : 0;
    return overlay > 0 && !RefOverlay[overlay].IsKept();
}

bool OverlayReferencesOf(const QString& text)
{
    const int before = OverlayCount();
    // A kept card overlaid again is one more phase of this pattern, and no new overlay.
    if (!IsOverlaid(text) && !LoadFileByKind(FileKind::References, text) && OverlayCount() == before &&
        !IsOverlaid(text))
        LeaveUndone(ResTextSub(Str::NothingOverlaid, text));
    return HasOverlays();
}

/// `text` is a preset, "=" and the mode; without a mode, the fit.
bool Simulate(const QString& text)
{
    double chosen = 0;
    if (!ReadStepValues(Task::Simulate, text, [&chosen](const QString& values) {
            return TakeNumber(values.section(u'=', 1), chosen, 0, int(SimulationMode::Curve));
        }))
        return false;
    if (!UsePreset(Task::Simulate, text.section(u'=', 0, 0).trimmed(), ReadSimPreset))
        return false;
    const auto mode = SimulationMode(ClampToInt(chosen));
    if (mode != SimulationMode::NewScan && ScanCount() == 0) {
        ShowMsg(ResTextSub(Str::NoPatternForTask, Task::Simulate));
        return false;
    }
    if (mode == SimulationMode::NewScan && HasOverlays()) {
        SetSimNames();
        if (SimSettings.AddBackground && ScanCount() > 0) {
            // The pattern's background has a count for each of its points: the new scan takes those points, as the
            // simulation window does, where a range of the lines would leave the background out.
            SimSettings.StepSize = CurrentScan.StepSize;
            SetSimRange(false);
        } else if (SimSettings.AutoRange || (ScanCount() == 0 && SimSettings.RangeEnd <= SimSettings.RangeStart)) {
            SetSimRange();
        }
        if (!MacroRun.CardList.isEmpty())
            AddCellToSimTitle();
    }
    return DISimulate(mode);
}

/// The phases of a pattern's report are the overlays identified on it: those kept from the pattern before are none.
bool HasOwnOverlays()
{
    return std::ranges::any_of(RefOverlay, [](const OverlayRec& overlay) { return !overlay.IsKept(); });
}

/// The stored report of the pattern gives the client, the analyst and the note.
void AddPhaseIdTask(ResText task, bool (*deliver)())
{
    AddPatternTask(task, [deliver](const QString&) {
        if (!HasOwnOverlays()) {
            // As the report's dialog lists them: none of another pattern.
            LeaveUndone(ResTextSub(Str::NoPhasesToReport, CurrentScan.FileName));
            return false;
        }
        LoadReport();
        return deliver();
    });
}

void AddSearchTasks()
{
    AddPatternTask(Task::SearchMatch, SearchMatch);
    AddOutputTask({Task::FileHits, Task::FileHitsXml}, OutputKind::Report, Always, SaveHitList);
    AddOutputTask({Task::SaveHits}, OutputKind::Result, Always,
                  [](const QString& path) { return SaveOwnHits(path, HitBlock::Hits); });
    AddPrintTask(Task::PrintHits, Always, [] { return PrintCardReport(CardListing::Hits); });
    AddPlainTask(Task::OverlayHits, Always, OverlayTaggedHits);

    AddPatternTask(Task::LineSearch, LineSearch);
    AddOutputTask({Task::FileLineHits, Task::FileLineHitsXml}, OutputKind::Report, Always, SaveGSM);
    AddOutputTask({Task::SaveLineHits}, OutputKind::Result, Always, SaveLineHits);
    AddPrintTask(Task::PrintLineHits, Always, [] { return PrintCardReport(CardListing::LineHits); });
    AddPlainTask(Task::OverlayLineHits, Always, [] { OverlayCardList(ListedCards::All); });
}

void AddReferenceTasks()
{
    RegisterTask(Task::OverlayList.Id, OverlayReferencesOf);
    RegisterTask(Task::OverlayCard.Id, OverlayReferencesOf);
    RegisterTask(Task::Simulate.Id, Simulate);
    AddPhaseIdTask(Task::SavePhaseId, [] { return SaveReportFile(); });
    AddPhaseIdTask(Task::SavePhaseIdXml, [] { return SaveReportFile(CompanionOutput("xml")); });
    AddPhaseIdTask(Task::PrintPhaseId, PrintPhaseIDReport);
}

const Registration registration{[] {
    AddSearchTasks();
    AddReferenceTasks();
}};

} // namespace
} // namespace kelo
