#include "engine/core/settings/databasepaths.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/structfilecheck.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "platform/error.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QDir>
#include <gtest/gtest.h>

#include <map>

namespace kelo {
namespace {

/// Cell, group and every atom's element, site, occupancy, B and anisotropic values. The record gives every B as given
/// (its value stays), which is not compared.
void ExpectSameStructure(const Structure& stored, const Structure& read)
{
    EXPECT_EQ(stored.Cell.SpaceGroup, read.Cell.SpaceGroup);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(stored.Cell.Lengths[i], read.Cell.Lengths[i], 1e-4);
        EXPECT_NEAR(stored.Cell.Angles[i], read.Cell.Angles[i], 1e-3);
    }
    ASSERT_EQ(stored.AtomCount(), read.AtomCount());
    for (int i = 1; i <= read.AtomCount(); ++i) {
        SCOPED_TRACE(i);
        const AtomRec& x = stored.Atoms[i];
        const AtomRec& y = read.Atoms[i];
        EXPECT_EQ(x.AtomicNumber, y.AtomicNumber);
        EXPECT_NEAR(x.Occupancy, y.Occupancy, 1e-4);
        EXPECT_NEAR(x.Biso, y.Biso, 1e-3);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(x.Xyz[k], y.Xyz[k], 2e-5);
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_NEAR(x.Aniso[k], y.Aniso[k], 1e-4 * (1 + std::abs(y.Aniso[k])));
    }
}

/// Measured structures added to a database read back as they were read, with the structure files beside them, and
/// stay each with its own record through a compaction, a renumbering in reverse and a replacement in place.
TEST(MeasuredStructures, KeepTheirRecordsThroughCompactionRenumberingAndReplacement)
{
    if (!HasSharedData())
        GTEST_SKIP() << SharedDataSkipReason().toStdString();
    ASSERT_FALSE(LoadSGTables(true));
    const QString path = CsdFile("measured.csd");
    CreateGcsd(path, 1);
    std::map<QString, Structure> read; // by phase ID
    const QString folder = SharedData("structures");
    for (const QString& name : QDir(folder).entryList({"*.cif"})) {
        Structure s;
        try {
            s = ReadCif(folder + "/" + name, {}).Value;
        } catch (const Error&) {
            continue;
        }
        const GcsdAddResult added = AddCSDPhase(path, s, {name, s.Formula}, std::nullopt, name);
        ASSERT_EQ(added.Outcome, GcsdAddOutcome::Added) << name.toStdString();
        read[name] = s;
    }
    ASSERT_GT(read.size(), 10U);

    const auto expectAsRead = [&](const char* stage, std::size_t present) {
        SCOPED_TRACE(stage);
        std::size_t seen = 0;
        for (const GcsdEntry& entry : ReadGcsdDirectory(path)) {
            if (entry.Deleted)
                continue;
            ++seen;
            const GcsdRecord record = ReadGcsdStructure(path, entry);
            SCOPED_TRACE(record.Texts.PhaseId.toStdString());
            ASSERT_TRUE(read.contains(record.Texts.PhaseId));
            ExpectSameStructure(record.Phase, read[record.Texts.PhaseId]);
            EXPECT_EQ(StructFileDisagreement(path, entry, record), std::nullopt);
        }
        EXPECT_EQ(seen, present);
    };
    expectAsRead("added", read.size());

    MarkGcsdDeleted(path, 2, true);
    MarkGcsdDeleted(path, 5, true);
    EXPECT_EQ(CompactGcsd(path), int(read.size()) - 2);
    expectAsRead("compacted", read.size() - 2);

    std::vector<int> reversed;
    for (auto record = int(ReadGcsdDirectory(path).size()); record >= 1; --record)
        reversed.push_back(record);
    RenumberGcsd(path, reversed, 500);
    expectAsRead("renumbered", read.size() - 2);

    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    const QString third = ReadGcsdStructure(path, entries[2]).Texts.PhaseId;
    Structure other = read[ReadGcsdStructure(path, entries[3]).Texts.PhaseId];
    EXPECT_EQ(AddCSDPhase(path, other, {third, other.Formula}, 3, {}, entries[2].Number).Outcome,
              GcsdAddOutcome::Replaced);
    read[third] = other;
    expectAsRead("replaced", read.size() - 2);
}

} // namespace
} // namespace kelo
