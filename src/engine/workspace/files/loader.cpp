#include "engine/workspace/files/loader.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/closing.h"
#include "engine/core/commandline.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/status.h"
#include "engine/graphics/page/pageitems.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/globals.h"
#include "engine/model/macros.h"
#include "engine/model/mainlayout.h"
#include "engine/model/openoptions.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/swappedout.h"
#include "engine/patternio/datafolder.h"
#include "engine/patternio/filenames.h"
#include "engine/patternio/guidedread.h"
#include "engine/processing/calibration/calibcurves.h"
#include "engine/processing/filters/appliedsmoothing.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/similar/similarsearch.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/services/work/loadedscans.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/commands/filters.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "engine/workspace/strings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QHash>
#include <QScopedValueRollback>

#include <optional>

namespace kelo {
namespace {

const WorkData resetKeepZeroShift{KeepZeroShift};

using TriedFormats = QList<PatternFormat>;

QString FailureText(const PatternSource& source, ReadFault fault)
{
    return UnableToReadText(source.Path) + '\n' + ReadErrorMessage(fault, source.Path, source.Format);
}

PatternFile ReadAnyFormat(const PatternSource& source, ReadPurpose purpose, OtherFormats others, TriedFormats& tried)
{
    tried = {source.Format};
    PatternFile file = ReadForUser(source.Path, source.Format, purpose);
    if (file.Fault == ReadFault::NotThisFormat) {
        if (others == OtherFormats::AskFirst &&
            AskYesNo(FailureText(source, file.Fault) + '\n' + Str::AutoTestOtherTypes) != Answer::Yes) {
            // In batch mode the question answers itself unseen: the file and the reason are told all the same.
            if (IsBatchMode())
                ShowMsg(FailureText(source, file.Fault));
            return file;
        }
        file = AutoTestFileTypes(source.Path, tried);
        // The trial has asked the user, unless the question answered itself unseen in batch mode.
        if (file.Fault == ReadFault::NotThisFormat && IsInteractive() && !IsBatchMode())
            return file;
    }
    if (!file)
        ShowMsg(FailureText(source, file.Fault));
    return file;
}

enum class Conversion { None, ToCurrentAnode };

/// An overlaid scan is drawn on the pattern's axis, and merged and corrected for dead time as the pattern is counted:
/// in counts per step or in counts per second, which its file may give the other way. Said on the status line.
void TakeCountingOfPattern(StoredScan& stored)
{
    if (stored.CountsPerSecond == CountsPerSecond)
        return;
    Pattern& scan = stored.Scan;
    const auto unit = [](bool perSecond) { return GetResText(perSecond ? Str::Cps : Str::Counts); };
    const double seconds = scan.SecondsPerStep();
    if (!(seconds > 0)) {
        ShowStatus(Status::Logged, ResTextSub(Str::OverlayKeepsCounting, scan.FileName, unit(stored.CountsPerSecond),
                                              unit(CountsPerSecond)));
        return;
    }
    const double factor = CountsPerSecond ? 1 / seconds : seconds;
    for (int& count : scan.Counts)
        count = ClampToInt(count * factor);
    scan.UpdateExtent();
    stored.CountsPerSecond = CountsPerSecond;
    ShowStatus(Status::Logged,
               ResTextSub(Str::OverlayTakesCounting, scan.FileName, unit(!CountsPerSecond), unit(CountsPerSecond)));
}

/// Whether scans are corrected for dead time as they are added, or with the pattern that brings them.
enum class DeadTimeOnAdding { Later, Now };

/// An overlaid scan whose counts are as the file holds them takes what the file says of them: net of a background that
/// was removed, whose curve it keeps, and smoothed, with the counts that the smoothing made them of. It is searched
/// as the pattern opened from the file would be.
void TakeWhatTheFileHeld(Pattern& scan, StoredScan& stored)
{
    if (stored.RemovedBackground.Count() == scan.NumPoints())
        scan.SwappedOut = std::make_shared<const SwappedOutResults>(
            SwappedOutResults{.Ka2Present = ReadScansHoldKa2() && !scan.Ka2Stripped,
                              .PurgeState = Purge::Done,
                              .RemovedCurve = std::move(stored.RemovedBackground)});
    if (stored.SmoothedFrom.Count() == scan.NumPoints())
        NoteReadSmoothed(scan.Counts, std::move(stored.SmoothedFrom));
}

/// Those that find no room are left out, and the user is told. A scan is corrected for dead time on the counts that
/// its detector had, before a conversion to another anode changes them.
void AddScansOf(std::span<StoredScan> scans, Conversion conversion = Conversion::None,
                DeadTimeOnAdding deadTime = DeadTimeOnAdding::Later)
{
    int uncorrected = 0;
    for (StoredScan& stored : scans) {
        if (ScanCount() >= MaxScans) {
            OverlaysFullMsg();
            break;
        }
        const bool held = !stored.RemovedBackground.empty() || !stored.SmoothedFrom.empty();
        const CountArray asRead = held ? stored.Scan.Counts : CountArray();
        TakeCountingOfPattern(stored);
        Pattern& scan = stored.Scan;
        if (deadTime == DeadTimeOnAdding::Now && Prefs.AutoDeadTime && !DeadTimeCorrect(scan))
            ++uncorrected;
        if (scan.Anode == UnknownAnode || Prefs.ForceAnode)
            scan.Anode = PlotState.AnodeIndex;
        if (conversion == Conversion::ToCurrentAnode && scan.Anode != PlotState.AnodeIndex) {
            // The scan's own wavelength serves its conversion; the user's anode keeps the user's.
            const QScopedValueRollback userAnode(AnodeTable[UserAnode]);
            if (scan.Anode == UserAnode)
                SetUserWavelength(stored.Wavelength);
            ConvertRadiation(scan, PlotState.AnodeIndex, AnodeOptions.ConvertLP);
        } else if (scan.Anode == UserAnode && !Prefs.ForceAnode && IsUsableWavelength(stored.Wavelength)) {
            // Its d-spacings are those of the wavelength that it was measured at, not of the pattern's, unless every
            // scan is to take the anode in use.
            scan.UserWavelength = stored.Wavelength;
        }
        scan.Ka2Stripped = stored.Ka2Stripped;
        if (held && scan.Counts == asRead)
            TakeWhatTheFileHeld(scan, stored);
        AddScanOverlay(std::move(scan));
    }
    if (uncorrected > 0)
        ShowStatus(Status::Held, ResTextSub(Str::OverlaysNotDeadTimeCorrected, NumText(uncorrected)));
}

Conversion AskConversion(const PatternRec& scan)
{
    if (scan.Anode == UnknownAnode || scan.Anode == PlotState.AnodeIndex || Prefs.ForceAnode)
        return Conversion::None;
    const QString question =
        ResTextSub(Str::ConvertScanToAnode, scan.FileName, AnodeTable[scan.Anode].Symbol, CurrentAnode().Symbol);
    return AskYesNo(question) == Answer::Yes ? Conversion::ToCurrentAnode : Conversion::None;
}

/// The other scans of a measurement that is stored one scan to a file. Those that cannot be read are told together.
void ReadCompanionFiles()
{
    if (!OpenOptions.AutoOverlay || OpenOptions.ReadMask.isEmpty())
        return;
    QStringList unread;
    for (const QString& name : ListFiles(CurrentScan.Folder, CompanionMask(CurrentScan.FileName))) {
        if (ScanCount() >= MaxScans || SameText(name, CurrentScan.FileName))
            continue;
        const QString path = CurrentScan.Folder + name;
        const bool sameKind = FileExt(name) == FileExt(CurrentScan.FileName);
        const std::optional<PatternFormat> named = FileTypeFromExt(path);
        const PatternFormat format = sameKind ? CurrentScan.FormatCode : named.value_or(CurrentScan.FormatCode);
        PatternFile file = ReadForUser(path, format, ReadPurpose::Adding);
        if (file)
            AddScansOf(file.Scans);
        else if (sameKind || named) // not a thumbnail, peak list or other file beside the patterns
            unread << FailureText({path, format}, file.Fault);
    }
    if (!unread.isEmpty())
        ShowMsg(unread.join('\n'));
}

void ClearForNewPattern()
{
    ClearPlot(ClearScope::ForNewPattern);
    LPState = false;
    RangeHistory = {};
}

void ShowAllOfNewPattern()
{
    constexpr float lowestBaseline = 0.9F;
    if (PlotState.DiffBaseline > lowestBaseline)
        PlotState.DiffBaseline = PlotStateRec().DiffBaseline;
    if (HasOverlaidScans() && !PlotState.XLock) {
        PlotState.ViewFrom = DataFrom();
        PlotState.ViewTo = DataTo();
    }
    if (HasOverlaidScans() && !PlotState.YLock)
        PlotState.ViewHi = GetFullScale();
    PlotState.DotsMode = DotsKind::Off;
    PlotState.ShowLayers = {};
    Notify(Changed::View);
}

/// What tells one measurement in a file from the next written over it under the same name.
struct Measurement {
    QDateTime Date;
    float Start = 0;
    float Step = 0;
    int Points = 0;
    /// Of the counts as the file held them; not known of counts brought back by a work file, which may have been
    /// worked on since they were read.
    std::optional<std::size_t> Counts;
};

Measurement MeasurementOf(const Pattern& scan, bool countsAsRead = true)
{
    Measurement measurement{scan.FileDate, scan.StartAngle, scan.StepSize, scan.NumPoints(), std::nullopt};
    if (countsAsRead)
        measurement.Counts = qHashRange(scan.Counts.begin(), scan.Counts.end());
    return measurement;
}

/// A file read again under its name holds the measurement before unless its date moved and its counts are others: a
/// file touched, copied back or saved under its name by the program holds what it held.
bool WrittenAgain(const Measurement& before, const Measurement& read)
{
    return before.Date != read.Date &&
           (before.Start != read.Start || before.Step != read.Step || before.Points != read.Points ||
            (before.Counts && before.Counts != read.Counts));
}

/// Of each file whose phases, hits and peaks were kept when another pattern was loaded, the measurement that it held
/// then, none where it held two: those kept from it are its own again only while it holds that one.
QHash<QString, std::optional<Measurement>> KeptMeasurements; // by ComparablePath
/// The file of the pattern and its measurement as it was read, before the counts were worked on.
std::pair<QString, Measurement> LastRead;
const WorkData resetKeptMeasurements{KeptMeasurements, LastRead};

/// The measurement of the pattern that goes, as its file held it where it was read from that file; brought back by a
/// work file, its counts may have been worked on and tell nothing of the file's.
Measurement GoingMeasurement(const QString& previous)
{
    const bool asRead = SamePath(LastRead.first, previous) && LastRead.second.Date == CurrentScan.FileDate;
    return asRead ? LastRead.second : MeasurementOf(CurrentScan, false);
}

/// The pattern at `previous` goes, and what is kept of it is kept from its measurement; that of two measurements of
/// the file is of none that it may hold again.
void NoteKeptMeasurement(const QString& previous, const Measurement& going)
{
    // What is kept from the file of the pattern in view is of a measurement that it held before this one.
    if (AnyKeptFrom(previous) || SamePath(PeakListKeptFrom, previous)) {
        KeptMeasurements.insert(ComparablePath(previous), std::nullopt);
        return;
    }
    const auto kept = KeptMeasurements.find(ComparablePath(previous));
    if (kept == KeptMeasurements.end())
        KeptMeasurements.insert(ComparablePath(previous), going);
    else if (*kept && WrittenAgain(**kept, going))
        kept->reset();
}

/// Whether what was kept from the file at `current` came from another measurement than the one it holds now, `read`.
bool KeptFromAnotherMeasurement(const QString& current, const Measurement& read)
{
    const auto kept = KeptMeasurements.constFind(ComparablePath(current));
    return kept != KeptMeasurements.cend() && (!*kept || WrittenAgain(**kept, read));
}

/// What the user is told of the pattern that a file brought.
struct Installed {
    bool NamesAnode = false; ///< The file named the anode of its first scan.
    qint64 CountsBelowZero = 0;
};

Installed ReplaceWork(PatternFile& file)
{
    if (!MacroRunning) // the position of a pattern in a list that a macro works through stays
        ShowFilePosition(0, 0);
    UnloadAnalysisWindows(AskFirst::No);
    CloseWindow(WindowId::xFind);
    // The files found like the pattern before, by a macro's search, which left no find window to close; opened again,
    // the window would list them as this pattern's.
    SimilarFiles = {};
    const QString previous = ScanCount() > 0 ? CurrentScan.Folder + CurrentScan.FileName : QString();
    StoredScan& first = file.Scans.front();
    const QString current = first.Scan.Folder + first.Scan.FileName;
    // A file of the same name written since it was read, as an instrument writes each measurement over the last, is
    // another pattern; read again unchanged, it is the same one.
    const Measurement read = MeasurementOf(first.Scan);
    const Measurement going = GoingMeasurement(previous);
    // Counts worked on since, and saved so under the file's name, are the pattern's still.
    const bool rewritten =
        SamePath(previous, current) && WrittenAgain(going, read) && WrittenAgain(MeasurementOf(CurrentScan), read);
    if (!previous.isEmpty() && (rewritten || !SamePath(previous, current)))
        NoteKeptMeasurement(previous, going);
    // What is kept from the file of the pattern in view came from a measurement that it held before.
    const bool keptFromAnother = SamePath(previous, current) || KeptFromAnotherMeasurement(current, read);
    LastRead = {current, read};
    ClearForNewPattern();
    if (!KeepZeroShift)
        PlotState.ZeroShift = 0;

    const Installed installed{IsAnode(first.Scan.Anode), NegativeCounts(first.Scan.Counts)};
    const bool newWavelength = TakeFileAnode(first.Scan, first.Wavelength);
    CountsPerSecond = first.CountsPerSecond;
    const bool ka2Stripped = first.Ka2Stripped;
    CountArray removed = std::move(first.RemovedBackground);
    CountArray smoothedFrom = std::move(first.SmoothedFrom);
    InstallPattern(std::move(first.Scan));
    if (ka2Stripped)
        Ka2Present = false;
    // Counts net of a background that was removed take their noise from the counts before, as when it was removed.
    if (!removed.empty() && removed.Count() == CurrentScan.NumPoints()) {
        BackSet.PurgeState = Purge::Done;
        RemovedCurve = RemovedCurveRec::Of(std::move(removed), CurrentScan);
    }
    // Smoothed counts are searched with their filter, as in the run that smoothed them.
    if (!smoothedFrom.empty() && smoothedFrom.Count() == CurrentScan.NumPoints())
        NoteReadSmoothed(WorkCounts, std::move(smoothedFrom));
    MarkKeptOverlays(previous, current, rewritten, keptFromAnother);
    MarkKeptPeaks(previous, current, rewritten, keptFromAnother);
    if (newWavelength)
        Notify(Changed::Wavelength);

    AddScansOf(std::span(file.Scans).subspan(1));
    ReadCompanionFiles();
    ShowAllOfNewPattern();
    return installed;
}

void ApplyReadingOptions(const Installed& installed)
{
    if (Prefs.LogMode == LogKind::PerPattern)
        WriteLog(Str::FileLoadedIntoKelo, {});
    if (MainLayout.ThumbnailShown)
        WriteThumbnail();
    if (!Prefs.KeepAnnotations)
        ClearPageItems();
    if (Prefs.AutoDeadTime)
        ApplyDeadTime();
    if (CalibSet.CalibrateOnLoad)
        Calibrate(CurveUse::Accept);
    ShowImportWarnings(CurrentScan, installed.NamesAnode, installed.CountsBelowZero);
    Notify(Changed::Files | Changed::PrintSetup);
}

} // namespace

bool LoadPatternFile(const PatternSource& source, OtherFormats others)
{
    const PatternSource wanted = source; // `source` may be an entry of a list that the loading renews
    TriedFormats tried;
    PatternFile file = ReadAnyFormat(wanted, ReadPurpose::Loading, others, tried);
    if (!file)
        return false;

    const bool toConfirm = others == OtherFormats::AskFirst && tried.size() > 1;
    Installed installed;
    while (file) {
        installed = ReplaceWork(file);
        if (!toConfirm || ConfirmFileType(file.Format))
            break;
        file = AutoTestFileTypes(wanted.Path, tried);
    }
    ApplyReadingOptions(installed);
    return true;
}

std::optional<QString> TryLoadPatternFile(const PatternSource& source)
{
    TriedFormats tried{source.Format};
    PatternFile file = ReadForUser(source.Path, source.Format, ReadPurpose::Loading);
    if (file.Fault == ReadFault::NotThisFormat)
        file = AutoTestFileTypes(source.Path, tried);
    if (!file)
        return OnOneLine(FailureText(source, file.Fault));
    ApplyReadingOptions(ReplaceWork(file));
    return std::nullopt;
}

bool OverlayFile(const PatternSource& source)
{
    if (!CheckRoomForScan())
        return false;
    TriedFormats tried;
    PatternFile file = ReadAnyFormat(source, ReadPurpose::Adding, OtherFormats::Try, tried);
    if (!file)
        return false;
    AddScansOf(file.Scans, AskConversion(file.Scans.front().Scan), DeadTimeOnAdding::Now);
    return true;
}

bool PlacePatternFile(const PatternSource& source, Placement placement, OtherFormats others)
{
    return placement == Placement::Overlay && ScanCount() > 0 ? OverlayFile(source) : LoadPatternFile(source, others);
}

void InstallSimulation(const Pattern& scan)
{
    const QScopedValueRollback keepOverlays(Prefs.KeepOverlays, true);
    ClearForNewPattern();
    CountsPerSecond = false;
    InstallPattern(scan, ScanOrigin::Derived);
}

} // namespace kelo
