/*
 * Tests the space group table against group theory, and the upkeep of user groups and table files.
 * For the first part the stored operators are expanded into the full set of a group, from which
 * absences, closure, centring and Laue equivalents are worked out and compared with the table and
 * with CalcHKL. The second part appends and deletes user groups, partly from a forked process that
 * shares the files but not the memory. The tables, the current structure and its loaded operators
 * are global, so the fixture loads the tables before each test.
 */
#include "engine/core/folders.h"
#include "engine/model/structure.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/operators.h"
#include "numlib/cell/axisswap.h"
#include "numlib/cell/laue.h"
#include "numlib/cell/reflections.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/safesave.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace kelo {
namespace {

using Triple = std::array<int, 3>;

/// An operator whose translation is in twelfths.
struct Operator {
    // Row i holds the coefficients of x, y and z in the new coordinate i.
    std::array<Triple, 3> Rows;
    // Whole twelfths keep sums and comparisons exact: 1/4 is 3 and 2/3 is 8.
    Triple Shift;
};

// Expands the stored operators to the whole group: each is combined with the inversion, if the
// group is flagged centric, and with each lattice point of the centring. Two stored operators of a
// centric, body-centred group thus give 2 * 2 * 2 = 8.
std::vector<Operator> AllOperators(int entry)
{
    const Triple a{0, 6, 6}, b{6, 0, 6}, c{6, 6, 0};
    // The place in this list is the centring code in Conditions[0]: none, the three face
    // centrings, all faces, body, and the two rhombohedral centrings of a hexagonal cell. A code
    // beyond the list throws at the lookup.
    const std::vector<std::vector<Triple>> centrings{
        {}, {a}, {b}, {c}, {a, b, c}, {Triple{6, 6, 6}}, {{4, 8, 8}, {8, 4, 4}}, {{8, 4, 8}, {4, 8, 4}}};
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    std::vector<Triple> latticePoints = centrings.at(group.Conditions[0]);
    // The origin is a lattice point too; without it the uncentred operators would be missing, and
    // a primitive group would have none at all.
    latticePoints.push_back({});

    std::vector<Operator> operators;
    for (const SymOpRec& stored : ReadSymOps(entry)) {
        for (const int sign : group.CentricFlag ? std::vector{1, -1} : std::vector{1}) {
            for (const Triple& point : latticePoints) {
                Operator& op = operators.emplace_back();
                for (int i = 0; i < 3; ++i) {
                    const SymOpRow& row = stored[i];
                    op.Rows[i] = {sign * row.Cx, sign * row.Cy, sign * row.Cz};
                    // The inversion turns the translation round as well as the rotation. A
                    // denominator of 0 means no translation and must not be divided by.
                    // Multiplying first keeps the whole-number division exact: 12 * 3 / 4 = 9.
                    op.Shift[i] = point[i] + (row.TransDen > 0 ? sign * 12 * row.TransNum / row.TransDen : 0);
                }
            }
        }
    }
    return operators;
}

/// A reflection is absent when an operator leaves it in place but changes its phase.
bool IsAbsent(const std::vector<Operator>& operators, Triple h)
{
    return std::ranges::any_of(operators, [&](const Operator& op) {
        // The indices multiply the matrix from the left, so the sum runs down its columns. For an
        // operator that keeps 0 0 l and shifts z by 6 twelfths, l = 1 gives a phase of 6 and is
        // absent, while l = 2 gives 12, a whole turn, and is not.
        for (int i = 0; i < 3; ++i)
            if (h[0] * op.Rows[0][i] + h[1] * op.Rows[1][i] + h[2] * op.Rows[2][i] != h[i])
                return false;
        return (h[0] * op.Shift[0] + h[1] * op.Shift[1] + h[2] * op.Shift[2]) % 12 != 0;
    });
}

/// The reflections of the lines of CalcHKL with all their equivalents, on the standard axes.
std::set<Triple> Generated(int entry, int maxIndex)
{
    CellRec cell;
    SetSpaceGroup(cell, entry);
    // The right angle has to be replaced here for a hexagonal cell, since the lines are generated
    // from this cell.
    if (cell.CrystalSystem == CrystalSystem::Hexagonal)
        cell.Angles[2] = 120;
    std::set<Triple> generated;
    for (const LineRec& line : CalcHKL(cell, {.HighDStar = 10, .MaxIndex = maxIndex})) {
        // The lines come in the entry's own axes. They are brought to the standard axes before the
        // equivalents are formed, because the Laue relations and the stored operators refer to
        // those.
        for (const Miller& m : LaueRelated(cell.LaueCode, SwapHKL(cell.AxisSetting, line.Hkl()))) {
            generated.insert({m.H, m.K, m.L});
            generated.insert({-m.H, -m.K, -m.L});
        }
    }
    return generated;
}

// The name must match exactly, with number and setting. Without a match the result is 0, the
// number of the unknown group.
int EntryNamed(const QString& name)
{
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry)
        if (SpaceGroupName(true, entry) == name)
            return entry;
    return 0;
}

/// Whether another running copy, with the table as this one has it, deleted the user group at `entry`.
bool DeletedByAnotherCopy(int entry)
{
    // The child starts with a copy of this process's table and works on the same files, so its
    // deletion reaches the disk while the parent's table stays as it was.
    const pid_t other = fork();
    if (other == 0) {
        const int count = SpaceGroupCount();
        DeleteUserSpaceGroup(entry);
        // _exit leaves at once, so the child runs neither the remaining tests nor the parent's
        // exit handlers. The exit status carries the result back.
        _exit(SpaceGroupCount() == count - 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(other, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SpaceGroups : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
};

TEST_F(SpaceGroups, CalcHklGivesTheAbsencesThatTheOperatorsImply)
{
    constexpr int Reach = 6; // the longest period of a condition
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const std::vector<Operator> operators = AllOperators(entry);
        // Checked first, because a wrong set of operators would make the absences derived from it
        // meaningless.
        ASSERT_EQ(CountOf(operators), SpaceGroupTable[entry].GeneralMultiplicity) << entry;
        const bool hexagonal = SpaceGroupTable[entry].CrystalSystem == CrystalSystem::Hexagonal;
        // Hexagonal equivalents can have larger indices than the reflection itself, as they
        // contain h + k: 6 6 l has equivalents with an index of 12, so the lines must be generated
        // up to there.
        const std::set<Triple> generated = Generated(entry, hexagonal ? 2 * Reach : Reach);
        // Negative h is left out because each reflection is stored with its opposite. For h = k =
        // 0 the loop over l starts at 1, which also avoids 0 0 0. A reflection must be either
        // generated or absent, hence the test for inequality.
        for (int h = 0; h <= Reach; ++h)
            for (int k = -Reach; k <= Reach; ++k)
                for (int l = h == 0 && k == 0 ? 1 : -Reach; l <= Reach; ++l)
                    ASSERT_NE(generated.contains({h, k, l}), IsAbsent(operators, {h, k, l}))
                        << qPrintable(SpaceGroupName(true, entry)) << ": " << h << ' ' << k << ' ' << l;
    }
}

TEST_F(SpaceGroups, EveryEntryIsAGroupOfItsCentringSystemAndLaueClass)
{
    using enum LaueClass;
    // Trigonal classes on hexagonal axes count as the hexagonal system; the rhombohedral system is
    // reserved for the two classes on rhombohedral axes.
    const auto systemOf = [](LaueClass laue) {
        switch (laue) {
        case CubicLow:
        case CubicHigh:
            return CrystalSystem::Cubic;
        case RhombohedralLow:
        case RhombohedralHigh:
            return CrystalSystem::Rhombohedral;
        case TrigonalLow:
        case Trigonal3m1:
        case HexagonalLow:
        case HexagonalHigh:
        case Trigonal31m:
            return CrystalSystem::Hexagonal;
        case TetragonalLow:
        case TetragonalHigh:
            return CrystalSystem::Tetragonal;
        case Orthorhombic:
            return CrystalSystem::Orthorhombic;
        case MonoclinicA:
        case MonoclinicB:
        case MonoclinicC:
            return CrystalSystem::Monoclinic;
        default:
            return CrystalSystem::Triclinic;
        }
    };
    // Operators that differ by whole cells are the same, so translations are reduced to 0 to 11.
    // The remainder of a negative number is negative in C++, hence the added 12: -3 becomes 9.
    const auto key = [](const Operator& op) {
        Operator k = op;
        for (int& t : k.Shift)
            t = ((t % 12) + 12) % 12;
        return std::pair{k.Rows, k.Shift};
    };
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        const QString name = SpaceGroupName(true, entry);
        const std::vector<SymOpRec> stored = ReadSymOps(entry);
        // LastOperator is the index of the last one, counted from 0.
        ASSERT_EQ(CountOf(stored), group.LastOperator + 1) << qPrintable(name);
        // A row starts with the numerator and denominator of its translation, followed by the
        // coefficients of x, y and z.
        const SymOpRec identity{SymOpRow{0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}};
        EXPECT_EQ(stored[0], identity) << qPrintable(name);
        // A translation is either 0/0 or a proper fraction whose denominator divides 12. Another
        // denominator, such as 8, would be rounded when AllOperators converts it to twelfths.
        for (const SymOpRec& op : stored)
            for (const SymOpRow& row : op)
                EXPECT_TRUE(row.TransDen == 0
                                ? row.TransNum == 0
                                : row.TransNum >= 1 && row.TransNum < row.TransDen && 12 % row.TransDen == 0)
                    << qPrintable(name) << ": " << row.TransNum << '/' << row.TransDen;

        // The operators, their centring translations and inverses are all distinct, and every product of two is one.
        const std::vector<Operator> operators = AllOperators(entry);
        std::set<std::pair<std::array<Triple, 3>, Triple>> all;
        for (const Operator& op : operators)
            all.insert(key(op));
        ASSERT_EQ(CountOf(all), group.GeneralMultiplicity) << qPrintable(name);
        for (const Operator& a : operators)
            for (const Operator& b : operators) {
                // The product applies b first: its rotation is Ra * Rb and its translation Ra * tb
                // + ta. The braces set the sums to zero. As the set is finite and contains the
                // identity, closure is enough to make it a group; inverses need no check of their
                // own.
                Operator ab{};
                for (int i = 0; i < 3; ++i) {
                    ab.Shift[i] = a.Shift[i];
                    for (int j = 0; j < 3; ++j) {
                        ab.Shift[i] += a.Rows[i][j] * b.Shift[j];
                        for (int k = 0; k < 3; ++k)
                            ab.Rows[i][j] += a.Rows[i][k] * b.Rows[k][j];
                    }
                }
                ASSERT_TRUE(all.contains(key(ab))) << qPrintable(name);
            }

        // The translations without rotation are the lattice points of the centring code, and the symbol says it.
        std::set<Triple> translations;
        for (const Operator& op : operators)
            if (op.Rows == std::array<Triple, 3>{Triple{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})
                translations.insert(key(op).second);
        const int centring = group.Conditions[0];
        // Lattice points in a cell for each centring code, the origin included.
        constexpr std::array latticePoints{1, 2, 2, 2, 4, 2, 3, 3};
        EXPECT_EQ(CountOf(translations), latticePoints.at(std::size_t(centring))) << qPrintable(name);
        // A, B or C names the face in the entry's own axes, the code that in the standard ones.
        char letter = "PABCFIRR"[centring];
        if (centring >= 1 && centring <= 3) {
            // The axis that the centred face does not cut into halves is marked by 0. Taking the
            // marks back to the entry's own axes shows where it lies there: a 0 that ends in
            // second place gives B.
            std::array<float, 3> face{1, 1, 1};
            face.at(std::size_t(centring - 1)) = 0;
            SwapXYZ(-group.AxisSetting, face);
            letter = char('A' + std::ranges::find(face, 0.0F) - face.begin());
        }
        // On rhombohedral axes the cell is primitive, yet the symbol still begins with R.
        const bool rhombohedralAxes = group.CrystalSystem == CrystalSystem::Rhombohedral && centring == 0;
        EXPECT_EQ(group.Symbol[0], QChar(rhombohedralAxes ? 'R' : letter)) << qPrintable(name);

        // The rotations turn a general reflection into the equivalents of the Laue class, with their Friedel mates.
        const Miller general{1, 2, 4};
        std::set<Triple> turned;
        for (const Operator& op : operators) {
            Triple h{};
            // As in IsAbsent, the indices stand left of the matrix. The unequal indices 1, 2 and 4
            // keep the reflection off special positions, where different operators would give the
            // same result and hide a wrong class.
            for (int j = 0; j < 3; ++j)
                h[j] = general.H * op.Rows[0][j] + general.K * op.Rows[1][j] + general.L * op.Rows[2][j];
            turned.insert(h);
            turned.insert({-h[0], -h[1], -h[2]});
        }
        std::set<Triple> related;
        for (const Miller& m : LaueRelated(group.LaueCode, general)) {
            related.insert({m.H, m.K, m.L});
            related.insert({-m.H, -m.K, -m.L});
        }
        EXPECT_EQ(turned, related) << qPrintable(name);
        EXPECT_EQ(group.CrystalSystem, systemOf(group.LaueCode)) << qPrintable(name);
        // A centric group has the inversion at the origin, and leaves it out of the operators that it stores.
        const Operator inversion{{Triple{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {}};
        const SymOpRec storedInversion{SymOpRow{0, 0, -1, 0, 0}, {0, 0, 0, -1, 0}, {0, 0, 0, 0, -1}};
        const bool inversionStored = std::ranges::find(stored, storedInversion) != stored.end();
        // The flag stays false when the centre lies away from the origin or the inversion is among
        // the stored operators. A flag set in the latter case would make AllOperators produce the
        // operators twice.
        EXPECT_EQ(group.CentricFlag, all.contains(key(inversion)) && !inversionStored) << qPrintable(name);
    }
}

TEST_F(SpaceGroups, ANonStandardSettingHasItsOwnAbsences)
{
    CellRec olivine{.Lengths{4.76F, 10.2F, 5.99F}};
    SetSpaceGroup(olivine, EntryNamed("Pbnm (62) <cab>"));
    std::vector<Miller> lines;
    // The limit keeps lines with d of at least 3.6. The four expected ones have d of about 5.10,
    // 4.31, 3.88 and 3.73, in falling order; 0 1 1 at 5.17 would also fit but is absent in this
    // setting, and 1 1 1 at 3.50 is too small.
    for (const LineRec& line : CalcHKL(olivine, {.HighDStar = 1 / 3.6}))
        lines.push_back(line.Hkl());
    EXPECT_EQ(lines, (std::vector<Miller>{{0, 2, 0}, {1, 1, 0}, {0, 2, 1}, {1, 0, 1}}));
}

// Saved files hold these numbers.
TEST_F(SpaceGroups, TheOrderOfTheEntriesIsFrozen)
{
    QByteArray names;
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry)
        names += SpaceGroupName(true, entry).toUtf8();
    EXPECT_EQ(SpaceGroupCount(), 560);
    // The checksum runs over the joined names, so renaming, inserting or exchanging entries shows
    // even if the count stays the same.
    EXPECT_EQ(qChecksum(names), 50604);
    EXPECT_EQ(SpaceGroupName(true, 0), "(Unknown)");
    EXPECT_EQ(SpaceGroupName(true, 1), "P1 (1)");
    // The file holds 561 records of 72 bytes after the first 4, one more than the count because
    // entry 0 is stored too.
    EXPECT_EQ(SafeFileLen(ProgDirFile("sgc")), 4 + 561 * 72);
}

TEST_F(SpaceGroups, AlternativesFollowEachOther)
{
    // Lists a run of neighbouring entries by symbol and code. The symbol alone is not enough, as
    // alternatives of one group can share it.
    const auto following = [](const QString& name, int count) {
        QStringList codes;
        for (const SpaceGroupRec& group : SpaceGroupTable.All().subspan(EntryNamed(name), count))
            codes << group.Symbol + u' ' + QString::number(group.EntryCode);
        return codes.join(", ");
    };
    EXPECT_EQ(following("R-3c (167) <rhombohedral>", 3), "R-3c 167, R-3c -167, R-3c 467");
    EXPECT_EQ(following("Fd3m (227) <origin 1>", 4), "Fd3m 227, Fd-3m 227, Fd3m -227, Fd-3m -227");
    EXPECT_EQ(following("P21/n (14) <c-unique>", 3), "P21/n 14, P21/n -30, P21/n 14");
}

TEST_F(SpaceGroups, UserGroupsAreRenumberedWhenOneIsDeleted)
{
    const int shipped = SpaceGroupCount();
    const std::vector<int> models{1, EntryNamed("Pnma (62)"), EntryNamed("P63 (173)")};
    for (const int model : models)
        AppendUserSpaceGroup(SpaceGroupTable[model], ReadSymOps(model));
    // The position is counted from 1 and stored negative. The first group starts after 4 bytes, at
    // 5; it has one operator and takes 72 + 24 bytes, so the second starts at 101.
    EXPECT_EQ(SpaceGroupTable[shipped + 1].OpsPosition, -5);
    EXPECT_EQ(SpaceGroupTable[shipped + 2].OpsPosition, -(4 + 72 + 24 + 1));

    // Removing the middle group moves the third one down to shipped + 2. Its code and the position
    // of its operators have to be adjusted, so both are checked through the new number.
    DeleteUserSpaceGroup(shipped + 2);
    ASSERT_EQ(SpaceGroupCount(), shipped + 2);
    EXPECT_EQ(SpaceGroupTable.Last().EntryCode, 501);
    EXPECT_EQ(ReadSymOps(shipped + 2), ReadSymOps(models[2]));

    // The same number is deleted twice because the remaining group moves into the freed place.
    // With the last one gone the file of user operators is removed as well.
    DeleteUserSpaceGroup(shipped + 1);
    DeleteUserSpaceGroup(shipped + 1);
    EXPECT_EQ(SpaceGroupCount(), shipped);
    EXPECT_FALSE(FileExists(UserSGFile("xyz")));
}

TEST_F(SpaceGroups, ACopyFindsItsUserGroupsAfterAnotherCopyHasDeletedOne)
{
    const int shipped = SpaceGroupCount();
    const std::vector<int> models{1, EntryNamed("Pnma (62)"), EntryNamed("P63 (173)")};
    for (const int model : models)
        AppendUserSpaceGroup(SpaceGroupTable[model], ReadSymOps(model));
    ASSERT_TRUE(DeletedByAnotherCopy(shipped + 1));

    // This copy's table still holds all three, at the numbers and places of before.
    ASSERT_EQ(SpaceGroupCount(), shipped + 3);
    // The operators have moved in the file, so the position in this copy's table is out of date
    // and the group must be found again. The group that was deleted cannot be found and throws.
    EXPECT_EQ(ReadSymOps(shipped + 3), ReadSymOps(models[2]));
    EXPECT_THROW(ReadSymOps(shipped + 1), Error);
    // This deletion also takes in the one made by the other copy: the count falls from three user
    // groups to one, and the survivor is the third, now at shipped + 1.
    DeleteUserSpaceGroup(shipped + 2);
    ASSERT_EQ(SpaceGroupCount(), shipped + 1);
    EXPECT_EQ(SpaceGroupName(true, shipped + 1), SpaceGroupName(true, models[2]));
    EXPECT_EQ(ReadSymOps(shipped + 1), ReadSymOps(models[2]));
}

TEST_F(SpaceGroups, TheStructureKeepsItsUserGroupWhereverAnotherCopyHasMovedIt)
{
    const int shipped = SpaceGroupCount();
    const std::vector<int> models{1, EntryNamed("Pnma (62)"), EntryNamed("P63 (173)")};
    for (const int model : models)
        AppendUserSpaceGroup(SpaceGroupTable[model], ReadSymOps(model));
    CurrentStructure = Structure();
    CurrentStructure.Cell.SpaceGroup = shipped + 2;
    SymOps = ReadSymmetryOps(shipped + 2);
    ASSERT_TRUE(DeletedByAnotherCopy(shipped + 1));

    // This copy adds a group, reads the table as the other copy left it, and the structure's group has moved down.
    AppendUserSpaceGroup(SpaceGroupTable[EntryNamed("Cmcm (63)")], ReadSymOps(EntryNamed("Cmcm (63)")));
    // Three groups, less the one deleted elsewhere, plus the new one. An unchanged count therefore
    // hides that the numbers have shifted, and the old number would now name P63 instead of Pnma.
    ASSERT_EQ(SpaceGroupCount(), shipped + 3);
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, shipped + 1);
    EXPECT_EQ(SpaceGroupTable[CurrentStructure.Cell.SpaceGroup].Symbol, "Pnma");
    EXPECT_EQ(SymOps.Entry, shipped + 1) << "the operators loaded for it name it too";

    // A group of the shipped table stays where it is; a deleted user group leaves the structure without one.
    DeleteUserSpaceGroup(shipped + 1);
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, 0);
    CurrentStructure.Cell.SpaceGroup = models[1];
    // The entry deleted now is the group that moved down after the previous deletion, not the
    // structure's own.
    DeleteUserSpaceGroup(shipped + 1);
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, models[1]);
}

TEST_F(SpaceGroups, ScatteringFactorsStartAtTheNumberOfElectrons)
{
    EXPECT_EQ(ScatFactorTable[0].Species, "H");
    // At zero angle the factor is the atomic number less the charge: 8 + 2 = 10 for O -2, 26 - 3 =
    // 23 for Fe+3 and 92 - 6 = 86 for U +6. The species must be spelled with their padding blank.
    for (const auto& [species, electrons] : {std::pair{"Si", 14}, {"O -2", 10}, {"Fe+3", 23}, {"U +6", 86}}) {
        const auto found = std::ranges::find(ScatFactorTable, QString(species), &ScatFactorRec::Species);
        ASSERT_NE(found, ScatFactorTable.end()) << species;
        EXPECT_NEAR(found->F[0], electrons, 0.05) << species;
    }
}

TEST_F(SpaceGroups, MissingTablesAreToldAtEveryCallUntilTheyAreRead)
{
    SpaceGroupTable.Clear();
    ScatFactorTable.clear();
    const QStringList both{"Space Group File Missing - You Need to Reinstall Kelo!",
                           "Atomic Scattering File Missing - Please Reinstall Kelo!"};
    // Called with false, the cleared tables are not read again: both messages come at each call
    // and the result is true. The later call with true reads them and adds no message.
    EXPECT_TRUE(LoadSGTables(false));
    EXPECT_TRUE(LoadSGTables(false));
    EXPECT_EQ(User().Messages, both + both);
    EXPECT_FALSE(LoadSGTables(true));
    EXPECT_EQ(User().Messages.size(), 4);
    EXPECT_EQ(SpaceGroupName(true, 0), "(Unknown)");
}

TEST_F(SpaceGroups, AShortScatteringFileCountsAsMissing)
{
    std::vector<ScatFactorRec> own(449, {.Species = "FE+3"});
    // Writes the entries as the program's scattering file and loads it. The table is cleared
    // first, so a result of true cannot come from the entries loaded before.
    const auto load = [&] {
        Codec out;
        XferIndexed(out.Tag(TableTag), own);
        SaveBytes(ProgFileName("scf"), out.Bytes());
        ScatFactorTable.clear();
        return !LoadSGTables(true);
    };
    ASSERT_TRUE(load());
    // Reading also brings the species to the usual spelling, FE+3 to Fe+3.
    EXPECT_EQ(ScatFactorTable[448].Species, "Fe+3");

    // One entry fewer, 448 in place of 449, is already too short. The space group table is still
    // loaded, so just the one message appears.
    own.pop_back();
    EXPECT_FALSE(load());
    EXPECT_EQ(User().Messages, QStringList{"Atomic Scattering File Missing - Please Reinstall Kelo!"});
}

} // namespace
} // namespace kelo
