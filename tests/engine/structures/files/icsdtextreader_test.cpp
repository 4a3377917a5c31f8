/*
 * Feeds small texts in the web, record, list and plain layouts to ReadIcsdTextLines and compares
 * the structures, warnings and errors that come back. The mode decides which entry is read: Choose
 * takes a lone entry directly and asks the scripted user when there are several, while First and
 * Next walk through them by way of the IcsdTextState passed to each call. A cancelled choice
 * returns no value, whereas unusable content throws Error. Atoms are counted from 1 in the
 * results, and Cell.SpaceGroup is an index into SpaceGroupTable, not the group's number.
 */
#include "engine/structures/files/icsdtextreader.h"
#include "engine/structures/spacegroups.h"
#include "platform/error.h"
#include "support/engine/icsdwebtext.h"
#include "support/engine/scriptedfeedback.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(IcsdText, WebTextEntriesAreChosenOrReadInTurn)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // The second entry, built with no formula and a false flag, must be passed over, so the four
    // entries here give three to choose from. Choice 1 counts from 0 within that shorter list and
    // therefore means Sylvite; counted within the whole text it would mean the entry passed over.
    const QString text = WebEntry("Halite", "Na Cl") + '\n' + WebEntry("Nothing", "", false) + '\n' +
                         WebEntry("Sylvite", "K Cl") + '\n' + WebEntry("Villiaumite", "Na F");
    IcsdTextState state;
    user.Choices = {1};
    const std::optional<StructureRead> chosen = ReadIcsdTextLines(text, "x.txt", {}, IcsdTextMode::Choose, state);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(user.ChoiceRequests.back().Entries,
              (QStringList{"Halite (Na Cl)", "Sylvite (K Cl)", "Villiaumite (Na F)"}));
    EXPECT_EQ(chosen->Value.Name, "Sylvite");
    const Structure& s = chosen->Value;
    EXPECT_EQ(s.Reference, "A study continued");
    EXPECT_FLOAT_EQ(s.Cell.Esd[0], 0.01F);
    EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 225);
    ASSERT_EQ(s.AtomCount(), 2);
    // Atom 2 is the chloride of K Cl, so its charge of -1 and its x of 0.5 also show that the
    // sites keep their order.
    EXPECT_EQ(s.Atoms[2].Charge, -1);
    EXPECT_FLOAT_EQ(s.Atoms[2].Xyz[0], 0.5F);
    EXPECT_FLOAT_EQ(s.Atoms[1].Biso, 1.2F);
    EXPECT_TRUE(s.Notes.contains("R=0.02"));

    // Passing the text with First starts again at Halite, whatever the Choose call before it left
    // in the state.
    std::optional<StructureRead> read = ReadIcsdTextLines(text, "x.txt", {}, IcsdTextMode::First, state);
    EXPECT_EQ(read->Value.Name, "Halite");
    EXPECT_TRUE(state.MoreToRead);
    // Next is given no text, so the entries must come from the state that First filled. The same
    // state object has to go through the whole run, and MoreToRead tells when to stop: it is false
    // once Villiaumite is read, and one more Next throws.
    read = ReadIcsdTextLines({}, "x.txt", {}, IcsdTextMode::Next, state);
    EXPECT_EQ(read->Value.Name, "Sylvite");
    read = ReadIcsdTextLines({}, "x.txt", {}, IcsdTextMode::Next, state);
    EXPECT_EQ(read->Value.Name, "Villiaumite");
    EXPECT_FALSE(state.MoreToRead);
    EXPECT_THROW(ReadIcsdTextLines({}, "x.txt", {}, IcsdTextMode::Next, state), Error);

    // With no answer scripted the choice counts as cancelled, which is an empty result and not an
    // Error.
    user.Choices = {};
    EXPECT_FALSE(ReadIcsdTextLines(text, "x.txt", {}, IcsdTextMode::Choose, state).has_value()) << "cancelled";
}

TEST(IcsdText, RecordFilesReadTheirRecordsAndContinuations)
{
    // The positions in AtColumns count from 1 after the six leading blanks: symbol at 1, number at
    // 7, charge at 10, coordinates at 23, 35 and 47, occupancy at 58. The fields are found by
    // position, so a shifted value would land in another field. The oxygen line below stops before
    // 58 and gives no occupancy.
    const QString atom =
        QString(6, u' ') +
        AtColumns(
            {{1, "Ca"}, {7, " 1"}, {10, "+2"}, {23, "  0.1000"}, {35, "  0.2000"}, {47, "  0.3000"}, {58, "  0.5000"}});
    const QString oxygen =
        QString(6, u' ') +
        AtColumns({{1, "O "}, {7, " 1"}, {10, "-2"}, {23, "  0.4000"}, {35, "  0.1500"}, {47, "  0.2500"}});
    // The symbol is padded to two columns, so the number of O 1 stands where that of Ca 1 would.
    // Six values follow, eight columns apart from 7 on; the third, at 23, is the 0.0300 expected
    // in Aniso[2].
    const QString aniso = QString(6, u' ') + AtColumns({{1, "O  1"},
                                                        {7, "0.0100"},
                                                        {15, "0.0200"},
                                                        {23, "0.0300"},
                                                        {31, "0.0010"},
                                                        {39, "0.0020"},
                                                        {47, "0.0030"}});
    // The cell's angles carry their own Greek letters in a file written as UTF-8, and the code-page letters
    // (read as the characters 224, 225 and 231) in an older one.
    for (const QString& letters : {QStringLiteral("\u03b1\u03b2\u03b3"), QStringLiteral("\u00e0\u00e1\u00e7")}) {
        SCOPED_TRACE(letters.toStdString());
        // A line that begins with five blanks continues the record above it. That is how the title
        // gets its second half, how Z=4 on the line after CELL becomes the formula units, and how
        // the TEST remark is joined into one sentence in the notes. NAME and MINR together make
        // the structure's name, and TITL and AUT its reference.
        const QString text = QStringList{"COL  ICSD Collection Code 4711",
                                         "DATE Recorded Jan 1, 1990",
                                         "NAME Calcium oxide",
                                         "MINR Lime",
                                         "FORM Ca O",
                                         "TITL The structure of a",
                                         "     monoclinic oxide",
                                         "AUT  Someone A",
                                         "CELL a=5.100(1) b=6.200(2) c=7.300(3) " + QString(letters[0]) + "=90.0 " +
                                             QString(letters[1]) + "=101.5 " + QString(letters[2]) + "=90.0",
                                         "     V=226.1 D=3.0 Z=4",
                                         "SGR  P 1 21/c 1     (14) - monoclinic",
                                         "PARM Atom__No OxStat Wyck -----X----- -----Y----- -----Z----- -SOF-",
                                         atom,
                                         oxygen,
                                         "ITF  Ca 1  B=0.450",
                                         "ITF  O  1  B=0.700",
                                         "TF   " + QString(letters[1]) + "(i,j)",
                                         aniso,
                                         "RVAL 0.045",
                                         "TEST At least one temperature factor",
                                         "     is implausible"}
                                 .join(u'\n');
        IcsdTextState state;
        const std::optional<StructureRead> read = ReadIcsdTextLines(text, "r.txt", {}, IcsdTextMode::Choose, state);
        ASSERT_TRUE(read.has_value());
        const Structure& s = read->Value;
        EXPECT_EQ(s.Name, "Calcium oxide, Lime");
        EXPECT_EQ(s.Formula, "Ca O");
        EXPECT_EQ(s.Reference, "The structure of a monoclinic oxide, Someone A");
        EXPECT_FLOAT_EQ(s.Cell.Lengths[1], 6.2F);
        EXPECT_FLOAT_EQ(s.Cell.Angles[1], 101.5F) << "beta of a monoclinic cell";
        EXPECT_FLOAT_EQ(s.Header.FormulaUnits, 4);
        EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 14);
        ASSERT_EQ(s.AtomCount(), 2);
        EXPECT_EQ(s.Atoms[1].Label.trimmed(), "Ca1");
        EXPECT_EQ(s.Atoms[1].Charge, 2);
        EXPECT_FLOAT_EQ(s.Atoms[1].Occupancy, 0.5F);
        EXPECT_FLOAT_EQ(s.Atoms[1].Xyz[1], 0.2F);
        EXPECT_FLOAT_EQ(s.Atoms[1].Biso, 0.45F);
        EXPECT_EQ(s.Atoms[2].Charge, -2);
        // The kind follows from the letter in the TF line, so this also fails if the second letter
        // of either set is not recognised as beta.
        EXPECT_EQ(s.Header.ThermalKind, ThermalKind::Beta);
        EXPECT_FLOAT_EQ(s.Atoms[2].Aniso[2], 0.03F);
        EXPECT_TRUE(s.Notes.contains("Collection Code 4711"));
        EXPECT_TRUE(s.Notes.contains("R=0.045"));
        EXPECT_TRUE(s.Notes.contains("At least one temperature factor is implausible"));
        // The TEST remark belongs in the notes only. Calcium has a B above 0 and oxygen has its
        // anisotropic values, so no default B is reported.
        EXPECT_TRUE(read->State.Warnings.isEmpty());

        // Without its anisotropic values, the oxygen has the B of its own line, though its symbol has one letter.
        QStringList isotropic = text.split(u'\n');
        // A regular expression given to indexOf has to match the whole line, so the ITF lines,
        // which merely contain TF, are not found. The two lines removed are the TF heading and the
        // oxygen values below it.
        isotropic.remove(isotropic.indexOf(QRegularExpression("TF .*")), 2);
        const std::optional<StructureRead> oxygenB =
            ReadIcsdTextLines(isotropic.join(u'\n'), "r.txt", {}, IcsdTextMode::Choose, state);
        ASSERT_TRUE(oxygenB.has_value());
        EXPECT_FLOAT_EQ(oxygenB->Value.Atoms[2].Biso, 0.7F);

        // An isotropic B of 0 keeps the default B, which the read tells.
        const std::optional<StructureRead> zero =
            ReadIcsdTextLines(QString(text).replace("B=0.450", "B=0.000"), "r.txt", {}, IcsdTextMode::Choose, state);
        ASSERT_TRUE(zero.has_value());
        EXPECT_FALSE(zero->Value.Atoms[1].BisoGiven);
        EXPECT_EQ(zero->State.Warnings,
                  QStringList{"Temperature Factors Not Given or of 0 or Less Replaced by the Default B [Ca1]"});
        // So does a site without a B record.
        const std::optional<StructureRead> none =
            ReadIcsdTextLines(QString(text).remove("ITF  Ca 1  B=0.450\n"), "r.txt", {}, IcsdTextMode::Choose, state);
        ASSERT_TRUE(none.has_value());
        EXPECT_FALSE(none->Value.Atoms[1].BisoGiven);
        EXPECT_EQ(none->State.Warnings, zero->State.Warnings);
    }
}

/// A record file of more sites than a structure holds reads the first ones and says how many it had, as the other
/// layouts do; the occupancy after a site left out is not given to the last one read.
TEST(IcsdText, RecordFilesTellOfTheSitesBeyondTheMostAtoms)
{
    QStringList lines{"COL  ICSD Collection Code 1", "CELL a=20.0 b=20.0 c=20.0 \u03b1=90.0 \u03b2=90.0 \u03b3=90.0",
                      "     Z=1", "SGR  P 1     (1) - triclinic",
                      "PARM Atom__No OxStat Wyck -----X----- -----Y----- -----Z----- -SOF-"};
    for (int n = 1; n <= MaxAtoms + 1; ++n) {
        // Dividing by 1001 keeps every x below 1 and apart from the others at four decimals: the
        // first site gets 0.0010 and the thousandth 0.9990. No two sites coincide, so the limit
        // alone can shorten the list.
        const QString coordinate = QString::number(double(n) / 1001, 'f', 4).rightJustified(8);
        lines << QString(6, u' ') + AtColumns({{1, "Ca"}, {23, coordinate}, {35, "  0.2000"}, {47, "  0.3000"}});
        // The occupancy of the last site stands on a line of its own, after the site that no
        // longer fits. If the reader gave it to the last atom it kept, atom 999 would have 0.5 and
        // not the 1 expected below.
        if (n == MaxAtoms + 1)
            lines << QString(6, u' ') + "0.5";
    }
    IcsdTextState state;
    const std::optional<StructureRead> read =
        ReadIcsdTextLines(lines.join(u'\n'), "r.txt", {}, IcsdTextMode::Choose, state);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Value.AtomCount(), MaxAtoms);
    EXPECT_FLOAT_EQ(read->Value.Atoms[MaxAtoms].Occupancy, 1);
    // The list is searched, not compared whole, because these sites have no B records and so also
    // draw the warning about the default B.
    EXPECT_TRUE(read->State.Warnings.contains("Only the First 999 of 1000 Atoms Read"))
        << read->State.Warnings.join('|').toStdString();
}

/// A coordinate or occupancy that is no number, which would read as 0, refuses the read of a record file and of a list,
/// naming the atom; values with their uncertainties, fractions and blank columns read.
TEST(IcsdText, RecordFilesAndListsRefuseAnAtomWhoseValueIsNoNumber)
{
    ReadSGTable();
    // Only x and the occupancy vary, so a refusal can come from no other field. The label Mg1 in
    // the expected message is made of the symbol and the number at column 7.
    const auto record = [](const QString& x, const QString& occupancy) {
        return QStringList{
            "COL  ICSD Collection Code 1",
            "CELL a=4.2 b=4.2 c=4.2 \u03b1=90.0 \u03b2=90.0 \u03b3=90.0",
            "     Z=4",
            "SGR  F m -3 m     (225) - cubic",
            "PARM Atom__No OxStat Wyck -----X----- -----Y----- -----Z----- -SOF-",
            QString(6, u' ') +
                AtColumns({{1, "Mg"}, {7, " 1"}, {10, "+2"}, {23, x}, {35, "  0"}, {47, "  0"}, {58, occupancy}})}
            .join(u'\n');
    };
    // The values end two columns to the right of their names, x at column 14 under a name at 12,
    // so the cases that must read also show that such a shift is accepted.
    const auto list = [](const QString& x, const QString& occupancy) {
        return "Periclase\nJournal 1\n4.2 4.2 4.2 90 90 90 F m -3 m\n"
               "label      x      y      z    occ   biso\n"
               "Mg1 " +
               x.rightJustified(10) + "      0      0 " + occupancy.rightJustified(6) + "    0.3\n";
    };
    // The flag tells whether the text must read. The refused values have a letter O in place of a
    // zero, as in 0.1O; a blank occupancy in a record is no error.
    const std::tuple<const char*, QString, bool> files[] = {
        {"r.txt", record("  0.1O", "  1.000"), false},
        {"r.txt", record("  0", "  1.O"), false},
        {"r.txt", record("0.1234(56)", "  0.5(1)"), true},
        {"r.txt", record("  1/2", ""), true},
        {"l.txt", list("0.1O", "1"), false},
        {"l.txt", list("0", "1.O"), false},
        {"l.txt", list("0.1234(5)", "0.5"), true},
        {"l.txt", list("1/2", "1"), true},
    };
    for (const auto& [name, text, reads] : files) {
        SCOPED_TRACE(text.toStdString());
        IcsdTextState state;
        // Both outcomes are checked. A text that should be refused fails the test if it reads or
        // returns nothing, since only the exception satisfies it, and a text that should read
        // fails if it throws.
        try {
            const std::optional<StructureRead> read = ReadIcsdTextLines(text, name, {}, IcsdTextMode::Choose, state);
            EXPECT_TRUE(reads && read.has_value());
        } catch (const Error& error) {
            EXPECT_FALSE(reads) << error.Description().toStdString();
            EXPECT_EQ(error.Description(), "Invalid Value in the Structure [Mg1]");
        }
    }
}

TEST(IcsdText, ListsAndPlainTextsAreReadByTheirColumns)
{
    // The first line is the name, and the lines from there to the cell become the reference,
    // joined by commas. The cell line also carries the space group.
    const QString entry = "Periclase\nJournal 1\nmore reference\n4.2 4.2 4.2 90 90 90 F m -3 m\n"
                          // Values end under the last letter of their column's name.
                          "label      x      y      z    occ   biso\n"
                          "Mg1        0      0      0      1    0.3\n"
                          "O1       0.5    0.5    0.5      1    0.4\n";
    IcsdTextState state;
    const std::optional<StructureRead> plain = ReadIcsdTextLines(entry, "p.txt", {}, IcsdTextMode::Choose, state);
    ASSERT_TRUE(plain.has_value());
    const Structure& s = plain->Value;
    EXPECT_EQ(s.Name, "Periclase");
    EXPECT_EQ(s.Reference, "Journal 1, more reference");
    ASSERT_EQ(s.AtomCount(), 2);
    EXPECT_FLOAT_EQ(s.Atoms[2].Xyz[2], 0.5F);
    EXPECT_FLOAT_EQ(s.Atoms[2].Biso, 0.4F);
    // The text gives no multiplicity; 4 is the number of positions that F m -3 m makes from a site
    // at the origin.
    EXPECT_EQ(s.Atoms[1].Multiplicity, 4);

    // Lines of dashes part the entries of a list. Only the name differs between the two, so the
    // name tells which entry was read.
    const QString list = "-----\n" + QString(entry) + "\n-----\n" + QString(entry).replace("Periclase", "Second");
    const std::optional<StructureRead> second = ReadIcsdTextLines(list, "l.txt", {}, IcsdTextMode::Choose, state);
    ASSERT_FALSE(second.has_value()) << "two entries, and no choice";
    User().Choices = {1};
    EXPECT_EQ(ReadIcsdTextLines(list, "l.txt", {}, IcsdTextMode::Choose, state)->Value.Name, "Second");

    // A cell edge of 1.5 or an angle of 5 makes the read throw, as does a text of blank lines
    // alone.
    EXPECT_THROW(ReadIcsdTextLines(QString(entry).replace("4.2 4.2 4.2", "1.5 4.2 4.2"), "p.txt", {},
                                   IcsdTextMode::Choose, state),
                 Error);
    EXPECT_THROW(
        ReadIcsdTextLines(QString(entry).replace("90 90 90", "5 90 90"), "p.txt", {}, IcsdTextMode::Choose, state),
        Error);
    EXPECT_THROW(ReadIcsdTextLines("\n\n", "e.txt", {}, IcsdTextMode::Choose, state), Error);
    EXPECT_TRUE(plain->State.Warnings.isEmpty());

    // A B of 0 gives way to the default B, and the read says so.
    const std::optional<StructureRead> zero =
        ReadIcsdTextLines(QString(entry).replace("1    0.4", "1    0.0"), "p.txt", {}, IcsdTextMode::Choose, state);
    ASSERT_TRUE(zero.has_value());
    EXPECT_FALSE(zero->Value.Atoms[2].BisoGiven);
    EXPECT_EQ(zero->State.Warnings,
              QStringList{"Temperature Factors Not Given or of 0 or Less Replaced by the Default B [O1]"});
    // So does a list without the column.
    const std::optional<StructureRead> none = ReadIcsdTextLines(
        QString(entry).replace("   biso\n", "\n").replace("    0.3\n", "\n").replace("    0.4\n", "\n"), "p.txt", {},
        IcsdTextMode::Choose, state);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->State.Warnings,
              QStringList{"Temperature Factors Not Given or of 0 or Less Replaced by the Default B [Mg1, O1]"});
}

/// A table copied from a page in a browser: cells ended by tabs, its columns in any order, uncertainties in brackets,
/// cells left blank, non-breaking spaces and minus signs; or set out in blanks with values that begin under their
/// column's name.
TEST(IcsdText, ListsCopiedFromAPageAreReadByTheirColumns)
{
    ReadSGTable();
    const QString nbsp(QChar(0xa0));
    const QString minus(QChar(0x2212));
    const QString head = "Quartz\nA journal\n4.9134(2)\t4.9134(2)\t5.4052(3)\t90\t90\t120\tP 32 2 1\n";
    // The three layouts describe the same quartz, so one set of expectations serves them all. The
    // first gives Uiso, which becomes B when multiplied by 8 pi squared: 0.0066 gives 0.5211 and
    // 0.0105 gives 0.8290. In the last, the oxygen has nothing under occ at column 41, and its
    // 0.829 begins at 46 under biso; counting the values from the left would take it for the
    // occupancy.
    const QStringList layouts{
        head + "Label\tOcc.\tz\tUiso\ty\tx\n"
               "Si1\t1\t0\t0.0066(2)\t0\t0.4697(1)\n"
               "O1\t\t0.1191(1)\t0.0105(3)\t0.2669(2)\t0.4135(3)\n",
        head +
            "Label\tx\ty\tz\tOcc\tBiso\n"
            "Si1\t0.4697(1)\t0\t0\t1\t0.521\n"
            "O1" +
            nbsp + "\t0.4135(3)" + nbsp + "\t0.2669(2)\t0.1191(1)\t\t0.829\n",
        "Quartz\nA journal\n4.9134 4.9134 5.4052 90 90 120 P 32 2 1\n"
        "label  x          y          z          occ  biso\n"
        "Si1    0.4697(1)  0          0          1    0.521\n"
        "O1" +
            nbsp + "    0.4135(3)  0.2669(2)  0.1191(1)       0.829\n",
    };
    for (const QString& text : layouts) {
        SCOPED_TRACE(text.toStdString());
        IcsdTextState state;
        const std::optional<StructureRead> read =
            ReadIcsdTextLines(text, "copied.txt", {}, IcsdTextMode::Choose, state);
        ASSERT_TRUE(read.has_value());
        const Structure& s = read->Value;
        EXPECT_FLOAT_EQ(s.Cell.Lengths[2], 5.4052F);
        EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 154);
        ASSERT_EQ(s.AtomCount(), 2);
        EXPECT_EQ(s.Atoms[1].Label, "Si1");
        // The comparison is exact, so the non-breaking space after O1 in two of the layouts must
        // be gone from the label.
        EXPECT_EQ(s.Atoms[2].Label, "O1");
        EXPECT_EQ(s.Atoms[2].AtomicNumber, 8);
        // Six is the number of positions of a general site in P 32 2 1.
        EXPECT_EQ(s.Atoms[2].Multiplicity, 6);
        EXPECT_EQ(s.Atoms[1].Xyz, (std::array{0.4697F, 0.0F, 0.0F}));
        EXPECT_EQ(s.Atoms[2].Xyz, (std::array{0.4135F, 0.2669F, 0.1191F}));
        EXPECT_FLOAT_EQ(s.Atoms[2].Occupancy, 1) << "a blank cell keeps the full site";
        // The tolerance leaves room for the conversion from Uiso, which gives 0.5211 where the
        // other layouts state 0.521.
        EXPECT_NEAR(s.Atoms[1].Biso, 0.521, 1e-3);
        EXPECT_NEAR(s.Atoms[2].Biso, 0.829, 1e-3);
    }
    IcsdTextState state;
    // A column's name within another's, the oxidation state's before x, and the site's before y.
    const QString named = "Periclase\nJournal\n4.2 4.2 4.2 90 90 90 F m -3 m\n"
                          "label  ox  wyck      x      y      z    occ   biso\n"
                          "Mg1     2    4a      0      0      0      1    0.3\n"
                          "O1     -2    4b    0.5    0.5    0.5      1    0.4\n";
    const std::optional<StructureRead> periclase = ReadIcsdTextLines(named, "n.txt", {}, IcsdTextMode::Choose, state);
    ASSERT_TRUE(periclase.has_value());
    EXPECT_EQ(periclase->Value.Atoms[1].Xyz, (std::array{0.0F, 0.0F, 0.0F}));
    EXPECT_EQ(periclase->Value.Atoms[2].Xyz, (std::array{0.5F, 0.5F, 0.5F}));
    // A minus sign as a page sets it.
    const QString negative = head +
                             "label\tx\ty\tz\n"
                             "O1\t" +
                             minus + "0.4135\t" + minus + "0.2669\t0.1191\n";
    const std::optional<StructureRead> read = ReadIcsdTextLines(negative, "m.txt", {}, IcsdTextMode::Choose, state);
    ASSERT_TRUE(read.has_value());
    // The sign is kept and the position is not moved into the cell, where x would be 0.5865.
    EXPECT_FLOAT_EQ(read->Value.Atoms[1].Xyz[0], -0.4135F);
    EXPECT_FLOAT_EQ(read->Value.Atoms[1].Xyz[1], -0.2669F);
}

} // namespace
} // namespace kelo
