#include "engine/services/workfile/workfile.h"

#include "engine/core/changes.h"
#include "engine/core/commands/listreports.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/model/anodes.h"
#include "engine/model/fits.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/workfile/strings.h"
#include "engine/services/workfile/workformat.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QFileInfo>

#include <optional>

namespace kelo {
namespace {

constexpr int RecentWorkListed = 15;

bool MayHoldOverlayList(const QString& path)
{
    return !FileExists(path) || HoldsOverlayList(path);
}

void SaveCompanions(const QString& workPath)
{
    if (!PeakList.Empty() || !PaintList.Empty())
        SavePeakFile(SetFileExt(workPath, "pks"));
    if (!PeakList.Empty())
        Command::SavePID(SetFileExt(workPath, "pid"));
    if (!FitProfile.Empty())
        SaveProfileFile(SetFileExt(workPath, "pft"));
    if (const QString path = SetFileExt(workPath, "pdf"); OverlayCount() > 0 && MayHoldOverlayList(path))
        Command::SaveDIL(path);
}

/// Work that would be refused on reading, for a number that has run wild, must not replace a file that is sound.
void WriteWork(const QString& path)
{
    const QByteArray bytes = EncodeWork();
    const DecodedWork proof(bytes, WorkDigest::JustMade);
    SaveBytes(path, bytes);
}

bool SaveWholeWork(const QString& path)
{
    if (!WriteOutput(path, [&] { WriteWork(path); }))
        return false;
    AddWorkSet(path);
    if (Prefs.SaveCompanions && FileExt(path) == u"sav") { // under another name it could be its own companion
        SaveCompanions(path);
        ShowOutputPath(path);
    }
    return true;
}

} // namespace

bool HoldsOverlayList(const QString& path)
{
    constexpr int HeadBytes = 512;
    QByteArray head;
    return FileExists(path) && !ErrorOf([&] { head = ReadBytes(path, HeadBytes); }) && !head.startsWith('%') &&
           head.contains(Str::OverlayListHead.Utf8);
}

bool SaveWorkAs(WorkKind kind)
{
    constexpr FixedList<const char*, 4> Masks{"*.sav", "*.pks", "*.pdf", "*.pft"};
    const QString mask = Masks[static_cast<int>(kind)];
    const std::optional<QString> path = AskFileName(mask, FileKindText(mask));
    return path && SaveWorkFile(kind, *path);
}

bool SaveWorkFile(WorkKind kind, const QString& path)
{
    switch (kind) {
    case WorkKind::Peaks:
        return SavePeakFile(path);
    case WorkKind::Overlays:
        return Command::SaveDIL(path);
    case WorkKind::Fits:
        return SaveProfileFile(path);
    case WorkKind::Whole:
        break;
    }
    return SaveWholeWork(path);
}

bool SaveExitWork()
{
    const QString path = ProgFileName("sav");
    if (!WriteQuietly(path, [&] { WriteWork(path); }))
        return false;
    LastPattern = path;
    return true;
}

WorkVersion WorkFileVersion(const QString& path)
{
    constexpr std::pair<const char*, WorkVersion> Tags[] = {
        {"K3", WorkVersion::K3}, {"Z4", WorkVersion::Z4}, {"G5", WorkVersion::G5}, {"N6", WorkVersion::Current}};
    for (const auto& [tag, version] : Tags)
        if (FileStartsWith(path, tag))
            return version;
    if (FileExists(path))
        InvalidFileMessage(path);
    else
        ShowCantFind(path);
    return WorkVersion::None;
}

bool ReadWorkFile(const QString& path, const std::function<void()>& clearOldWork)
{
    std::optional<DecodedWork> work;
    QString folder;
    if (!ReadInput("sav", path, [&](const QString& found) {
            work.emplace(ReadBytes(found));
            folder = FolderPart(QFileInfo(found).absoluteFilePath());
        }))
        return false;
    // The work's anode is its pattern's, and the one chosen before stays the instrument's for the files that follow.
    const std::pair<int, AnodeRec> instrument = InstrumentAnode();
    if (clearOldWork)
        clearOldWork();
    work->Commit(); // NOLINT(bugprone-unchecked-optional-access): ReadInput succeeds only once the reading filled it
    KeepInstrumentAnode(instrument);
    // Outputs follow a work file that was moved or copied, not the folder that its scans were read from. The work
    // saved at the exit continues where it was left.
    const bool exitWork = SamePath(path, ProgFileName("sav"));
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        PatternRecs(scan).SavedIn = exitWork ? QString() : folder;
        // The work records the LP and absorption correction of the residual stress for its scans as a whole.
        PatternRecs(scan).LPACorrected = StressSet.LPACorrected;
    }

    PlotState.ActiveScan = std::clamp(PlotState.ActiveScan, 0, ScanCount());
    PlotState.ZoomTool = PlotTool::Zoom;
    PeakHeader.PeakPick = 0;
    RangeHistory = {};
    AddWorkSet(path);
    Notify(Changed::Everything);
    return true;
}

void AddWorkSet(const QString& path)
{
    const QString newest = path; // `path` may be an entry of the list
    const QStringList before = RecentWork;
    RecentWork.removeIf([&](const QString& listed) { return SamePath(listed, newest); });
    RecentWork << newest;
    RecentWork.remove(0, std::max<qsizetype>(0, RecentWork.size() - RecentWorkListed));
    Notify(Changed::Files);
    // The list is kept at once, not only when the program closes.
    if (RecentWork != before)
        WriteDisplayFiles();
}

} // namespace kelo
