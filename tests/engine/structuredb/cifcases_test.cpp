/*
 * Takes each CIF case through the reader, into a database and back out by two ways: the database
 * record and the structure file written beside it. Both copies are held against the values the
 * case expects, and the cell length against the structure first read. All cases share one
 * database, so its directory grows by one entry with each case that is stored.
 */
#include "engine/core/settings/databasepaths.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/support/cifcases.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// What a CIF read keeps is what the database stores, in its record and in the structure file beside it; a file that
/// the reader refuses leaves nothing to store.
TEST(CifCases, TheDatabaseStoresWhatTheReadKept)
{
    ASSERT_FALSE(LoadSGTables(true));
    User().Messages.clear();
    const QString path = CsdFile("cifcases.csd");
    CreateGcsd(path, 1);
    int stored = 0;
    for (const CifCase& c : HostileCifCases()) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString file = WriteScratch(c.Name + ".cif", c.Text.toUtf8());
        if (!c.Refusal.isEmpty()) {
            EXPECT_THROW(ReadCif(file, {}), Error);
            // A refused case adds no record and must not raise the count that the directory is
            // compared with below.
            continue;
        }
        const Structure read = ReadCif(file, {}).Value;
        const GcsdAddResult added = AddCSDPhase(path, read, {c.Name, read.Formula}, std::nullopt, c.Name + ".cif");
        ASSERT_EQ(added.Outcome, GcsdAddOutcome::Added);
        ++stored;
        const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
        // With the size equal to the count of structures added, back() is taken as the entry of
        // this case.
        ASSERT_EQ(int(entries.size()), stored);
        const GcsdEntry& entry = entries.back();
        EXPECT_FLOAT_EQ(entry.Lengths[0], read.Cell.Lengths[0]);
        EXPECT_FLOAT_EQ(entry.FormulaUnits, c.Z);
        EXPECT_NEAR(entry.Density, c.Density, 0.002);
        EXPECT_EQ(SpaceGroupName(true, entry.SpaceGroup), c.Group);

        // The record's number is part of the file name, so exactly one file must match; the check
        // also guards front() below.
        const QStringList files = ListFiles(CSDStructFolder(path), QString("GCS%1_*.csf").arg(added.Number));
        ASSERT_EQ(files.size(), 1);
        const Structure record = ReadGcsdStructure(path, entry).Phase;
        const Structure structureFile = ReadCsf(CSDStructFolder(path) + files.front(), {}).Value;
        // Pointers rather than copies, so that comparing an address with &record tells which of
        // the two is being checked.
        for (const Structure* s : {&record, &structureFile}) {
            SCOPED_TRACE(s == &record ? "record" : "structure file");
            ASSERT_EQ(s->AtomCount(), c.Atoms);
            EXPECT_FLOAT_EQ(s->Cell.Lengths[0], read.Cell.Lengths[0]);
            // The structure file writes no occupancy below 0.001, as its format has it.
            EXPECT_FLOAT_EQ(s->Atoms[1].Occupancy, s == &record ? c.Occupancy : std::max(c.Occupancy, 0.001F));
            // Only the size of Biso is compared; its sign is left open.
            EXPECT_FLOAT_EQ(std::abs(s->Atoms[1].Biso), c.Biso);
            EXPECT_NEAR(s->Header.Density, c.Density, 0.002);
        }
    }
    // Without this the test would pass with every case refused and nothing compared; at least six
    // must have been stored.
    EXPECT_GT(stored, 5);
}

} // namespace
} // namespace kelo
