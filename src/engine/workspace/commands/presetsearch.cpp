/*
 * Runs one quick search with the parameters of a preset file. Scoped rollbacks and a list of
 * search flags hold the user's settings meanwhile, and they return when the search is over.
 */
#include "engine/workspace/commands/presetsearch.h"

#include "engine/core/folders.h"
#include "engine/core/settings/defaults.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/workspace/commands/hitviews.h"
#include "platform/paths.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <vector>

namespace kelo {

std::optional<QStringList> RunSMPreset(const QString& path)
{
    // Handled before any rollback exists, so the default values stay. The empty list means that
    // nothing gave way, unlike nullopt, which reports a failed read.
    if (path == ProgFileName("smp")) {
        DefaultsSM6R(SearchPages::All);
        RefDbPaths.SMPresetName.clear();
        RunQuickSM();
        return QStringList();
    }

    const QScopedValueRollback parameters(SMParams);
    const QScopedValueRollback database(RefDbOptions.SMMainDb);
    const QScopedValueRollback filterFile(RefDbPaths.ChemFilterFile);
    const QScopedValueRollback hitListing(RefDbPaths.HitListName);
    const QScopedValueRollback name(RefDbPaths.SMPresetName, BaseName(path));
    // The preset ticks the databases that its search goes through; the user's own choice comes back after it.
    std::vector<bool> searched;
    for (const RefDBRec& db : RefDB)
        searched.push_back(db.Search);
    const std::optional<QStringList> gaveWay = ReadSMPreset(BaseName(path));
    if (gaveWay)
        RunQuickSM();
    // Runs after a failed read too. The smaller count guards against a list that changed in
    // length: with 5 flags kept and 4 databases now, the first 4 are set.
    for (int db = 0; db < std::min(RefDB.Count(), int(searched.size())); ++db)
        RefDB[db].Search = searched[size_t(db)];
    return gaveWay;
}

} // namespace kelo
