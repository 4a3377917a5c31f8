/*
 * Feeds small hand-written pages of two crystal-structure collections through the web page reader
 * and checks the structures, the warnings and the refusals that come back. WebPageLines is tested
 * by itself first, as the step that turns markup into lines of text; the other tests call
 * ReadWebPageBytes, whose result holds the structure in Value and what was noticed on the way in
 * State. Refusals arrive as a thrown Error. Several tests copy a good page and replace one piece
 * of it, so that a changed outcome has one cause.
 */
#include "engine/structures/files/webpagereader.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/support/teststructures.h"
#include "platform/error.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

#include <map>

namespace kelo {
namespace {

TEST(WebPages, BecomeLinesOfText)
{
    // Cells in any case and with attributes, and empty ones, each after a tab.
    EXPECT_EQ(WebPageLines("a<p>b<td>c<TD>d<td x>e<td></td><tr class=1>f</table>g<p x>h<P>i<tdx>j<pre>k<br>"),
              (QStringList{"a", "b\tc\td\te\t", "f", "g", "h", "ijk"}));
    // A p tag at the start leaves an empty first line, but the one at the end adds none. The minus
    // sign, as an entity or as the character itself, becomes the ASCII hyphen that number parsing
    // needs.
    EXPECT_EQ(WebPageLines("<p>1&nbsp;2&#160;3\u00a04 &minus;5 \u22126<p>"), (QStringList{"", "1 2 3 4 -5 -6"}));
    // The blanks and tabs that set out the source between a row's cells are none of its cells.
    EXPECT_EQ(WebPageLines("<tr>\t<td>1</td>\t<td></td> <td> 0</td>\n\t<td>2</td>"),
              (QStringList{"", "\t1\t\t 0", "\t\t2"}));
    // A tag that is never closed swallows the rest of the page, while the text before it stays,
    // trailing blank included.
    EXPECT_EQ(WebPageLines("a<p>b <unended"), (QStringList{"a", "b "}));
}

TEST(WebPages, OfTheZeoliteCollectionAreRead)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // On this page a label such as Composition stands on a line of its own and its value on the
    // next. The Si1 row ends after its coordinates, which may be fractions; the O1 row goes on
    // with a B of 1.5.
    const QByteArray page =
        "<html><title>Database of Zeolites</title><p>Sodalite framework<p>Composition:<p>"
        "Si12 O24<p><p>Reference:<p>&quot;A paper&quot;<p><p>Crystal Data:<p>cubic<p><p>"
        "I m -3 m (No. 229)<p><p>a = 8.9650 b = 8.9650 c = 8.9650 &Aring;<p><p>"
        "alpha = 90 beta = 90 gamma = 90<p><p>Atom<p>Si1 Si 1/4 0 1/2<p>O1 O 0.1474 0.1474 0.4537 1.5 1"
        "<p><p>";
    const StructureRead read = ReadWebPageBytes(page, {});
    const Structure& s = read.Value;
    EXPECT_EQ(s.Name, "Database of Zeolites");
    EXPECT_EQ(s.Formula, "Si12 O24");
    // The quotation marks around the reference on the page are taken off.
    EXPECT_EQ(s.Reference, "A paper");
    // Cell.SpaceGroup is an index into SpaceGroupTable, not the number of the group, so the number
    // has to be looked up.
    EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 229);
    ASSERT_EQ(s.AtomCount(), 2);
    EXPECT_EQ(s.Atoms[1].Multiplicity, 12);
    EXPECT_FALSE(s.Atoms[1].BisoGiven);
    EXPECT_FLOAT_EQ(s.Atoms[2].Biso, 1.5F);
    // The list is compared whole, so this also shows that nothing else was warned about.
    EXPECT_EQ(read.State.Warnings,
              QStringList{"Temperature Factors Not Given or of 0 or Less Replaced by the Default B [Si1]"})
        << "a B not given is replaced as one of 0";
    EXPECT_TRUE(s.Notes.contains(read.State.Warnings.value(0)));
    QByteArray zeroB = page;
    // This text occurs only in the O1 row, so just its B changes, from 1.5 to 0. One warning then
    // names both atoms.
    zeroB.replace("0.4537 1.5 1", "0.4537 0 1");
    EXPECT_EQ(ReadWebPageBytes(zeroB, {}).State.Warnings,
              QStringList{"Temperature Factors Not Given or of 0 or Less Replaced by the Default B [Si1, O1 O]"});

    QByteArray noGroup = page;
    // The symbol and the number 229 are both still there, but without the bracketed form the read
    // ends in an Error.
    noGroup.replace("(No. 229)", "229");
    EXPECT_THROW(ReadWebPageBytes(noGroup, {}), Error);
    EXPECT_THROW(ReadWebPageBytes("<p>nothing<p>here", {}), Error);
    EXPECT_THROW(ReadWebPageBytes(QByteArray(102401, 'x'), {}), Error);
}

TEST(WebPages, OfTheMineralCollectionAreRead)
{
    // Here labels and values share a line. An atom row holds a number, x, y, z, B and then the
    // species, either a bare symbol or a bracketed list with the share of each species on the
    // site.
    const QByteArray page = "<p>MINCRYST entry<p>Name: Plagioclase<p>Specification: low<p>Formula: (Na,Ca)Al2Si2O8<p>"
                            "Space Group: P -1<p>Unit Cell a = 8.16 b = 12.87 c = 14.17 alpha = 93.5 beta = 116.2 "
                            "gamma = 90.2<p>Formula Unit Z = 8<p>R-factor: R = 0.05<p>Atomic Positions<p>header<p>"
                            "1 0.1 0.2 0.3 0.8 (Na=0.6, Ca=2/5)<p>2 0.4 0.5 0.6 0 Al<p>CPDS Card<p>References:<p>"
                            "1 First paper;;<p>2 Second<p>";
    const StructureRead read = ReadWebPageBytes(page, {});
    const Structure& s = read.Value;
    // The name is put together from the Name and Specification lines.
    EXPECT_EQ(s.Name, "Plagioclase low");
    EXPECT_EQ(s.Header.FormulaUnits, 8);
    EXPECT_EQ(s.Notes, "R=0.05. Temperature Factors Not Given or of 0 or Less Replaced by the Default B [Al]");
    // The numbering and the closing semicolons of the entries are dropped, and the entries are
    // joined by a blank.
    EXPECT_EQ(s.Reference, "First paper Second");
    // Two rows give three atoms, because the first row is split into Na and Ca on the same
    // coordinates.
    ASSERT_EQ(s.AtomCount(), 3);
    EXPECT_EQ(s.Atoms[1].Label, "Na");
    EXPECT_EQ(s.Atoms[2].Label, "Ca");
    EXPECT_FLOAT_EQ(s.Atoms[1].Occupancy, 0.6F) << "the fraction of the next species is not its own";
    EXPECT_FLOAT_EQ(s.Atoms[2].Occupancy, 0.4F);
    EXPECT_EQ(s.Atoms[2].Xyz, s.Atoms[1].Xyz);
    EXPECT_EQ(s.Atoms[3].AtomicNumber, 13);
    // The row names Al without a share, which counts as fully occupied.
    EXPECT_FLOAT_EQ(s.Atoms[3].Occupancy, 1);
    EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 2);
    // The aluminium site's B of 0 keeps the default B, and an occupancy beyond what a site takes becomes 1: the read
    // says both.
    EXPECT_FALSE(s.Atoms[3].BisoGiven);
    EXPECT_EQ(read.State.Warnings,
              QStringList{"Temperature Factors Not Given or of 0 or Less Replaced by the Default B [Al]"});
    QByteArray beyond = page;
    // A share of 3 is above the limit of 2 and is taken as 1, not cut to 2.
    beyond.replace("Ca=2/5", "Ca=3");
    const StructureRead taken = ReadWebPageBytes(beyond, {});
    EXPECT_FLOAT_EQ(taken.Value.Atoms[2].Occupancy, 1);
    EXPECT_TRUE(taken.State.Warnings.contains("Occupancies above 2 Taken as 1, and below 0 as 0 [Ca]"))
        << taken.State.Warnings.join('|').toStdString();

    QByteArray shortCell = page;
    shortCell.replace("a = 8.16", "a = 1.5");
    EXPECT_THROW(ReadWebPageBytes(shortCell, {}), Error);
}

/// The cell of a page is taken as far as the group leaves its constants to the page: one that it leaves free and the
/// page does not give would be completed as a, or as a right angle.
TEST(WebPages, AMineralPageNeedsTheConstantsThatItsGroupLeavesFree)
{
    // Cubic needs a alone, tetragonal a and c, monoclinic with unique axis b also b and beta, and
    // triclinic all six constants.
    const struct {
        const char* Group;
        const char* Cell;
        bool Read;
    } cases[] = {
        {"F m -3 m", "a = 4.2112", true},
        {"P 42/m n m", "a = 4.5933 c = 2.9592", true},
        {"P 42/m n m", "a = 4.5933", false},
        {"P 1 21/c 1", "a = 5.5 b = 6.7 c = 9.3 beta = 94.6", true},
        {"P 1 21/c 1", "a = 5.5 b = 6.7 c = 9.3", false},
        {"P -1", "a = 8.1", false},
        {"P -1", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Group) + " / " + c.Cell);
        // An empty Cell leaves out the Unit Cell label as well, so the last case has no cell line
        // at all.
        const QByteArray page = QByteArray("<p>MINCRYST<p>Name: Test<p>Space Group: ") + c.Group + "<p>" +
                                (*c.Cell ? QByteArray("Unit Cell ") + c.Cell : QByteArray()) +
                                "<p>Atomic Positions<p>header<p>1 0 0 0 0.5 Mg<p>2 0.3 0.3 0 0.6 O<p>";
        if (c.Read) {
            const Structure s = ReadWebPageBytes(page, {}).Value;
            // The volume depends on all six constants, so a positive one shows that those not on
            // the page were filled in: for the first case 4.2112 cubed is about 74.7.
            EXPECT_GT(s.Cell.Volume, 0);
        } else {
            // The message is checked too, so that a page refused for some other reason does not
            // pass.
            try {
                ReadWebPageBytes(page, {});
                ADD_FAILURE() << "read";
            } catch (const Error& e) {
                EXPECT_EQ(e.Description(), "Lattice Constants Missing");
            }
        }
    }
}

/// A full monoclinic symbol on a page is read on the unique axis that its 1s name, as in any structure file: C 1 1 2
/// in a cell of a free gamma gives the lines of its four positions written out in P 1.
TEST(WebPages, AFullMonoclinicSymbolIsReadOnItsUniqueAxis)
{
    const auto page = [](const char* group, const QByteArray& sites) {
        return QByteArray("<p>MINCRYST<p>Name: Test<p>Space Group: ") + group +
               "<p>Unit Cell a = 5.1 b = 6.2 c = 7.3 alpha = 90 beta = 90 gamma = 97<p>Atomic Positions<p>header<p>" +
               sites;
    };
    StructRec options;
    options.TwoThetaTo = 70;
    options.MinIntensity = 0;
    const StructureRead named = ReadWebPageBytes(page("C 1 1 2", "1 0.1234 0.2345 0.3456 0.5 Si<p>"), options);
    // The twofold axis along c takes x, y to 1 - x, 1 - y, here 0.8766, 0.7655. The C centring
    // adds 1/2 to x and y of both: 0.6234, 0.7345 and, less a whole cell, 0.3766, 0.2655.
    const StructureRead written = ReadWebPageBytes(page("P 1", "1 0.1234 0.2345 0.3456 0.5 Si<p>2 0.8766 0.7655 0.3456 "
                                                               "0.5 Si<p>3 0.6234 0.7345 0.3456 0.5 Si<p>4 0.3766 "
                                                               "0.2655 0.3456 0.5 Si<p>"),
                                                   options);
    ASSERT_GT(named.Value.Cell.SpaceGroup, 0);
    EXPECT_FALSE(named.State.LatticeInvalid);
    EXPECT_TRUE(named.State.CentringAdded);
    const std::map<long, int> expected = LinesBySpacing(written.Value);
    // Two empty maps would be equal as well, so the comparison needs a good number of lines to
    // mean anything.
    ASSERT_GT(expected.size(), 20U);
    EXPECT_EQ(LinesBySpacing(named.Value), expected);
    EXPECT_NEAR(named.Value.Header.Density, written.Value.Header.Density, 1e-4);
}

/// A mineral page as browsers save it: tags in capitals and with attributes, a cell left blank, uncertainties in
/// brackets, a coordinate as a fraction, non-breaking spaces and minus signs.
TEST(WebPages, SavedByABrowserReadCellByCell)
{
    // P, TR and TH tags are partly left unclosed. The blank B cell of the first row must keep its
    // column, or Mg would move into the place of B.
    const QByteArray page = "<HTML><P>MINCRYST entry<P class=n>Name:&nbsp;Periclase<P>Space Group: F m -3 m<P>"
                            "Unit Cell a = 4.2112(2)<TABLE><TR><TH>N</TH><TH>x</TH></TR>"
                            "<P>Atomic Positions<P>header<TABLE>"
                            "<TR class=r><TD align=right>1</TD><TD>0</TD><TD>0</TD><TD>0</TD><TD></TD><TD>Mg</TD>"
                            "<TR><TD>2</TD><TD>1/2</TD><TD>&minus;0.5</TD><TD>0.5000(1)</TD><TD>0.35(2)</TD>"
                            "<TD>(O=1)</TD></TABLE><P>";
    const StructureRead read = ReadWebPageBytes(page, {});
    const Structure& s = read.Value;
    EXPECT_EQ(s.Name, "Periclase");
    EXPECT_FLOAT_EQ(s.Cell.Lengths[0], 4.2112F);
    EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 225);
    ASSERT_EQ(s.AtomCount(), 2);
    EXPECT_EQ(s.Atoms[1].Label, "Mg");
    EXPECT_EQ(s.Atoms[1].AtomicNumber, 12);
    EXPECT_FALSE(s.Atoms[1].BisoGiven) << "a blank cell of B";
    EXPECT_EQ(s.Atoms[2].Label, "O");
    EXPECT_EQ(s.Atoms[2].AtomicNumber, 8);
    // The fraction, the minus entity and the bracketed uncertainty are all resolved, and -0.5 is
    // not moved into the cell. Halves are exact in a float, so plain equality works.
    EXPECT_EQ(s.Atoms[2].Xyz, (std::array{0.5F, -0.5F, 0.5F}));
    EXPECT_FLOAT_EQ(s.Atoms[2].Biso, 0.35F);
    EXPECT_FLOAT_EQ(s.Atoms[2].Occupancy, 1);
    // The origin of an F-centred cell has four images: itself and the three face centres.
    EXPECT_EQ(s.Atoms[1].Multiplicity, 4);
}

} // namespace
} // namespace kelo
