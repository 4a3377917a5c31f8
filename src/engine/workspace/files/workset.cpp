#include "engine/workspace/files/workset.h"

#include "engine/core/changes.h"
#include "engine/core/closing.h"
#include "engine/core/messages.h"
#include "engine/core/resultlists.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/core/status.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/profiles.h"
#include "engine/model/anodes.h"
#include "engine/model/fits.h"
#include "engine/model/globals.h"
#include "engine/model/mainlayout.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/patternio/datafolder.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/work/recentpatterns.h"
#include "engine/services/workfile/oldwork.h"
#include "engine/services/workfile/workfile.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/strings.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kelo {
namespace {

const WorkData resetWritable{SettingsWritable};

void ClearOldWork()
{
    UnloadAnalysisWindows(AskFirst::No);
    ClearPlot(ClearScope::Everything);
    HideSideList(ListMode);
}

/// The scan files are looked for where they were, and else beside the work file. One that is not found is empty.
QStringList FindScanFiles(const OldWork& work, const QString& workFolder)
{
    QStringList found;
    for (const QString& stored : work.ScanFiles)
        found << (stored.isEmpty() ? QString() : FindFile(FileExists(stored) ? stored : workFolder + FilePart(stored)));
    return found;
}

/// Loads the scans after the first as overlays. Returns, for each scan of the work, the tag that its peaks take now:
/// -1 for one that was not found or could not be read, whose peaks have no scan to lie on.
std::vector<int> LoadOverlaidScans(const QStringList& scans)
{
    std::vector<int> tags{0};
    for (const QString& path : scans.mid(1)) {
        const int before = ScanCount();
        const bool loaded = !path.isEmpty() && ReadDropFile(path, Placement::Overlay) && ScanCount() > before;
        tags.push_back(loaded ? before : -1);
    }
    return tags;
}

/// The scans of the work that could not be loaded are told, with their peaks.
void TellScansLeftOut(const OldWork& work, const std::vector<int>& tags, const QString& path)
{
    QStringList names;
    int peaks = 0;
    for (std::size_t scan = 0; scan < tags.size(); ++scan) {
        if (tags[scan] >= 0)
            continue;
        const QString& stored = work.ScanFiles[qsizetype(scan)];
        names << (stored.isEmpty() ? "?" : FilePart(stored));
        peaks += int(std::ranges::count(work.Peaks, int(scan), &PeakRec::Tag));
    }
    if (!names.isEmpty())
        MsgNote(ResTextSub(Str::OldScansLeftOut, FilePart(path), names.join(", "), QString::number(peaks)));
}

void TakeResultsOf(OldWork& work, const std::vector<int>& tags, const QString& path)
{
    for (const CardId& id : work.Cards)
        LoadOverlayCard({.Id = id});
    work.Peaks.RemoveIf([&](const PeakRec& peak) {
        return peak.Tag < 0 || peak.Tag >= std::ssize(tags) || tags[std::size_t(peak.Tag)] < 0;
    });
    for (PeakRec& peak : work.Peaks)
        peak.Tag = tags[std::size_t(peak.Tag)];
    // An area that the scan found now does not reach, one measured again over a shorter range, has no counts to lie
    // on; the user learns that it is gone. An end at the scan's first or last point, kept as a single, may miss the
    // angle worked out from the start and step by a hair.
    const int painted = work.Paints.Count();
    const double slack = CurrentScan.StepSize / 10;
    const auto onScan = [slack](double angle) {
        return angle >= CurrentScan.StartAngle - slack && angle <= CurrentScan.EndAngle + slack;
    };
    work.Paints.RemoveIf([&](const PaintRec& paint) { return !onScan(paint.LeftAngle) || !onScan(paint.RightAngle); });
    if (const int beyond = painted - work.Paints.Count(); beyond > 0)
        MsgNote(ResTextSub(Str::OldPaintsLeftOut, QString::number(beyond), FilePart(path)));
    // So is a peak of the pattern: the file that the work names may since hold another measurement.
    if (const int beyond =
            work.Peaks.RemoveIf([&](const PeakRec& peak) { return peak.Tag == 0 && !onScan(peak.TwoTheta); });
        beyond > 0)
        MsgNote(ResTextSub(Str::OldPeaksLeftOut, QString::number(beyond), FilePart(path)));
    PeakList = work.Peaks;
    PeakHeader.ListSearch.reset(); // of no search of this run: the settings that stand name them
    PaintList = work.Paints;
    FitProfile = work.Profiles;
    PublishFits();
    PageAnnotations = work.Annotations;
    PatternNotes = work.Notes.value_or(PatternNotes);
    DisplayColors = work.Colors.value_or(DisplayColors);
    Notify(Changed::Everything);
}

bool ImportOldWork(const QString& path, WorkVersion version)
{
    OldWork work;
    if (!ReadInput("sav", path, [&](const QString& found) { work = DecodeOldWork(version, ReadBytes(found)); }))
        return false;
    // The results are those of its first scan: without that scan they would be laid over whichever pattern is loaded,
    // or over the next scan of the work.
    const QStringList scans = FindScanFiles(work, FolderPart(path));
    if (scans.value(0).isEmpty()) {
        const QString first = work.ScanFiles.value(0);
        ShowMsg(UnableToReadText(first.isEmpty() ? path : first));
        return false;
    }
    if (!ReadDropFile(scans.first()))
        return false;

    const std::pair<int, AnodeRec> instrument = InstrumentAnode();
    ClearOldWork();
    if (work.Wavelength > 0 && !Prefs.ForceAnode)
        SetUserWavelength(work.Wavelength);
    KeepInstrumentAnode(instrument);
    const std::vector<int> tags = LoadOverlaidScans(scans);
    TellScansLeftOut(work, tags, path);
    TakeResultsOf(work, tags, path);
    AddWorkSet(path);
    return true;
}

} // namespace

bool ReadSaveFile(const QString& name)
{
    // A copy: `name` may be an entry of a list that the reading renews.
    const QString path = name; // NOLINT(performance-unnecessary-copy-initialization)
    const WorkVersion version = WorkFileVersion(path);
    if (version == WorkVersion::None)
        return false;

    ShowBusy(Status::Logged, ResTextSub(Str::Reading, FilePart(path)));
    const bool read = version == WorkVersion::Current ? ReadWorkFile(path, ClearOldWork) : ImportOldWork(path, version);
    ShowIdle();
    if (!read)
        return false;
    // Its hits stand in the order they were saved in, which the sort key of this session need not give; they take the
    // order that the lists' captions name, as those of a hit file do.
    ListHits(SMHitIndex);

    if (LastPattern.isEmpty())
        SettingsWritable = false;
    if (FileExists(CurrentScan.Path()))
        AddRecentFile(CurrentScan);
    ShowReadFitDoubts();
    return true;
}

void ReadRecentWork(int item)
{
    const BusyCursor busy;
    ReadSaveFile(RecentWork.value(RecentWork.size() - 1 - item));
}

} // namespace kelo
