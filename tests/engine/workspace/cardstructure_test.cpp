#include "engine/model/refdatabases.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/support/teststructures.h"
#include "engine/workspace/structures/cardstructure.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(CardStructure, IsReadFromTheStructureDatabaseOfItsSet)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    RefDbPaths.CsdFolder = Scratch();
    const int db = RefDBCount();
    RefDB.push_back({.Name = "ownpatterns", .Kind = DbKind::OwnPatterns, .Set = 95, .Count = 1});
    {
        GcsdWriter writer(Scratch("ownpatterns.csd"), GcsdSource::User);
        Structure salt = RockSalt();
        salt.Atoms[1].AtomicNumber = 11;
        salt.Atoms[2].AtomicNumber = 17;
        writer.Append(salt, {.PhaseId = "Halite", .Formula = "Na Cl"}, 7);
        writer.Close();
    }
    EXPECT_EQ(StructureFileForSet(95), Scratch("ownpatterns.csd"));

    CurrentStructure = Silicon();
    CardEntry card;
    card.Id = {95, 12, 8};
    EXPECT_FALSE(ReadCardStructure(card)) << "no entry 8";
    EXPECT_EQ(CurrentStructure.AtomCount(), 1);
    card.Id.Flags = 7;
    ASSERT_TRUE(ReadCardStructure(card));
    EXPECT_EQ(CurrentStructure.Name, "Halite");
    EXPECT_EQ(CurrentStructure.AtomCount(), 2);
    EXPECT_GT(StructurePattern.Lines.Count(), 3);
    RefDB.Remove(db);
}

} // namespace
} // namespace kelo
