/*
 * Checks that CIF text becomes the right structure, or is refused with the right message. Most
 * tests build a small file as text, read it with ReadCifText or ReadCif, and compare Value (cell,
 * atoms, header, notes) and State (warnings and flags) with known numbers. Atoms count from 1, and
 * a SpaceGroup of 0 means that no group was found. The messages collected by User(), the table of
 * space groups and the program's options are shared between tests, so they are cleared or restored
 * where a check depends on them.
 */
#include "engine/model/refdatabases.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/equivalentpositions.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/cifwriter.h"
#include "engine/structures/files/filevalues.h"
#include "engine/structures/formula.h"
#include "engine/structures/hallsymbols.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/cifcases.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/operators.h"
#include "platform/cif.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace kelo {
namespace {

// Writes an operator in the x,y,z form that ParseSymOperator reads, each row with its letters
// first and its shift last: coefficients -1, 1, 0 with a shift of 0.5 give -x+y+1/2. Only the sign
// of a coefficient is written, so the rows must hold nothing but -1, 0 and 1, and the plus before
// the fraction is fixed, so shifts must not be negative.
QString ToText(const SymOperator& op)
{
    QStringList rows;
    for (int i = 0; i < 3; ++i) {
        QString row;
        for (int j = 0; j < 3; ++j)
            if (op.Rows[i][j] != 0)
                row += QString(op.Rows[i][j] < 0 ? "-" : row.isEmpty() ? "" : "+") + QChar(u'x' + j);
        if (op.Shift[i] != 0) {
            // Searches for the smallest denominator that makes the shift a whole number of parts.
            // For 0.75, 2 gives 1.5 and 3 gives 2.25, but 4 gives 3, so +3/4 is written. The
            // search stops only at a multiple within 1e-9 of a whole number, so a shift has to be
            // an accurate fraction. As it starts at 2, a shift of 1 would come out as 2/2.
            int denominator = 2;
            while (std::abs(op.Shift[i] * denominator - std::round(op.Shift[i] * denominator)) > 1e-9)
                ++denominator;
            row += QString("+%1/%2").arg(std::lround(op.Shift[i] * denominator)).arg(denominator);
        }
        rows << row;
    }
    return rows.join(',');
}

/// The operators that the generators make, as CIF values.
QStringList Closure(const QStringList& generators)
{
    std::vector<SymOperator> ops;
    // A generator that does not parse throws here, so a misspelt one stops the test instead of
    // quietly shrinking the group.
    for (const QString& g : generators)
        ops.push_back(ParseSymOperator(g).value());
    // Generators that close to no group give an empty list, not an error. The tests that state the
    // expected number of operators find this out before any file is read.
    const std::optional<std::vector<SymOperator>> group = GroupClosure(ops);
    QStringList texts;
    for (const SymOperator& op : group.value_or(std::vector<SymOperator>{}))
        texts << "'" + ToText(op) + "'";
    return texts;
}

// One silicon atom in a cubic cell, with everything about the symmetry left to the caller. The
// items stand between the cell and the loop of sites, so they may themselves be a loop, which the
// next loop_ ends. An empty string gives a file that says nothing of its symmetry. The position is
// a parameter because the same crystal has its atom at 0 0 0 in the first origin and at 1/8 1/8
// 1/8 in the second.
QString SiliconCif(const QString& groupItems, const QString& xyz = "0 0 0")
{
    return "data_si\n_chemical_name_mineral Silicon\n_chemical_formula_sum 'Si'\n"
           "_cell_length_a 5.4307(2)\n_cell_length_b 5.4307(2)\n_cell_length_c 5.4307(2)\n"
           "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n" +
           groupItems +
           "\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nSi1 Si " +
           xyz + " 0.01\n";
}

TEST(CifReader, ReadsSiliconInEachFormOfItsGroup)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // The last two generators are face-centring translations. The group has 48 rotations on a
    // lattice of 4 points per cell, which makes the 192 operators checked below. A slip in a
    // generator would change that number, so the failure shows here and not as a group that the
    // reader seems to have mistaken.
    const QStringList origin1 = Closure({"-x,-y+1/2,z+1/2", "-x+1/2,y+1/2,-z", "z,x,y", "y+3/4,x+1/4,-z+3/4",
                                         "-x+1/4,-y+1/4,-z+1/4", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2"});
    ASSERT_EQ(origin1.size(), 192);
    const std::vector<QString> forms{
        "_symmetry_space_group_name_H-M 'Fd-3m:1'",
        "_space_group_name_H-M_alt 'F d -3 m :1'",
        "loop_\n_space_group_symop_operation_xyz\n" + origin1.join('\n'),
        "_space_group_name_H-M_alt 'F d -3 m :2'\n_space_group_IT_number 227",
    };
    for (std::size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(i);
        // The fourth form names origin 2, so its atom has to move to 1/8 1/8 1/8 to describe the
        // same crystal. With 0 0 0 in that origin the multiplicity would no longer be the 8 that
        // all four forms must give.
        const StructureRead read = ReadCifText(SiliconCif(forms[i], i == 3 ? "1/8 1/8 1/8" : "0 0 0"), {});
        const Structure& s = read.Value;
        ASSERT_GT(s.Cell.SpaceGroup, 0);
        EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 227);
        EXPECT_TRUE(SpaceGroupTable[s.Cell.SpaceGroup].SettingText.startsWith(i == 3 ? "origin 2" : "origin 1"));
        EXPECT_FALSE(read.State.OperatorsUnmatched);
        ASSERT_EQ(s.AtomCount(), 1);
        EXPECT_EQ(s.Atoms[1].AtomicNumber, 14);
        EXPECT_EQ(s.Atoms[1].Multiplicity, 8);
        EXPECT_EQ(PearsonSymbol(s.Cell.SpaceGroup, s.Header.CellAtoms), "cF8");
        // The density follows from the multiplicity: 8 atoms of 28.085 in 5.4307 cubed, or 160.17
        // cubic angstrom, are 2.329 g per cubic centimetre. A wrong origin or a lost operator
        // therefore shows here as well.
        EXPECT_NEAR(s.Header.Density, 2.329, 0.0005);
        EXPECT_FLOAT_EQ(s.Cell.Lengths[0], 5.4307F);
        EXPECT_FLOAT_EQ(s.Cell.Esd[0], 0.0002F);
        // The file gives U, the atom holds B, which is 8 times pi squared times U: 78.957 times
        // 0.01 is 0.78957. BisoGiven tells this value from a default that the reader fills in.
        EXPECT_NEAR(s.Atoms[1].Biso, 0.78957, 1e-5);
        EXPECT_TRUE(s.Atoms[1].BisoGiven);
        EXPECT_EQ(s.Name, "Silicon");
        EXPECT_EQ(s.Formula, "Si");
        EXPECT_EQ(s.Header.FormulaUnits, 8) << "the formula Si of the eight atoms in the cell";
    }
    EXPECT_TRUE(user.Messages.isEmpty()) << user.LastMessage().toStdString();
}

TEST(CifReader, CountsTheCellAsTheStructureWindowDoesUnderItsOptions)
{
    // The atoms per cell went into a database's Pearson symbols with the hydrogens, and the absorption beyond Bi was
    // extrapolated, whatever the options said and the structure window then showed for the same structure.
    const QString cif = "data_x\n_cell_length_a 4.2\n_cell_length_b 4.2\n_cell_length_c 4.2\n_cell_angle_alpha 90\n"
                        "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P m -3 m'\n"
                        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                        "_atom_site_fract_z\nU1 U 0 0 0\nO1 O 0.5 0 0\nH1 H 0.5 0.5 0.5\n";
    // Both options are global and outlive the test, so they are copied here and put back at the
    // end. Inside the loop only EXPECT is used: an ASSERT would return before the restoring lines
    // and leave later tests with changed options.
    const StructWindowSettings settings = StructSettings;
    const bool hydrogensBefore = RefDbOptions.PearsonHydrogens;
    struct Case {
        bool Hydrogens;
        bool Extrapolate;
        const char* Pearson;
        bool Absorbs;
    };
    // In P m -3 m the uranium at the corner has 1 position, the oxygen at 1/2 0 0 has 3 and the
    // hydrogen at the centre has 1. That is 4 atoms without hydrogen and 5 with it, hence cP4 and
    // cP5. Uranium lies beyond bismuth, so the mass absorption is above 0 only where extrapolation
    // is allowed.
    for (const auto& [hydrogens, extrapolate, pearson, absorbs] :
         {Case{false, false, "cP4", false}, Case{true, false, "cP5", false}, Case{false, true, "cP4", true}}) {
        SCOPED_TRACE(pearson + std::string(absorbs ? " absorbing" : ""));
        RefDbOptions.PearsonHydrogens = hydrogens;
        StructSettings.ExtrapolateMac = extrapolate;
        const Structure read = ReadCifText(cif, {}).Value;
        EXPECT_EQ(PearsonSymbol(read.Cell.SpaceGroup, read.Header.CellAtoms), pearson);
        EXPECT_EQ(read.Header.MassAbsorption > 0, absorbs);
        Structure shown = read;
        // StructureChanged works the header out again, on a copy so that the reader's own numbers
        // stay for comparison. The values must be equal to the last bit: both ways are expected to
        // count and sum the same atoms under the same options.
        StructureChanged(shown);
        EXPECT_EQ(shown.Header.CellAtoms, read.Header.CellAtoms);
        EXPECT_EQ(shown.Header.MassAbsorption, read.Header.MassAbsorption);
        EXPECT_EQ(shown.Header.Density, read.Header.Density);
    }
    StructSettings = settings;
    RefDbOptions.PearsonHydrogens = hydrogensBefore;
}

TEST(CifReader, KeepsTheCentringOfAGroupThatTheTableLacks)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // Both files share this oblique cell and differ in symbol, operators and atoms. One has the
    // centring as operators and two sites, the other is plain P -1 with the two centred copies
    // written out as sites, so it serves as the answer for the first.
    const auto cif = [](const QString& group, const QString& operators, const QString& atoms) {
        return "data_x\n_cell_length_a 8.6\n_cell_length_b 12.9\n_cell_length_c 7.2\n_cell_angle_alpha 90.5\n"
               "_cell_angle_beta 116\n_cell_angle_gamma 88\n_symmetry_space_group_name_H-M '" +
               group + "'\nloop_\n_space_group_symop_operation_xyz\n" + operators +
               "\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
               "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n" +
               atoms;
    };
    const QString centred = cif("C -1", "'x,y,z'\n'1/2+x,1/2+y,z'\n'-x,-y,-z'\n'1/2-x,1/2-y,-z'",
                                "K1 K 0.28 0.0 0.14 0.02\nO1 O 0.0 0.14 0.99 0.01\n");
    const QString whole = cif("P -1", "'x,y,z'\n'-x,-y,-z'",
                              "K1 K 0.28 0.0 0.14 0.02\nO1 O 0.0 0.14 0.99 0.01\n"
                              "K1 K 0.78 0.5 0.14 0.02\nO1 O 0.5 0.64 0.99 0.01\n");
    StructRec options;
    options.TwoThetaTo = 60;
    options.MinIntensity = 0;
    const Structure c = ReadCifText(centred, options).Value;
    const Structure p = ReadCifText(whole, options).Value;
    ASSERT_EQ(c.Cell.SpaceGroup, p.Cell.SpaceGroup);
    // Every site also stands half a cell on along a and b, and the cell holds what it held.
    ASSERT_EQ(c.AtomCount(), 4);
    // The copies follow the file's own sites: atoms 3 and 4 are atoms 1 and 2 moved by 1/2 in x
    // and y, so potassium goes from 0.28 to 0.78 and oxygen from y 0.14 to 0.64. Each of the four
    // atoms keeps the multiplicity 2 of P -1, which together fill the 4 positions of each site of
    // the centred group.
    EXPECT_FLOAT_EQ(c.Atoms[3].Xyz[0], 0.78F);
    EXPECT_FLOAT_EQ(c.Atoms[4].Xyz[1], 0.64F);
    EXPECT_EQ(c.Atoms[1].Multiplicity, 2);
    EXPECT_NEAR(c.Header.Density, p.Header.Density, 1e-4);
    // So the centring forbids the reflections with h + k odd, and the others keep their intensities.
    const SymmetryOps ops = ReadSymmetryOps(c.Cell.SpaceGroup);
    // Both patterns are calculated with the same operators, those of P -1, as the centring now
    // lives in the atoms alone. Any difference between them therefore comes from the atoms that
    // the reader added.
    const CalcResult fromCentred = CalcPowderPattern(c, ops, {1.5406, 0}, {.Purpose = CalcPurpose::Quiet});
    const CalcResult fromWhole = CalcPowderPattern(p, ops, {1.5406, 0}, {.Purpose = CalcPurpose::Quiet});
    ASSERT_GT(fromCentred.Reflections.Count(), 10);
    // Forbidden reflections cancel only to within rounding, so they are measured against the
    // strongest. An atom and its copy at 1/2 1/2 0 contribute in the ratio 1 to (-1) to the power
    // h + k, which sums to 0 for h + k odd and doubles for h + k even.
    float strongest = 0;
    for (const CalcReflRec& refl : fromCentred.Reflections.Items())
        strongest = std::max(strongest, refl.Intensity);
    for (const CalcReflRec& refl : fromCentred.Reflections.Items())
        if ((refl.H + refl.K) % 2 != 0) {
            EXPECT_LT(refl.Intensity, 1e-6 * strongest) << refl.H << ' ' << refl.K << ' ' << refl.L;
        }
    ASSERT_EQ(fromCentred.Lines.Count(), fromWhole.Lines.Count());
    for (int i = 1; i <= fromCentred.Lines.Count(); ++i)
        EXPECT_NEAR(fromCentred.Lines[i].Intensity, fromWhole.Lines[i].Intensity, 1);
}

TEST(CifReader, TakesTheFileItemsAsTheyAreWritten)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // The uneven layout of this text is what is tested. It has a publication block before the
    // structure, a name as a text field, a blank before an uncertainty, a comment and an empty
    // line among the rows, and a last row broken over two lines. Tidying it would leave the test
    // passing without checking any of this.
    const QString text = R"(# comment
data_pub
_chemical_name_common 'first name'
_journal_name_full 'Some Journal'
_journal_year 1999
_journal_page_first 123
_journal_page_last 130
data_x
_chemical_name_mineral
;
Rutile
;
_chemical_formula_moiety 'Ti O2'
_chemical_formula_sum 'O2 Ti'
_cell_length_a   4.5937 (2)
_cell_length_b 4.5937
_cell_length_c 2.9587(1)
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_cell_formula_units_Z 2
_cell_measurement_temperature 293
_symmetry_space_group_name_H-M 'P 42/m n m'
loop_
_atom_site_aniso_label
_atom_site_aniso_U_11
_atom_site_aniso_U_22
_atom_site_aniso_U_33
_atom_site_aniso_U_12
_atom_site_aniso_U_13
_atom_site_aniso_U_23
Ti1longname 0.0060(1) 0.0060(1) 0.0040(1) 0.0001 0 0
Nowhere 1 1 1 0 0 0
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_occupancy
# a comment between rows
Ti1longname Ti4+ 0 0 0 .
Ti1long Ti4+ 0.5 0.5 0.5 ?

O1 O2- 0.30479(8)
0.30479(8) 0 1.0
)";
    const StructureRead read = ReadCifText(text, {});
    const Structure& s = read.Value;
    // The two names come from different blocks, the common name from the first and the mineral
    // from the second, and are joined in the order of the file. The journal items of the first
    // block likewise reach the structure, although that block has neither cell nor atoms.
    EXPECT_EQ(s.Name, "first name, Rutile");
    EXPECT_EQ(s.Reference, "Some Journal, 1999, 123- 130");
    EXPECT_EQ(s.Formula, "Ti O2") << "the first formula item wins";
    // Two titanium sites where the formula has one, the second the symmetry copy of the first: the file's Z formulas
    // weigh half of what its atoms do. The atoms without a B or anisotropic values of their own take the default B.
    EXPECT_EQ(s.Notes, "_cell_measurement_temperature= 293. Anisotropic Values of No Atom Left Out [Nowhere]. "
                       "Temperature Factors Not Given or of 0 or Less Replaced by the Default B [Ti1long, O1]. " +
                           ResTextSub(Str::DensityDiffers, FormatNum(s.Header.Density, 3), "4.249") +
                           ". Occupancies above 1 Kept as Written [Ti1longname + Ti1long]");
    EXPECT_FLOAT_EQ(s.Cell.Esd[0], 0.0002F) << "an uncertainty after a blank";
    EXPECT_FLOAT_EQ(s.Cell.Esd[2], 0.0001F);
    ASSERT_EQ(s.AtomCount(), 3);
    EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 136);
    EXPECT_EQ(s.Header.FormulaUnits, 2);
    EXPECT_EQ(s.Atoms[1].Charge, 4);
    EXPECT_EQ(s.Atoms[3].Charge, -2);
    // A full stop and a question mark for the occupancy both mean the default of 1. As 1/2 1/2 1/2
    // is the symmetry copy of 0 0 0, the two titanium atoms fill the same 2 positions and the site
    // holds 2 atoms in each, which the note on occupancies above 1 reports while both atoms are
    // kept.
    EXPECT_EQ(s.Atoms[1].Occupancy, 1);
    EXPECT_EQ(s.Atoms[2].Occupancy, 1);
    EXPECT_EQ(s.Atoms[1].Multiplicity, 2);
    EXPECT_EQ(s.Atoms[2].Multiplicity, 2);
    EXPECT_EQ(s.Atoms[3].Multiplicity, 4);
    // One atom with anisotropic values is enough to make the kind of the whole structure
    // anisotropic. Atoms without a row of their own keep zeros, as the second titanium shows below
    // although its label is the beginning of the first one's.
    EXPECT_EQ(s.Header.ThermalKind, ThermalKind::UAniso);
    EXPECT_FLOAT_EQ(s.Atoms[1].Aniso[0], 0.006F) << "the whole label, not its first four characters";
    EXPECT_FLOAT_EQ(s.Atoms[1].AnisoEsd[0], 0.0001F);
    EXPECT_EQ(s.Atoms[2].Aniso[0], 0);
}

TEST(CifReader, AtomsOfAChargeOrElementWithoutScatteringFactorsAreNamedOnce)
{
    // The table has S and Fe+3 but neither S+6 nor Fe+4, and no einsteinium at all.
    const QString cif = "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                        "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                        "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                        "S1 S6+ 0 0 0\nS2 S6+ 0.5 0 0\nFe1 Fe4+ 0 0.5 0\nO1 O2- 0 0 0.5\nEs1 Es 0.5 0.5 0.5\n";
    const StructureRead read = ReadCifText(cif, {});
    const Structure& s = read.Value;
    ASSERT_EQ(s.AtomCount(), 5);
    EXPECT_EQ(ScatFactorTable[s.Atoms[1].ScatIndex].Species.trimmed(), "S");
    // Sulphur is written as +6, but the nearest entry is the neutral one, so the atom's charge
    // becomes 0. Iron at +4 takes the entry and charge of +3 in the same way. Code that needs the
    // oxidation state as written finds it in the note, no longer in the atom.
    EXPECT_EQ(s.Atoms[1].Charge, 0) << "the entry's charge, which the record keeps";
    EXPECT_EQ(s.Atoms[3].Charge, 3);
    EXPECT_EQ(s.Atoms[5].ScatIndex, 0);
    const QString element =
        "No Scattering Factors of the Element - Scattered as Another [Es1: " + ScatFactorTable[0].Species.trimmed() +
        "]";
    // Each part gives the label, the state as written and the entry taken, so S1 +6: S stays
    // readable after the charge in the record has changed. The atoms are gathered into a single
    // warning, and the one of an unknown element is kept apart because it means other scattering,
    // not merely another charge.
    const QString charge =
        "No Scattering Factors of the Oxidation State - the Nearest Taken [S1 +6: S, S2 +6: S, Fe1 +4: Fe+3]";
    EXPECT_EQ(read.State.Warnings.count(element), 1);
    EXPECT_EQ(read.State.Warnings.count(charge), 1) << "once for the structure";
    EXPECT_TRUE(s.Notes.contains(element) && s.Notes.contains(charge)) << s.Notes.toStdString();

    // Atoms that find their own entries are not named.
    const StructureRead plain =
        ReadCifText(QString(cif).replace("S6+", "S").replace("Fe4+", "Fe3+").replace("Es1 Es", "Na1 Na"), {});
    EXPECT_FALSE(plain.State.Warnings.join(" ").contains("Scattering Factors"))
        << plain.State.Warnings.join(" ").toStdString();
}

TEST(CifReader, AtomsNamedByTheirLabelsAloneDisperseAsTheirElements)
{
    // The text stops inside the header of the atom loop, so each file goes on with its own
    // columns: one with the type symbol, one without. The edge b and the angles alpha and beta are
    // left out, as the group and the other constants supply them.
    const QString cell = "data_x\n_cell_length_a 4.7602\n_cell_length_c 12.9933\n_cell_angle_gamma 120\n"
                         "_symmetry_space_group_name_H-M 'R -3 c'\nloop_\n_atom_site_label\n";
    const StructureRead typed = ReadCifText(cell + "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                                   "_atom_site_fract_z\nAl1 Al 0 0 0.35216\nO1 O 0.30624 0 0.25\n",
                                            {});
    const StructureRead labelled =
        ReadCifText(cell + "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nAl1 0 0 0.35216\n"
                           "O1 0.30624 0 0.25\n",
                    {});
    ASSERT_EQ(labelled.Value.AtomCount(), 2);
    for (int i = 1; i <= 2; ++i) {
        const AtomRec& atom = labelled.Value.Atoms[i];
        // Hydrogen has an f'' of almost 0, while oxygen, the lighter of the two elements here,
        // lies a little above 0.03. The comparison with the typed file then demands the very same
        // values, not only plausible ones.
        EXPECT_GT(atom.FDoublePrime, 0.03F) << "no longer those of hydrogen";
        EXPECT_EQ(atom.FPrime, typed.Value.Atoms[i].FPrime) << i;
        EXPECT_EQ(atom.FDoublePrime, typed.Value.Atoms[i].FDoublePrime) << i;
    }
}

TEST(CifReader, ARhombohedralGroupNamedByItsNumberAloneTakesTheAxesOfItsCell)
{
    const QString atoms = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                          "Al1 0 0 0.35216\nO1 0.30624 0 0.25\n";
    // Four arguments give six constants, as a and b share one and alpha and beta another. The
    // first set is the hexagonal cell of corundum, with 90, 90 and 120 degrees; the second is its
    // rhombohedral cell, with three edges of 5.128 and three angles of 55.28 degrees.
    const QString cell = "data_x\n_cell_length_a %1\n_cell_length_b %1\n_cell_length_c %2\n_cell_angle_alpha %3\n"
                         "_cell_angle_beta %3\n_cell_angle_gamma %4\n";
    for (const QString& axes :
         {cell.arg("4.7602", "12.9933", "90", "120"), cell.arg("5.128", "5.128", "55.28", "55.28")}) {
        const Structure bySymbol = ReadCifText(axes + "_symmetry_space_group_name_H-M 'R -3 c'\n" + atoms, {}).Value;
        const StructureRead byNumber = ReadCifText(axes + "_space_group_IT_number 167\n" + atoms, {});
        EXPECT_FALSE(byNumber.State.LatticeInvalid) << axes.toStdString();
        // The number 167 stands for both settings, so the shape of the cell has to pick the entry.
        // The read by symbol in the same cell says which one is right, and the multiplicity of the
        // oxygen confirms that its special position was recognised on those axes.
        EXPECT_EQ(byNumber.Value.Cell.SpaceGroup, bySymbol.Cell.SpaceGroup) << axes.toStdString();
        EXPECT_EQ(byNumber.Value.Atoms[2].Multiplicity, bySymbol.Atoms[2].Multiplicity) << axes.toStdString();
    }
}

/// Anatase in the first origin of its group, with its operators as one program or another writes them.
QString AnataseCif(const QStringList& operators)
{
    return "data_x\n_chemical_formula_sum 'Ti O2'\n_cell_length_a 3.7845\n_cell_length_b 3.7845\n"
           "_cell_length_c 9.5143\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
           "_symmetry_space_group_name_H-M 'I 41/a m d'\nloop_\n_symmetry_equiv_pos_as_xyz\n" +
           operators.join('\n') +
           "\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\nTi1 Ti 0 0 0\nO1 O 0 0 0.2081\n";
}

TEST(CifReader, ReadsOperatorsWithTheirTranslationsInEveryNotation)
{
    const QStringList origin1 =
        Closure({"x+1/2,y+1/2,z+1/2", "-y,-x+1/2,z+1/4", "x,-y,z", "-x,-y,z", "-x,-y+1/2,-z+1/4"});
    // Sixteen rotations, each with and without the body-centring translation.
    ASSERT_EQ(origin1.size(), 32);
    struct Notation {
        const char* Name;
        QString (*Rewrite)(QString);
    };
    // Each function rewrites the same 32 operators into another spelling, so every run must end at
    // the same entry. The spelling of whole cells adds complete translations, such as 5/4 for 1/4
    // and 1-y for -y, which the reader has to bring back into one cell before it compares
    // operators.
    const Notation notations[] = {
        {"fractions", [](QString op) { return op; }},
        {"decimals after",
         [](QString op) { return op.replace("1/2", "0.5").replace("1/4", "0.25").replace("3/4", "0.75"); }},
        {"decimals before",
         [](QString op) {
             // Moves the shift to the front of its row: -x+1/2 becomes 1/2-x and then .5-x. Rows
             // with a leading minus need this pattern of their own, because their sign has to stay
             // with the letter, while a positive letter gets a plus after the fraction, as in
             // 1/2+x. The digits are changed last, since both patterns look for fractions.
             static const QRegularExpression negative(R"((^|[,'])-([xyz][^,']*)\+(\d/\d))");
             static const QRegularExpression positive(R"((^|[,'])([xyz][^,']*)\+(\d/\d))");
             return op.replace(negative, "\\1\\3-\\2")
                 .replace(positive, "\\1\\3+\\2")
                 .replace("1/2", ".5")
                 .replace("1/4", ".25")
                 .replace("3/4", ".750");
         }},
        {"whole cells",
         [](QString op) { return op.replace("+1/4", "+5/4").replace("+1/2", "+3/2").replace("-y,", "1-y,"); }},
        {"upper case, spaces", [](QString op) { return op.toUpper().replace(",", ", "); }},
    };
    for (const Notation& n : notations) {
        SCOPED_TRACE(n.Name);
        QStringList ops;
        for (const QString& op : origin1)
            ops << n.Rewrite(op);
        const StructureRead read = ReadCifText(AnataseCif(ops), {});
        ASSERT_GT(read.Value.Cell.SpaceGroup, 0);
        const SpaceGroupRec& group = SpaceGroupTable[read.Value.Cell.SpaceGroup];
        EXPECT_EQ(group.GroupNumber, 141);
        EXPECT_TRUE(group.SettingText.startsWith("origin 1")) << group.SettingText.toStdString();
        // The group number alone would not show a lost translation. The density does, since 4
        // formulas in 136.27 cubic angstrom make 3.894 only if the operators put each atom on the
        // right number of positions.
        EXPECT_NEAR(read.Value.Header.Density, 3.894, 0.002) << ops.value(2).toStdString();
        EXPECT_EQ(read.State.BadOperators, 0);
    }
    // A translation that is no crystallographic fraction is not taken as a near one, and the file says so.
    QStringList odd = origin1;
    odd[1] = "'x+0.37,y+0.5,z+0.5'";
    const StructureRead read = ReadCifText(AnataseCif(odd), {});
    // The operator replaced here was one among 32, and the file still has its symbol. The bad one
    // is counted all the same, and the warning carries the symbol of the file.
    EXPECT_GT(read.State.BadOperators, 0);
    EXPECT_TRUE(read.State.Warnings.contains(ResTextSub(Str::InvalidOperators, "I 41/a m d")))
        << read.State.Warnings.join('|').toStdString();
}

TEST(CifReader, AGroupAtAnotherOriginIsReadAtTheTablesOriginWhetherByOperatorsOrByHallSymbol)
{
    // P 21 21 21 with its origin moved by 1/12 of c: the atoms move back, and the read says so.
    const QString shifted = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'1/2-x,-y,1/2+z'\n'-x,1/2+y,2/3-z'\n"
                            "'1/2+x,1/2-y,1/6-z'";
    // The operators and the Hall symbol describe one and the same shifted group. The part in
    // parentheses of a Hall symbol counts in twelfths, so 0 0 1 is 1/12 of c. An operator that
    // reverses z shows twice the shift: 1/2-z becomes 2/3-z, and 2/3 less 1/2 is 1/6, or two
    // twelfths.
    for (const QString& items : {shifted, QString("_space_group_name_Hall 'P 2ac 2ab (0 0 1)'")}) {
        SCOPED_TRACE(items.toStdString());
        const StructureRead read = ReadCifText(SiliconCif(items, "0.27 0.34 0.57"), {});
        const Structure& s = read.Value;
        ASSERT_GT(s.Cell.SpaceGroup, 0);
        EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 19);
        ASSERT_EQ(s.AtomCount(), 1);
        // The atom moves with the origin, from 0.57 to 0.48667 in z, while x and y stay. Taking
        // the table's group and leaving the atom where it was would keep the multiplicity of 4 but
        // give wrong distances between symmetry copies, which the group number alone would not
        // show.
        EXPECT_NEAR(s.Atoms[1].Xyz[2], 0.57 - 1.0 / 12, 1e-6);
        EXPECT_FLOAT_EQ(s.Atoms[1].Xyz[0], 0.27F);
        EXPECT_EQ(s.Atoms[1].Multiplicity, 4);
        EXPECT_TRUE(s.Notes.contains("[Coordinates Translated (0,0,-0.08333) by Kelo]")) << s.Notes.toStdString();
    }
}

// Ccca and Cccb with origin 1 (and their settings Abaa and Acaa, Bbcb and Bbab) have the same positions: the operators
// read as the setting of the file's symbol, which the writer wrote.
TEST(CifReader, OperatorsOfTwoSettingsOfTheSamePositionsTakeTheSettingOfTheSymbol)
{
    // The two loaders are checked in opposite senses: the test goes on when LoadSGTables gives
    // false and LoadAtomData gives true. Both have to come before MakeStructure, which looks up a
    // space group and an element by name.
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    for (const char* group : {"Ccca (68) <origin 1>", "Cccb (68) <origin 1, bac>", "Abaa (68) <origin 1, cab>",
                              "Acaa (68) <origin 1, cba>", "Bbcb (68) <origin 1, bca>", "Bbab (68) <origin 1, acb>"}) {
        SCOPED_TRACE(group);
        // The position is a general one, so the atom has all 16 positions of the group. On a
        // special position the multiplicity would be lower.
        const Structure s = MakeStructure(group, {5, 6, 7, 90, 90, 90}, {{"Si", {0.1234F, 0.2345F, 0.3456F}}});
        ASSERT_GT(s.Cell.SpaceGroup, 0);
        const QString written = CifLines(s).join('\n') + '\n';
        EXPECT_EQ(ReadCifText(written, {}).Value.Cell.SpaceGroup, s.Cell.SpaceGroup);
        // Without a symbol, the first of them.
        static const QRegularExpression symbols(R"(_(symmetry_space_group_name_H-M|space_group_name_H-M_alt)[^\n]*\n)");
        // Both items that can hold the symbol are cut from the written text, up to and including
        // the line end. QString(written) makes a copy, because remove changes the text in place.
        const StructureRead bare = ReadCifText(QString(written).remove(symbols), {});
        // Without the symbol several entries of number 68 fit the same operators, so only what
        // they have in common is checked: the number and the multiplicity.
        EXPECT_EQ(SpaceGroupTable[bare.Value.Cell.SpaceGroup].GroupNumber, 68);
        EXPECT_EQ(bare.Value.Atoms[1].Multiplicity, 16);
    }
}

TEST(CifReader, OperatorsListedWithoutTheCentringOfTheSymbolTakeIt)
{
    const QStringList all = Closure({"x+1/2,y+1/2,z+1/2", "-y,-x+1/2,z+1/4", "x,-y,z", "-x,-y,z", "-x,-y+1/2,-z+1/4"});
    // One operator of each rotation: the body-centring translation left out.
    QStringList primitive;
    std::set<std::array<std::array<int, 3>, 3>> rotations;
    // insert reports whether the rotation was new, so the first operator of each rotation is kept
    // and its centred partner dropped, which leaves 16 of the 32. The identity and the pure
    // translation share a rotation, so just one of those two stays as well.
    for (const QString& op : all)
        if (rotations.insert(ParseSymOperator(op)->Rows).second)
            primitive << op;
    ASSERT_EQ(primitive.size(), 16);
    // A Group and a Density of 0 mark the case in which the centring cannot be known. The checks
    // below then look for a primitive symbol and a density under a bound instead of fixed values.
    struct Case {
        const char* Name;
        QStringList Operators;
        const char* Symbol;
        int Group;
        double Density;
    };
    const Case cases[] = {
        {"all operators", all, "I 41/a m d", 141, 3.894},
        {"without the centring", primitive, "I 41/a m d", 141, 3.894},
        // Nothing names the centring: the operators are taken as they stand, which leave out atoms.
        {"without the centring, no symbol", primitive, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QString cif = AnataseCif(c.Operators);
        // Puts the symbol of the case in place of the one that AnataseCif writes. The quotes are
        // replaced along with it, so a case without a symbol still gives the item a value, and the
        // file stays well formed.
        cif.replace("'I 41/a m d'", QString("'%1'").arg(c.Symbol));
        const StructureRead read = ReadCifText(cif, {});
        ASSERT_GT(read.Value.Cell.SpaceGroup, 0);
        if (c.Group > 0)
            EXPECT_EQ(SpaceGroupTable[read.Value.Cell.SpaceGroup].GroupNumber, c.Group);
        else
            EXPECT_EQ(SpaceGroupTable[read.Value.Cell.SpaceGroup].Symbol.front(), u'P');
        // With the centring lost, half of the atoms are missing and the density falls from 3.894
        // to about 1.95. The bound of 3 lies between the two, so it tells a half-filled cell from
        // a full one.
        if (c.Density > 0)
            EXPECT_NEAR(read.Value.Header.Density, c.Density, 0.002);
        else
            EXPECT_LT(read.Value.Header.Density, 3);
    }
}

TEST(CifReader, AGroupOfTwoOriginsNamedBySymbolAloneTakesTheOriginOfTheFilesDensity)
{
    // Told says whether the reader must report that the density chose the origin. It is expected
    // only where the choice departs from the one made without a density: the second origin stands
    // by default, so a file whose density agrees with it has nothing to report.
    struct Case {
        const char* Name;
        QString Items;
        QString Atoms;
        const char* Origin;
        double Density;
        bool Told;
    };
    // The same crystal in both origins: the second set is the first moved by 3/4 in y and 1/8 in
    // z. Read in the second origin, the first set falls on positions of twice the multiplicity,
    // which is why its density is 7.787 and not 3.894.
    const QString anatase = "Ti1 Ti 0 0 0\nO1 O 0 0 0.2081\n";
    const QString shifted = "Ti1 Ti 0 0.75 0.125\nO1 O 0 0.75 0.3331\n";
    const Case cases[] = {
        {"origin 1 with its density", "_exptl_crystal_density_diffrn 3.894(2)\n", anatase, "origin 1", 3.894, true},
        {"origin 1 without a density", "", anatase, "origin 2", 7.787, false},
        {"origin 2 with its density", "_exptl_crystal_density_diffrn 3.894\n", shifted, "origin 2", 3.894, false},
        {"origin 1 named", "_exptl_crystal_density_diffrn 3.894\n", anatase, "origin 1", 3.894, false},
        {"unknown density", "_exptl_crystal_density_diffrn ?\n", anatase, "origin 2", 7.787, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The name of the case decides whether the symbol carries its origin, so renaming a case
        // that ends with this word changes the file that it tests.
        const QString symbol = QString(c.Name).endsWith("named") ? "I 41/a m d :1" : "I 41/a m d";
        const StructureRead read = ReadCifText(
            "data_x\n_chemical_formula_sum 'Ti O2'\n_cell_length_a 3.7845\n_cell_length_b 3.7845\n"
            "_cell_length_c 9.5143\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n" +
                c.Items + "_symmetry_space_group_name_H-M '" + symbol +
                "'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                "_atom_site_fract_z\n" +
                c.Atoms,
            {});
        ASSERT_GT(read.Value.Cell.SpaceGroup, 0);
        const SpaceGroupRec& group = SpaceGroupTable[read.Value.Cell.SpaceGroup];
        EXPECT_EQ(group.GroupNumber, 141);
        EXPECT_TRUE(group.SettingText.startsWith(c.Origin)) << group.SettingText.toStdString();
        EXPECT_NEAR(read.Value.Header.Density, c.Density, 0.002);
        EXPECT_EQ(read.State.Warnings.contains(
                      ResTextSub(Str::OriginFromDensity, SpaceGroupName(true, read.Value.Cell.SpaceGroup))),
                  c.Told)
            << read.State.Warnings.join('|').toStdString();
    }
}

TEST(CifReader, TheOriginNamedInAnItemOfItsOwnSetsTheGroup)
{
    // Anatase in the first origin, the group named by its symbol or number alone and the origin by the coordinate
    // system's code.
    struct Case {
        const char* Name;
        QString Symmetry;
        const char* Origin;
    };
    const Case cases[] = {
        {"symbol, code 1", "_symmetry_space_group_name_H-M 'I 41/a m d'\n_space_group.IT_coordinate_system_code 1",
         "origin 1"},
        {"number, code 1", "_space_group_IT_number 141\n_space_group_IT_coordinate_system_code '1'", "origin 1"},
        {"symbol, code 2", "_symmetry_space_group_name_H-M 'I 41/a m d'\n_space_group.IT_coordinate_system_code 2",
         "origin 2"},
        {"symbol's own origin holds",
         "_symmetry_space_group_name_H-M 'I 41/a m d :1'\n_space_group.IT_coordinate_system_code 2", "origin 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool second = QString(c.Origin) == "origin 2";
        // The sites follow the origin that the case expects, so each file is right in itself and
        // must give the density 3.894. With the wrong origin, the sites of the first would give
        // about twice as much. In the last case the :1 within the symbol stands against the code
        // 2, and the sites are those of the first origin.
        const StructureRead read =
            ReadCifText("data_x\n_cell_length_a 3.7845\n_cell_length_b 3.7845\n_cell_length_c 9.5143\n" + c.Symmetry +
                            "\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n" +
                            (second ? "Ti1 0 0.75 0.125\nO1 0 0.75 0.3331\n" : "Ti1 0 0 0\nO1 0 0 0.2081\n"),
                        {});
        ASSERT_GT(read.Value.Cell.SpaceGroup, 0);
        const SpaceGroupRec& group = SpaceGroupTable[read.Value.Cell.SpaceGroup];
        EXPECT_EQ(group.GroupNumber, 141);
        EXPECT_TRUE(group.SettingText.startsWith(c.Origin)) << group.SettingText.toStdString();
        EXPECT_NEAR(read.Value.Header.Density, 3.894, 0.002);
        EXPECT_FALSE(read.State.Warnings.join('|').contains("Origin")) << read.State.Warnings.join('|').toStdString();
        // The group as read is what the file wrote: a number alone stays a number, not a symbol of an origin.
        const bool byNumber = QString(c.Symmetry).startsWith("_space_group_IT_number");
        // A group read from a symbol is recorded with its origin, even where the symbol had none
        // and the code supplied it. A group read from a number is recorded as SG#141, and its
        // original symbol stays empty, so that the record never claims a symbol that the file did
        // not have.
        EXPECT_EQ(read.State.GroupAsRead, byNumber ? "SG#141" : "I 41/a m d" + QString(second ? " :2" : " :1"));
        EXPECT_EQ(read.State.OriginalSGText.isEmpty(), byNumber);
    }
    // Operators decide over the code.
    const StructureRead byOperators = ReadCifText(
        "data_x\n_cell_length_a 3.7845\n_cell_length_b 3.7845\n_cell_length_c 9.5143\n"
        "_space_group.IT_coordinate_system_code 1\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,-z\n"
        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nTi1 0.1 0.2 0.3\n",
        {});
    ASSERT_GT(byOperators.Value.Cell.SpaceGroup, 0);
    // The identity and the inversion make P -1, number 2. The code 1 stands in the file without
    // any symbol or number to refer to, and it does not disturb the group that the operators give.
    EXPECT_EQ(SpaceGroupTable[byOperators.Value.Cell.SpaceGroup].GroupNumber, 2);
    // Corundum's axes follow from its cell, hexagonal or rhombohedral, whatever axes the code names.
    for (const char* cell : {"4.7589 4.7589 12.991 90 90 120", "5.128 5.128 5.128 55.28 55.28 55.28"}) {
        // The six numbers are split so that the loop can write them as six items, three edges and
        // then three angles. The group and the atoms are the same for both cells, so the shape of
        // the cell is all that distinguishes the two files.
        const QStringList edges = QString(cell).split(' ');
        QString text = "data_x\n";
        for (int i = 0; i < 6; ++i)
            text += QString(i < 3 ? "_cell_length_%1 %2\n" : "_cell_angle_%1 %2\n")
                        .arg(QStringList{"a", "b", "c", "alpha", "beta", "gamma"}[i], edges[i]);
        text += "_symmetry_space_group_name_H-M 'R -3 c'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                "_atom_site_fract_y\n_atom_site_fract_z\nAl1 0 0 0.3522\nO1 0.3062 0 0.25\n";
        // This read without mark or code is the reference for the variants below. Each of them
        // differs from it in one place of the text.
        const StructureRead plain = ReadCifText(text, {});
        ASSERT_GT(plain.Value.Cell.SpaceGroup, 0);
        // A mark of the axes in parentheses names no other origin.
        for (const char* marked : {"R -3 c (H)", "R -3 c (R)"}) {
            const StructureRead read = ReadCifText(QString(text).replace("R -3 c", marked), {});
            EXPECT_EQ(read.Value.Cell.SpaceGroup, plain.Value.Cell.SpaceGroup) << marked;
        }
        // Each cell meets both codes, so in half of the runs the code contradicts the cell. The
        // equal density also shows that the atoms were not converted from one set of axes to the
        // other on the strength of the code.
        for (const char* code : {"h", "r"}) {
            SCOPED_TRACE(std::string(cell) + " code " + code);
            const StructureRead read = ReadCifText(
                QString(text).replace("loop_", QString("_space_group_IT_coordinate_system_code %1\nloop_").arg(code)),
                {});
            EXPECT_EQ(read.Value.Cell.SpaceGroup, plain.Value.Cell.SpaceGroup);
            EXPECT_FLOAT_EQ(read.Value.Header.Density, plain.Value.Header.Density);
        }
    }
}

TEST(CifReader, SaysWhenTheAtomsGiveAnotherDensityThanTheFile)
{
    // Anglesite in the setting Pbnm, named by its number alone: the standard setting puts its atoms on other sites.
    const QString cif = "data_x\n_cell_length_a 6.959\n_cell_length_b 8.482\n_cell_length_c 5.398\n"
                        "%1\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                        "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                        "Pb1 Pb 0.1670 0.1878 0.25\nS1 S 0.1842 0.4366 0.75\nO1 O 0.0955 0.5922 0.75\n"
                        "O2 O 0.0432 0.3081 0.75\nO3 O 0.3088 0.4188 0.9723\n";
    // The file's density, or the one of its Z formulas in its cell.
    for (const QString& given : {QString("_exptl_crystal_density_diffrn 6.334"),
                                 QString("_chemical_formula_sum 'O4 Pb S'\n_cell_formula_units_Z 4")}) {
        SCOPED_TRACE(given.toStdString());
        // The argument brings a new place marker with it, so the one marker of the text is filled
        // in two steps: the density items go in first, and the symmetry of each read takes the
        // marker that they leave behind.
        const QString file = cif.arg(given + "\n%1");
        const StructureRead bySymbol = ReadCifText(file.arg("_symmetry_space_group_name_H-M 'P b n m'"), {});
        EXPECT_NEAR(bySymbol.Value.Header.Density, 6.334, 0.02);
        const StructureRead byNumber = ReadCifText(file.arg("_symmetry_Int_Tables_number 62"), {});
        EXPECT_GT(byNumber.Value.Header.Density, 7);
        // The second number is the density that the file implies. It is 6.334 where the file
        // states it, and otherwise the weight of 4 formulas of 303.26 in 318.6 cubic angstrom,
        // which is 6.322. The letter Z occurs only in the second set of items, so it tells the two
        // apart.
        const QString told = ResTextSub(Str::DensityDiffers, FormatNum(byNumber.Value.Header.Density, 3),
                                        given.contains("Z") ? "6.322" : "6.334");
        EXPECT_TRUE(byNumber.State.Warnings.contains(told)) << byNumber.State.Warnings.join('|').toStdString();
        EXPECT_FALSE(bySymbol.State.Warnings.join('|').contains("Density"));
    }
    // Here %1 is filled once, as Z and the number are given together. Z alone cannot be weighed,
    // so there is nothing to compare with the atoms, although they are on the same wrong sites as
    // before.
    const StructureRead unknown = ReadCifText(cif.arg("_cell_formula_units_Z 4\n_symmetry_Int_Tables_number 62"), {});
    EXPECT_FALSE(unknown.State.Warnings.join('|').contains("Density")) << "a Z without a formula gives no density";
}

/// A spinel whose file names the second origin but gives the sites of the first: cobalt and iron change places and the
/// density is still that of the formula, so only the formula can tell. Cases a sound file gives are not told.
TEST(CifReader, SaysWhenTheAtomsHoldTheElementsOfTheFormulaInOtherProportions)
{
    // The three markers are the formula, the origin after the colon and further rows of atoms. An
    // empty origin leaves a colon with nothing behind it, which counts as no origin named. The
    // atoms have no type symbols, so their elements come from the labels Co, Fe and O.
    const QString spinel = "data_x\n_chemical_formula_sum '%1'\n_cell_length_a 8.35\n"
                           "_symmetry_space_group_name_H-M 'F d -3 m :%2'\nloop_\n_atom_site_label\n"
                           "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
                           "Co 0 0 0 1\nFe 0.625 0.625 0.625 1\nO 0.387 0.387 0.387 1\n%3";
    // In the second origin 0 0 0 has 16 positions and 5/8 5/8 5/8 has 8, in the first it is the
    // other way round. The cell then holds Co16 Fe8 O32 instead of Co8 Fe16 O32, which reduces to
    // the first formula here, while the second is the one in the file.
    const QString told = ResTextSub(Str::FormulaDiffers, "Co2 Fe O4", "Co Fe2 O4");
    // Each case without a message guards against a comparison that is too strict, such as one of
    // the formulas letter by letter. The formula is weighed in proportions, so Co2 Fe4 O8 equals
    // Co Fe2 O4, and text that is no formula is not weighed at all.
    const struct {
        const char* Formula;
        const char* Origin;
        const char* More;
        bool Told;
    } cases[] = {
        {"Co Fe2 O4", "2", "", true},
        {"Co Fe2 O4", "1", "", false},
        {"Co Fe2 O4", "", "", false},               // no origin named: the first, whose sites hold the formula
        {"Co2 Fe4 O8", "1", "", false},             // two formulas as one
        {"Co Fe2 O4 (H2 O)0.1", "1", "", false},    // hydrogen that no atom gives
        {"Co0.98 Fe2.02 O4", "1", "", false},       // within what refined occupancies round
        {"Cobalt Ferrite", "2", "", false},         // a name, not a formula
        {"Co Fe2 O4", "2", "Co2 0 0 0 1\n", false}, // the sites listed twice say it already
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Formula) + " :" + c.Origin);
        const StructureRead read = ReadCifText(spinel.arg(c.Formula, c.Origin, c.More), {});
        EXPECT_EQ(read.State.Warnings.contains(told), c.Told) << read.State.Warnings.join('|').toStdString();
        EXPECT_EQ(read.Value.Notes.contains("Cell Contents"), c.Told);
    }
    // With no origin named, the formula may choose it: the first origin gives cobalt its 8
    // positions and so matches. The reader then reports the choice and not a difference in
    // contents, since after the choice there is none.
    const StructureRead unnamed = ReadCifText(spinel.arg("Co Fe2 O4", "", ""), {});
    EXPECT_EQ(SpaceGroupName(true, unnamed.Value.Cell.SpaceGroup), "Fd-3m (227) <origin 1>");
    EXPECT_EQ(unnamed.Value.Atoms[1].Multiplicity, 8);
    EXPECT_TRUE(unnamed.State.Warnings.contains(ResTextSub(Str::OriginFromFormula, "Fd-3m (227) <origin 1>")));
    EXPECT_FALSE(unnamed.State.Warnings.join('|').contains("Cell Contents"));
    // Where neither origin gives the formula, the second stands, and both are said.
    const StructureRead neither = ReadCifText(spinel.arg("Co Fe3 O4", "", ""), {});
    // Co Fe3 O4 fits neither the 8 to 16 of the first origin nor the 16 to 8 of the second. The
    // formula can decide nothing, so the default origin stays and both warnings are needed: one
    // that the origin was not named, one that the contents differ.
    EXPECT_EQ(SpaceGroupName(true, neither.Value.Cell.SpaceGroup), "Fd-3m (227) <origin 2>");
    const QString both = neither.State.Warnings.join('|');
    EXPECT_TRUE(both.contains(ResTextSub(Str::OriginNotNamed, "Fd-3m (227) <origin 2>")) &&
                both.contains("Cell Contents"))
        << both.toStdString();
    // Deuterium placed as hydrogen is, and a trace of another element sharing a site, which an ideal formula leaves
    // out: atoms of the formula as sound files give them.
    for (const char* more : {"D 0.3 0.3 0.3 1\n", "Ni 0 0 0 0.02\n"}) {
        SCOPED_TRACE(more);
        // Cobalt is lowered to 0.98 so that the trace of nickel at 0.02 fills the site to exactly
        // 1. For the deuterium row the same change only leaves cobalt slightly short, which lies
        // within what the comparison allows.
        const QString text = spinel.arg("Co Fe2 O4", "1", more).replace("Co 0 0 0 1", "Co 0 0 0 0.98");
        const StructureRead read = ReadCifText(text, {});
        EXPECT_FALSE(read.State.Warnings.join('|').contains("Cell Contents"))
            << read.State.Warnings.join('|').toStdString();
    }
    // The program's own copy of the file carries the note once, and its read adds no other.
    const StructureRead first = ReadCifText(spinel.arg("Co Fe2 O4", "2", ""), {});
    // The note travels in the written file and comes back as part of its notes. Reading finds the
    // same difference again, so without a check for the note already there it would be added on
    // each round of saving and reading.
    const StructureRead again = ReadCifText(JoinLines(CifLines(first.Value)), {});
    EXPECT_EQ(again.Value.Notes.count(told), 1);
    EXPECT_FALSE(again.State.Warnings.contains(told));
}

TEST(CifReader, ASymbolThatTheTableLacksIsToldOnceThoughTheReaderWeighsOtherReads)
{
    ScriptedFeedback& user = User();
    // A density far from the atoms' makes the reader try the other origin; a Hall symbol, the symbol by itself.
    for (const QString& more :
         {QString("_exptl_crystal_density_diffrn 9.9"), QString("_symmetry_space_group_name_Hall '-P 6 2c'")}) {
        SCOPED_TRACE(more.toStdString());
        // The messages are cleared for each file, because the count below has to belong to this
        // one read alone.
        user.Messages.clear();
        const StructureRead read = ReadCifText(
            "data_x\n_cell_length_a 9\n_cell_length_b 9\n_cell_length_c 6\n_cell_angle_alpha 90\n"
            "_cell_angle_beta 90\n_cell_angle_gamma 120\n_symmetry_space_group_name_H-M 'P 6/m c c S'\n" +
                more +
                "\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                "_atom_site_fract_z\nCa1 Ca 0.3333 0.6667 0.25\nO1 O 0.1 0.2 0\n",
            {});
        EXPECT_EQ(SpaceGroupName(true, read.Value.Cell.SpaceGroup), "P6/mcc (192)");
        // The reader may interpret the symbol several times while it weighs one origin or source
        // against another, and only the read that it keeps may speak to the user. With the Hall
        // symbol the group is known exactly, so there is no closest match to announce and the
        // count is 0.
        EXPECT_EQ(user.Messages.count("Special Space Group [P 6/m c c S] - Closest Match [P6/mcc (192)]"),
                  more.contains("Hall") ? 0 : 1)
            << user.Messages.join('|').toStdString();
    }
}

TEST(FileValues, ReadValuesWithUncertaintiesAndCharges)
{
    QString text = "1.234(5) 2.5";
    // ParseEsdValue takes the first value off the front of the text and leaves the rest, so
    // calling it again reads the next one. Values in a row are read this way one after another,
    // which is why the remaining text is checked along with the number.
    EsdValue v = ParseEsdValue(text);
    EXPECT_FLOAT_EQ(v.Value, 1.234F);
    EXPECT_FLOAT_EQ(v.Esd, 0.005F);
    EXPECT_EQ(text, "2.5");
    // An uncertainty without a decimal point counts in units of the last digit of the value:
    // 104.5(13) is 13 tenths, or 1.3, and 123(4) is 4 whole units. One with a point of its own, as
    // in 0.5(0.02), is taken as it stands.
    EXPECT_FLOAT_EQ(EsdValueOf("123(4)").Esd, 4);
    EXPECT_FLOAT_EQ(EsdValueOf("0.5(0.02)").Esd, 0.02F);
    EXPECT_FLOAT_EQ(EsdValueOf("104.5(13)").Esd, 1.3F);
    EXPECT_FLOAT_EQ(EsdValueOf("-0.123456(7)").Esd, 0.000007F);
    text = "0.25 0.3(1)";
    v = ParseEsdValue(text);
    EXPECT_EQ(v.Esd, 0);
    EXPECT_EQ(text, "0.3(1)");
    EXPECT_FLOAT_EQ(EsdValueOf("1/4").Value, 0.25F);

    // The sign may stand before or after the digit, a sign alone means a charge of 1, and a symbol
    // without a sign has the charge 0.
    const std::vector<std::pair<const char*, int>> charges{{"Fe3+", 3}, {"O2-", -2}, {"Fe+3", 3}, {"O-2", -2},
                                                           {"O", 0},    {"Na+", 1},  {"Cl-", -1}, {"Ti4+", 4}};
    for (const auto& [symbol, charge] : charges)
        EXPECT_EQ(ChargeFromSymbol(symbol), charge) << symbol;
}

TEST(CifReader, RefusesMalformedFiles)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    const QString good = SiliconCif("_symmetry_space_group_name_H-M 'F d -3 m'");
    // The unchanged file must be readable first. Otherwise a refusal of a changed copy could come
    // from a fault that all of them share and would prove nothing about the change.
    ASSERT_NO_THROW(ReadCifText(good, {}));
    // Each text has one fault and the part of the message that must name it. The value 1e308 is
    // finite as a double but beyond the range of a float, so it has to be caught as a bad number
    // rather than pass as an infinite edge.
    const std::vector<std::pair<QString, const char*>> cases{
        {good.left(good.indexOf("loop_")), "Atom List Missing"},
        {"data_x\n_chemical_name_common\n;\nno end\n", "Text Field without End"},
        {"data_x\n_chemical_name_common 'no end\n", "Quoted Text without End"},
        {"_cell_length_a 5\n", "before the First Data Block"},
        {"just text\n", "No Data Block"},
        {"", "No Data Block"},
        {SiliconCif("_symmetry_space_group_name_H-M 'F d -3 m'")
             .replace("5.4307(2)\n_cell_length_b", "1e308\n_cell_length_b"),
         "Invalid Value"},
        {SiliconCif("").replace("Si1 Si", "Xq1 Xq"), "Unknown Element [Xq1]"},
        {"data_x\n_cell_length_a 5\n", "Atom List Missing"},
        {"data_x\nloop_\n_atom_site_label\n_atom_site_fract_x\n", "Atom List Missing"},
        {"data_x\n_cell_length_a\n", "without Value"},
    };
    for (const auto& [text, message] : cases) {
        // A read that succeeds reaches ADD_FAILURE, which marks the test as failed but lets the
        // remaining cases run. Only Error is caught, so an exception of another type escapes and
        // fails the test.
        try {
            ReadCifText(text, {});
            ADD_FAILURE() << "read: " << text.toStdString();
        } catch (const Error& error) {
            EXPECT_TRUE(error.Description().contains(message)) << error.Description().toStdString();
        }
    }
}

TEST(CifReader, RefusesBadNumbersOrReadsWhatIsSoundAndSaysWhatItLeftOut)
{
    ScriptedFeedback& user = User();
    const QString group = "_symmetry_space_group_name_H-M 'F m -3 m'";
    // A case is either a refusal, with Refusal set and the rest left at its defaults, or a read,
    // with Refusal empty and the expected group, number of atoms and multiplicity of the first
    // atom filled in.
    struct Case {
        QString Text;
        QString Refusal; // the reader's message, or empty for a read
        QString Note;    // what the read says, in the notes and to the user
        QString Group;   // of the read
        int Atoms = 0;
        int Multiplicity = 0; // of the first atom
    };
    const QString leftOut = "Atoms with Invalid Values Left Out [Na1]";
    // A bad edge refuses the file, since no structure can be made without a cell, whereas a bad
    // value of one atom costs that atom alone. With Na1 gone, the chlorine becomes atom 1, and its
    // multiplicity in this group is also 4. A question mark counts as unknown, not as bad: for the
    // edge it gives another message, and as the second argument it leaves the atom in place.
    const std::vector<Case> cases{
        {RockSaltCif("abc", "1", "0", group), "Invalid Value in the Structure [a]"},
        {RockSaltCif("nan", "1", "0", group), "Invalid Value in the Structure [a]"},
        {RockSaltCif("0", "1", "0", group), "Invalid Value in the Structure [a]"},
        {RockSaltCif("1e400", "1", "0", group), "Invalid Value in the Structure [a]"},
        {RockSaltCif("-5", "1", "0", group), "Invalid Value in the Structure [a]"},
        {RockSaltCif("?", "1", "0", group), "Lattice Constants Missing"},
        {RockSaltCif("5.64", "1", "0", group).replace("_cell_angle_beta 90", "_cell_angle_beta nan"),
         "Invalid Value in the Structure [beta]"},
        {RockSaltCif("5.64", "abc", "0", group), {}, leftOut, "Fm-3m (225)", 1, 4},
        {RockSaltCif("5.64", "nan", "0", group), {}, leftOut, "Fm-3m (225)", 1, 4},
        {RockSaltCif("5.64", "inf", "0", group), {}, leftOut, "Fm-3m (225)", 1, 4},
        {RockSaltCif("5.64", "1e400", "0", group), {}, leftOut, "Fm-3m (225)", 1, 4},
        {RockSaltCif("5.64", "1", "abc", group), {}, leftOut, "Fm-3m (225)", 1, 4},
        {RockSaltCif("5.64", "1", "nan", group), {}, leftOut, "Fm-3m (225)", 1, 4},
        {RockSaltCif("5.64", "1", "?", group), {}, leftOut, "Fm-3m (225)", 1, 4},
        {RockSaltCif("5.64", "?", "0", group), {}, {}, "Fm-3m (225)", 2, 4},
        // The dictionary's default for a file without any symmetry item.
        {RockSaltCif("5.64", "1", "0", ""),
         {},
         "No Space Group or Symmetry Operators in the File - Read as P1",
         "P1 (1)",
         2,
         1},
        // Operators that are no group: the nearest, P1, which has the identity and nothing the file lacks.
        {RockSaltCif("5.64", "1", "0", "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,y,z+1/3'"),
         {},
         "Symmetry Operators Form No Group - Read as the Nearest Space Group [P1 (1)]",
         "P1 (1)",
         2,
         1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Text.toStdString());
        user.Messages.clear();
        // Both ways out are checked against Refusal. A read that should have been refused fails at
        // the first check after it, and a refusal of a file that should have been read fails in
        // the handler, because the message is then compared with an empty text.
        try {
            // As files, which the fuzzing of the reader also starts from.
            const StructureRead read = ReadCif(WriteScratch(QString("bad%1.cif").arg(i), c.Text.toUtf8()), {});
            EXPECT_TRUE(c.Refusal.isEmpty()) << "read";
            const Structure& s = read.Value;
            EXPECT_EQ(SpaceGroupName(true, s.Cell.SpaceGroup), c.Group);
            ASSERT_EQ(s.AtomCount(), c.Atoms);
            EXPECT_EQ(s.Atoms[1].Multiplicity, c.Multiplicity);
            EXPECT_EQ(s.Notes.contains(c.Note), true) << s.Notes.toStdString();
            // The warning must be a whole entry of the list, while the notes need only contain it
            // among other text. For the case without a note the list must not contain an empty
            // entry either.
            EXPECT_EQ(read.State.Warnings.contains(c.Note), !c.Note.isEmpty());
            EXPECT_FLOAT_EQ(s.Cell.Lengths[0], 5.64F);
        } catch (const Error& error) {
            EXPECT_EQ(error.Description(), c.Refusal);
        }
    }
}

TEST(CifReader, RefusesCellsOfNoStructureAndSaysWhatItKeepsOrReplaces)
{
    ScriptedFeedback& user = User();
    for (const CifCase& c : HostileCifCases()) {
        SCOPED_TRACE(c.Name.toStdString());
        user.Messages.clear();
        // The clearing has to come before the read: the reader then fills the table itself, and
        // the index in the structure refers to that filled table when the name of the group is
        // looked up below.
        SpaceGroupTable.Clear(); // each read as the first of a session
        try {
            // As files, which the fuzzing of the reader also starts from.
            const StructureRead read = ReadCif(WriteScratch(c.Name + ".cif", c.Text.toUtf8()), {});
            EXPECT_TRUE(c.Refusal.isEmpty()) << "read";
            const Structure& s = read.Value;
            EXPECT_EQ(SpaceGroupName(true, s.Cell.SpaceGroup), c.Group);
            ASSERT_EQ(s.AtomCount(), c.Atoms);
            EXPECT_FLOAT_EQ(s.Atoms[1].Occupancy, c.Occupancy);
            EXPECT_FLOAT_EQ(s.Atoms[1].Biso, c.Biso);
            EXPECT_FLOAT_EQ(s.Header.FormulaUnits, c.Z);
            EXPECT_NEAR(s.Header.Density, c.Density, 0.002);
            // The whole list is compared, so a case may cause its one warning and no other, and a
            // case without a note must be read in silence.
            EXPECT_EQ(read.State.Warnings, c.Note.isEmpty() ? QStringList{} : QStringList{c.Note});
            EXPECT_EQ(s.Notes.contains(c.Note), true) << s.Notes.toStdString();
        } catch (const Error& error) {
            EXPECT_EQ(error.Description(), c.Refusal);
        }
    }
}

TEST(CifReader, TakesNothingOfAValueOrBlockThatItLeavesOut)
{
    User().Messages.clear();
    // Looks up a text among the shared cases by its name. A name that is not there gives an empty
    // text, which the reader refuses for want of a data block, so a renamed case makes this test
    // fail rather than pass on nothing.
    const auto text = [](const QString& name) {
        for (const CifCase& c : HostileCifCases())
            if (c.Name == name)
                return c.Text;
        return QString();
    };
    const Structure aniso = ReadCifText(text("aniso-no-number"), {}).Value;
    ASSERT_EQ(aniso.AtomCount(), 2);
    EXPECT_EQ(aniso.Atoms[1].Aniso, (std::array<float, 6>{})) << "not 0.01, the number that 0.01x begins with";
    EXPECT_FLOAT_EQ(aniso.Atoms[2].Aniso[2], 0.02F);
    const QString path = WriteScratch("block-without-atoms.cif", text("block-of-a-cell-without-atoms").toUtf8());
    // One structure must come out of the file: the block that has a cell but no atoms neither
    // counts as a structure nor lends its formula, group or Z to the block that has atoms, as the
    // checks below show.
    const std::vector<StructureRead> reads = ReadCifStructures(path, {});
    ASSERT_EQ(reads.size(), 1U);
    const Structure& salt = reads.front().Value;
    EXPECT_EQ(salt.Formula, "Na Cl");
    EXPECT_EQ(SpaceGroupName(true, salt.Cell.SpaceGroup), "Fm-3m (225)");
    EXPECT_FLOAT_EQ(salt.Header.FormulaUnits, 4);
    // A block that names the group of the atoms of the next, and gives them no cell of their own, is theirs.
    const Structure shared = ReadCifText("data_cell\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
                                         "_symmetry_space_group_name_H-M 'F m -3 m'\n"
                                         "data_atoms\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                         "_atom_site_fract_z\nNa1 0 0 0\nCl1 0.5 0.5 0.5\n",
                                         {})
                                 .Value;
    // The cell and the group come from the first block, the atoms from the second. The difference
    // from the file before is that the block with the atoms has no cell of its own, so the earlier
    // block cannot be about another crystal.
    EXPECT_EQ(SpaceGroupName(true, shared.Cell.SpaceGroup), "Fm-3m (225)");
    EXPECT_FLOAT_EQ(shared.Cell.Lengths[0], 5.64F);
}

/// Anisotropic values in the sites' own loop are read as those of a loop of their own; such a file was refused as
/// one without atoms.
TEST(CifReader, ReadsAnisotropicValuesInTheLoopOfTheSites)
{
    User().Messages.clear();
    // The text ends with the loop header still open. The six anisotropic names can therefore
    // either follow at once and become columns of the sites, or come later in a loop of their own,
    // with the rest of the file the same.
    const QString head = "data_q\n_cell_length_a 4.9134\n_cell_length_b 4.9134\n_cell_length_c 5.4051\n"
                         "_cell_angle_gamma 120\n_symmetry_space_group_name_H-M 'P 32 2 1'\nloop_\n_atom_site_label\n"
                         "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    const QString names = "_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
                          "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n";
    const Structure apart =
        ReadCifText(head + "Si 0.47 0 0.66667\nO 0.4146 0.2678 0.78543\nloop_\n_atom_site_aniso_label\n" + names +
                        "Si 0.0073 0.0059 0.0054 0.0029 0.0003 0.0006\nO 0.012 0.0105 0.0118 0.0065 -0.0029 -0.004\n",
                    {})
            .Value;
    const Structure together = ReadCifText(head + names +
                                               "Si 0.47 0 0.66667 0.0073 0.0059 0.0054 0.0029 0.0003 0.0006\n"
                                               "O 0.4146 0.2678 0.78543 0.012 0.0105 0.0118 0.0065 -0.0029 -0.004\n",
                                           {})
                                   .Value;
    ASSERT_EQ(together.AtomCount(), 2);
    EXPECT_EQ(together.Header.ThermalKind, ThermalKind::UAniso);
    for (int i = 1; i <= 2; ++i) {
        // The file with separate loops serves as the answer. Comparing the position as well shows
        // that the extra columns did not move the values of the row.
        EXPECT_EQ(together.Atoms[i].Aniso, apart.Atoms[i].Aniso);
        EXPECT_FLOAT_EQ(together.Atoms[i].Xyz[2], apart.Atoms[i].Xyz[2]);
    }
    // The six values are kept in the order 11, 22, 33, 12, 13, 23, so index 5 is the last column
    // of the row, and its sign has to survive.
    EXPECT_FLOAT_EQ(together.Atoms[2].Aniso[5], -0.004F);
}

TEST(CifReader, AQuotedUnknownNameIsNoNameAndThePhaseNameServesWhereThereIsNone)
{
    const QString salt = RockSaltCif("5.64", "1", "0", "_symmetry_space_group_name_H-M 'F m -3 m'");
    // In each case the items are put directly behind the head of the block. A question mark or a
    // full stop counts as unknown even inside quotes and with a blank beside it, so it is not
    // taken for a name. The phase name is a last resort: it yields to the mineral name although
    // both are given.
    const struct {
        QString Items;
        const char* Name;
    } cases[] = {
        {"_pd_phase_name gypsum\n_chemical_name_systematic ' ?'\n", "gypsum"},
        {"_chemical_name_systematic ' ?'\n_chemical_name_mineral Halite\n_pd_phase_name salt\n", "Halite"},
        {"_chemical_name_common '.'\n", ""},
    };
    for (const auto& [items, name] : cases) {
        SCOPED_TRACE(items.toStdString());
        EXPECT_EQ(ReadCifText(QString(salt).replace("data_x\n", "data_x\n" + items), {}).Value.Name, name);
    }
}

TEST(CifReader, OperatorsOfNoGroupNeverPassAsTheirNamedGroup)
{
    SKIP_WITHOUT_SHARED_DATA();
    ScriptedFeedback& user = User();
    user.Messages.clear();
    const QString zincite = DecodeText(ReadBytes(SharedData("structures/zincite.cif")));
    // Guards the replacement below. If the shared file wrote this operator in another way, nothing
    // would be replaced, and the broken file would be the sound one under another name.
    ASSERT_TRUE(zincite.contains("'-y,-x,z'\n"));
    const StructureRead sound = ReadCifText(zincite, {});
    QString changed = zincite;
    // The added third of c fits none of the other operators, so the list is no longer closed. The
    // symbol of the group stays in the file, and the reader must not rely on it to pass over the
    // contradiction.
    changed.replace("'-y,-x,z'\n", "'-y,-x,z+1/3'\n");
    const StructureRead broken = ReadCif(WriteScratch("zincite-broken.cif", changed.toUtf8()), {});
    // Eleven of the twelve operators are those of P63mc: that group, with its own positions, said to be near only.
    EXPECT_EQ(broken.Value.Cell.SpaceGroup, sound.Value.Cell.SpaceGroup);
    EXPECT_NEAR(broken.Value.Header.Density, 5.68, 0.01);
    EXPECT_EQ(broken.Value.Atoms[1].Multiplicity, sound.Value.Atoms[1].Multiplicity);
    EXPECT_TRUE(sound.State.Warnings.isEmpty());
    // The nearest group gives the same structure as the sound file, so the warning and the flag
    // SGUnrecognised are all that tells the two reads apart. That is why the sound file must have
    // no warnings at all.
    EXPECT_EQ(broken.State.Warnings,
              QStringList{"Symmetry Operators Form No Group - Read as the Nearest Space Group [P63mc (186)]"});
    EXPECT_TRUE(broken.State.SGUnrecognised);
}

TEST(CifReader, AFullMonoclinicSymbolIsReadOnTheUniqueAxisAndWithTheScrewThatItNames)
{
    ScriptedFeedback& user = User();
    // One silicon at a general position, in a cell whose one free angle is that of the symbol's unique axis.
    const auto cif = [](const QString& angles, const QString& symmetry, const std::vector<Point>& sites) {
        QString text = "data_x\n_cell_length_a 5.1\n_cell_length_b 6.2\n_cell_length_c 7.3\n" + angles + '\n' +
                       symmetry +
                       "\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                       "_atom_site_fract_z\n_atom_site_B_iso_or_equiv\n";
        for (std::size_t i = 0; i < sites.size(); ++i)
            text += QString("Si%1 Si %2 %3 %4 1.0\n")
                        .arg(i + 1)
                        .arg(double(sites[i][0]), 0, 'f', 6)
                        .arg(double(sites[i][1]), 0, 'f', 6)
                        .arg(double(sites[i][2]), 0, 'f', 6);
        return text;
    };
    // These limits are used for each read whose lines are compared. They decide which lines a
    // structure has, so two reads with different options could not be compared by LinesBySpacing.
    StructRec options;
    options.TwoThetaTo = 70;
    options.MinIntensity = 0;
    // In each of these cells one angle differs from 90 degrees. It has to be the one at the unique
    // axis of the symbol: gamma for c, beta for b and alpha for a.
    const QString gamma = "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 97";
    const QString beta = "_cell_angle_alpha 90\n_cell_angle_beta 103\n_cell_angle_gamma 90";
    const QString alpha = "_cell_angle_alpha 101\n_cell_angle_beta 90\n_cell_angle_gamma 90";
    // The generators spell out what the symbol means, independently of the reader. Told is true
    // where the reader has to fall back on another group and repeat the atoms at the centring
    // translation.
    struct Case {
        const char* Symbol;
        QString Angles;
        QStringList Generators;
        bool Told; // the table holds the setting only as another group with the centred atoms added
    };
    const std::vector<Case> cases{
        {"C 1 1 2", gamma, {"-x,-y,z", "x+1/2,y+1/2,z"}, true},
        {"C 1 1 21", gamma, {"-x,-y,z+1/2", "x+1/2,y+1/2,z"}, true},
        {"A2/m11", alpha, {"x,-y,-z", "-x,-y,-z", "x,y+1/2,z+1/2"}, true},
        {"B 1 m 1", beta, {"x,-y,z", "x+1/2,y,z+1/2"}, true},
        {"C 1 21 1", beta, {"-x,y+1/2,-z", "x+1/2,y+1/2,z"}, false},
        {"I1211", beta, {"-x,y+1/2,-z", "x+1/2,y+1/2,z+1/2"}, false},
        {"P 1 1 21/b", gamma, {"-x,-y+1/2,z+1/2", "-x,-y,-z"}, false},
        {"A 1 1 2", gamma, {"-x,-y,z", "x,y+1/2,z+1/2"}, false},
    };
    // A general position with no simple fractions, so that no operator maps the atom onto itself
    // and each one gives a position of its own.
    const Point site{0.1234F, 0.2345F, 0.3456F};
    for (const Case& c : cases) {
        // For C 1 1 2 the two generators make 4 operators: the identity, the twofold axis, and
        // both again with 1/2 1/2 0 added. Every further check of the case rests on this list.
        const QStringList operators = Closure(c.Generators);
        std::vector<SymOperator> own;
        // The quotes of the CIF values are taken off for parsing. The loop variable is a copy,
        // since remove changes the text in place and the quoted list is still needed for the file
        // below.
        for (QString op : operators)
            own.push_back(*ParseSymOperator(op.remove('\'')));
        // The answer is made without the group under test: all positions of the one site are
        // written out as separate atoms in P 1. Their number must equal the number of operators,
        // which also confirms that no two positions coincide.
        const Structure whole =
            ReadCifText(cif(c.Angles, "_symmetry_space_group_name_H-M 'P 1'", EquivalentPositions(own, 0, site)),
                        options)
                .Value;
        ASSERT_EQ(whole.AtomCount(), int(own.size()));
        // The lines are compared as whole numbers by spacing, so they can be equal exactly
        // although the two structures were summed over different atoms and operators. The bound on
        // their number keeps two almost empty patterns from passing as equal.
        const std::map<long, int> expected = LinesBySpacing(whole);
        ASSERT_GT(expected.size(), 20U);
        const QString named = QString("_symmetry_space_group_name_H-M '%1'").arg(c.Symbol);
        // The symbol is read alone and then together with its operators. The two ways go through
        // different lookups and have to agree on the structure and also on whether the centring
        // was added.
        for (const QString& symmetry :
             {named, named + "\nloop_\n_symmetry_equiv_pos_as_xyz\n" + operators.join('\n')}) {
            SCOPED_TRACE(symmetry.toStdString());
            user.Messages.clear();
            // Only the one site is in this file. Its positions may be held by the atom alone or
            // shared between the atom and its copy, so the lines and the density are compared and
            // not the number of atoms.
            const StructureRead read = ReadCifText(cif(c.Angles, symmetry, {site}), options);
            ASSERT_GT(read.Value.Cell.SpaceGroup, 0);
            EXPECT_FALSE(read.State.LatticeInvalid);
            EXPECT_EQ(LinesBySpacing(read.Value), expected);
            EXPECT_NEAR(read.Value.Header.Density, whole.Header.Density, 1e-4);
            EXPECT_EQ(read.State.CentringAdded, c.Told);
            if (c.Told) {
                EXPECT_TRUE(
                    read.State.Warnings.join('\n').contains(QString("Space Group [%1] Read as [").arg(c.Symbol)))
                    << read.State.Warnings.join('\n').toStdString();
            }
            // Saved and read back, it is the same structure.
            const QString saved = Scratch("monoclinic.cif");
            // The structure may now hold atoms that were not in the file. If the writer gave the
            // centred symbol along with the added copies, reading would add the centring again and
            // the lines would change.
            WriteCif(saved, read.Value);
            EXPECT_EQ(LinesBySpacing(ReadCif(saved, options).Value), expected);
        }
    }
    // A cell whose free angle is another axis's keeps the table's setting for that angle, as the same symbol on that
    // axis is read: the symbol's own operators would not fit the cell.
    for (const auto& [symbol, onItsAxis] :
         {std::pair{"C 1 1 2", "C 1 2 1"}, std::pair{"C 1 21 1", "C 2 1 1"}, std::pair{"A 2/m 1 1", "A 1 2/m 1"}}) {
        SCOPED_TRACE(symbol);
        // Each symbol gets an angle that belongs to another axis: alpha for the one that names b,
        // and beta for those that name c and a. The partner in the list is the same kind of symbol
        // written for the axis that the angle does fit.
        const QString angles = QString(symbol) == "C 1 21 1" ? alpha : beta;
        const StructureRead read =
            ReadCifText(cif(angles, QString("_symmetry_space_group_name_H-M '%1'").arg(symbol), {site}), options);
        const StructureRead other =
            ReadCifText(cif(angles, QString("_symmetry_space_group_name_H-M '%1'").arg(onItsAxis), {site}), options);
        ASSERT_GT(other.Value.Cell.SpaceGroup, 0);
        EXPECT_EQ(read.Value.Cell.SpaceGroup, other.Value.Cell.SpaceGroup);
        EXPECT_EQ(LinesBySpacing(read.Value), LinesBySpacing(other.Value));
        EXPECT_FALSE(read.State.CentringAdded);
    }
    // A mark of another origin that the table lacks: refused by the symbol alone, read by the operators or Hall
    // symbol that say where the origin is.
    const QString p21212a = "_symmetry_space_group_name_H-M 'P 21212(a)'";
    const QString orthorhombic = "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90";
    // The mark refuses the group, not the file: the read succeeds with a SpaceGroup of 0. Without
    // knowing where the origin lies, the plain P 21 21 2 would put the copies of the atom in wrong
    // places.
    EXPECT_EQ(ReadCifText(cif(orthorhombic, p21212a, {site}), {}).Value.Cell.SpaceGroup, 0);
    // Either source says where the axes lie relative to the origin, so the atoms can be moved to
    // the origin of the table. The note on the translation is required, since the coordinates are
    // then no longer those of the file.
    for (const QString& more :
         {QString("_space_group_name_Hall 'P 2ab 2a'"),
          "loop_\n_symmetry_equiv_pos_as_xyz\n" + Closure({"-x+1/2,-y+1/2,z", "x+1/2,-y,-z"}).join('\n')}) {
        const Structure s = ReadCifText(cif(orthorhombic, p21212a + '\n' + more, {site}), {}).Value;
        ASSERT_GT(s.Cell.SpaceGroup, 0);
        EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 18);
        EXPECT_TRUE(s.Notes.contains("Coordinates Translated")) << s.Notes.toStdString();
    }
}

TEST(CifReader, AGroupThatTheTableLacksIsReadWhole)
{
    ScriptedFeedback& user = User();
    const QString atoms = "K1 K 0.28 0.0 0.14 1 0.8\nO1 O 0.0 0.14 0.99 1 0.8\n";
    // The cell fits a triclinic group with any lattice. Symmetry and sites are both free, so the
    // same cell serves for the centred group, for its shifted forms and for the reference in P -1.
    const auto cif = [&](const QString& symmetry, const QString& sites) {
        return QString("data_x\n_cell_length_a 8.6\n_cell_length_b 12.9\n_cell_length_c 7.2\n"
                       "_cell_angle_alpha 90.5\n_cell_angle_beta 116\n_cell_angle_gamma 88\n") +
               symmetry +
               "\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
               "_atom_site_fract_z\n_atom_site_occupancy\n_atom_site_B_iso_or_equiv\n" +
               sites;
    };
    // The reference writes the two centred copies out by hand: 0.28 0 0.14 goes to 0.78 0.5 0.14,
    // and 0 0.14 0.99 to 0.5 0.64 0.99. A read of the two sites with the centring must come to
    // these four atoms.
    const Structure whole = ReadCifText(cif("_symmetry_space_group_name_H-M 'P -1'",
                                            atoms + "K2 K 0.78 0.5 0.14 1 0.8\nO2 O 0.5 0.64 0.99 1 0.8\n"),
                                        {})
                                .Value;
    // C-1 by its symbol and number, by its symbol alone, its bar after the digit, by its operators alone or by its Hall
    // symbol alone: P-1 with the centred atoms added, never P-1 with half of them; the note names the group as the file
    // names it.
    for (const auto& [symmetry, named] :
         {std::pair{QString("_symmetry_space_group_name_H-M 'C -1'\n_symmetry_Int_Tables_number 2"),
                    QString("C -1 (2)")},
          std::pair{QString("_symmetry_space_group_name_H-M 'C -1'"), QString("C -1")},
          std::pair{QString("_symmetry_space_group_name_H-M 'C 1-'"), QString("C 1-")},
          std::pair{QString("loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-z'\n"
                            "'x+1/2,y+1/2,z'\n'-x+1/2,-y+1/2,-z'"),
                    QString("?")},
          std::pair{QString("_space_group_name_Hall '-C 1'"), QString("-C 1")},
          std::pair{QString("_symmetry_space_group_name_Hall '-C 1'"), QString("-C 1")}}) {
        SCOPED_TRACE(symmetry.toStdString());
        user.Messages.clear();
        const StructureRead read = ReadCif(WriteScratch("centred.cif", cif(symmetry, atoms).toUtf8()), {});
        EXPECT_EQ(read.Value.Cell.SpaceGroup, whole.Cell.SpaceGroup);
        EXPECT_EQ(read.Value.AtomCount(), 4);
        EXPECT_NEAR(read.Value.Header.Density, whole.Header.Density, 1e-4);
        // The flag says that no entry has exactly the operators of the file. It is set although
        // the structure is complete, so it must not be taken as a sign that atoms are missing.
        EXPECT_TRUE(read.State.OperatorsUnmatched);
        EXPECT_EQ(read.State.Warnings.size(), 1);
        // The name in the first brackets is as the file has it, with the number where one was
        // given, and a question mark where there are only operators. The single warning shows that
        // the group is not reported a second time for its closest match.
        EXPECT_EQ(read.State.Warnings.value(0),
                  "Space Group [" + named + "] Read as [P-1 (2)] with Each Atom Repeated at Its Centring Translations");
    }
    // So do its operators about a centre away from the origin, and its Hall symbol with a shift of its origin, the
    // sites moved with them: the sites are moved back, and the message names the group as read.
    for (const auto& [symmetry, sites, named] :
         {std::tuple{QString("loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x+1/4,-y+1/2,-z+3/4'\n'x+1/2,y+1/2,z'\n"
                             "'-x+3/4,-y,-z+3/4'"),
                     QString("K1 K 0.405 0.25 0.515 1 0.8\nO1 O 0.125 0.39 0.365 1 0.8\n"), QString("?")},
          std::tuple{QString("_space_group_name_Hall '-C 1 (1 2 3)'"),
                     QString("K1 K 0.363333 0.166667 0.39 1 0.8\nO1 O 0.083333 0.306667 0.24 1 0.8\n"),
                     QString("-C 1 (1 2 3)")}}) {
        // In the first file the inversion -x+1/4,-y+1/2,-z+3/4 has its centre at half of these
        // shifts, 1/8 1/4 3/8, so potassium stands at 0.28 + 0.125 = 0.405. In the second, 1 2 3
        // are twelfths, which gives 0.28 + 0.083333 = 0.363333. Sums beyond 1 are brought back
        // into the cell, as 0.99 + 0.25 to 0.24.
        SCOPED_TRACE(symmetry.toStdString());
        user.Messages.clear();
        const Structure moved = ReadCif(WriteScratch("moved.cif", cif(symmetry, sites).toUtf8()), {}).Value;
        EXPECT_EQ(moved.Cell.SpaceGroup, whole.Cell.SpaceGroup);
        ASSERT_EQ(moved.AtomCount(), 4);
        EXPECT_NEAR(moved.Header.Density, whole.Header.Density, 1e-4);
        // The first coordinate of one atom and the second of the other are back at the values of
        // the unshifted file. Both the amount and the direction of the move are tested by this,
        // since a shift the wrong way would double the distance instead of removing it.
        EXPECT_NEAR(moved.Atoms[1].Xyz[0], 0.28, 1e-5);
        EXPECT_NEAR(moved.Atoms[2].Xyz[1], 0.14, 1e-5);
        EXPECT_TRUE(moved.Notes.contains("Coordinates Translated")) << moved.Notes.toStdString();
        EXPECT_TRUE(user.Messages.contains("Special Space Group [" + named + "] - Closest Match [P-1 (2)]"))
            << user.Messages.join('|').toStdString();
    }
    // A full monoclinic symbol of a centring that the table lacks names its unique axis by its 1s: the primitive
    // group on that axis, with the centred atoms added.
    EXPECT_EQ(
        SpaceGroupName(true,
                       ReadCifText(cif("_symmetry_space_group_name_H-M 'F 1 2/m 1'", atoms), {}).Value.Cell.SpaceGroup),
        "P2/m (10) <b-unique>");
    // Operators with a screw axis besides the centring that the table lacks (C 1 1 21/m), or a symbol of one (C 42/n,
    // whose n-glide the centring makes a mirror): the entry that the centring completes, not the first of the same
    // rotations (P2/m, P4/m), which would miss the screws. Every position of the file's group is held, and no other.
    const auto positionsOf = [](const std::vector<SymOperator>& group, int axisSetting, const Structure& s) {
        // Collects the positions of all atoms under the given operators, each position once. The
        // result depends on what the cell holds and not on how it is divided between symmetry and
        // listed atoms, which makes a centred group comparable with a primitive one that has
        // copies.
        std::vector<Point> all;
        for (int a = 1; a <= s.AtomCount(); ++a)
            for (const Point& p : EquivalentPositions(group, axisSetting, s.Atoms[a].Xyz))
                if (!HoldsPosition(all, p))
                    all.push_back(p);
        return all;
    };
    const QStringList screw = Closure({"-x,-y,z+1/2", "-x,-y,-z", "x+1/2,y+1/2,z"});
    for (const auto& [symmetry, group] :
         {std::pair{"loop_\n_symmetry_equiv_pos_as_xyz\n" + screw.join('\n'), QString("P21/m (11) <c-unique>")},
          std::pair{QString("_symmetry_space_group_name_H-M 'C 42/n'"), QString("P42/n (86) <origin 1>")}}) {
        SCOPED_TRACE(symmetry.toStdString());
        user.Messages.clear();
        const Structure s = ReadCif(WriteScratch("screw.cif", cif(symmetry, atoms).toUtf8()), {}).Value;
        ASSERT_EQ(SpaceGroupName(true, s.Cell.SpaceGroup), group);
        EXPECT_EQ(s.AtomCount(), 4);
        // The positions are compared only where the file gives operators, because they supply the
        // second, independent list. For the file with the symbol alone, the entry and the number
        // of atoms are checked.
        if (symmetry.startsWith("loop_")) {
            std::vector<SymOperator> own;
            for (QString op : screw)
                own.push_back(*ParseSymOperator(op.remove('\'')));
            // The copies stand behind the two atoms of the file, so taking atoms off the end
            // leaves those two. The full operators of the file must act on these alone, since they
            // already contain the centring.
            Structure first = s;
            while (first.AtomCount() > 2) // the file's two atoms, without their copies
                first.Atoms.Remove(first.AtomCount());
            const SpaceGroupRec& entry = SpaceGroupTable[s.Cell.SpaceGroup];
            const std::vector<Point> read = positionsOf(GroupOperators(s.Cell.SpaceGroup), entry.AxisSetting, s);
            const std::vector<Point> file = positionsOf(own, 0, first);
            // Equal sizes and every position of the file held by the read mean that the two lists
            // agree, as neither holds a position twice. One check without the other would let a
            // missing or an additional position through.
            EXPECT_EQ(read.size(), file.size());
            EXPECT_TRUE(std::ranges::all_of(file, [&](const Point& p) { return HoldsPosition(read, p); }));
        }
    }
    // Operators of a group whose axes no entry has (a fourfold axis along a): no group, so nothing to calculate.
    user.Messages.clear();
    const StructureRead unknown = ReadCif(
        WriteScratch("axis-a.cif",
                     cif("loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'x,-z,y'\n'x,-y,-z'\n'x,z,-y'", atoms).toUtf8()),
        {});
    EXPECT_EQ(unknown.Value.Cell.SpaceGroup, 0);
    EXPECT_EQ(unknown.State.Warnings, QStringList{"Symmetry Operators of No Known Space Group [?]"});
    // A read without a group does not throw. Whoever uses the structure has to ask first: both the
    // check for errors and the check before a calculation must name the missing group, or a
    // pattern would be calculated from the listed atoms alone.
    EXPECT_EQ(StructureErrorId(unknown.Value).Id, Str::UnknownSpaceGroup.Id);
    EXPECT_EQ(StructureCalcFault(unknown.Value), CalcOutcome::NoSpaceGroup);
}

TEST(CifReader, KeepsTheFirst999AtomsAndSaysSo)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // The file has no symmetry items, which brings a warning of its own, so the warning on the
    // atoms is looked for within the list instead of being compared with the whole list.
    QString text = "data_x\n_cell_length_a 50\n_cell_length_b 50\n_cell_length_c 50\n"
                   "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    // The atoms on a grid of 20 by 20 by 25 sites: whole rows and layers by integer division.
    for (int i = 0; i < 10000; ++i)
        text += QString("C%1 %2 %3 %4\n")
                    .arg(i)
                    .arg((i % 20) / 20.0)
                    .arg((i / 20 % 20) / 20.0)
                    .arg(i / 400 / 25.0); // NOLINT(bugprone-integer-division): the layer is a whole number
    // The grid has 20 times 20 times 25, or 10000 sites, and no two atoms share one, so none could
    // be dropped as a duplicate. The message must give the number in the file, which the reader
    // only knows if it goes on counting after the limit of 999.
    const StructureRead read = ReadCif(WriteScratch("many.cif", text.toUtf8()), {});
    EXPECT_EQ(read.Value.AtomCount(), 999);
    EXPECT_TRUE(read.State.Warnings.contains("Only the First 999 of 10000 Atoms Read"));
    EXPECT_TRUE(read.Value.Notes.contains("Only the First 999 of 10000 Atoms Read"));
}

TEST(CifReader, SaysWhichCentredAtomsFoundNoRoomBeyondThe999)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // C-1 read as P-1: each of the 600 sites gets a copy at 1/2, 1/2, 0, for 1200 atoms in all.
    QString text = "data_x\n_cell_length_a 50\n_cell_length_b 50\n_cell_length_c 50\n"
                   "_cell_angle_alpha 90.5\n_cell_angle_beta 116\n_cell_angle_gamma 88\n"
                   "_symmetry_space_group_name_H-M 'C -1'\n"
                   "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    // The sites lie between 0.05 and 0.43 in x and y, in two layers at z 0.05 and 0.07. Their
    // copies at 1/2 more lie between 0.55 and 0.93, so no copy meets a site and every one of them
    // needs room of its own.
    for (int i = 0; i < 600; ++i)
        text += QString("C%1 %2 %3 %4\n")
                    .arg(i)
                    .arg(0.05 + (i % 20) * 0.02)
                    .arg(0.05 + (i / 20 % 20) * 0.02)
                    .arg(0.05 + (i / 400) * 0.02); // NOLINT(bugprone-integer-division): the layer, as above
    const StructureRead read = ReadCif(WriteScratch("centred-many.cif", text.toUtf8()), {});
    // The file itself stays below the limit with 600 atoms; it is the copies that exceed it. The
    // total in the message is therefore 1200, the atoms that the structure should have had, and
    // not the number of rows in the file.
    EXPECT_EQ(read.Value.AtomCount(), 999);
    EXPECT_TRUE(read.State.CentringAdded);
    EXPECT_TRUE(read.State.Warnings.contains("Only the First 999 of 1200 Atoms Read"))
        << read.State.Warnings.join('\n').toStdString();
    EXPECT_TRUE(read.Value.Notes.contains("Only the First 999 of 1200 Atoms Read"));
}

TEST(CifReader, SaysThatACellOfSwappedEdgesAndAnglesLooksSo)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // Indium, I4/mmm with a = 3.2523 and c = 4.9461, as a file with the two triples in each other's places.
    const QString indium = "data_in\n_cell_length_a 90\n_cell_length_b 90\n_cell_length_c 90\n"
                           "_cell_angle_alpha 3.2523\n_cell_angle_beta 3.2523\n_cell_angle_gamma 4.9461\n"
                           "_symmetry_space_group_name_H-M 'I 4/m m m'\n"
                           "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                           "_atom_site_B_iso_or_equiv\nIn1 0 0 0 0.9\n";
    // Angles of no cell, which the completion of missing ones would have made 90 degrees: refused, saying why.
    try {
        // The message lists the six constants in the order of the file, edges first, so the user
        // can see from the numbers that 90 90 90 stands where the edges belong.
        ReadCif(WriteScratch("swapped.cif", indium.toUtf8()), {});
        ADD_FAILURE() << "read";
    } catch (const Error& error) {
        EXPECT_EQ(error.Description(), "Cell Edges and Angles Look Swapped [90 90 90 3.2523 3.2523 4.9461]");
    }
    // Angles that a cell may have but the structure window does not take: read, with the note.
    QString wide = indium;
    // The larger angles only take the file past the refusal. The edges are still 90 each, so the
    // suspicion stays the same and turns up as a warning of a read that succeeds.
    wide.replace("3.2523", "7.2523").replace("4.9461", "8.9461");
    const StructureRead read = ReadCifText(wide, {});
    EXPECT_EQ(read.State.Warnings, QStringList{"Cell Edges and Angles Look Swapped [90 90 90 7.2523 7.2523 8.9461]"});
    QString proper = indium;
    // Puts both triples in their right places and leaves the group and the atom as they are. This
    // shows that the warning comes from the constants, since nothing else differs from the refused
    // file.
    proper
        .replace("_cell_length_a 90\n_cell_length_b 90\n_cell_length_c 90",
                 "_cell_length_a 3.2523\n"
                 "_cell_length_b 3.2523\n_cell_length_c 4.9461")
        .replace("_cell_angle_alpha 3.2523\n_cell_angle_beta 3.2523\n_cell_angle_gamma 4.9461",
                 "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90");
    const StructureRead sound = ReadCifText(proper, {});
    EXPECT_TRUE(sound.State.Warnings.isEmpty());
    EXPECT_NEAR(sound.Value.Header.Density, 7.29, 0.01); // two atoms of 114.82 in 52.32 cubic angstrom
}

/// Larnite, Ca2SiO4 in P21/n, with its cell items and its symmetry items as given.
QString LarniteCif(const QString& cell, const QString& symmetry)
{
    // Later tests depend on this layout. The cell items come directly after the head and the
    // symmetry after them, which fixes the line of the loop, and the row of O4 ends the text, so
    // cutting characters from the end shortens that row.
    return "data_larnite\n" + cell + "\n" + symmetry +
           "\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
           "_atom_site_U_iso_or_equiv\nCa1 0.2738 0.3428 0.5694 0.01\nCa2 0.2798 0.9976 0.2981 0.01\n"
           "Si1 0.2324 0.7814 0.5817 0.01\nO1 0.2864 0.0135 0.5599 0.01\nO2 0.0202 0.7492 0.6919 0.01\n"
           "O3 0.4859 0.6682 0.6381 0.01\nO4 0.1558 0.6710 0.4264 0.01\n";
}

TEST(CifReader, NeedsTheLatticeConstantsThatTheGroupLeavesFree)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    const QString monoclinic = "_cell_length_a 5.502\n_cell_length_b 6.745\n_cell_length_c 9.297\n"
                               "_cell_angle_alpha 90\n_cell_angle_beta 94.59\n_cell_angle_gamma 90";
    const QString p21n = "_symmetry_space_group_name_H-M 'P 1 21/n 1'";
    // Constants holds the three edges and then the three angles expected after the missing ones
    // were filled in. For a file that must be refused it stays at zero and is not looked at.
    struct Case {
        QString Cell;
        QString Symmetry;
        bool Read;
        std::array<float, 6> Constants{}; // of a read
    };
    // A missing constant is harmless if the crystal system settles it: F m -3 m needs a alone, P
    // 32 2 1 needs a and c, P b n m needs all three edges. Leaving an angle out and giving it as
    // unknown are different things, as the first means 90 degrees and the second admits that the
    // value is not known.
    const std::vector<Case> cases{
        {monoclinic, p21n, true, {5.502F, 6.745F, 9.297F, 90, 94.59F, 90}},
        // An edge that the system leaves free, left out or unknown.
        {QString(monoclinic).remove("_cell_length_b 6.745\n"), p21n, false},
        {QString(monoclinic).replace("_cell_length_c 9.297", "_cell_length_c ?"), p21n, false},
        // The unique angle unknown; left out, it is the dictionary's 90 degrees.
        {QString(monoclinic).replace("_cell_angle_beta 94.59", "_cell_angle_beta ?"), p21n, false},
        {QString(monoclinic).remove("\n_cell_angle_beta 94.59"), p21n, true, {5.502F, 6.745F, 9.297F, 90, 90, 90}},
        // An angle unknown that the system fixes, and the edges that follow from a.
        {QString(monoclinic).replace("_cell_angle_alpha 90", "_cell_angle_alpha ?"),
         p21n,
         true,
         {5.502F, 6.745F, 9.297F, 90, 94.59F, 90}},
        {"_cell_length_a 5.5", "_symmetry_space_group_name_H-M 'F m -3 m'", true, {5.5F, 5.5F, 5.5F, 90, 90, 90}},
        {"_cell_length_a 4.9\n_cell_length_c 5.4\n_cell_angle_gamma 120",
         "_symmetry_space_group_name_H-M 'P 32 2 1'",
         true,
         {4.9F, 4.9F, 5.4F, 90, 90, 120}},
        {"_cell_length_a 4.9\n_cell_angle_gamma 120", "_symmetry_space_group_name_H-M 'P 32 2 1'", false},
        {"_cell_length_a 4.9\n_cell_length_c 5.4", "_symmetry_space_group_name_H-M 'P b n m'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.Cell + "\n" + c.Symmetry).toStdString());
        try {
            // The atoms are those of larnite whatever the group, so they make no sense in some of
            // the cases. Only the cell is compared, and the sites are there because a file without
            // atoms would be refused for that reason first.
            const Structure s = ReadCifText(LarniteCif(c.Cell, c.Symmetry), {}).Value;
            ASSERT_TRUE(c.Read);
            for (int i = 0; i < 3; ++i) {
                EXPECT_FLOAT_EQ(s.Cell.Lengths[i], c.Constants[std::size_t(i)]);
                EXPECT_FLOAT_EQ(s.Cell.Angles[i], c.Constants[std::size_t(3 + i)]);
            }
        } catch (const Error& error) {
            EXPECT_FALSE(c.Read);
            EXPECT_EQ(error.Description(), "Lattice Constants Missing");
        }
    }
}

TEST(CifReader, SaysWhatItTookForAGroupNumberAloneAndForACutRow)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // Alpha and gamma are left out, which is allowed as the monoclinic system fixes both at 90
    // degrees.
    const QString cell = "_cell_length_a 5.502\n_cell_length_b 6.745\n_cell_length_c 9.297\n"
                         "_cell_angle_beta 94.59";
    // The number of P21/c in a setting of its own: the table's first is taken and said to be.
    const StructureRead alone = ReadCifText(LarniteCif(cell, "_space_group_IT_number 14"), {});
    EXPECT_EQ(SpaceGroupName(true, alone.Value.Cell.SpaceGroup), "P21/c (14) <b-unique>");
    EXPECT_EQ(alone.State.Warnings,
              QStringList{"Space Group Given Only by Its Number - Read as [P21/c (14) <b-unique>]"});
    EXPECT_TRUE(alone.Value.Notes.contains(alone.State.Warnings.value(0)));
    // A symbol with it, or a number of one setting, leaves nothing to tell.
    EXPECT_TRUE(ReadCifText(LarniteCif(cell, "_space_group_IT_number 14\n_symmetry_space_group_name_H-M 'P 21/n'"), {})
                    .State.Warnings.isEmpty());
    EXPECT_TRUE(ReadCifText(SiliconCif("_space_group_IT_number 225"), {}).State.Warnings.isEmpty());
    // A file that ends within the last row of its atoms: the row is left out, and the user told.
    QString cut = LarniteCif(cell, "_symmetry_space_group_name_H-M 'P 21/n'");
    // Removes 19 characters, the last three values of O4 and the line end. What is left of the row
    // is its label and x, two of five columns.
    cut.chop(int(QString("0.6710 0.4264 0.01\n").size()));
    const StructureRead read = ReadCifText(cut, {});
    EXPECT_EQ(read.Value.AtomCount(), 6);
    EXPECT_EQ(read.State.Warnings, QStringList{"Loop of Line 7 Ends within a Row"});
}

TEST(CifReader, LeavesOutDummySitesAndSaysWhichAnisotropicValuesNameNoAtom)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    const QString cell = "_cell_length_a 5.502\n_cell_length_b 6.745\n_cell_length_c 9.297\n_cell_angle_beta 94.59";
    QString text = LarniteCif(cell, "_symmetry_space_group_name_H-M 'P 21/n'");
    // A calculation flag on every site, one of them the dummy centre of the silicate.
    text.replace("_atom_site_U_iso_or_equiv\n", "_atom_site_U_iso_or_equiv\n_atom_site_calc_flag\n");
    // Adds the flag d to each row of an atom. The expression works line by line and takes those
    // that start with an element, a digit and a blank and end in a digit, so the items with their
    // leading underscore stay as they are. The dummy row is added afterwards and so keeps its own
    // flag.
    text.replace(QRegularExpression(R"((?m)^([A-Z][a-z]?\d .*\d)$)"), "\\1 d");
    text += "Cg1 0.25 0.75 0.55 . dum\n";
    text += "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
            "Ca1 0.01 0.011 0.012\nCa(2) 0.01 0.01 0.01\nCg1 0.01 0.01 0.01\n";
    const StructureRead read = ReadCifText(text, {});
    EXPECT_EQ(read.Value.AtomCount(), 7);
    // The list has an entry for Ca(2), whose label matches no site, but none for the anisotropic
    // values of Cg1: these belong to a site already reported as left out, and a second message on
    // it would only repeat that.
    EXPECT_EQ(read.State.Warnings,
              (QStringList{"Dummy Sites Left Out [Cg1]", "Anisotropic Values of No Atom Left Out [Ca(2)]"}));
    EXPECT_FLOAT_EQ(read.Value.Atoms[1].Aniso[2], 0.012F);
    EXPECT_FLOAT_EQ(read.Value.Atoms[2].Aniso[0], 0) << "Ca2 is not Ca(2)";
    // Without the dummy and the stray row, nothing is told.
    text.remove("Cg1 0.25 0.75 0.55 . dum\n").remove("Ca(2) 0.01 0.01 0.01\nCg1 0.01 0.01 0.01\n");
    EXPECT_TRUE(ReadCifText(text, {}).State.Warnings.isEmpty());
}

TEST(CifReader, LeavesOutVacantSitesWhichScatterNothing)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // A vacancy by its type symbol and one by its label alone: neither is vanadium, and neither is an atom.
    QString text = SiliconCif("_symmetry_space_group_name_H-M 'F d -3 m :1'");
    // The first vacancy has Va as its type. The second has no type, as the full stop stands for
    // none, so its label Vac2 has to be enough. Both would yield vanadium if the first letter were
    // taken for the element.
    text += "Va1 Va 0.5 0.5 0.5 0.01\nVac2 . 0.25 0.75 0.5 0.01\n";
    text += "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
            "Va1 0.01 0.01 0.01\n";
    const StructureRead read = ReadCifText(text, {});
    ASSERT_EQ(read.Value.AtomCount(), 1);
    EXPECT_EQ(read.Value.Atoms[1].AtomicNumber, 14);
    // Both vacancies are named in one warning. Nothing is said of the anisotropic values of Va1,
    // since these go with the site that was left out on purpose.
    EXPECT_EQ(read.State.Warnings, QStringList{"Vacant Sites Left Out - They Scatter Nothing [Va1, Vac2]"});
    // A vanadium site, by its type or its label, is an atom as before.
    text.replace("Va1 Va ", "V1 V ").replace("Vac2 . ", "V2 . ").replace("\nVa1 0.01", "\nV1 0.01");
    // The same positions, now labelled as vanadium, are atoms 2 and 3. So it was the label and the
    // type that kept the vacancies out, and neither their positions nor their values.
    const StructureRead vanadium = ReadCifText(text, {});
    ASSERT_EQ(vanadium.Value.AtomCount(), 3);
    EXPECT_EQ(vanadium.Value.Atoms[2].AtomicNumber, 23);
    EXPECT_EQ(vanadium.Value.Atoms[3].AtomicNumber, 23);
}

TEST(CifReader, ReadsASingleAtomWrittenAsItems)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // Copper, its one site, its anisotropic values and its one operator of P1 as items outside loops.
    const QString copper = "data_cu\n_cell_length_a 3.615\n_symmetry_space_group_name_H-M 'F m -3 m'\n"
                           "_atom_site_label Cu1\n_atom_site_fract_x 0\n_atom_site_fract_y 0\n_atom_site_fract_z 0\n"
                           "_atom_site_U_iso_or_equiv 0.0076\n"
                           "_atom_site_aniso_label Cu1\n_atom_site_aniso_U_11 0.0076\n_atom_site_aniso_U_22 0.0076\n"
                           "_atom_site_aniso_U_33 0.0076\n";
    // The items outside loops act as loops of one row. The copper site and its anisotropic values
    // are matched by the label Cu1, as they would be between two real loops.
    const StructureRead read = ReadCifText(copper, {});
    ASSERT_EQ(read.Value.AtomCount(), 1);
    EXPECT_EQ(read.Value.Atoms[1].Label, "Cu1");
    EXPECT_EQ(read.Value.Atoms[1].Multiplicity, 4);
    // 78.957 times 0.0076 is 0.600.
    EXPECT_NEAR(read.Value.Atoms[1].Biso, 0.6, 0.001);
    EXPECT_FLOAT_EQ(read.Value.Atoms[1].Aniso[2], 0.0076F);
    EXPECT_NEAR(read.Value.Header.Density, 8.93, 0.01);
    EXPECT_TRUE(read.State.Warnings.isEmpty());
    // In the cubic group the one edge was enough. With the operator of P 1 in its place nothing
    // ties b and c to a, so both have to be added, or the file would be refused for missing
    // constants.
    const QString p1 = QString(copper).replace("_symmetry_space_group_name_H-M 'F m -3 m'",
                                               "_cell_length_b 3.615\n_cell_length_c 3.615\n"
                                               "_symmetry_equiv_pos_as_xyz x,y,z");
    const StructureRead one = ReadCifText(p1, {});
    EXPECT_EQ(SpaceGroupName(true, one.Value.Cell.SpaceGroup), "P1 (1)");
    EXPECT_TRUE(one.State.Warnings.isEmpty()) << "an operator given names the group";
}

TEST(CifReader, TakesZFromTheFormulaWhenTheFileGivesNone)
{
    SKIP_WITHOUT_SHARED_DATA();
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // Neither file has _cell_formula_units_Z; their cells hold Al12 O18 and Fe24 O32.
    for (const auto& [file, z] : {std::pair{"corundum.cif", 6}, std::pair{"magnetite.cif", 8}}) {
        // Z is the number of times that the formula goes into the cell: Al12 O18 holds Al2 O3 six
        // times, and Fe24 O32 holds Fe3 O4 eight times.
        const StructureRead read = ReadCif(SharedData(QString("structures/") + file), {});
        EXPECT_EQ(read.Value.Header.FormulaUnits, z) << file;
    }
    // A formula that the atoms do not hold in one proportion says nothing of Z.
    const StructureRead odd = ReadCifText(
        RockSaltCif("5.64", "1", "0", "_symmetry_space_group_name_H-M 'F m -3 m'").replace("'Na Cl'", "'Na2 Cl'"), {});
    // For Na2 Cl the sodium would give 2 formulas and the chlorine 4, so the formula offers no Z.
    // The largest number that divides all the counts of the cell is used in its place.
    EXPECT_EQ(odd.Value.Header.FormulaUnits, 4) << "the common factor of Na4 Cl4";
}

TEST(CifReader, AZGivenWithoutAFormulaMakesTheFormulaOfOneUnit)
{
    // Silicon's 8 atoms with Z = 8 are Si, where the cell's own formula would be Si8 with Z = 1.
    const QString silicon =
        SiliconCif("_symmetry_space_group_name_H-M 'F d -3 m :1'").remove("_chemical_formula_sum 'Si'\n");
    // Z divides the contents of the cell: 8 silicon atoms give Si for a Z of 8 and Si4 for a Z of
    // 2. With neither formula nor Z in the file, the whole cell counts as one unit, Si8. A formula
    // that the file does give is kept.
    const struct {
        QString Text;
        float Z;
        const char* Formula;
    } cases[] = {
        {silicon + "_cell_formula_units_Z 8\n", 8, "Si"},
        {silicon + "_cell_formula_units_Z 2\n", 2, "Si4"},
        {silicon, 1, "Si8"},
        {QString(silicon).replace("'Si'", "'Si x'") + "_cell_formula_units_Z 8\n_chemical_formula_sum 'Si'\n", 8, "Si"},
    };
    for (const auto& [text, z, formula] : cases) {
        SCOPED_TRACE(formula);
        const StructureRead read = ReadCifText(text, {});
        EXPECT_EQ(read.Value.Header.FormulaUnits, z);
        EXPECT_EQ(read.Value.Formula, formula);
        EXPECT_NEAR(read.Value.Header.Density, 2.329, 0.0005) << "the density is the atoms'";
    }
}

/// The number that the file gives for an item, or 0.
double FileNumber(const CifDataBlock& block, const QString& name)
{
    // A missing item gives 0, which no group number and no Z can be, so the callers need only test
    // for a value above 0. The names are passed in lower case.
    const std::optional<CifItemValue> value = block.Item(name);
    return value ? EsdValueOf(value->Text).Value : 0;
}

TEST(CifReader, ReadsTheSharedStructures)
{
    SKIP_WITHOUT_SHARED_DATA();
    ScriptedFeedback& user = User();
    user.Messages.clear();
    const QStringList files = QDir(SharedData("structures")).entryList({"*.cif"}, QDir::Files, QDir::Name);
    ASSERT_GT(files.size(), 10);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = SharedData("structures/" + name);
        // The file is parsed once more without the reader, so the statements of its first block
        // can be set against the structure that was read from it.
        const CifDataBlock block = ParseCifFile(DecodeText(ReadBytes(path))).front();
        const StructureRead read = ReadCif(path, {});
        const Structure& s = read.Value;
        ASSERT_GT(s.Cell.SpaceGroup, 0);
        // The number may stand under an older or a newer name. The missing one gives 0, so the
        // larger of the two is the one that the file has, and 0 means that it has neither.
        const int stated = int(
            std::max(FileNumber(block, "_symmetry_int_tables_number"), FileNumber(block, "_space_group_it_number")));
        const SpaceGroupRec& group = SpaceGroupTable[s.Cell.SpaceGroup];
        if (stated > 0) {
            EXPECT_EQ(group.GroupNumber, stated);
        }
        if (read.State.OperatorsUnmatched) {
            // A setting that the table lacks, such as C-1: the group of the same rotations, said to be special.
            EXPECT_TRUE(read.State.SGUnrecognised);
        } else {
            // The origin after the colon is cut off, and MakeSGKey brings the rest into the form
            // in which the table keeps its symbols. The check is left to this branch because a
            // setting that the table lacks is read under the symbol of another group.
            EXPECT_EQ(group.Symbol, MakeSGKey(read.State.OriginalSGText.section(u':', 0, 0)));
        }
        // The entries are in the order of the file, so the loop stops at the first item of a
        // formula. The item for the weight has a name that begins in the same way but holds a
        // number, and is passed over.
        for (const CifBlockEntry& entry : block.Entries) {
            if (entry.Name.startsWith("_chemical_formula_") && !entry.Name.contains("weight")) {
                EXPECT_EQ(s.Formula, entry.Value.Text.simplified()) << "the first formula of the file";
                break;
            }
        }
        // The density of the stated formula, Z times over, in the stated cell.
        const double z = FileNumber(block, "_cell_formula_units_z");
        // Two numbers reached by different routes are compared: one from the atoms and their
        // multiplicities, one from the formula, Z and the volume. The 2 % leave room for refined
        // occupancies, but not for an atom on a position of the wrong multiplicity.
        if (z > 0 && !s.Formula.isEmpty()) {
            EXPECT_NEAR(s.Header.Density, CalcDensity(FormulaElems(s.Formula), float(z), s.Cell.Volume),
                        0.02 * s.Header.Density);
        }
        EXPECT_EQ(StructureErrorId(s).Id, 0);
    }
}

TEST(CifReader, TheSharedStructuresReadAlikeInOtherLayouts)
{
    SKIP_WITHOUT_SHARED_DATA();
    // As other programs and databases write the same file: Windows line ends after a byte-order mark, tabs between
    // values, a block of publication items before it, and the operators without the group's symbol and number.
    static const QRegularExpression symmetryItem("^\\s*_(symmetry_space_group_name_h-m|space_group_name_h-m_alt|"
                                                 "symmetry_int_tables_number|space_group_it_number|"
                                                 "space_group_name_hall|symmetry_space_group_name_hall)\\s.*$",
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::MultilineOption);
    // Needed to decide whether a file can do without its symbol and number. The \b at the end
    // keeps the name from matching the beginning of a longer one.
    static const QRegularExpression operators("_(symmetry_equiv_pos_as_xyz|space_group_symop_operation_xyz)\\b",
                                              QRegularExpression::CaseInsensitiveOption);
    // Compares what a structure means and not the index of its group, for the reason below. An
    // ASSERT in a lambda returns from the lambda alone, so after a failure here the remaining
    // layouts are still tested. Cell, positions and displacement values must be equal exactly,
    // since each layout contains the same digits.
    const auto same = [](const Structure& a, const Structure& b) {
        // The table holds some groups under two symbols of the same operators (Ia3 and Ia-3).
        ASSERT_GT(a.Cell.SpaceGroup, 0);
        const SpaceGroupRec& groupA = SpaceGroupTable[a.Cell.SpaceGroup];
        const SpaceGroupRec& groupB = SpaceGroupTable[b.Cell.SpaceGroup];
        EXPECT_EQ(groupA.GroupNumber, groupB.GroupNumber);
        EXPECT_EQ(groupA.SettingText, groupB.SettingText);
        EXPECT_EQ(groupA.AxisSetting, groupB.AxisSetting);
        EXPECT_EQ(a.Cell.Lengths, b.Cell.Lengths);
        EXPECT_EQ(a.Cell.Angles, b.Cell.Angles);
        ASSERT_EQ(a.AtomCount(), b.AtomCount());
        for (int i = 1; i <= a.AtomCount(); ++i) {
            EXPECT_EQ(a.Atoms[i].AtomicNumber, b.Atoms[i].AtomicNumber);
            EXPECT_EQ(a.Atoms[i].Xyz, b.Atoms[i].Xyz);
            EXPECT_EQ(a.Atoms[i].Occupancy, b.Atoms[i].Occupancy);
            EXPECT_EQ(a.Atoms[i].Biso, b.Atoms[i].Biso);
        }
        EXPECT_NEAR(a.Header.Density, b.Header.Density, 1e-4);
    };
    const QStringList files = QDir(SharedData("structures")).entryList({"*.cif"}, QDir::Files, QDir::Name);
    ASSERT_GT(files.size(), 10);
    int withOperators = 0;
    for (const QString& name : files) {
        const QString text = DecodeText(ReadBytes(SharedData("structures/" + name)));
        const Structure read = ReadCifText(text, {}).Value;
        QString tabs = text;
        // Turns each run of blanks between two other characters into a tab. The neighbours are
        // only looked at and not consumed, so a single character between two runs does not hide
        // the second. Blanks within quoted values change too, so symbols and formulas also have to
        // be read with tabs inside.
        tabs.replace(QRegularExpression("(?<=\\S) +(?=\\S)"), "\t");
        QStringList layouts{DecodeText("\xEF\xBB\xBF" + QString(text).replace('\n', "\r\n").toUtf8()), tabs,
                            "data_about\n_publ_section_title\n;\nA note on the structure\n;\n\n" + text};
        // The layout without symbol and number is made only for files that list their operators.
        // In the others nothing would be left to name the group.
        if (text.contains(operators)) {
            layouts << QString(text).remove(symmetryItem);
            ++withOperators;
        }
        for (qsizetype i = 0; i < layouts.size(); ++i) {
            SCOPED_TRACE(name.toStdString() + " layout " + std::to_string(i));
            same(ReadCifText(layouts[i], {}).Value, read);
        }
    }
    // Shows that the layout without names was tried often enough to mean something. If the
    // expression for the operators matched nothing, the loop would pass without ever testing it.
    EXPECT_GT(withOperators, 10);
}

TEST(CifReader, ReadsThePublicCollections)
{
    const QString folder = "/usr/share/avogadro2/crystals";
    if (!QDir(folder).exists())
        GTEST_SKIP() << "needs the crystal structures of the Debian package libavogadro-data";
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // The counts are compared with each other at the end, so each file adds to them at most once.
    // A refused file leaves the try block early and counts in files and failed only.
    int files = 0, failed = 0, withoutOperators = 0, withOperators = 0, lacking = 0, sameGroup = 0, sameAtoms = 0,
        sameMultiplicities = 0, noGroup = 0;
    QStringList faults, refused;
    for (QDirIterator it(folder, {"*.cif"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        ++files;
        try {
            const CifDataBlock block = ParseCifFile(DecodeText(ReadBytes(path))).front();
            const StructureRead read = ReadCif(path, {});
            const Structure& s = read.Value;
            // The positions as the file gives them, whatever origin the reader moved them to.
            std::vector<Point> sites;
            for (const CifLoopTable& loop : block.Loops) {
                const std::array columns{loop.Column("_atom_site_fract_x"), loop.Column("_atom_site_fract_y"),
                                         loop.Column("_atom_site_fract_z")};
                // A loop without a column for x is not a loop of atoms. If y or z is missing, the
                // coordinate is taken as 0.
                if (columns[0] < 0)
                    continue;
                const int flag = loop.Column("_atom_site_calc_flag");
                for (const auto& row : loop.Rows) {
                    if (flag >= 0 && row[flag].Text == "dum")
                        continue; // a dummy site, which holds no atom
                    Point p{};
                    for (int i = 0; i < 3; ++i)
                        p[i] = columns[i] >= 0 ? EsdValueOf(row[columns[i]].Text).Value : 0;
                    sites.push_back(p);
                }
            }
            const int rows = int(sites.size());
            const std::vector<SymOperator>& ops = read.State.SymOperators;
            if (ops.empty())
                ++withoutOperators;
            else
                ++withOperators;
            // The file's operators are said to be matched if a group was found and the reader did
            // not report them as lacking in the table. Operators that form no group also count
            // here, since they are read as the nearest one.
            const bool group = s.Cell.SpaceGroup > 0 && !read.State.OperatorsUnmatched;
            sameGroup += !ops.empty() && group;
            lacking += read.State.OperatorsUnmatched;
            // A centred group that the table lacks: the sites first, then their copies at the centring
            // translations, under the site's label, which together fill its positions.
            const bool centred = read.State.OperatorsUnmatched && s.AtomCount() > rows;
            const bool allAtoms = s.AtomCount() == rows || centred;
            // Adding a bool adds 1 or 0, so the counters need no branches.
            sameAtoms += allAtoms;
            // Operators that form no group are read as the nearest group, whose positions the atoms take.
            const bool formsGroup = ops.empty() || FormGroup(ops);
            noGroup += !formsGroup;
            bool multiplicities = !ops.empty() && allAtoms && formsGroup;
            // Atoms count from 1 and sites from 0, so atom i belongs to site i - 1. The loop ends
            // at the first atom that does not fit, and one such atom is enough to keep the file
            // out of the count.
            for (int i = 1; multiplicities && i <= rows; ++i) {
                const std::vector<Point> orbit = EquivalentPositions(ops, 0, sites[i - 1]);
                // Adds up the positions that the atom and its centred copies fill and compares
                // them with those that the operators of the file make. For a general site in C -1
                // the operators make 4 positions; read as P -1, the atom holds 2 and its copy the
                // other 2. A copy counts only if it has the same label and lies on one of these
                // positions, so a neighbour of the same name is not added by mistake.
                int filled = s.Atoms[i].Multiplicity;
                for (int j = rows + 1; j <= s.AtomCount(); ++j)
                    if (s.Atoms[j].Label == s.Atoms[i].Label && HoldsPosition(orbit, s.Atoms[j].Xyz))
                        filled += s.Atoms[j].Multiplicity;
                multiplicities = filled == int(orbit.size());
            }
            sameMultiplicities += multiplicities;
            // A file is listed as a fault if its operators were neither matched nor reported as
            // special, if its multiplicities are wrong although the operators form a group, or if
            // atoms or the group are missing.
            if ((!ops.empty() && ((!group && !read.State.SGUnrecognised) || (formsGroup && !multiplicities))) ||
                !allAtoms || s.Cell.SpaceGroup == 0)
                faults << path.mid(folder.size() + 1) + ": " + read.State.GroupAsRead + " [" + read.State.HallSymbol +
                              "] " + QString::number(ops.size()) + " operators, entry " +
                              QString::number(s.Cell.SpaceGroup);
        } catch (const Error& error) {
            ++failed;
            refused << path.mid(folder.size() + 1);
            faults << path.mid(folder.size() + 1) + ": " + error.Description();
        }
    }
    // The summary is printed whether or not the checks pass, so a change in the collection can be
    // seen in the counts before one of the equalities below is broken.
    std::printf(
        "%d files: %d refused; %d with operators, %d of them with the group and %d with the multiplicities "
        "of their operators, %d of a group that the table lacks, %d that form no group; %d without; %d with all "
        "their atoms\n",
        files, failed, withOperators, sameGroup, sameMultiplicities, lacking, noGroup, withoutOperators, sameAtoms);
    // The directory is walked in an order that Qt does not promise, so the names are sorted before
    // they are compared with a fixed list.
    refused.sort();
    for (const QString& fault : faults)
        std::printf("  %s\n", qPrintable(fault));
    // Refused for their own faults: a cell whose edges and angles changed places, a structure of unknown sites only,
    // and an anisotropic loop without its names.
    EXPECT_EQ(refused, (QStringList{"elements/In-Indium.cif", "halides/AlCl3.cif", "sulfides/Bi2S3-Bismuthinite.cif"}));
    EXPECT_EQ(sameAtoms, files - failed);
    // Every file with operators must belong to one of two kinds: either all its multiplicities are
    // right, or its operators form no group. The last check divides the same files in another way,
    // into those whose group was matched and those whose group the table lacks. A file that fits
    // neither kind breaks the sum.
    EXPECT_EQ(sameMultiplicities + noGroup, withOperators);
    EXPECT_EQ(sameGroup + lacking, withOperators);
}

} // namespace
} // namespace kelo
