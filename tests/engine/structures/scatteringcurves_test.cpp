/*
 * Checks how scattering curves are named, scaled, added and deleted, and what a deletion does to
 * atoms. An atom refers to its curve by its index in the global ScatFactorTable, so removing an
 * added curve shifts those behind it and the indexes must shift too. The tests append curves
 * behind the shipped entries, delete some, and compare the atoms of the given structure, the
 * fitting phases, a followed copy and a stored database with the table. They finish by deleting
 * what they added and saving, since the table also lives on disk.
 */
#include "engine/core/settings/databasepaths.h"
#include "engine/model/wholefit.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/scattering.h"
#include "engine/structures/scatteringcurves.h"
#include "engine/structures/support/teststructures.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(ScatteringCurves, SpeciesTextsAndRatios)
{
    // The symbol fills two places and the charge two more, so a one-letter element gets a blank
    // and a neutral atom two blanks at the end. A charge out of range is cut back: 9 becomes +6
    // and -8 becomes -6.
    EXPECT_EQ(CurveSpecies("fe", 3), "Fe+3");
    EXPECT_EQ(CurveSpecies("o", -2), "O -2");
    EXPECT_EQ(CurveSpecies("Cu", 0), "Cu  ");
    EXPECT_EQ(CurveSpecies("Cr", 9), "Cr+6");
    EXPECT_EQ(CurveSpecies("S", -8), "S -6");

    ScatFactorRec iron;
    iron.F.fill(10);
    iron.F[0] = 26;
    // Taking 3 of the 26 electrons at F[0] leaves the ratio 23/26.
    const float r = OxidationRatio(iron, 0, 3);
    EXPECT_FLOAT_EQ(r, 23.0F / 26);
    const auto curve = RatioedCurve(iron, r);
    EXPECT_FLOAT_EQ(curve[0], 23);
    // The ratio acts in full at the start and fades along the curve: by entry 28 the missing share
    // 3/26 is multiplied by exp(-2), which gives about 9.84 instead of the 8.85 of an even
    // scaling.
    EXPECT_NEAR(curve[28], 10 * (1 - (3.0 / 26) * std::exp(-2.0)), 1e-5);
    EXPECT_EQ(OxidationRatio(iron, 0, 26), 0) << "no electrons left";
}

TEST(ScatteringCurves, AddedCurvesAreLimitedAndDeletingKeepsTheAtomsOnTheirSpecies)
{
    // The two loaders report in opposite senses: LoadSGTables returns true when a table is
    // missing, LoadAtomData returns true on success.
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    // Indexes start at 0, so this count is also the index that the first added curve gets.
    const int shipped = CountOf(ScatFactorTable);
    std::array<float, 29> values{};
    values.fill(30);
    values[0] = 20;
    values[5] = -1;
    const int first = AddScatteringCurve("xx", 1, values);
    const int second = AddScatteringCurve("yy", 0, values);
    EXPECT_EQ(first, shipped);
    EXPECT_EQ(ScatFactorTable[first].F[1], 20) << "no value above F(0)";
    EXPECT_EQ(ScatFactorTable[first].F[5], 0);
    EXPECT_FALSE(DeleteScatteringCurve(3, CurrentStructure)) << "a shipped entry stays";

    Structure salt = RockSalt();
    salt.Atoms[1].ScatIndex = second;
    const int chlorine = salt.Atoms[2].ScatIndex;
    // The atom on the second curve holds shipped + 1. With the first curve gone that curve sits at
    // shipped, and the atom's index has to drop by one with it, while the chlorine's shipped entry
    // lies below the gap and keeps its number.
    ASSERT_TRUE(DeleteScatteringCurve(first, salt));
    EXPECT_EQ(CountOf(ScatFactorTable), shipped + 1);
    EXPECT_EQ(ScatFactorTable[salt.Atoms[1].ScatIndex].Species, "Yy  ") << "the atom follows its species";
    EXPECT_EQ(salt.Atoms[2].ScatIndex, chlorine);

    SaveScatteringTable();
    ScatFactorTable.clear();
    ReadSFTable();
    EXPECT_EQ(CountOf(ScatFactorTable), shipped + 1) << "the user's copy is read";
    // This leaves no added curve, so index shipped would now lie just past the table's end.
    ASSERT_TRUE(DeleteScatteringCurve(shipped, salt));
    EXPECT_NE(salt.Atoms[1].ScatIndex, shipped);

    // Two curves of one species: the atom on the later one keeps its own curve when the earlier one goes, and so
    // does the atom kept for pasting.
    std::array<float, 29> other = values;
    other[0] = 25;
    const int earlier = AddScatteringCurve("Cl", -1, values);
    const int later = AddScatteringCurve("Cl", -1, other);
    salt.Atoms[2].ScatIndex = later;
    salt.Atoms[0] = salt.Atoms[2];
    // So do the atoms of the fitting phases and of a copy that follows deletions; a copy that does not, stays.
    CurrentWPFModel.Atoms.Clear();
    CurrentWPFModel.Atoms.Add(salt.Atoms[2]);
    Structure copy = salt;
    Structure unfollowed = salt;
    {
        // The follower works for as long as it lives. The block ends it before the next deletion
        // of an added curve, so that the same copy can be checked both while followed and
        // afterwards.
        const CurveDeletionFollower follows(copy.Atoms);
        ASSERT_TRUE(DeleteScatteringCurve(earlier, salt));
    }
    EXPECT_EQ(ScatFactorTable[salt.Atoms[2].ScatIndex].F[0], 25) << "the atom's own curve, not another of its species";
    EXPECT_EQ(salt.Atoms[0].ScatIndex, salt.Atoms[2].ScatIndex);
    EXPECT_EQ(CurrentWPFModel.Atoms[1].ScatIndex, salt.Atoms[2].ScatIndex);
    EXPECT_EQ(copy.Atoms[2].ScatIndex, salt.Atoms[2].ScatIndex);
    EXPECT_EQ(copy.Atoms[1].ScatIndex, salt.Atoms[1].ScatIndex);
    EXPECT_EQ(unfollowed.Atoms[2].ScatIndex, later);
    const int own = salt.Atoms[2].ScatIndex;
    ASSERT_TRUE(DeleteScatteringCurve(salt.Atoms[2].ScatIndex, salt));
    EXPECT_LT(salt.Atoms[2].ScatIndex, shipped) << "the deleted curve's atom takes the table's own of its species";
    EXPECT_EQ(ScatFactorTable[salt.Atoms[2].ScatIndex].Species, "Cl-1");
    EXPECT_EQ(CurrentWPFModel.Atoms[1].ScatIndex, salt.Atoms[2].ScatIndex);
    EXPECT_EQ(copy.Atoms[2].ScatIndex, own) << "a copy no longer followed is left alone";
    CurrentWPFModel.Atoms.Clear();

    // An atom of the only curve of its element scatters as entry 0 once it is deleted, which is said.
    salt.Atoms[1].AtomicNumber = 99;
    salt.Atoms[1].Label = "Es1";
    salt.Atoms[1].ScatIndex = AddScatteringCurve("Es", 0, values);
    ASSERT_TRUE(DeleteScatteringCurve(salt.Atoms[1].ScatIndex, salt));
    EXPECT_EQ(salt.Atoms[1].ScatIndex, 0);
    EXPECT_EQ(User().LastStatus(), "No Scattering Factors of the Element - Scattered as Another [Es1: " +
                                       ScatFactorTable[0].Species.trimmed() + "]");
    SaveScatteringTable();
}

TEST(ScatteringCurves, AStoredAtomOnACurveThatADeletionMovedFindsItsSpeciesAgain)
{
    // A structure database keeps each atom's entry by its index. Deleting an added curve moves those behind it: the
    // index of the sodium's curve then names the chlorine's, and that of the chlorine's lies past the table's end.
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    const int shipped = CountOf(ScatFactorTable);
    const auto [copper, sodium, chlorine] = AddCopperSodiumChlorineCurves();
    Structure salt = RockSalt();
    salt.Atoms[1].Charge = 1;
    salt.Atoms[1].ScatIndex = sodium;
    salt.Atoms[2].Charge = -1;
    salt.Atoms[2].ScatIndex = chlorine;
    const QString path = CsdFile("curves.csd");
    {
        GcsdWriter writer(path, GcsdSource::User);
        writer.Append(salt, {"Salt", "Na Cl", "", ""});
        writer.Close();
    }
    // Each call reads the file afresh against the table of that moment. An index outside the table
    // gives "none" instead of an access past its end.
    const auto storedSpecies = [&] {
        const Structure back = ReadGcsdStructure(path, ReadGcsdDirectory(path).at(0)).Phase;
        QStringList species;
        for (const AtomRec& atom : back.Atoms.Items())
            species << (ScatFactorTable.Has(atom.ScatIndex) ? ScatFactorTable[atom.ScatIndex].Species : "none");
        return species;
    };
    EXPECT_EQ(storedSpecies(), QStringList({"Na+1", "Cl-1"}));
    const Structure back = ReadGcsdStructure(path, ReadGcsdDirectory(path).at(0)).Phase;
    EXPECT_EQ(back.Atoms[1].ScatIndex, sodium) << "an entry of the atom's own species stays, added or not";
    Structure other = Silicon();
    // The deletion is given an unrelated structure, so nothing corrects the indexes in the file.
    // With N shipped entries the file still says N + 1 and N + 2, while the two curves have moved
    // to N and N + 1; reading must find them by species.
    ASSERT_TRUE(DeleteScatteringCurve(copper, other));
    EXPECT_EQ(storedSpecies(), QStringList({"Na+1", "Cl-1"}));
    // Deleting from the end moves no other entry.
    while (CountOf(ScatFactorTable) > shipped)
        ASSERT_TRUE(DeleteScatteringCurve(CountOf(ScatFactorTable) - 1, other));
    SaveScatteringTable();
}

} // namespace
} // namespace kelo
