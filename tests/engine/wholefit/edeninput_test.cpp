/*
 * Checks the text lines that EdenInputLines writes for a structure: title, cell, atoms, symmetry
 * and, after a line "hkl", the reflections with their structure factors. Each test loads the space
 * group tables first, as the symmetry operators are read from them. The reflection list is held
 * against a powder pattern calculated separately, and a cell with too many reflections shows where
 * the list breaks off.
 */
#include "engine/structures/calculation/powder.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/edeninput.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(WholeFitEdenInput, AFaceCentredStructureWritesItsFirstTranslationOperatorsAndStructureFactors)
{
    ASSERT_FALSE(LoadSGTables(true));
    Structure salt = RockSalt();
    // The blank must vanish from the label, as blanks separate the fields of a line.
    salt.Atoms[1].Label = "N a";
    // A negative fraction shows that the zero before the point is dropped after a minus sign too.
    salt.Atoms[2].Xyz = {-0.5F, 0.5F, 0.5F};
    const QStringList lines = EdenInputLines(salt, "Halite", 1.5405929);
    ASSERT_GT(lines.size(), 10);
    EXPECT_EQ(lines[0], "titl Halite");
    EXPECT_EQ(lines[2], "cell 5.6402  5.6402  5.6402  90  90  90 ");
    EXPECT_EQ(lines[4], "atom Na    0  0  0 ");
    EXPECT_EQ(lines[5], "atom Cl   -.5  .5  .5 ");
    // A face-centred lattice has three centring translations, but just one is written.
    EXPECT_EQ(lines.filter(QRegularExpression("^tran ")).size(), 1);
    EXPECT_TRUE(lines.filter(QRegularExpression("^tran ")).first().contains("1/2")) << lines.join('\n').toStdString();
    const SymmetryOps ops = ReadSymmetryOps(salt.Cell.SpaceGroup);
    EXPECT_EQ(lines.filter(QRegularExpression("^symm ")).size(), static_cast<int>(SymOpLines(ops).size()) - 1);
    EXPECT_FALSE(lines.filter(QRegularExpression("^symm ")).first().startsWith("symm 0"));
    const auto hkl = lines.indexOf("hkl");
    ASSERT_GT(hkl, 0);
    EXPECT_GT(lines.size() - hkl, 5);
}

TEST(WholeFitEdenInput, EveryReflectionOfTheRangeIsListedWithItsStructureFactor)
{
    ASSERT_FALSE(LoadSGTables(true));
    Structure salt = RockSalt();
    salt.Header.MinIntensity = 0;
    // The reference list, calculated with no intensity cut-off.
    const CalcResult every = CalcPowderPattern(salt, ReadSymmetryOps(salt.Cell.SpaceGroup), {1.5405929, 0}, {});
    // A cut-off of the structure's lists leaves its weak reflections out of them, not out of the input.
    salt.Header.MinIntensity = 5;
    const QStringList lines = EdenInputLines(salt, "Halite", 1.5405929);
    const auto hkl = lines.indexOf("hkl");
    ASSERT_GT(hkl, 0);
    ASSERT_EQ(lines.size() - hkl - 1, every.Reflections.Count());
    // Reflections count from 1 and the heading stands at hkl, so line hkl + i belongs to
    // reflection i. This needs both lists in the same order.
    for (int i = 1; i <= every.Reflections.Count(); ++i) {
        const QStringList fields = lines[hkl + i].split(u' ', Qt::SkipEmptyParts);
        ASSERT_EQ(fields.size(), 6) << qPrintable(lines[hkl + i]);
        // The fourth field is F. The tolerance joins a fixed part for rounding with a relative
        // one: 0.02 for an F of 100.
        EXPECT_NEAR(fields[3].toDouble(), every.Reflections[i].F, 0.01 + 1e-4 * every.Reflections[i].F)
            << qPrintable(lines[hkl + i]);
    }
}

TEST(WholeFitEdenInput, APrimitiveGroupHasNoTranslationLine)
{
    ASSERT_FALSE(LoadSGTables(true));
    const Structure rutile = MakeStructure("P42/mnm (136)", {4.5937F, 4.5937F, 2.9587F, 90, 90, 90},
                                           {{"Ti", {0, 0, 0}, 0.4F}, {"O", {0.3048F, 0.3048F, 0}, 0.5F}});
    const QStringList lines = EdenInputLines(rutile, "Rutile", 1.5405929);
    EXPECT_TRUE(lines.filter(QRegularExpression("^tran")).isEmpty());
    EXPECT_TRUE(lines.filter(QRegularExpression("^axes")).isEmpty());
    EXPECT_EQ(lines.filter(QRegularExpression("^spgr P42/mnm")).size(), 1) << lines.join('\n').toStdString();
}

TEST(WholeFitEdenInput, AListThatStopsShortOfTheRangeTellsWhere)
{
    ASSERT_FALSE(LoadSGTables(true));
    // Starts at a value that no list gives, so the 0 below proves that the call wrote it for a
    // complete list.
    float cut = -1;
    EdenInputLines(RockSalt(), "Halite", 1.5405929, &cut);
    EXPECT_EQ(cut, 0);

    // A large triclinic cell holds more reflections up to 150 degrees than a calculation takes.
    Structure large = MakeStructure("P1 (1)", {21, 22, 23, 90, 90, 90}, {{"Si", {0.1F, 0.2F, 0.3F}, 0.5F}});
    // With a volume of 21 x 22 x 23 = 10626 cubic angstrom, some 88,000 reciprocal lattice points
    // lie within 150 degrees, or 44,000 once opposite ones are paired.
    large.Header.TwoThetaTo = 150;
    const QStringList lines = EdenInputLines(large, "Large", 1.5405929, &cut);
    EXPECT_GT(cut, 5);
    EXPECT_LT(cut, 150);
    EXPECT_LE(lines.size() - lines.indexOf("hkl") - 1, CalcOptions{}.MaxReflections);
}

} // namespace
} // namespace kelo
