// What the structure readers say of occupancies that no site can hold, an atom above 1 or one site listed twice, of
// a Z that the atoms do not hold, and of a value of an ICSD text entry or an XML document that is no number.

#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/files/icsdtextreader.h"
#include "engine/structures/files/pwdreader.h"
#include "engine/structures/files/webpagereader.h"
#include "engine/structures/files/xmlreader.h"
#include "engine/structures/reflections/xmlsections.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/structures/symmetry/operators.h"
#include "platform/error.h"
#include "support/engine/icsdwebtext.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelo {
namespace {

/// The forms of each file: sound, with its first atom's occupancy at 1.5, with that atom's site listed twice, and with
/// its occupancy below 0.
enum class Form { Sound, AboveOne, Doubled, BelowZero };

/// Rock salt as the exchange file gives it; the doubled site is the sodium's copy at the face centre.
QString Csf(Form form)
{
    const QString occupancy = form == Form::AboveOne ? "1.5" : form == Form::BelowZero ? "-0.5" : "1  ";
    QString text = "KELO: Crystal Structure Exchange File\nFORM: Na Cl\nSGRP: Fm-3m (225)\n"
                   "CELL: 5.6402 x 5.6402 x 5.6402 <90.0 x 90.0 x 90.0>\n"
                   "ATOM: Na   Na   4   " +
                   occupancy +
                   "     X= 0       0       0       B= 0.5\n"
                   "ATOM: Cl   Cl   4   1       X= 1/2     1/2     1/2     B= 0.5\n";
    if (form == Form::Doubled)
        text += "ATOM: Na2  Na   4   1       X= 1/2     1/2     0       B= 0.5\n";
    return text;
}

/// Low quartz as a PWD file, whose occupancies are those of the site's multiplicity: 3 fills the silicon's site.
QString Pwd(Form form)
{
    const auto atom = [](const QString& label, const QString& occupancy, const QString& x, const QString& y,
                         const QString& z) {
        return AtColumns(
            {{1, label}, {14, "1"}, {15, occupancy.rightJustified(6)}, {21, x}, {31, y}, {41, z}, {51, "0.5"}});
    };
    QStringList atoms{atom("Si1",
                           form == Form::AboveOne    ? "4.5"
                           : form == Form::BelowZero ? "-1.5"
                                                     : "3",
                           "0.4697", "0.0", "2/3"),
                      atom("O1", "6", "0.4135", "0.2669", "0.1191")};
    if (form == Form::Doubled)
        atoms << atom("Si2", "3", "0.4697", "0.0", "2/3");
    const QStringList lines{"header",
                            "Si O2",
                            AtColumns({{1, "Quartz low"}, {76, "0.045"}}),
                            AtColumns({{13, "P 32 2 1"}, {26, "3"}}),
                            "Am. Mineral.",
                            AtColumns({{3, " 154"}, {7, QString::number(atoms.size()).rightJustified(3)}, {31, "  1"}}),
                            "  1  2",
                            "    4.9134    4.9134    5.4052  90.0      90.0     120.0",
                            "atom header"};
    return (lines + atoms).join('\n');
}

/// Rock salt as a text entry of the ICSD.
QString IcsdText(Form form)
{
    QString text = WebEntry("Halite", "Na Cl");
    const QString sodium =
        AtColumns({{1, "Na"}, {5, "1"}, {9, "+1"}, {21, "0"}, {33, "0"}, {45, "0"}, {60, "1."}, {80, "1.2"}});
    if (form == Form::AboveOne || form == Form::BelowZero)
        text.replace(sodium, AtColumns({{1, "Na"},
                                        {5, "1"},
                                        {9, "+1"},
                                        {21, "0"},
                                        {33, "0"},
                                        {45, "0"},
                                        {60, form == Form::BelowZero ? "-0.5" : "1.5"},
                                        {80, "1.2"}}));
    const QString chlorine =
        AtColumns({{1, "Cl"}, {5, "1"}, {9, "-1"}, {21, "0.5"}, {33, "0.5"}, {45, "0.5"}, {60, "1."}, {80, "1.1"}});
    if (form == Form::Doubled)
        text.replace(
            chlorine,
            chlorine + '\n' +
                AtColumns({{1, "Na"}, {5, "2"}, {9, "+1"}, {21, "0"}, {33, "0"}, {45, "0"}, {60, "1."}, {80, "1.2"}}));
    return text;
}

/// Rock salt as a page of the zeolite collection; its atom rows end in B and occupancy.
QByteArray WebPage(Form form)
{
    QByteArray page = "<html><title>Database of Zeolites</title><p>Salt<p>Composition:<p>Na4 Cl4<p><p>Reference:<p>"
                      "&quot;A paper&quot;<p><p>Crystal Data:<p>cubic<p><p>F m -3 m (No. 225)<p><p>"
                      "a = 5.64 b = 5.64 c = 5.64 &Aring;<p><p>alpha = 90 beta = 90 gamma = 90<p><p>Atom<p>";
    page += form == Form::AboveOne    ? "Na1 Na 0 0 0 1.2 1.5<p>"
            : form == Form::BelowZero ? "Na1 Na 0 0 0 1.2 -0.5<p>"
                                      : "Na1 Na 0 0 0 1.2 1<p>";
    page += "Cl1 Cl 0.5 0.5 0.5 1.1 1<p>";
    if (form == Form::Doubled)
        page += "Na2 Na 0 0 0 1.2 1<p>";
    return page + "<p>";
}

/// Rock salt as the program's own document holds it, written from the exchange file's structure.
StructureRead Xml(Form form)
{
    Structure s = ReadCsfText(Csf(Form::Sound), {}).Value;
    if (form == Form::AboveOne)
        s.Atoms[1].Occupancy = 1.5F;
    if (form == Form::BelowZero)
        s.Atoms[1].Occupancy = -0.5F;
    if (form == Form::Doubled) {
        AddAtom(s);
        s.Atoms.Last() = s.Atoms[1];
        s.Atoms.Last().Label = "Na2";
    }
    XmlNode root{.Name = "QlvKelo"};
    XmlNode& phase = root.Add("Phase").SetAttr("id", "P1");
    XmlSaveStructure(phase, s, ReadSymmetryOps(s.Cell.SpaceGroup), {.Name = "Salt", .Formula = "Na Cl"}, true);
    return ReadXmlStructure(root, "salt.xml", {}, {}, false).value();
}

TEST(StructureReads, NameAtomsAboveOneAndSitesListedTwiceWhateverTheFile)
{
    User().Messages.clear();
    ReadSGTable();
    const std::vector<std::pair<const char*, std::function<StructureRead(Form)>>> readers{
        {"CSF", [](Form f) { return ReadCsfText(Csf(f), {}); }},
        {"PWD", [](Form f) { return ReadPwdText(Pwd(f), {}); }},
        {"ICSD text",
         [](Form f) {
             IcsdTextState state;
             return ReadIcsdTextLines(IcsdText(f), "salt.txt", {}, IcsdTextMode::First, state).value();
         }},
        {"web page", [](Form f) { return ReadWebPageBytes(WebPage(f), {}); }},
        {"XML", Xml},
    };
    const auto occupancyNotes = [](const StructureRead& read) {
        return read.State.Warnings.filter("Occupancies above 1");
    };
    for (const auto& [kind, read] : readers) {
        SCOPED_TRACE(kind);
        const StructureRead sound = read(Form::Sound);
        EXPECT_TRUE(occupancyNotes(sound).isEmpty()) << sound.State.Warnings.join(" | ").toStdString();
        EXPECT_FALSE(sound.Value.Notes.contains("Occupancies above 1"));

        const StructureRead above = read(Form::AboveOne);
        const QString aboveNote = ResTextSub(Str::OccupancyAboveOne, above.Value.Atoms[1].Label);
        EXPECT_EQ(occupancyNotes(above), QStringList{aboveNote});
        EXPECT_TRUE(above.Value.Notes.contains(aboveNote)) << above.Value.Notes.toStdString();

        // An occupancy below 0 is kept as written, as this program may have written it from a refinement, and said.
        const StructureRead below = read(Form::BelowZero);
        ASSERT_EQ(below.Value.AtomCount(), 2);
        EXPECT_LT(below.Value.Atoms[1].Occupancy, 0);
        const QString belowNote = ResTextSub(Str::OccupancyBelowZero, below.Value.Atoms[1].Label.trimmed());
        EXPECT_EQ(below.State.Warnings.filter("below 0"), QStringList{belowNote});
        EXPECT_TRUE(below.Value.Notes.contains(belowNote)) << below.Value.Notes.toStdString();
        EXPECT_TRUE(sound.State.Warnings.filter("below 0").isEmpty());

        const StructureRead doubled = read(Form::Doubled);
        const Structure& s = doubled.Value;
        ASSERT_EQ(s.AtomCount(), 3);
        const QString doubledNote =
            ResTextSub(Str::OccupancyAboveOne, s.Atoms[1].Label.trimmed() + " + " + s.Atoms[3].Label.trimmed());
        EXPECT_EQ(occupancyNotes(doubled), QStringList{doubledNote});
        EXPECT_TRUE(s.Notes.contains(doubledNote)) << s.Notes.toStdString();
    }
}

/// Atoms apart but nearer than split atoms of one site lie (0.5 angstrom) hold together what their shares say: two full
/// atoms 0.1 angstrom apart, or one beside a special position given the occupancy of a whole site, put the cell's
/// contents, its density and the intensities above what the site can hold, and the read says so; shares that fill the
/// site once, and atoms farther apart, say nothing.
TEST(StructureReads, NameAtomsNearerThanSplitSitesThatHoldMoreThanASite)
{
    User().Messages.clear();
    ReadSGTable();
    const auto read = [](const QString& group, const QStringList& atoms) {
        QString text = "KELO: Crystal Structure Exchange File\nFORM: Na Cl\nSGRP: " + group +
                       "\nCELL: 5.6402 x 5.6402 x 5.6402 <90.0 x 90.0 x 90.0>\n";
        for (const QString& atom : atoms)
            text += "ATOM: " + atom + "     B= 0.5\n";
        const StructureRead structure = ReadCsfText(text, {});
        const QStringList notes = structure.State.Warnings.filter("Nearer Than 0.5");
        EXPECT_EQ(notes.isEmpty(), !structure.Value.Notes.contains("Nearer Than 0.5")) << "in the structure's note too";
        return notes.join(" | ").toStdString();
    };
    const QString note = GetResText(Str::NearSitesAboveOne);
    const auto named = [&note](const QString& atoms) { return note.arg(atoms).toStdString(); };
    // 0.0177 of 5.6402 angstrom is 0.1 angstrom; 0.11 is 0.62.
    EXPECT_EQ(
        read("P1 (1)", {"Na1  Na   1   1       X= 0       0       0", "Na2  Na   1   1       X= 0.0177  0       0"}),
        named("Na1: 2.0, Na2: 2.0"));
    EXPECT_EQ(
        read("P1 (1)", {"Na1  Na   1   0.6     X= 0       0       0", "Na2  Na   1   0.4     X= 0.0177  0       0"}),
        "");
    EXPECT_EQ(
        read("P1 (1)", {"Na1  Na   1   1       X= 0       0       0", "Na2  Na   1   1       X= 0.11    0       0"}),
        "");
    // x, 0, 0 beside the origin of Fm-3m has six copies around it, 0.1 angstrom from it.
    EXPECT_EQ(read("Fm-3m (225)",
                   {"Na   Na   24  1       X= 0.0177  0       0", "Cl   Cl   4   1       X= 1/2     1/2     1/2"}),
              named("Na: 6.0"));
    EXPECT_EQ(read("Fm-3m (225)",
                   {"Na   Na   24  0.1667  X= 0.0177  0       0", "Cl   Cl   4   1       X= 1/2     1/2     1/2"}),
              "");
    // Sound sites say nothing: two species sharing one full site, atoms on special positions written to four decimals,
    // whose copies the rounding sets a ten-thousandth apart, and split sites whose shares fill them, alone or beside an
    // atom of the same site.
    for (const auto& [group, atoms] : std::vector<std::pair<QString, QStringList>>{
             {"Fm-3m (225)",
              {"Na   Na   4   0.5     X= 0       0       0", "K    K    4   0.5     X= 0       0       0",
               "Cl   Cl   4   1       X= 1/2     1/2     1/2"}},
             {"P63/mmc (194)",
              {"Na   Na   2   1       X= 0.3333  0.6667  0.25", "Cl   Cl   2   1       X= 0.6667  0.3333  0.75"}},
             {"Fm-3m (225)",
              {"Na   Na   32  0.125   X= 0.4823  0.4823  0.4823", "Cl   Cl   4   1       X= 0       0       0"}},
             {"Pm-3m (221)",
              {"Na1  Na   1   0.7     X= 0       0       0", "Na2  Na   6   0.05    X= 0.0177  0       0",
               "Cl   Cl   1   1       X= 1/2     1/2     1/2"}}})
        EXPECT_EQ(read(group, atoms), "") << atoms.join(" / ").toStdString();
}

TEST(CsfFiles, TakeABlankOccupancyAsFullAndSaySo)
{
    // The sodium's occupancy column is left blank, as by hand; the chlorine's holds 1.
    QString text = Csf(Form::Sound);
    text.replace("ATOM: Na   Na   4   1  ", "ATOM: Na   Na   4      ");
    const StructureRead read = ReadCsfText(text, {});
    ASSERT_EQ(read.Value.AtomCount(), 2);
    EXPECT_FLOAT_EQ(read.Value.Atoms[1].Occupancy, 1);
    const QString note = ResTextSub(Str::OccupancyNotGiven, "Na");
    EXPECT_EQ(read.State.Warnings.filter("Not Given"), QStringList{note});
    EXPECT_TRUE(read.Value.Notes.contains(note)) << read.Value.Notes.toStdString();
    // A file that gives every occupancy says nothing of it.
    const StructureRead sound = ReadCsfText(Csf(Form::Sound), {});
    EXPECT_TRUE(sound.State.Warnings.filter("Not Given").isEmpty()) << sound.State.Warnings.join(" | ").toStdString();
    // A blank uncertainty of an occupancy is none.
    const StructureRead esd =
        ReadCsfText(Csf(Form::Sound) + "A_SD: Na   Na   4         X= 0.001   0       0       B= 0.1\n", {});
    EXPECT_FLOAT_EQ(esd.Value.Atoms[1].Occupancy, 1);
    EXPECT_FLOAT_EQ(esd.Value.Atoms[1].OccEsd, 0);
    EXPECT_TRUE(esd.State.Warnings.filter("Not Given").isEmpty());
}

/// Low quartz as a CIF with the formula and Z given.
QString Cif(const QString& formula, const QString& z)
{
    return "data_q\n_chemical_formula_sum '" + formula +
           "'\n_cell_length_a 4.9134\n_cell_length_b 4.9134\n_cell_length_c 5.4052\n_cell_angle_alpha 90\n"
           "_cell_angle_beta 90\n_cell_angle_gamma 120\n_cell_formula_units_Z " +
           z +
           "\n_symmetry_space_group_name_H-M 'P 32 2 1'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
           "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_B_iso_or_equiv\nSi 0.4697 0 0.66667 0.5\n"
           "O 0.4135 0.2669 0.1191 0.5\n";
}

// A Z that the file gives, where its atoms hold another whole number of its formulas in the cell, would make the
// amounts per formula unit and all that rests on them wrong without a word: it is kept, and said. Atoms that hold no
// whole number of the formula's units say nothing of Z.
TEST(StructureReads, NameAZOtherThanTheFormulasThatTheAtomsHold)
{
    User().Messages.clear();
    ReadSGTable();
    const QString csf = Csf(Form::Sound);
    const QString pwd = Pwd(Form::Sound);
    const std::tuple<const char*, std::function<StructureRead()>, float, QString> reads[] = {
        {"CSF Z 4", [&] { return ReadCsfText(QString(csf).replace("(225)", "(225) Z= 4"), {}); }, 4, ""},
        {"CSF Z 7", [&] { return ReadCsfText(QString(csf).replace("(225)", "(225) Z= 7"), {}); }, 7, "4"},
        {"PWD Z 3", [&] { return ReadPwdText(pwd, {}); }, 3, ""},
        {"PWD Z 7",
         [&] {
             return ReadPwdText(QString(pwd).replace(AtColumns({{13, "P 32 2 1"}, {26, "3"}}),
                                                     AtColumns({{13, "P 32 2 1"}, {26, "7"}})),
                                {});
         },
         7, "3"},
        {"CIF Z 3", [] { return ReadCifText(Cif("Si O2", "3"), {}); }, 3, ""},
        {"CIF Z 7", [] { return ReadCifText(Cif("Si O2", "7"), {}); }, 7, "3"},
        {"CIF Z 1 of Si2 O4", [] { return ReadCifText(Cif("Si2 O4", "1"), {}); }, 1, ""},
        {"CIF Z 7 of Si3 O5", [] { return ReadCifText(Cif("Si3 O5", "7"), {}); }, 7, ""},
    };
    for (const auto& [kind, read, z, held] : reads) {
        SCOPED_TRACE(kind);
        const StructureRead result = read();
        EXPECT_EQ(result.Value.Header.FormulaUnits, z);
        const QStringList said = result.State.Warnings.filter("Formula Units of the Atoms Read");
        const QString note = ResTextSub(Str::UnitsDiffer, held, QString::number(double(z)));
        EXPECT_EQ(said, held.isEmpty() ? QStringList() : QStringList{note});
        EXPECT_EQ(result.Value.Notes.contains("Formula Units of the Atoms Read"), !held.isEmpty())
            << result.Value.Notes.toStdString();
    }
}

// An ICSD text entry's coordinate or occupancy that is no number would read as 0: the read is refused, naming the atom.
TEST(IcsdTexts, RefuseAnAtomWhoseValueIsNoNumber)
{
    ReadSGTable();
    const QString sodium =
        AtColumns({{1, "Na"}, {5, "1"}, {9, "+1"}, {21, "0"}, {33, "0"}, {45, "0"}, {60, "1."}, {80, "1.2"}});
    const QString damaged[] = {
        AtColumns({{1, "Na"}, {5, "1"}, {9, "+1"}, {21, "0"}, {33, "0.1O"}, {45, "0"}, {60, "1."}, {80, "1.2"}}),
        AtColumns({{1, "Na"}, {5, "1"}, {9, "+1"}, {21, "0"}, {33, "0"}, {45, "0"}, {60, "1.O"}, {80, "1.2"}}),
    };
    for (const QString& row : damaged) {
        SCOPED_TRACE(row.toStdString());
        QString entry = IcsdText(Form::Sound);
        ASSERT_TRUE(entry.contains(sodium));
        entry.replace(sodium, row);
        IcsdTextState state;
        try {
            ReadIcsdTextLines(entry, "salt.txt", {}, IcsdTextMode::First, state);
            ADD_FAILURE() << "read";
        } catch (const Error& error) {
            EXPECT_EQ(error.Description(), "Invalid Value in the Structure [Na1]");
        }
    }
    IcsdTextState state;
    EXPECT_TRUE(ReadIcsdTextLines(IcsdText(Form::Sound), "salt.txt", {}, IcsdTextMode::First, state));
}

/// The first element of that name below `node`, in document order.
XmlNode* FirstNamed(XmlNode& node, const QString& name)
{
    for (XmlNode& child : node.Children) {
        if (child.Name == name)
            return &child;
        if (XmlNode* found = FirstNamed(child, name))
            return found;
    }
    return nullptr;
}

// A value of the cell or of an atom whose text is no number would be held as 0 without a word, an atom at the origin
// or a cell of none: the read is refused, naming the value or the atom. An empty value keeps its default, as an absent
// one does.
TEST(XmlStructures, AValueThatIsNoNumberRefusesTheRead)
{
    ReadSGTable();
    const Structure salt = ReadCsfText(Csf(Form::Sound), {}).Value;
    const std::tuple<const char*, const char*, QString> cases[] = {
        {"x", "0.1O", "Invalid Value in the Structure [Na]"},
        {"Biso", "nan", "Invalid Value in the Structure [Na]"},
        {"a", "5.64O2", "Invalid Value in the Structure [a]"},
        {"x", "", ""},
        {"a", "5.6402(3)", ""},
        {"x", "1/4", ""},
    };
    for (const auto& [element, text, refusal] : cases) {
        SCOPED_TRACE(std::string(element) + " " + text);
        XmlNode root{.Name = "QlvKelo"};
        XmlNode& phase = root.Add("Phase").SetAttr("id", "P1");
        XmlSaveStructure(phase, salt, ReadSymmetryOps(salt.Cell.SpaceGroup), {.Name = "Salt", .Formula = "Na Cl"},
                         true);
        XmlNode* value = FirstNamed(root, element);
        ASSERT_NE(value, nullptr);
        value->Children.clear();
        value->Text = text;
        try {
            const std::optional<StructureRead> read = ReadXmlStructure(root, "salt.xml", {}, {}, true);
            EXPECT_TRUE(refusal.isEmpty());
            ASSERT_TRUE(read);
            EXPECT_EQ(read->Value.AtomCount(), 2);
        } catch (const Error& error) {
            EXPECT_EQ(error.Description(), refusal);
        }
    }
}

} // namespace
} // namespace kelo
