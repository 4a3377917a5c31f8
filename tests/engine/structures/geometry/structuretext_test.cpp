#include "engine/structures/atomdata.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "support/engine/structurelistline.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(CellFromText, ByLabelByPositionAndByTheSystem)
{
    CellRec cell{.CrystalSystem = CrystalSystem::Triclinic};
    ASSERT_EQ(CellFromText("a=5.1 b=6.2 c=7.3 alpha=91 beta=92 gamma=93", cell), CellTextResult::Read);
    EXPECT_EQ(cell.Lengths, (std::array<float, 3>{5.1F, 6.2F, 7.3F}));
    EXPECT_EQ(cell.Angles, (std::array<float, 3>{91, 92, 93}));

    ASSERT_EQ(CellFromText("5.431(2) 6 7 80 85 95", cell), CellTextResult::Read);
    EXPECT_FLOAT_EQ(cell.Lengths[0], 5.431F);
    EXPECT_FLOAT_EQ(cell.Esd[0], 0.002F);
    EXPECT_FLOAT_EQ(cell.Angles[2], 95);

    CellRec cubic{.CrystalSystem = CrystalSystem::Cubic};
    cubic.Esd = {0.01F, 0.01F, 0.01F, 0.1F, 0.1F, 0.1F, 0.5F, 0};
    ASSERT_EQ(CellFromText("5.431 90", cubic), CellTextResult::Read);
    EXPECT_EQ(cubic.Lengths, (std::array<float, 3>{5.431F, 5.431F, 5.431F}));
    EXPECT_EQ(cubic.Angles, (std::array<float, 3>{90, 90, 90}));
    // None of the ESDs of the cell before stays with the constants taken; the zero offset's is not the cell's.
    EXPECT_EQ(cubic.Esd, (decltype(cubic.Esd){0, 0, 0, 0, 0, 0, 0.5F, 0}));

    // Only a and c of a hexagonal cell: b is a (not c read again by position), the angles 90, 90 and 120.
    CellRec hexagonal{.CrystalSystem = CrystalSystem::Hexagonal};
    ASSERT_EQ(CellFromText("a=4.913 c=5.405", hexagonal), CellTextResult::Read);
    EXPECT_EQ(hexagonal.Lengths, (std::array<float, 3>{4.913F, 4.913F, 5.405F}));
    EXPECT_EQ(hexagonal.Angles, (std::array<float, 3>{90, 90, 120}));

    const CellRec before = cubic;
    EXPECT_EQ(CellFromText("0.5 1 1000", cubic), CellTextResult::InvalidConstants);
    EXPECT_EQ(cubic, before);
    EXPECT_EQ(CellFromText("  ", cubic), CellTextResult::Empty);
    EXPECT_EQ(CellFromText(QString(300, '1'), cubic), CellTextResult::InvalidContent);
}

TEST(StructureText, TitlesSignsAndRanges)
{
    EXPECT_EQ(TitleHead(false, 0, "Quartz, low", "x"), "Quartz - x");
    EXPECT_EQ(TitleHead(false, 0, "Alpha-quartz, low", ""), "Alpha");
    EXPECT_EQ(TitleHead(false, 0, "Alpha-quartz", ""), "Alpha-quartz");
    EXPECT_EQ(TitleHead(true, 20, "Quartz", "x"), "Quartz");
    EXPECT_EQ(SignPad("0.5"), " 0.5");
    EXPECT_EQ(SignPad("-0.5"), "-0.5");
    float from = 10;
    float to = 12;
    ClampRange2T(from, to, 5, 80);
    EXPECT_EQ(from, 5);
    EXPECT_EQ(to, 80);
}

TEST(StructureText, ASpaceGroupByItsSymbol)
{
    ASSERT_FALSE(LoadSGTables(true));
    Structure s;
    bool unknown = false;
    EXPECT_FALSE(SpaceGroupFromText("P", s, unknown));
    EXPECT_FALSE(unknown);
    EXPECT_FALSE(SpaceGroupFromText("Xq99", s, unknown));
    EXPECT_TRUE(unknown);
    ASSERT_TRUE(SpaceGroupFromText("P 1 21/c 1", s, unknown));
    EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 14);
}

TEST(StructureFromCard, TakesTheCellGroupAndElementsOfACard)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    CardSummary summary;
    summary.Edge = {5.6402F, 5.6402F, 5.6402F};
    summary.Angle = {90, 90, 90};
    summary.SGSymbol = {'F', 'm', '-', '3', 'm', ' ', ' ', ' '};
    summary.SGNumber = 225;
    summary.Z = 4;
    CardChemistry chemistry;
    chemistry.Elements = {17, 11, 1, 0, 0, 0}; // hydrogen is left out

    Structure s;
    ASSERT_TRUE(StructureFromCard(s, summary, chemistry));
    EXPECT_EQ(s.Cell.SpaceGroup, EntryNamed("Fm-3m (225)"));
    EXPECT_FLOAT_EQ(s.Cell.Lengths[2], 5.6402F);
    EXPECT_EQ(s.Header.FormulaUnits, 4);
    ASSERT_EQ(s.AtomCount(), 2);
    EXPECT_EQ(s.Atoms[1].Label.trimmed(), "Cl");
    EXPECT_EQ(s.Atoms[1].Charge, -1);
    EXPECT_EQ(s.Atoms[2].Charge, 1);
    EXPECT_GT(s.Atoms[2].ScatIndex, 0);

    // A structure with atoms keeps them; a card of no known group changes nothing.
    ASSERT_TRUE(StructureFromCard(s, summary, {}));
    EXPECT_EQ(s.AtomCount(), 2);
    summary.SGSymbol = {'Q', 'q', ' ', ' ', ' ', ' ', ' ', ' '};
    summary.SGNumber = 0;
    summary.Edge = {7, 7, 7};
    EXPECT_FALSE(StructureFromCard(s, summary, chemistry));
    EXPECT_FLOAT_EQ(s.Cell.Lengths[0], 5.6402F);
}

TEST(ImportStructureRecord, AStructureFromTheColumnsOfAListLine)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    const QStringList atoms{ListAtomField("Na1", "0", "0", "0"), ListAtomField("Cl1", "1/2", "1/2", "1/2")};
    StructRec options;
    options.IcsdCode = 77; // of the structure shown before, which the line's is not
    const std::optional<Structure> s =
        ImportStructureRecord(StructureListLine("Na Cl", 225, "F m -3 m", "5.6402", "4", atoms, "Halite"), options);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Cell.SpaceGroup, EntryNamed("Fm-3m (225)"));
    EXPECT_EQ(s->Cell.Lengths, (std::array<float, 3>{5.6402F, 5.6402F, 5.6402F}));
    EXPECT_EQ(s->Cell.Angles, (std::array<float, 3>{90, 90, 90}));
    EXPECT_EQ(s->Header.FormulaUnits, 4);
    EXPECT_EQ(s->Header.IcsdCode, 0);
    EXPECT_EQ(s->Name, "Halite");
    EXPECT_EQ(s->Formula, "Na Cl");
    EXPECT_EQ(s->Reference, "Rock salt, cF8, 225 (NaCl type)");
    ASSERT_EQ(s->AtomCount(), 2);
    EXPECT_EQ(s->Atoms[2].Label, "Cl1");
    EXPECT_EQ(s->Atoms[1].AtomicNumber, 11);
    EXPECT_EQ(s->Atoms[2].AtomicNumber, 17);
    EXPECT_EQ(s->Atoms[2].Xyz, (std::array<float, 3>{0.5F, 0.5F, 0.5F}));
    EXPECT_EQ(s->Atoms[2].Multiplicity, 4);
    EXPECT_NEAR(s->Header.Density, 2.16, 0.01);

    // Without an entry name the phase ID is the name; the group may be given by its number alone, and an atom field
    // cut short by the end of the line is none.
    const QString cut = StructureListLine("Na Cl", 225, "", "5.6402", "4", atoms) + "Xx      0.25";
    const std::optional<Structure> byNumber = ImportStructureRecord(cut, {});
    ASSERT_TRUE(byNumber);
    EXPECT_EQ(byNumber->Name, "Na Cl");
    EXPECT_EQ(SpaceGroupTable[byNumber->Cell.SpaceGroup].GroupNumber, 225);
    EXPECT_EQ(byNumber->AtomCount(), 2);

    // A line of no atoms, of no known group, or no line of the list at all, gives no structure.
    EXPECT_FALSE(ImportStructureRecord(StructureListLine("Na Cl", 225, "F m -3 m", "5.6402", "4", {}), {}));
    EXPECT_FALSE(ImportStructureRecord(StructureListLine("Na Cl", 0, "Q q", "5.6402", "4", atoms), {}));
    EXPECT_FALSE(ImportStructureRecord("Structure types, sorted by name", {}));
}

} // namespace
} // namespace kelo
