// The tasks that find, paint, fit and characterise peaks, and report them.

#include "engine/core/commands/xml.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/core/registration.h"
#include "engine/fitting/fitlist.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/macroresults.h"
#include "engine/fitting/profilepeaks.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/scanfits.h"
#include "engine/fitting/stripping.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/runstate.h"
#include "engine/macros/strings.h"
#include "engine/macros/tasks/parameters.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/model/fits.h"
#include "engine/model/macros.h"
#include "engine/model/peaks.h"
#include "engine/model/scans.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/peaks/macroranges.h"
#include "engine/processing/peaks/paints.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/reports/comparisonreport.h"
#include "engine/reports/fitreport.h"
#include "engine/reports/paintreport.h"
#include "engine/reports/peakidreports.h"
#include "engine/reports/peakreport.h"
#include "engine/services/files/presets.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/workfile/workfile.h"
#include "engine/workspace/commands/identify.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>
#include <QScopedValueRollback>

namespace kelo {
namespace {

/// Peaks kept hidden from another pattern are not this one's to report.
bool HasPeaks()
{
    if (const QString kept = KeptPeaksNote(); !kept.isEmpty()) {
        LeaveUndone(kept);
        return false;
    }
    return !PeakList.Empty();
}

bool HasPaints()
{
    return !PaintList.Empty();
}

/// A paint whose counts hold no peak above its baseline stays in the list unmeasured.
bool HasMeasuredPaints()
{
    return std::ranges::any_of(PaintList, IsMeasured);
}

bool HasComparedPeaks()
{
    return PeaksFlagged(true);
}

/// As the peak search window says it on the status line, with the parameters that found none.
void LeaveNoPeaksFound()
{
    LeaveUndone(ResTextSub(Str::NoPeaksFound, CurrentPeakSearchLine()) + SpInBrackets(CurrentScan.FileName));
}

bool FindPeaksWith(const QString& preset)
{
    if (!UsePreset(Task::FindPeaks, preset, ReadPeakPreset))
        return false;
    PeakFind();
    if (HasPeaks())
        return true;
    LeaveNoPeaksFound();
    return false;
}

bool SavePeakReport(const QString& path)
{
    return SavePeaksAs(IsXmlFile(path) ? PeakFileKind::XmlReport : PeakFileKind::Report, path);
}

bool SaveCurrentFitList(const QString& path)
{
    return SaveFitList(path);
}

bool SetTaskProfileFit(ResText task, const QString& preset)
{
    EraseFits();
    return UsePreset(task, preset, ReadFitPreset);
}

bool FitPeaksWith(const QString& preset)
{
    if (SetTaskProfileFit(Task::FitPeaks, preset)) {
        SetupFitPeaks();
        PatternNote(ProfileFitDoubts());
        // Without a peak list the fit searches the peaks itself, with the peak search's parameters.
        if (FitCount() == 0 && PeakList.Empty())
            LeaveNoPeaksFound();
    }
    return HasMeasuredFits();
}

/// The profiles of the current pattern's peaks in view are the ones that all scans get.
bool FitAllOverlays(const QString& preset)
{
    if (!SetTaskProfileFit(Task::FitOverlays, preset))
        return false;
    // Without a series to fit, the pattern's own fit would be of no use.
    if (SameScanSet())
        FitAllProfiles(true);
    if (CanFitAllScans())
        return FitAllScans();
    if (MacroRunning) // or else the fit has said what is wrong
        ShowMsg(Str::NotOneSeries);
    return false;
}

bool PaintTaskRanges(const QString&)
{
    if (MacroOptions.RangeSpec.isEmpty()) {
        ClearPaints();
        ZoomFull();
        PaintPeaks(PaintKind::Full);
    } else {
        MacroPaintPeaks(MacroOptions.RangeSpec, [] { MacroStepStatus(0); });
    }
    ZoomFull();
    return HasMeasuredPaints();
}

void CharacterizeByFit(CollectResults collect)
{
    EraseFits();
    if (FitSetup.BackTerms == 0)
        ResampleBackground();
    MacroOptions.RangeSpec.isEmpty() ? SetupFitPeaks() : FitMacroRanges();
    PatternNote(ProfileFitDoubts());
    OutputFitResults(collect);
    if (FitCount() > 1)
        ZoomFull();
}

void CharacterizeByPaint(CollectResults collect)
{
    ClearPaints();
    MacroPaintRanges(MacroOptions.RangeSpec);
    if (PaintList.Count() > 1)
        ZoomFull();
    OutputPaintResults(collect);
}

/// Whether a peak was measured: a pattern of which nothing was is work left undone, though its empty results are kept.
/// The results file holds one kind of results, which its list reads them as: a step of the other kind measures the
/// pattern all the same, and collects nothing.
bool Characterize(const QString& text)
{
    if (!ReadStepValues(Task::Characterize, text, SetTaskCharacterize))
        return false;
    const bool collecting = MacroRun.OverFileList && ResultsToFile(CollectResults::Yes);
    const bool otherKind =
        collecting && MacroRun.Collecting && MacroRun.Collecting->CharProfileFit != PeakCharOptions.CharProfileFit;
    if (otherKind)
        LeaveUndone(ResTextSub(Str::ResultsOfOtherKind, CurrentScan.FileName));
    else if (collecting && !MacroRun.Collecting)
        MacroRun.Collecting = PeakCharOptions;
    const CollectResults collect = MacroRun.OverFileList && !otherKind ? CollectResults::Yes : CollectResults::No;
    if (PeakCharOptions.CharProfileFit) {
        CharacterizeByFit(collect);
        return HasMeasuredFits();
    }
    CharacterizeByPaint(collect);
    return HasMeasuredPaints();
}

/// Nothing painted or fitted leaves nothing to append.
bool AppendToStorage(const QString& name)
{
    if (!HasPaints() && !HasFits())
        return false;
    const QString wanted = name.isEmpty() ? ProgFileName("sum") : ForwardSlashes(name);
    if (!NamesOutput(wanted))
        return false;
    const std::optional<QString> path = MacroOutputFile(QDir(UserFolder).absoluteFilePath(wanted), OutputKind::Report);
    const QScopedValueRollback appending(SummaryOutput, true);
    return path && (!HasPaints() || SaveSUM(*path)) && (!HasFits() || SaveFitList(*path));
}

void AddPeakListTasks()
{
    const auto saver = [](PeakFileKind kind) { return std::bind_front(SavePeaksAs, kind); };
    AddPatternTask(Task::FindPeaks, FindPeaksWith);
    AddOutputTask({Task::SavePeaks}, OutputKind::Result, HasPeaks, saver(PeakFileKind::Peaks));
    AddOutputTask({Task::SavePeaksDsp}, OutputKind::Result, HasPeaks, saver(PeakFileKind::DList));
    AddOutputTask({Task::SavePeaksAid}, OutputKind::Result, HasPeaks, saver(PeakFileKind::Aid));
    AddOutputTask({Task::SavePeaksXml}, OutputKind::Result, HasPeaks,
                  [](const QString& path) { return Command::SaveXmlFile(XmlContent::MarkedPeaks, path); });
    AddOutputTask({Task::FilePeakReport}, OutputKind::Report, HasPeaks, SavePeakReport);
    AddOutputTask({Task::FileCompactId}, OutputKind::Report, HasPeaks, SaveIDC);
    AddOutputTask({Task::FileExtendedId, Task::FileExtendedIdXml}, OutputKind::Report, HasPeaks, SaveIDE);
    AddPrintTask(Task::PrintPeakReport, HasPeaks, PrintPeakList);
    AddPrintTask(Task::PrintCompactId, HasPeaks, PrintPeakIDReport);
    AddPrintTask(Task::PrintExtendedId, HasPeaks, PrintLineShifts);
    AddPatternTask(Task::AddPeaksToUserfile, [](const QString&) { return AddPeaksToUserFile(EntryEditing::None); });

    // Overlaid scans without peaks leave nothing to compare.
    AddPatternTask(Task::FindOverlayPeaks, [](const QString&) {
        if (!HasOverlaidScans())
            return false;
        PeakFind();
        OverlayPeaks();
        return PeaksFlagged();
    });
    AddOutputTask({Task::FileComparison, Task::FileComparisonXml}, OutputKind::Report, HasComparedPeaks, SavePKC);
    AddPrintTask(Task::PrintComparison, HasComparedPeaks, PrintPeakCompare);
}

void AddPaintTasks()
{
    AddPatternTask(Task::PaintPeaks, PaintTaskRanges);
    AddOutputTask({Task::FilePaintReport, Task::FilePaintReportXml}, OutputKind::Report, HasPaints, SaveSUM);
    AddPatternTask(Task::Characterize, Characterize);
    AddPatternTask(Task::AppendToStorage, AppendToStorage);
}

void AddProfileTasks()
{
    AddPatternTask(Task::FitPeaks, FitPeaksWith);
    AddPatternTask(Task::FitOverlays, FitAllOverlays);
    AddPlainTask(Task::AddProfilesToPeaks, HasFits, AddProfilesToPeaks);
    AddOutputTask({Task::FileFitReport, Task::FileFitReportXml}, OutputKind::Report, HasFits, SaveCurrentFitList);
    AddOutputTask({Task::SaveProfiles}, OutputKind::Result, HasFits, std::bind_front(SaveWorkFile, WorkKind::Fits));
    AddPrintTask(Task::PrintFitReport, HasFits, [] { return PrintFitReport(); });
    AddPlainTask(
        Task::StripFittedKa2, [] { return HasRefinedFits() && FitsHoldKa2(); }, StripKa2ByFit);
}

const Registration registration{[] {
    AddPeakListTasks();
    AddPaintTasks();
    AddProfileTasks();
}};

} // namespace
} // namespace kelo
