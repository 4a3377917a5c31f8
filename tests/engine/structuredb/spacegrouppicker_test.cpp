/*
 * Checks the rows that the space-group picker lists for a crystal system and what a picked group
 * does to the cell of a structure. EntryNamed finds an entry of the global SpaceGroupTable by its
 * name, SpaceGroupRows makes the rows, and RowOfEntry leads from the entry back to its row. The
 * second argument of SpaceGroupRows is the entry that a shared row has to stand for. Entries are
 * indexes into the table, so the fixture loads it before each test.
 */
#include "engine/structuredb/spacegrouppicker.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/support/teststructures.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

class SpaceGroupPicker : public testing::Test {
protected:
    // LoadSGTables answers false when it succeeds, hence the inverted check.
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
};

TEST_F(SpaceGroupPicker, ASystemShowsItsRangeAndCount)
{
    // Counted from the table, as a group number can have several entries, one for each setting:
    // 195 to 230 are 36 numbers but may be more entries.
    int cubic = 0;
    for (const SpaceGroupRec& group : SpaceGroupTable.Items())
        cubic += group.CrystalSystem == CrystalSystem::Cubic ? 1 : 0;
    EXPECT_EQ(SystemRangeText(CrystalSystem::Cubic), QString("Cubic (195-230=%1)").arg(cubic));
    EXPECT_EQ(SystemRangeText(CrystalSystem::Triclinic), "Triclinic (1-2=2)");
}

TEST_F(SpaceGroupPicker, TheSettingsOfACubicGroupShareARow)
{
    const int first = EntryNamed("Fd3m (227) <origin 1>");
    // The test takes first + 1 for the second setting of the same group, which holds while both
    // stand side by side with one EntryCode.
    ASSERT_GT(first, 0);
    ASSERT_EQ(SpaceGroupTable[first + 1].EntryCode, SpaceGroupTable[first].EntryCode);

    std::vector<SpaceGroupRow> rows = SpaceGroupRows(CrystalSystem::Cubic, 0);
    const int row = RowOfEntry(rows, first);
    EXPECT_EQ(rows[std::size_t(row)].Symbol, "Fd3m, Fd-3m");
    EXPECT_EQ(rows[std::size_t(row)].Number, "227");
    EXPECT_EQ(std::ranges::count(rows, first + 1, &SpaceGroupRow::Entry), 0);

    // With the second setting as the current entry, the shared row carries its index and begins
    // its symbols there, so "Fd3m" drops out.
    rows = SpaceGroupRows(CrystalSystem::Cubic, first + 1);
    const SpaceGroupRow& second = rows[std::size_t(RowOfEntry(rows, first + 1))];
    EXPECT_EQ(second.Symbol, "Fd-3m") << "the row stands for the second setting, and the entry after it is another";
    // An entry without a row of its own gives row 0. The rows are in order of group number, so row
    // 0 of the cubic ones cannot be number 227.
    EXPECT_EQ(RowOfEntry(rows, first), 0);

    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(SpaceGroupTable[rows[i - 1].Entry].GroupNumber, SpaceGroupTable[rows[i].Entry].GroupNumber);
    // The search passes over case and blanks, gives the first row that matches, and gives -1 for
    // none.
    const int found = RowStartingWith(rows, "f m3");
    ASSERT_GE(found, 0);
    EXPECT_TRUE(rows[std::size_t(found)].Symbol.startsWith("Fm3"));
    for (int i = 0; i < found; ++i)
        EXPECT_FALSE(rows[std::size_t(i)].Symbol.startsWith("Fm3"));
    EXPECT_EQ(RowStartingWith(rows, "Zz"), -1);
}

TEST_F(SpaceGroupPicker, MonoclinicRowsOfANumberFollowTheirUniqueAxis)
{
    const std::vector<SpaceGroupRow> rows = SpaceGroupRows(CrystalSystem::Monoclinic, 0);
    std::vector<LaueClass> of14;
    for (const SpaceGroupRow& row : rows)
        if (SpaceGroupTable[row.Entry].GroupNumber == 14)
            of14.push_back(SpaceGroupTable[row.Entry].LaueCode);
    ASSERT_GE(of14.size(), 3U);
    EXPECT_TRUE(std::ranges::is_sorted(of14, {}, [](LaueClass code) { return int(code); }));
    EXPECT_EQ(of14.front(), LaueClass::MonoclinicB);
    EXPECT_EQ(of14.back(), LaueClass::MonoclinicA);
}

TEST_F(SpaceGroupPicker, UserGroupsAreMarked)
{
    const int model = EntryNamed("Pnma (62)");
    // The new entry copies number 62 from its model, so the star alone tells the two rows apart.
    const int entry = AppendUserSpaceGroup(SpaceGroupTable[model], ReadSymOps(model));
    const std::vector<SpaceGroupRow> rows = SpaceGroupRows(CrystalSystem::Orthorhombic, entry);
    EXPECT_EQ(rows[std::size_t(RowOfEntry(rows, entry))].Number, "62*");
    EXPECT_EQ(rows[std::size_t(RowOfEntry(rows, model))].Number, "62");
}

TEST_F(SpaceGroupPicker, AGroupOfAnotherSystemSetsTheCellOfThatSystem)
{
    Structure s = RockSalt();
    // Rock salt has equal edges already; what changes is gamma, from 90 to 120.
    PickSpaceGroupOf(s, CrystalSystem::Hexagonal, EntryNamed("P63/mmc (194)"));
    EXPECT_EQ(s.Cell.CrystalSystem, CrystalSystem::Hexagonal);
    EXPECT_EQ(s.Cell.Angles, (std::array<float, 3>{90, 90, 120}));
    EXPECT_EQ(s.Cell.Lengths[1], s.Cell.Lengths[0]);

    s = RockSalt();
    s.Cell.Lengths = {5, 6, 7};
    // Edges of 5, 6 and 7 fit no cubic cell, which shows that nothing is adjusted within a system.
    // The multiplicity is counted anew all the same: the origin counts 4 in Fm-3m and 1 in Pm-3m.
    PickSpaceGroupOf(s, CrystalSystem::Cubic, EntryNamed("Pm-3m (221)"));
    EXPECT_EQ(s.Cell.Lengths, (std::array<float, 3>{5, 6, 7})) << "the same system keeps the cell";
    EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 221);
    EXPECT_EQ(s.Atoms[1].Multiplicity, 1);

    s.Cell.Lengths = {5, 6, 7};
    // From cubic to orthorhombic the system changes, but its three edges are free, so 5, 6 and 7
    // stay.
    PickSpaceGroupOf(s, CrystalSystem::Orthorhombic, EntryNamed("Pnma (62)"));
    EXPECT_EQ(s.Cell.Lengths, (std::array<float, 3>{5, 6, 7}));
    EXPECT_EQ(s.Cell.Angles, (std::array<float, 3>{90, 90, 90}));
}

} // namespace
} // namespace kelo
