// The tasks of the search for similar pattern files.

#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/runstate.h"
#include "engine/macros/strings.h"
#include "engine/macros/tasks/parameters.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/model/openoptions.h"
#include "engine/refdb/similar/similarsearch.h"
#include "engine/reports/similarfilesreport.h"
#include "engine/workspace/files/loader.h"
#include "platform/text.h"

namespace kelo {
namespace {

bool HasSimilarFiles()
{
    return SimilarFiles.HasHits();
}

bool FindSimilar(const QString& text)
{
    if (!SetTaskSimilar(text)) {
        LeaveUndone(ResTextSub(Str::CantFind, text));
        return false;
    }
    ShowStatus(Status::Logged, GetResText(Str::TaskMacro) + SpInBrackets(GetResText(Task::FindSimilarFiles)));
    RunSimilarSearch(FindRequestFromSettings(FindScope::Folder));
    ShowStatus(Status::Plain, FindOutcomeText(SimilarFiles));
    // A search that finds nothing has not failed, but one without the pattern's own peaks searched nothing, and
    // files that were not compared are none found dissimilar: the note says so.
    PatternNote(FindDoubts(SimilarFiles.Result));
    return true;
}

void OverlaySelected()
{
    if (const FindHit* hit = SimilarFiles.SelectedHit())
        OverlayFile({hit->Path(), hit->Code});
}

const Registration registration{[] {
    AddPatternTask(Task::FindSimilarFiles, FindSimilar);
    AddPlainTask(Task::OverlaySimilarFile, HasSimilarFiles, OverlaySelected);
    AddOutputTask({Task::SaveSimilarFiles}, OutputKind::Report, HasSimilarFiles,
                  [](const QString& path) { return SaveSimilarFiles(path, SimilarFiles, OpenOptions.FindSaveMisses); });
    AddPrintTask(Task::PrintSimilarFiles, HasSimilarFiles, [] { return PrintSimilarFiles(SimilarFiles); });
}};

} // namespace
} // namespace kelo
