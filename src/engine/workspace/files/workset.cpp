#include "engine/workspace/files/workset.h"

#include "engine/core/changes.h"
#include "engine/core/closing.h"
#include "engine/core/resultlists.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/core/status.h"
#include "engine/model/globals.h"
#include "engine/model/mainlayout.h"
#include "engine/model/plotstate.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/work/recentpatterns.h"
#include "engine/services/workfile/workfile.h"
#include "engine/workspace/clearing.h"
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

} // namespace

bool ReadSaveFile(const QString& name)
{
    const QString path = name; // `name` may be an entry of a list that the reading renews
    const WorkVersion version = WorkFileVersion(path);
    if (version == WorkVersion::None)
        return false;

    ShowBusy(Status::Logged, ResTextSub(Str::ReadingWorkFile, FilePart(path)));
    const bool read = ReadWorkFile(path, ClearOldWork);
    ShowIdle();
    if (!read)
        return false;

    if (LastPattern.isEmpty())
        SettingsWritable = false;
    if (FileExists(CurrentScan.Path()))
        AddRecentFile(CurrentScan);
    return true;
}

void ReadRecentWork(int item)
{
    const BusyCursor busy;
    ReadSaveFile(RecentWork.value(RecentWork.size() - 1 - item));
}

} // namespace kelo
