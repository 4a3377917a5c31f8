#include "engine/structures/atomdata.h"
#include "engine/structures/atompaste.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

PasteColumns Counted(std::initializer_list<std::pair<PasteField, int>> fields)
{
    PasteColumns columns{};
    for (const auto& [field, item] : fields)
        columns[static_cast<int>(field)] = {item, 0};
    return columns;
}

TEST(AtomPaste, CountedItemsGiveLabelsCoordinatesAndUncertainties)
{
    ASSERT_TRUE(LoadAtomData());
    Structure structure;
    structure.Atoms.Add(AtomRec{}); // replaced
    const PasteColumns columns = Counted(
        {{PasteField::Id, 1}, {PasteField::X, 2}, {PasteField::Y, 3}, {PasteField::Z, 4}, {PasteField::Uiso, 5}});
    // Lines end in LF alone, and a blank line between atoms gives an empty atom.
    const PasteOutcome outcome = PasteAtoms("O1 0.2345(12) 0.5 0.25 0.01\n\n  \nO2- 0 0 x\n", columns, true, structure);
    ASSERT_EQ(structure.AtomCount(), 4);
    for (const int blank : {2, 3}) {
        EXPECT_EQ(structure.Atoms[blank].Label.trimmed(), "");
        EXPECT_EQ(structure.Atoms[blank].AtomicNumber, 0);
        EXPECT_EQ(structure.Atoms[blank].Occupancy, 1);
    }
    EXPECT_EQ(outcome.LinesLeftOut, 0);
    EXPECT_EQ(outcome.UnreadValues, 1) << "the z of O2-, which is said";
    EXPECT_EQ(outcome.FirstUnread, "x");
    EXPECT_EQ(outcome.MovedLines, 0) << "O2- only lacks its U";
    const AtomRec& o1 = structure.Atoms[1];
    EXPECT_EQ(o1.Label, "O1");
    EXPECT_EQ(o1.AtomicNumber, 8);
    EXPECT_EQ(o1.Xyz, (std::array<float, 3>{0.2345F, 0.5F, 0.25F}));
    EXPECT_NEAR(o1.XyzEsd[0], 0.0012, 1e-7);
    EXPECT_NEAR(o1.Biso, 0.78957, 1e-5);
    EXPECT_TRUE(o1.BisoGiven);
    const AtomRec& o2 = structure.Atoms[4];
    EXPECT_EQ(o2.Charge, -2);
    EXPECT_EQ(o2.Xyz[2], 0) << "what cannot be read stays";
    EXPECT_EQ(o2.Occupancy, 1);
    EXPECT_FALSE(o2.BisoGiven);

    PasteAtoms("", columns, true, structure);
    EXPECT_EQ(structure.AtomCount(), 1) << "an empty text is one empty line";
}

/// The heading of a table copied with its rows is no atom: "Atom" would be astatine at the origin. A row whose values
/// are partly words, or only one word, or that lacks them, stays an atom.
TEST(AtomPaste, TheHeadingOfATableIsNoAtom)
{
    ASSERT_TRUE(LoadAtomData());
    const PasteColumns columns = Counted(
        {{PasteField::Id, 1}, {PasteField::X, 2}, {PasteField::Y, 3}, {PasteField::Z, 4}, {PasteField::Uiso, 5}});
    const struct {
        QString text;
        QString heading;
    } cases[] = {
        {"Atom  x  y  z  Uiso\r\nAl1 0 0 0.35216(2) 0.0028\r\nO1 0.30624(5) 0 1/4 0.0034\r\n", "Atom  x  y  z  Uiso"},
        {"Site\tx/a\ty/b\tz/c\tU(eq)\r\nAl1\t0\t0\t0.35216\t0.0028\r\nO1\t0.30624\t0\t0.25\t0.0034",
         "Site\tx/a\ty/b\tz/c\tU(eq)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Structure structure;
        const PasteOutcome outcome = PasteAtoms(c.text, columns, true, structure);
        ASSERT_EQ(structure.AtomCount(), 2);
        EXPECT_EQ(structure.Atoms[1].Label, "Al1");
        EXPECT_EQ(structure.Atoms[1].AtomicNumber, 13);
        EXPECT_NEAR(structure.Atoms[1].Xyz[2], 0.35216, 1e-6);
        EXPECT_EQ(structure.Atoms[2].AtomicNumber, 8);
        EXPECT_EQ(outcome.HeadingLines, 1);
        EXPECT_EQ(outcome.FirstHeading, c.heading);
        EXPECT_EQ(outcome.UnreadValues, 0) << "of the atoms";
        EXPECT_EQ(outcome.MovedLines, 0);
    }

    PasteColumns fixed{};
    fixed[static_cast<int>(PasteField::Id)] = {1, 4};
    fixed[static_cast<int>(PasteField::X)] = {6, 7};
    fixed[static_cast<int>(PasteField::Y)] = {13, 7};
    Structure structure;
    // Values unknown, "?", hold no word; nor does an atom with one word or none.
    const PasteOutcome outcome =
        PasteAtoms("Atom x      y\r\nSi1  0.125  0.25\r\nO1   ?      ?\r\nO2   x\r\nO3\r\nO4   \u22120.25  \u22120.1",
                   fixed, false, structure);
    ASSERT_EQ(structure.AtomCount(), 5);
    for (int atom = 2; atom <= 5; ++atom)
        EXPECT_EQ(structure.Atoms[atom].Label, "O" + QString::number(atom - 1));
    EXPECT_EQ(outcome.HeadingLines, 1);
    EXPECT_EQ(outcome.FirstHeading, "Atom x      y");
    EXPECT_EQ(outcome.UnreadValues, 3) << "the question marks and the x; the typeset minus signs are read";
    EXPECT_EQ(structure.Atoms[5].Xyz[0], -0.25F);
}

/// A table copied from a paper or a web page writes its minus signs as U+2212 or dashes and its blanks as non-breaking
/// or thin spaces: they read as plain ones, in counted items and in character columns alike, so that no atom is left
/// at the origin.
TEST(AtomPaste, TypesetMinusSignsAndBlanksReadAsPlainOnes)
{
    ASSERT_TRUE(LoadAtomData());
    const PasteColumns counted =
        Counted({{PasteField::Id, 1}, {PasteField::X, 2}, {PasteField::Y, 3}, {PasteField::Z, 4}});
    PasteColumns fixed{};
    fixed[static_cast<int>(PasteField::Id)] = {1, 4};
    fixed[static_cast<int>(PasteField::X)] = {5, 6};
    fixed[static_cast<int>(PasteField::Y)] = {11, 6};
    fixed[static_cast<int>(PasteField::Z)] = {17, 6};
    const struct {
        QString text;
        bool countItems;
    } cases[] = {
        {"O2 \u22120.25 \u22120.1 \u22120.3", true},              // minus signs
        {"O2 \u20120.25 \u20130.1 \u22120.3", true},              // figure dash, en dash
        {"O2\u00a0\u22120.25\u2009\u22120.1\u202f-0.3", true},    // no-break, thin, narrow no-break spaces
        {"O2\u00a0 \u22120.25 \u20130.1\u00a0\u00a0-0.3", false}, // fixed columns keep their places
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Structure structure;
        const PasteOutcome outcome = PasteAtoms(c.text, c.countItems ? counted : fixed, c.countItems, structure);
        ASSERT_EQ(structure.AtomCount(), 1);
        const AtomRec& atom = structure.Atoms[1];
        EXPECT_EQ(atom.Label, "O2");
        EXPECT_EQ(atom.AtomicNumber, 8);
        EXPECT_EQ(atom.Xyz, (std::array<float, 3>{-0.25F, -0.1F, -0.3F}));
        EXPECT_EQ(outcome.UnreadValues, 0);
        EXPECT_EQ(outcome.HeadingLines, 0);
    }
}

TEST(AtomPaste, LinesBeyondTheMostAtomsAreCounted)
{
    QString text;
    for (int i = 1; i <= MaxAtoms + 3; ++i)
        text += QString("C%1 0.1 0.2 0.3\n").arg(i);
    Structure structure;
    const PasteOutcome outcome =
        PasteAtoms(text, Counted({{PasteField::Id, 1}, {PasteField::X, 2}, {PasteField::Y, 3}, {PasteField::Z, 4}}),
                   true, structure);
    EXPECT_EQ(structure.AtomCount(), MaxAtoms);
    EXPECT_EQ(outcome.LinesLeftOut, 3);
    EXPECT_EQ(outcome.UnreadValues, 0);
}

TEST(AtomPaste, LinesWhoseEmptyCellsMoveValuesToOtherFieldsAreCounted)
{
    // Tabs in a row are one separator, so an empty cell moves the values after it one field early. Only lines whose
    // items stand in other cells than those of the first line, where the columns are shown, have moved values.
    const PasteColumns columns = Counted(
        {{PasteField::Id, 1}, {PasteField::X, 2}, {PasteField::Y, 3}, {PasteField::Z, 4}, {PasteField::Biso, 5}});
    const struct {
        const char* text;
        int moved;
        const char* first;
    } cases[] = {
        {"O1\t0.1\t0.2\t0.3\t0.9\n\nSi1\t\t0.5\t0.25\t0.7\nO2\t\t0.5\t0.1\n", 2, "Si1\t\t0.5\t0.25\t0.7"},
        {"\nSi1\t\t0.5\t0.25\t0.7\nO1\t0.1\t0.2\t0.3\t0.9\n", 1, "O1\t0.1\t0.2\t0.3\t0.9"},
        {"O1\t\t0.1\t0.2\t0.3\t0.9\nSi1\t\t0.5\t0.25\t0.7\t1.1\n", 0, ""},    // a column empty in every line
        {"O1\t0.1\t0.2\t0.3\t0.9\nH1\t0.5\t0.25\t0.7\t\t\n", 0, ""},          // a line that ends sooner
        {"O1 0.1 0.2 0.3 0.9\nSi1  0.5  0.25  0.7\nH1 0.1 0.2 0.3\n", 0, ""}, // blanks only: no cells
    };
    for (const auto& c : cases) {
        Structure structure;
        const PasteOutcome outcome = PasteAtoms(c.text, columns, true, structure);
        EXPECT_EQ(outcome.MovedLines, c.moved) << c.text;
        EXPECT_EQ(outcome.FirstMoved, c.first) << c.text;
    }

    // Character columns do not move: a line that stops before a field only leaves it alone.
    PasteColumns fixed{};
    fixed[static_cast<int>(PasteField::Id)] = {1, 4};
    fixed[static_cast<int>(PasteField::X)] = {6, 5};
    fixed[static_cast<int>(PasteField::Y)] = {12, 5};
    Structure structure;
    const PasteOutcome outcome = PasteAtoms("Si1  0.125 0.25\r\nO1   0.5\r\nO2\t0.5   0.2", fixed, false, structure);
    ASSERT_EQ(structure.AtomCount(), 3);
    EXPECT_EQ(outcome.MovedLines, 0);
}

TEST(AtomPaste, ALoneB11IsAnIsotropicB)
{
    ASSERT_TRUE(LoadAtomData());
    const PasteColumns columns = Counted({{PasteField::Species, 1}, {PasteField::FirstAniso, 2}});
    Structure structure;
    PasteAtoms("O1a 1.2\r\nO1b 0.005\r\nO1c", columns, true, structure);
    ASSERT_EQ(structure.AtomCount(), 3);
    EXPECT_EQ(structure.Atoms[1].Label, "O1a") << "the species names the atom without an ID";
    EXPECT_EQ(structure.Atoms[1].Biso, 1.2F);
    EXPECT_TRUE(structure.Atoms[1].IsIsotropic());
    EXPECT_EQ(structure.Atoms[2].Aniso[0], 0.005F);
    EXPECT_EQ(structure.Header.ThermalKind, ThermalKind::Beta);
}

TEST(AtomPaste, CharacterColumnsAndTheItemsUnderAPosition)
{
    const QString text = "Si1  0.125 0.25\r\n  O1 0.5  x";
    PasteColumns columns{};
    columns[static_cast<int>(PasteField::Id)] = {1, 4};
    columns[static_cast<int>(PasteField::X)] = {6, 5};
    Structure structure;
    PasteAtoms(text, columns, false, structure);
    ASSERT_EQ(structure.AtomCount(), 2);
    EXPECT_EQ(structure.Atoms[1].Label, "Si1");
    EXPECT_EQ(structure.Atoms[1].Xyz[0], 0.125F);
    EXPECT_EQ(structure.Atoms[2].Label, "O1");
    EXPECT_EQ(structure.Atoms[2].Xyz[0], 0.5F);

    const auto item = [&](qsizetype position) {
        const PasteItem found = ItemAtPosition(text, position);
        return std::array{found.Item, found.Start, found.Width};
    };
    EXPECT_EQ(item(0), (std::array{1, 1, 3}));
    EXPECT_EQ(item(4), (std::array{1, 1, 3})) << "between items: the last one begun";
    EXPECT_EQ(item(7), (std::array{2, 6, 5}));
    EXPECT_EQ(item(18), (std::array{0, 0, 0})) << "blanks at the start of a line";
    EXPECT_EQ(item(20), (std::array{1, 3, 2}));
    EXPECT_EQ(ColumnAtPosition(text, 20), 4);
    EXPECT_EQ(ItemText("a\tb  c", 3), "c");
    EXPECT_EQ(ItemText("a b", 3), "");
    EXPECT_EQ(PreviewWidth(text), 60);
    EXPECT_TRUE(ForcesCountedItems("O1\t0.5"));
    EXPECT_EQ(ResetPasteColumns(true)[0], (PasteColumn{1, 0}));
    EXPECT_EQ(ResetPasteColumns(false)[0], (PasteColumn{}));
}

// The ruler marks a field's columns, cut to the ruler, or in counted items the place of its item in the first line.
TEST(AtomPaste, TheRulerMarksTheColumnsOfAField)
{
    const QString text = "Si1  0.125 0.25\r\n  O1 0.5  x";
    const struct {
        PasteColumn column;
        bool counted;
        int start, count;
    } cases[] = {
        {{6, 5}, false, 5, 5}, {{58, 10}, false, 57, 3}, {{61, 2}, false, 0, 0}, {{0, 4}, false, 0, 0},
        {{2, 0}, true, 5, 5},  {{3, 0}, true, 11, 4},    {{4, 0}, true, 0, 0},   {{0, 0}, true, 0, 0},
    };
    for (const auto& c : cases) {
        const RulerMark mark = MarkedColumns(text, 60, c.column, c.counted);
        EXPECT_EQ(mark.Count, c.count) << c.column.Start << " " << c.counted;
        if (c.count > 0) {
            EXPECT_EQ(mark.Start, c.start) << c.column.Start << " " << c.counted;
        }
    }
}

} // namespace
} // namespace kelo
