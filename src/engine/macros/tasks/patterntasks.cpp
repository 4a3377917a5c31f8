// The tasks that read, show, correct and save the pattern, and erase what was made of it.

#include "engine/core/commands/xml.h"
#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/core/shell/launch.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/catalogue.h"
#include "engine/macros/runstate.h"
#include "engine/macros/strings.h"
#include "engine/macros/tasks/parameters.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/overlays/rangestatistics.h"
#include "engine/patternio/datafolder.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/operations/trimming.h"
#include "engine/services/files/presets.h"
#include "engine/services/files/scanexport.h"
#include "engine/services/view/plotimage.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/workfile/workfile.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/commands/analyses.h"
#include "engine/workspace/commands/filters.h"
#include "engine/workspace/commands/plotprinting.h"
#include "engine/workspace/commands/saving.h"
#include "engine/workspace/commands/zoomimage.h"
#include "engine/workspace/files/loader.h"
#include "engine/workspace/files/opencommands.h"
#include "engine/workspace/scans/scanarithmetic.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QRegularExpression>

#include <limits>

namespace kelo {
namespace {

bool ReadLatestFile(const QString&)
{
    const std::optional<PatternSource> file = FindLatestFile();
    if (!file)
        ShowMsg(ResTextSub(Str::NoFilesForTask, Task::ReadLatestFile, PatternDataFolder()));
    return file && LoadPatternFile(*file);
}

bool SetTaskZoomRange(const QString& text)
{
    static const QRegularExpression separator(R"([ ,&\-/\\]+)");
    const auto from = float(Val(text.section(separator, 0, 0)));
    const auto to = float(Val(text.section(separator, 1, 1)));
    if (std::max(from, DataFrom()) >= std::min(to, DataTo()))
        return false;
    SetPlotRange(from, to, 0, 0);
    ClampViewToData();
    return true;
}

bool PrintPlotWith(const QString& preset)
{
    const QString path = MeansCurrentSettings(preset) ? QString() : FindPreset(Task::PrintPlot, preset);
    return path.isEmpty() ? PrintPlot() : PrintWithPreset(path);
}

/// The usual mask stands for the kind of image that the user prefers.
bool SaveImage(const QString& text)
{
    const bool usual = SameText(text, TaskMask(Task::SaveImage.Id));
    if (!NamesOutput(text))
        return false;
    const std::optional<QString> path = MacroOutputFile(usual ? ImageMask(Prefs.ImageKind) : text, OutputKind::Result);
    return !path || ExportZoomImage(*path, ImageKindOf(*path));
}

/// Stripping K-alpha-2 clears the background curve, as removing the background does, and leaves none to the other step.
/// Counts without K-alpha-2 left to strip are no work left undone.
void AddPurgeTask(ResText task, PurgeKind kind)
{
    AddPatternTask(task, [task, kind](const QString&) {
        if (!HasBackground()) {
            LeaveUndone(ResTextSub(Str::NoBackgroundCurve, TaskCaption(task.Id), CurrentScan.FileName));
            return false;
        }
        const bool refused = kind == PurgeKind::Ka2Only && HasKa2ToStrip() && !RangeAllowsStripping();
        PurgeBack(kind);
        if (refused)
            LeaveUndone(GetResText(Str::RangeInvalidForKa2));
        return !refused;
    });
}

/// A slit conversion of a pattern that reaches 0 or 180 degrees is refused, which leaves its step undone.
void AddSlitTask(ResText task, PatternFilter filter)
{
    AddPatternTask(task, [filter](const QString&) {
        if (const QString objection = SlitObjection(); !objection.isEmpty()) {
            LeaveUndone(objection);
            return false;
        }
        RunFilter(filter);
        return true;
    });
}

/// A task whose parameter is the one number that its work takes from the preferences. A text that begins with no
/// number leaves the preference as it is, and the step undone.
void AddValueTask(ResText task, float& setting, std::function<void()> work)
{
    AddPatternTask(task, [task, &setting, work = std::move(work)](const QString& text) {
        double value = setting;
        if (!ReadStepValues(task, text, [&value](const QString& typed) {
                return TakeNumber(typed, value, 0, std::numeric_limits<float>::max());
            }))
            return false;
        setting = float(value);
        work();
        return true;
    });
}

void AddReadingAndViewTasks()
{
    RegisterTask(Task::ReadLatestFile.Id, ReadLatestFile);
    RegisterTask(Task::RunProgram.Id, RunMacroShell);
    AddPlainTask(
        Task::RestoreRawData, [] { return !RecentFiles.empty(); }, ReloadFile);
    AddPatternTask(Task::SetZoomRange, SetTaskZoomRange);
    AddPlainTask(Task::SetFullRange, Always, ZoomFull);
    AddPatternTask(Task::PrintPlot, PrintPlotWith);
}

void AddProcessingTasks()
{
    AddValueTask(Task::MergeSegments, Prefs.NoiseSigma, MergeSegments);
    // A dead time of 0 is none; one above it but below a microsecond corrects nothing, which is no correction that the
    // step asks for.
    AddValueTask(Task::CorrectDeadTime, Prefs.DeadTime, [] {
        if (Prefs.DeadTime > 0 && Prefs.DeadTime < 1)
            return LeaveUndone(ResTextSub(Str::DeadTimeCorrectsNothing, NumText(Prefs.DeadTime), CurrentScan.FileName));
        ApplyDeadTime();
    });
    AddValueTask(Task::RemoveSpikes, Prefs.NoiseSigma, [] { RunFilter(PatternFilter::RemoveSpikes); });
    // A view over the whole pattern leaves nothing to trim; a trim refused, as to a view beside the pattern, leaves its
    // work undone.
    AddPlainTask(
        Task::TrimToZoom, [] { return CanTrim(Trim::ToZoom) || ViewHoldsPattern(); }, [] { TrimToView(Trim::ToZoom); });
    AddSlitTask(Task::VariableToFixedSlit, PatternFilter::VariableToFixedSlit);
    AddSlitTask(Task::FixedToVariableSlit, PatternFilter::FixedToVariableSlit);
    AddPlainTask(Task::CorrectLp, Always, [] { RunFilter(PatternFilter::LorentzPolarisation); });
    AddPatternTask(Task::Smooth, [](const QString& text) {
        if (!ReadStepValues(Task::Smooth, text, SetTaskSmoothing))
            return false;
        if (DataSmooth(true))
            return true;
        LeaveUndone(FilterObjection());
        return false;
    });
    AddPatternTask(Task::FitBackground, [](const QString& preset) {
        return UsePreset(Task::FitBackground, preset, ReadBackPreset) && ResampleBackground();
    });
    AddPurgeTask(Task::StripKa2Only, PurgeKind::Ka2Only);
    AddPurgeTask(Task::RemoveBackground, PurgeKind::Background);
}

void AddErasingTasks()
{
    constexpr std::pair<ResText, DisplayItem> tasks[] = {
        {Task::EraseAll, DisplayItem::All},
        {Task::ErasePeaks, DisplayItem::Peaks},
        {Task::ErasePaints, DisplayItem::Paints},
        {Task::EraseBackground, DisplayItem::Background},
        {Task::EraseDerivedPattern, DisplayItem::DerivedPattern},
        {Task::EraseReflections, DisplayItem::Reflections},
        {Task::EraseReferenceOverlays, DisplayItem::ReferenceOverlays},
        {Task::EraseScanOverlays, DisplayItem::ScanOverlays},
        {Task::EraseProfiles, DisplayItem::Profiles},
    };
    for (const auto& [task, item] : tasks) {
        // Nothing of the kind to erase is no work left undone.
        RegisterTask(task.Id, [item = item](const QString&) {
            if (CanErase(item))
                EraseDisplayItem(item);
            return true;
        });
    }
}

void AddSavingTasks()
{
    const auto exporter = [](ScanExport kind) { return std::bind_front(ExportScan, kind); };
    AddOutputTask({Task::SavePatternDif}, OutputKind::Scan, Always, exporter(ScanExport::Dif));
    AddOutputTask({Task::SavePatternBin}, OutputKind::Scan, Always, exporter(ScanExport::Bin));
    AddOutputTask({Task::SavePatternAscii}, OutputKind::Scan, Always, exporter(ScanExport::Ascii));
    AddOutputTask({Task::SavePatternXml}, OutputKind::Scan, Always,
                  [](const QString& path) { return Command::SaveXmlFile(XmlContent::PrimaryPattern, path); });
    const auto modified = [] {
        if (CanSave(WorkKind::Whole))
            return true;
        // As the main window's save button says it.
        LeaveUndone(GetResText(Str::NothingToSave) + SpInBrackets(CurrentScan.FileName));
        return false;
    };
    AddOutputTask({Task::SaveWork}, OutputKind::Scan, modified, std::bind_front(SaveWorkFile, WorkKind::Whole));
    AddOutputTask({Task::SaveStatistics, Task::SaveStatisticsXml}, OutputKind::Report, Always, SaveSTA);
    AddPatternTask(Task::SaveImage, SaveImage);
}

const Registration registration{[] {
    AddReadingAndViewTasks();
    AddProcessingTasks();
    AddErasingTasks();
    AddSavingTasks();
}};

} // namespace
} // namespace kelo
