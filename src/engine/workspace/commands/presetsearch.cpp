#include "engine/workspace/commands/presetsearch.h"

#include "engine/core/folders.h"
#include "engine/core/settings/defaults.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/workspace/commands/hitviews.h"
#include "platform/paths.h"

#include <QScopedValueRollback>

namespace kelo {

void RunSMPreset(const QString& path)
{
    if (path == ProgFileName("smp")) {
        DefaultsSM6R(SearchPages::All);
        RefDbPaths.SMPresetName.clear();
        return RunQuickSM();
    }

    const QScopedValueRollback parameters(SMParams);
    const QScopedValueRollback database(RefDbOptions.SMMainDb);
    const QScopedValueRollback filterFile(RefDbPaths.ChemFilterFile);
    const QScopedValueRollback hitListing(RefDbPaths.HitListName);
    const QScopedValueRollback name(RefDbPaths.SMPresetName, BaseName(path));
    if (ReadSMPreset(BaseName(path)))
        RunQuickSM();
}

} // namespace kelo
