/*
 * Follows one path from crystal structures to identified phases: CIF files are read into a
 * structure database, a reference database is calculated from that, and a measured mixture is
 * searched against it. Each stage feeds the next through files and globals such as RefDB and
 * SMHits, so the order of the calls matters.
 */
#include "engine/core/settings/databasepaths.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/databases.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/work/loadedscans.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/referencepatterns.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "support/shareddata.h"

#include <QDir>
#include <gmock/gmock.h>

namespace kelo {
namespace {

TEST(StructureReferences, PatternsCalculatedFromTheCifsOfAMixtureFindItsPhases)
{
    SKIP_WITHOUT_SHARED_DATA();
    // A false result means that the tables were loaded.
    ASSERT_FALSE(LoadSGTables(true));
    LoadPDFIndex();
    const QString path = CsdFile("minerals.csd");
    CreateGcsd(path, 1);
    const QDir folder(SharedData("structures"));
    int added = 0;
    for (const QString& name : folder.entryList({"*.cif"})) {
        const StructureRead read = ReadCif(folder.filePath(name), CurrentStructure.Header);
        const GcsdTexts texts{QFileInfo(name).completeBaseName(), read.Value.Formula, name, {}};
        // A structure that is not added is only left uncounted; the check for at least 25 below
        // catches a larger loss.
        added += AddCSDPhase(path, read.Value, texts).Outcome == GcsdAddOutcome::Added;
    }
    EXPECT_GE(added, 25);
    const ReferenceFileResult created = CreateReferenceFile(path, "MINERALS", FreeUserSet());
    EXPECT_EQ(created.Written, added);
    const auto db = FindDB("MINERALS");
    ASSERT_TRUE(db);
    // Leaves the new database, passed to DoSearchMatch, as the only one searched.
    for (RefDBRec& database : RefDB)
        database.Search = false;

    InstallPattern(ReadPatternFile(SharedData("patterns/iucr/cpd-1e.xy")).Scans.at(0).Scan);
    ZoomFull();
    PeakFind(false);
    DoSearchMatch(SMMode::Databases, *db);
    RunSearchMatch(SMRun::Macro);
    QStringList checked;
    for (const CardEntry& hit : SMHits)
        if (hit.Checked)
            checked << hit.Name;
    // The order of the hits doesn't matter, but one further checked phase fails the test just as a
    // missing one does.
    EXPECT_THAT(checked, testing::UnorderedElementsAre("corundum", "fluorite", "zincite"));
}

} // namespace
} // namespace kelo
