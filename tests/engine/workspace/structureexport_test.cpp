/*
 * Exports the pages of a calculated structure to scratch files and to the clipboard, and checks
 * the texts that come out. The fixture puts halite in the global CurrentStructure and calculates
 * the global StructurePattern from it; the tests then alter or clear these globals and call
 * SaveStructurePage or CopyStructurePage. Bond tables are handed over by the caller instead, as {}
 * where a test has none. Results are judged by the return value, the text written and the statuses
 * that User() collects.
 */
#include "engine/core/clipboard.h"
#include "engine/model/cards.h"
#include "engine/services/formats/dlistfile.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/geometry/bonds.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/workspace/structures/structureexport.h"
#include "engine/xmlfiles/document.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kelo {
namespace {

class StructureExport : public testing::Test {
protected:
    // The order matters: the tables are loaded before the structure, and its symmetry operators
    // before the pattern. LoadSGTables is expected to return false, the loaders after it true. A
    // failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
        CurrentStructure = Halite();
        CurrentStructure.Formula = "Na Cl";
        ASSERT_TRUE(LoadSymOps(CurrentStructure));
        ASSERT_EQ(CalcStructurePattern(CalcPurpose::Quiet), CalcOutcome::Calculated);
    }
};

TEST_F(StructureExport, EveryKindOfEveryPageIsWritten)
{
    EXPECT_EQ(StructureSaveFilters(StructurePage::Phase).size(), 5);
    // The filter list counts from 0, the index given to SaveStructurePage from 1: at(3) is the
    // kind that the table below saves as index 4, salt.ucc.
    EXPECT_TRUE(StructureSaveFilters(StructurePage::Phase).at(3).startsWith("Kelo Unit Cell Content"));
    EXPECT_EQ(StructureSaveFilters(StructurePage::Lines).size(), 4);
    EXPECT_EQ(StructureSaveFilters(StructurePage::Bonds).size(), 2);
    const BondTables bonds = ListBonds(CurrentStructure, CalcBonds(CurrentStructure, SymOps, 0, {}), true);
    // The two Bonds cases need rows, since a save with empty tables is refused.
    ASSERT_GT(bonds.Distances.RowCount(), 0);

    // The later checks of this test read salt.hkl, salt.csf, salt.cif and phase.xml again, so
    // these names and their kinds must stay paired. The 2.820 of the bond list is half the cell
    // edge, 5.6402 / 2 = 2.8201, the distance from Na to Cl.
    const struct {
        StructurePage page;
        int index;
        const char* name;
        const char* holds; // a text the file must hold
    } cases[] = {
        {StructurePage::Phase, 1, "phase.xml", "CrystalStructure"},
        {StructurePage::Atoms, 2, "salt.csf", "NAME: Halite"},
        {StructurePage::Phase, 3, "salt.cif", "_cell_length_a"},
        {StructurePage::Phase, 4, "salt.ucc", "Cl"},
        {StructurePage::Reflections, 1, "refl.xml", "Reflections"},
        {StructurePage::Reflections, 2, "salt.hkl", "Reflections in"},
        {StructurePage::Lines, 1, "lines.xml", "MergedLines"},
        {StructurePage::Lines, 2, "lines.hkl", "Merged Lines in"},
        {StructurePage::Lines, 3, "salt.dsp", "Halite"},
        {StructurePage::Reflections, 4, "salt.aid", "2.8"},
        {StructurePage::Bonds, 1, "bonds.xml", "BondDistances"},
        {StructurePage::Bonds, 2, "salt.dis", "2.820"},
    };
    for (const auto& c : cases) {
        const QString path = Scratch(c.name);
        // A failed save ends the test, as there would be no file to read; a missing text is only
        // noted and the remaining kinds are still tried.
        ASSERT_TRUE(SaveStructurePage(path, c.page, c.index, bonds)) << c.name;
        EXPECT_TRUE(QString::fromLatin1(BytesOf(path)).contains(c.holds)) << c.name;
    }
    // The listings begin with the structure.
    EXPECT_TRUE(QString::fromLatin1(BytesOf(Scratch("salt.hkl"))).contains("FORM: Na Cl"));
    // The structure files read back.
    const StructureRead csf = ReadCsf(Scratch("salt.csf"), CurrentStructure.Header);
    // Two atoms, one Na and one Cl: the file holds the asymmetric unit, not the eight positions of
    // the cell.
    EXPECT_EQ(csf.Value.AtomCount(), 2);
    const StructureRead cif = ReadCif(Scratch("salt.cif"), CurrentStructure.Header);
    EXPECT_FLOAT_EQ(cif.Value.Cell.Lengths[0], 5.6402F);
    // With the unit-cell content, the XML holds every atom of the cell; without it, only the asymmetric unit.
    ASSERT_TRUE(SaveStructurePage(Scratch("cell.xml"), StructurePage::Phase, 5, bonds));
    EXPECT_GT(BytesOf(Scratch("cell.xml")).size(), BytesOf(Scratch("phase.xml")).size());
}

TEST_F(StructureExport, AStructureDocumentWithANegativeBSaysThatItHoldsItsAbsoluteValue)
{
    // A refinement's B below zero: the document keeps it without its sign; a list of reflections holds no B.
    CurrentStructure.Atoms[1].Label = "Na1";
    CurrentStructure.Atoms[1].Biso = -0.3F;
    CurrentStructure.Atoms[1].BisoGiven = true;
    // Emptied so that the search sees only what this save reports. The reflections come first,
    // because the save of the phase leaves the very message that must be absent here.
    User().Statuses.clear();
    ASSERT_TRUE(SaveStructurePage(Scratch("refl.xml"), StructurePage::Reflections, 1, {}));
    EXPECT_FALSE(User().Statuses.join('\n').contains("Negative B")) << qPrintable(User().Statuses.join('\n'));
    ASSERT_TRUE(SaveStructurePage(Scratch("phase.xml"), StructurePage::Phase, 1, {}));
    EXPECT_EQ(User().LastStatus(), "Negative B's Written as Their Absolute Values [Na1]");
    EXPECT_TRUE(QString::fromUtf8(BytesOf(Scratch("phase.xml"))).contains("<Biso>0.3</Biso>"));
    // Copied, as the exchange file's text, it says the same.
    User().Statuses.clear();
    // With the statuses emptied again, the message can only come from the copy; the one left by
    // the save would otherwise satisfy the check.
    ASSERT_TRUE(CopyStructurePage(StructurePage::Phase, {}));
    EXPECT_EQ(User().LastStatus(), "Negative B's Written as Their Absolute Values [Na1]");
}

TEST_F(StructureExport, TheListsAreSavedWithTheSettingsThatTheyWereCalculatedWith)
{
    // A copy, taken before the edits below, so it keeps the values that the fixture's calculation
    // used.
    const StructRec calculated = CurrentStructure.Header;
    // Fields edited since, which the lists do not follow until the next calculation.
    CurrentStructure.Header.TwoThetaTo = calculated.TwoThetaTo - 20;
    CurrentStructure.Header.MinIntensity = 3;
    // Both pages have the XML document as index 1 and the listing as index 2, so one loop body
    // serves them.
    for (const auto& [page, name] :
         {std::pair{StructurePage::Lines, "lines.xml"}, {StructurePage::Reflections, "refl.xml"}}) {
        const QString path = Scratch(name);
        ASSERT_TRUE(SaveStructurePage(path, page, 1, {})) << name;
        const QString text = QString::fromUtf8(BytesOf(path));
        // The bracket before the number and the tag after it enclose the whole value, so a longer
        // number with the same last digits does not pass.
        EXPECT_TRUE(text.contains(">" + FormatNum(calculated.TwoThetaTo, 2) + "</EndAngle>")) << name;
        EXPECT_TRUE(text.contains(">" + FormatNum(calculated.MinIntensity, 2) + "</IntensityCutoff>")) << name;
        const QString listing = Scratch(QString(name).replace("xml", "hkl"));
        ASSERT_TRUE(SaveStructurePage(listing, page, 2, {})) << name;
        EXPECT_TRUE(QString::fromLatin1(BytesOf(listing)).contains(FormatNum(calculated.TwoThetaTo, 2) + " degs"))
            << name;
    }
}

TEST_F(StructureExport, TheListingsOfAStructureOfMoreLinesThanACardHoldsSayWhatTheyLeftOutAndWhereTheyEnd)
{
    // Of a cell of 30 angstrom to 150 degrees, the 20000 reflections of largest spacing are calculated: far more
    // lines than a card holds, ending short of the range.
    CurrentStructure =
        MakeStructure("P1 (1)", {30, 31, 32, 90, 90, 90}, {{"Si", {0.1F, 0.2F, 0.3F}}, {"O", {0.4F, 0.1F, 0.7F}}});
    CurrentStructure.Header.TwoThetaTo = 150;
    // The operators loaded so far are those of halite; they must be replaced before the new
    // structure is calculated.
    ASSERT_TRUE(LoadSymOps(CurrentStructure));
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
    // Above zero, this is the angle at which the calculated range ends short of TwoThetaTo. Larger
    // spacings lie at smaller angles, so keeping the largest ones cuts off the upper end.
    const float cut = StructurePattern.CutAtTwoTheta;
    ASSERT_GT(cut, 0);
    // Without more lines than the card's limit, nothing would be left out and the checks below
    // would have no case to test.
    ASSERT_GT(StructurePattern.Lines.Count(), MaxCardLines);
    const QString leftOut = OverlayLinesLeftOutText(StructurePattern);
    ASSERT_FALSE(leftOut.isEmpty());

    // The d-I list holds what a card holds, and says so.
    User().Statuses.clear();
    ASSERT_TRUE(SaveStructurePage(Scratch("large.dsp"), StructurePage::Lines, 3, {}));
    EXPECT_EQ(User().LastStatus(), leftOut);
    DListLeftOut beyond;
    // Reading the file back must give exactly the limit, which shows that the list was filled up
    // and not merely shortened.
    EXPECT_EQ(DecodeDList(ReadLines(Scratch("large.dsp")), beyond).LineCount(), MaxCardLines);
    // The documents and listings of the lists give the range that they hold.
    ASSERT_TRUE(SaveStructurePage(Scratch("large.xml"), StructurePage::Lines, 1, {}));
    EXPECT_TRUE(QString::fromUtf8(BytesOf(Scratch("large.xml"))).contains(">" + FormatNum(cut, 2) + "</EndAngle>"));
    ASSERT_TRUE(SaveStructurePage(Scratch("large.hkl"), StructurePage::Reflections, 2, {}));
    // The hyphen is the one between the start and the end of the range, so the cut must stand as
    // its end.
    EXPECT_TRUE(QString::fromLatin1(BytesOf(Scratch("large.hkl"))).contains("-" + FormatNum(cut, 2) + " degs"));
}

TEST_F(StructureExport, TheCopyOfAPageIsWhatThePageShows)
{
    const BondTables bonds = ListBonds(CurrentStructure, CalcBonds(CurrentStructure, SymOps, 0, {}), true);
    ASSERT_GT(bonds.Distances.RowCount(), 0);
    // Counts the lines with at least one tab, which tells column rows from headings and plain
    // text. For the lists the expected number is the row count plus 1 for the column header.
    const auto tabbedRows = [](const QString& text) { return int(text.split("\n").filter("\t").size()); };
    const struct {
        StructurePage page;
        const char* holds;
        int rows; // with a tab, the column header among them; 0 for a text without columns
    } cases[] = {
        {StructurePage::Phase, "NAME: Halite", 0},
        {StructurePage::Atoms, "Cl", 0},
        {StructurePage::Reflections, "| F |", StructurePattern.Reflections.Count() + 1},
        {StructurePage::Lines, "31.7", StructurePattern.Lines.Count() + 1},
        {StructurePage::Bonds, "2.820", bonds.Distances.RowCount() + 1},
    };
    for (const auto& c : cases) {
        // A marker replaces the text of the previous round, so a copy that left the clipboard
        // alone could not pass on old content.
        ClipText(QStringLiteral("-"));
        ASSERT_TRUE(CopyStructurePage(c.page, bonds)) << int(c.page);
        const QString text = ClipboardText();
        EXPECT_TRUE(text.contains(c.holds)) << int(c.page) << qPrintable(text);
        EXPECT_EQ(tabbedRows(text), c.rows) << int(c.page);
        // Only the structure page copies the structure file.
        EXPECT_EQ(text.contains("NAME: Halite"), c.page == StructurePage::Phase || c.page == StructurePage::Atoms)
            << int(c.page);
    }
    // The atom page lists each of the eight positions of the cell.
    ClipText(QStringLiteral("-"));
    ASSERT_TRUE(CopyStructurePage(StructurePage::Atoms, bonds));
    // Four Na and four Cl make up the eight. The text is split first, so the anchor applies to
    // each line, and the space after the symbol keeps out longer words.
    EXPECT_EQ(ClipboardText().split("\n").filter(QRegularExpression("^(Na|Cl) ")).size(), 8);

    ClearStructurePattern();
    ClipText(QStringLiteral("-"));
    // A refused copy returns false and leaves the clipboard as it was; the marker still there at
    // the end proves it for all four calls. Calc is refused even with filled bond tables.
    EXPECT_FALSE(CopyStructurePage(StructurePage::Reflections, {}));
    EXPECT_FALSE(CopyStructurePage(StructurePage::Lines, {}));
    EXPECT_FALSE(CopyStructurePage(StructurePage::Bonds, {}));
    EXPECT_FALSE(CopyStructurePage(StructurePage::Calc, bonds));
    EXPECT_EQ(ClipboardText(), "-");
}

TEST_F(StructureExport, WhatIsNotThereIsNotWritten)
{
    // Only the pattern is cleared at first, so the lists are refused while the structure is still
    // there; the structure itself is emptied last, for the refusal of its own file.
    ClearStructurePattern();
    EXPECT_FALSE(SaveStructurePage(Scratch("none.hkl"), StructurePage::Reflections, 2, {}));
    EXPECT_FALSE(SaveStructurePage(Scratch("none.dsp"), StructurePage::Lines, 3, {}));
    EXPECT_FALSE(SaveStructurePage(Scratch("none.dis"), StructurePage::Bonds, 2, {}));
    // The refusal must also leave no empty file behind.
    EXPECT_FALSE(FileExists(Scratch("none.hkl")));
    CurrentStructure = {};
    EXPECT_FALSE(SaveStructurePage(Scratch("none.csf"), StructurePage::Phase, 2, {}));
}

} // namespace
} // namespace kelo
