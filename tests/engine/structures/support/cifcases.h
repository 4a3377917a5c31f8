// CIF files of values that no structure has or that the reader takes otherwise than written, each with what its read
// must give: a refusal, or a structure and the note that says what was done.
#pragma once

#include <QString>

#include <vector>

namespace kelo {

/// Rock salt, with the texts of its first lattice constant, its sodium's occupancy and x, its symmetry items and the B
/// of its atoms; when that is empty, the file has no B column.
inline QString RockSaltCif(const QString& a, const QString& occupancy, const QString& x, const QString& symmetry,
                           const QString& b = QStringLiteral("0.5"))
{
    const QString bColumn = b.isEmpty() ? QString() : QStringLiteral("_atom_site_B_iso_or_equiv\n");
    const QString bValue = b.isEmpty() ? QString() : u' ' + b;
    return "data_x\n_chemical_formula_sum 'Na Cl'\n_cell_length_a " + a +
           "\n_cell_length_b 5.64\n_cell_length_c 5.64\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
           "_cell_angle_gamma 90\n" +
           symmetry +
           "\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n_atom_site_occupancy\n" +
           bColumn + "Na1 Na " + x + " 0 0 " + occupancy + bValue + "\nCl1 Cl 0.5 0.5 0.5 1" + bValue + "\n";
}

struct CifCase {
    QString Name; // of its file
    QString Text;
    QString Refusal; // the reader's message; empty for a read
    QString Note;    // of a read: what it says, in the notes and to the user; empty for none
    QString Group;   // of a read
    int Atoms = 2;
    float Occupancy = 1; // of the first atom
    float Biso = 0.5F;   // of the first atom: as the file gives it, or the default B
    float Z = 4;
    float Density = 2.163F; // g/cm3
};

/// Rock salt's cases, and those of the elements.
inline std::vector<CifCase> HostileCifCases()
{
    const QString fm3m = "_symmetry_space_group_name_H-M 'F m -3 m'";
    const QString p1 = "_symmetry_space_group_name_H-M 'P 1'";
    std::vector<CifCase> cases;
    // Edges shorter than any cell's and longer than the cell boxes take, in a group that makes b and c follow a and
    // in one that leaves them free.
    for (const char* a : {"1.99", "1.5", "0.5", "0.001", "1e-30", "1000", "5000"})
        for (const auto& [group, name] : {std::pair{fm3m, "fm3m"}, std::pair{p1, "p1"}})
            cases.push_back({QString("edge-%1-%2").arg(a, name), RockSaltCif(a, "1", "0", group),
                             "Invalid Value in the Structure [a]"});
    for (const char* alpha : {"0.5", "1e-20", "4.99"})
        cases.push_back(
            {QString("angle-%1").arg(alpha),
             RockSaltCif("5.64", "1", "0", p1).replace("_cell_angle_alpha 90", QString("_cell_angle_alpha ") + alpha),
             "Invalid Value in the Structure [alpha]"});
    // Angles that are each those of a cell, but together make none.
    cases.push_back({"angles-no-cell",
                     RockSaltCif("5.64", "1", "0", p1)
                         .replace("_cell_angle_alpha 90", "_cell_angle_alpha 150")
                         .replace("_cell_angle_beta 90", "_cell_angle_beta 150")
                         .replace("_cell_angle_gamma 90", "_cell_angle_gamma 150"),
                     "Invalid Value in the Structure [alpha, beta, gamma]"});
    // Occupancies: one below 0 is no site; one above 1 is kept as the file has it; one of 0 is an empty site.
    cases.push_back({"occupancy-negative",
                     RockSaltCif("5.64", "-1", "0", fm3m),
                     {},
                     "Atoms with Invalid Values Left Out [Na1]",
                     "Fm-3m (225)",
                     1,
                     1,
                     0.5F,
                     4,
                     1.313F});
    cases.push_back({"occupancy-five",
                     RockSaltCif("5.64", "5", "0", fm3m),
                     {},
                     "Occupancies above 1 Kept as Written [Na1]",
                     "Fm-3m (225)",
                     2,
                     5,
                     0.5F,
                     4,
                     5.568F});
    // Atoms that share a site, at the same place or at places that the group makes one, and together hold more than
    // it: a site listed twice, a symmetry copy, split sites over full; split sites that fill it are no finding.
    const QString sharedNote = "Occupancies above 1 Kept as Written [%1]";
    cases.push_back({"site-twice",
                     RockSaltCif("5.64", "1", "0", fm3m) + "Na2 Na 0 0 0 1 0.5\n",
                     {},
                     sharedNote.arg("Na1 + Na2"),
                     "Fm-3m (225)",
                     3,
                     1,
                     0.5F,
                     4,
                     3.015F});
    cases.push_back({"site-symmetry-copy",
                     RockSaltCif("5.64", "1", "0", fm3m) + "Na2 Na 0.5 0.5 0 1 0.5\n",
                     {},
                     sharedNote.arg("Na1 + Na2"),
                     "Fm-3m (225)",
                     3,
                     1,
                     0.5F,
                     4,
                     3.015F});
    cases.push_back({"site-split-over",
                     RockSaltCif("5.64", "0.7", "0", fm3m) + "K1 K 0 0 0 0.7 0.5\n",
                     {},
                     sharedNote.arg("Na1 + K1"),
                     "Fm-3m (225)",
                     3,
                     0.7F,
                     0.5F,
                     1,
                     2.921F});
    cases.push_back(
        {"site-split-full",
         RockSaltCif("5.64", "0.6", "0", fm3m).replace("'Na Cl'", "'Na0.6 K0.4 Cl'") + "K1 K 0 0 0 0.4 0.5\n",
         {},
         {},
         "Fm-3m (225)",
         3,
         0.6F,
         0.5F,
         4,
         2.402F});
    // Shares as a file rounds them, to two decimals, or as a refinement left them, within their uncertainty.
    cases.push_back({"site-split-rounded",
                     RockSaltCif("5.64", "0.34", "0", fm3m).replace("'Na Cl'", "'Na0.34 K0.34 Li0.33 Cl'") +
                         "K1 K 0 0 0 0.34 0.5\nLi1 Li 0 0 0 0.33 0.5\n",
                     {},
                     {},
                     "Fm-3m (225)",
                     4,
                     0.34F,
                     0.5F,
                     4,
                     2.179F});
    cases.push_back(
        {"site-split-refined",
         RockSaltCif("5.64", "0.51(2)", "0", fm3m).replace("'Na Cl'", "'Na0.51 K0.5 Cl'") + "K1 K 0 0 0 0.50(2) 0.5\n",
         {},
         {},
         "Fm-3m (225)",
         3,
         0.51F,
         0.5F,
         4,
         2.470F});
    cases.push_back(
        {"occupancy-zero", RockSaltCif("5.64", "0", "0", fm3m), {}, {}, "Fm-3m (225)", 2, 0, 0.5F, 4, 1.313F});
    // A B of 0 or less, or none, takes the default and says so.
    for (const char* b : {"-0.3", "0", ""})
        cases.push_back({QString("b-%1").arg(*b == 0 ? "none" : b),
                         RockSaltCif("5.64", "1", "0", fm3m, b),
                         {},
                         "Temperature Factors Not Given or of 0 or Less Replaced by the Default B [Na1, Cl1]",
                         "Fm-3m (225)"});
    // A B beside a U of 0, or beside one that is no number, is the atom's value.
    for (const char* u : {"0", "0.01x"})
        cases.push_back(
            {QString("b-given-u-%1").arg(u),
             RockSaltCif("5.64", "1", "0", fm3m, QString("0.7 ") + u)
                 .replace("_atom_site_B_iso_or_equiv\n", "_atom_site_B_iso_or_equiv\n_atom_site_U_iso_or_equiv\n"),
             {},
             {},
             "Fm-3m (225)",
             2,
             1,
             0.7F});
    cases.push_back({"b-positive", RockSaltCif("5.64", "1", "0", fm3m, "0.7"), {}, {}, "Fm-3m (225)", 2, 1, 0.7F});
    // A B or U that is no number, or only begins as one, takes the default too.
    for (const char* b : {"abc", "0.7x"})
        cases.push_back({QString("b-no-number-%1").arg(b),
                         RockSaltCif("5.64", "1", "0", fm3m, b),
                         {},
                         "Temperature Factors That Are No Number Replaced by the Default B [Na1, Cl1]",
                         "Fm-3m (225)"});
    // An anisotropic row with a value that is no number is left out whole.
    cases.push_back({"aniso-no-number",
                     RockSaltCif("5.64", "1", "0", fm3m) +
                         "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                         "_atom_site_aniso_U_33\nNa1 0.01x 0.01 0.01\nCl1 0.02 0.02 0.02\n",
                     {},
                     "Anisotropic Values That Are No Number Left Out [Na1]",
                     "Fm-3m (225)"});
    // A block of another cell whose atoms cannot be read gives nothing to the structure of the next: its Z of 1
    // made the density of rock salt a quarter of the file's.
    cases.push_back({"block-of-a-cell-without-atoms",
                     "data_alcl\n_chemical_formula_sum 'Al Cl3'\n_cell_length_a 3.475\n_cell_length_b 3.475\n"
                     "_cell_length_c 8.51\n_cell_angle_gamma 120\n_cell_formula_units_Z 1\n"
                     "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                     "_atom_site_fract_y\n_atom_site_fract_z\n? ? ? ?\n" +
                         RockSaltCif("5.64", "1", "0", fm3m),
                     {},
                     "Data Blocks of a Cell without Atoms Left Out [alcl]",
                     "Fm-3m (225)"});
    // A Z of 0 is none: the one of the formula in the cell.
    cases.push_back({"z-zero",
                     RockSaltCif("5.64", "1", "0", fm3m + "\n_cell_formula_units_Z 0"),
                     {},
                     "Formula Units Z of 0 Taken as Not Given - Z Is 4",
                     "Fm-3m (225)"});
    // One that is no number, or only begins as one, is none either.
    for (const char* z : {"abc", "8x"})
        cases.push_back({QString("z-no-number-%1").arg(z),
                         RockSaltCif("5.64", "1", "0", fm3m + "\n_cell_formula_units_Z " + z),
                         {},
                         "Formula Units Z That Is No Number Taken as Not Given - Z Is 4",
                         "Fm-3m (225)"});
    // A type symbol of no element leaves the element to the label, and says so.
    cases.push_back({"type-of-no-element",
                     RockSaltCif("5.64", "1", "0", fm3m).replace("Na1 Na ", "Na1 Xq "),
                     {},
                     "Type Symbols of No Element - the Element Taken from the Label [Xq]",
                     "Fm-3m (225)"});
    // Operators that are only some of the named group's: its generators, and a few that generate less.
    const QString generators = fm3m + "\nloop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,z'\n'-x,y,-z'\n'z,x,y'\n"
                                      "'y,x,-z'\n'-x,-y,-z'\n'x,y+1/2,z+1/2'\n'x+1/2,y,z+1/2'";
    cases.push_back({"operators-generators",
                     RockSaltCif("5.64", "1", "0", generators),
                     {},
                     "Symmetry Operators Listed Are Generators - Read as the Group They Generate [Fm-3m (225)]",
                     "Fm-3m (225)"});
    const QString some = fm3m + "\nloop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,z'\n'z,x,y'";
    cases.push_back({"operators-some",
                     RockSaltCif("5.64", "1", "0", some),
                     {},
                     "Only Some Symmetry Operators of the Group Listed - Read as the Named Space Group [Fm-3m (225)]",
                     "Fm-3m (225)"});
    // So are they beside the symbol with an origin after it, which is no part of the group's name.
    for (const char* origin : {" :1", ":2", "(1)"})
        cases.push_back(
            {QString("operators-some-origin%1").arg(QString(origin).trimmed()),
             RockSaltCif("5.64", "1", "0", QString(some).replace("m -3 m'", QString("m -3 m") + origin + "'")),
             {},
             "Only Some Symmetry Operators of the Group Listed - Read as the Named Space Group [Fm-3m (225)]",
             "Fm-3m (225)"});
    // Operators that form a group of their own, a part of the named one: the identity alone, and a twofold axis.
    for (const char* listed : {"'x,y,z'", "'x,y,z'\n'-x,-y,z'"})
        cases.push_back(
            {QString("operators-subgroup-%1").arg(QString(listed).count(u'\n') + 1),
             RockSaltCif("5.64", "1", "0", fm3m + "\nloop_\n_symmetry_equiv_pos_as_xyz\n" + listed),
             {},
             "Only Some Symmetry Operators of the Group Listed - Read as the Named Space Group [Fm-3m (225)]",
             "Fm-3m (225)"});
    // Operators of another group than the one named are no part of it: the nearest group, as before.
    const QString foreign = fm3m + "\nloop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,y,z+1/3'";
    cases.push_back({"operators-foreign",
                     RockSaltCif("5.64", "1", "0", foreign),
                     {},
                     "Symmetry Operators Form No Group - Read as the Nearest Space Group [P1 (1)]",
                     "P1 (1)",
                     2,
                     1,
                     0.5F,
                     1,
                     0.541F});
    // Operators of a group that the named one is a part of: theirs, and the symbol of the other is told.
    cases.push_back({"operators-of-a-larger-group",
                     RockSaltCif("5.64", "1", "0",
                                 "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n"
                                 "'-x,-y,-z'"),
                     {},
                     "Space Group Symbol P 1 Is Not That of the Symmetry Operators - Read as [P-1 (2)]",
                     "P-1 (2)",
                     2,
                     1,
                     0.5F,
                     1,
                     0.541F});
    // Operators of another setting of the group than the one named: theirs, and the symbol of the other is told, as
    // sites given for the named setting would stand elsewhere in this one.
    cases.push_back({"operators-of-another-setting",
                     RockSaltCif("5.64", "1", "0",
                                 "_symmetry_space_group_name_H-M 'P 21 2 2'\nloop_\n_symmetry_equiv_pos_as_xyz\n"
                                 "'x,y,z'\n'-x,-y,z'\n'x,-y+1/2,-z'\n'-x,y+1/2,-z'"),
                     {},
                     "Space Group Symbol P 21 2 2 Is Not That of the Symmetry Operators - Read as [P2212 (17) <bca>]",
                     "P2212 (17) <bca>",
                     2,
                     1,
                     0.5F,
                     2,
                     1.0815F});
    // An element with its formula and no Z: as many formulas as atoms in the cell.
    const QString element = "data_e\n_chemical_formula_sum '%1'\n_cell_length_a %2\n_cell_length_b %2\n_cell_length_c "
                            "%2\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                            "_symmetry_space_group_name_H-M '%3'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                            "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_B_iso_or_equiv\n"
                            "%1 %1 0 0 0 0.5\n";
    cases.push_back({"element-si",
                     element.arg("Si", "5.4307", "F d -3 m :1"),
                     {},
                     {},
                     "Fd-3m (227) <origin 1>",
                     1,
                     1,
                     0.5F,
                     8,
                     2.329F});
    // A group of two origins named without one, and neither a density nor a Z to choose by: the second, as said.
    cases.push_back({"element-si-origin-not-named",
                     element.arg("Si", "5.4307", "F d -3 m"),
                     {},
                     "Space Group Origin Not Named in the File - Read at [Fd-3m (227) <origin 2>]",
                     "Fd-3m (227) <origin 2>",
                     1,
                     1,
                     0.5F,
                     16,
                     4.659F});
    // Operators that the file lists, though none can be read, leave the origin to them: that they are unreadable is
    // the note.
    cases.push_back({"element-si-operators-unreadable",
                     element.arg("Si", "5.4307", "F d -3 m'\nloop_\n_symmetry_equiv_pos_as_xyz\n'x,y,q"),
                     {},
                     "Invalid Symmetry Operators of F d -3 m",
                     "Fd-3m (227) <origin 2>",
                     1,
                     1,
                     0.5F,
                     16,
                     4.659F});
    // A Hall symbol names the setting, and one beside a symbol of another is told; one of the symbol's group at the
    // origin that the symbol leaves open is none other.
    cases.push_back(
        {"hall-of-another-group",
         RockSaltCif("5.64", "1", "0",
                     "_symmetry_space_group_name_Hall '-F 4 2 3'\n_symmetry_space_group_name_H-M 'P m -3 m'"),
         {},
         "Space Group Symbol P m -3 m Is Not That of the Hall Symbol -F 4 2 3 - Read as [Fm-3m (225)]",
         "Fm-3m (225)"});
    cases.push_back({"element-si-hall-origin-1",
                     element.arg("Si", "5.4307", "F d -3 m'\n_symmetry_space_group_name_Hall 'F 4d 2 3 -1d"),
                     {},
                     {},
                     "Fd-3m (227) <origin 1>",
                     1,
                     1,
                     0.5F,
                     8,
                     2.329F});
    cases.push_back(
        {"element-cu", element.arg("Cu", "3.6149", "F m -3 m"), {}, {}, "Fm-3m (225)", 1, 1, 0.5F, 4, 8.935F});
    return cases;
}

} // namespace kelo
