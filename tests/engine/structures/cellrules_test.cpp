/*
 * Checks which cell constants a crystal system leaves free, which values the others take, and how
 * typed values reach the cell. CellFieldsFor turns a cell into text fields, ApplyCellSystem forces
 * the fixed constants in the cell itself, and the two CheckCell functions take an edited field and
 * update fields and cell together. A space group entry can override the system's usual rule; entry
 * 0 leaves the system alone to decide.
 */
#include "engine/structures/cellrules.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using enum CrystalSystem;

// Six different values, so that a result shows which constant it was copied from.
const CellRec AnyCell{.Lengths{3, 4, 5}, .Angles{80, 85, 95}};

/// The six texts, the fixed ones in parentheses.
QString Shown(const CellFields& fields)
{
    QStringList texts;
    for (const auto& group : {fields.Edges, fields.Angles})
        for (const CellField& field : group)
            texts << (field.Enabled ? field.Text : u'(' + field.Text + u')');
    return texts.join(u' ');
}

int Entry(CrystalSystem system, const QString& text)
{
    const std::vector<CellChoice> groups = LoadSGList(system);
    // The result is the entry's code, not its row. For an unknown text the index is the size of
    // the list, and at() throws instead of reading past the end.
    return groups.at(std::ranges::find(groups, text, &CellChoice::Text) - groups.begin()).Code;
}

TEST(CellRules, EachSystemFreesItsOwnConstants)
{
    const auto shown = [](CrystalSystem system, int entry = 0) { return Shown(CellFieldsFor(system, entry, AnyCell)); };
    EXPECT_EQ(shown(Cubic), "3.0 (3.0) (3.0) (90.0) (90.0) (90.0)");
    EXPECT_EQ(shown(Rhombohedral), "3.0 (3.0) (3.0) 80.0 (80.0) (80.0)");
    EXPECT_EQ(shown(Tetragonal), "3.0 (3.0) 5.0 (90.0) (90.0) (90.0)");
    EXPECT_EQ(shown(Monoclinic), "3.0 4.0 5.0 (90.0) 85.0 (90.0)");
    EXPECT_EQ(shown(Triclinic), "3.0 4.0 5.0 80.0 85.0 95.0");
    // With c as the unique axis gamma is free in place of beta.
    EXPECT_EQ(shown(Monoclinic, Entry(Monoclinic, "P21/n (14) <c-unique>")), "3.0 4.0 5.0 (90.0) (90.0) 95.0");
    // The entry comes from the hexagonal list although the system is rhombohedral: on hexagonal
    // axes c is free and the angles are fixed.
    EXPECT_EQ(shown(Rhombohedral, Entry(Hexagonal, "R3 (146) <hex. obverse>")), "3.0 (3.0) 5.0 (90.0) (90.0) (120.0)");
}

TEST(CellRules, ChoosingASystemGivesTheFixedConstantsTheirValues)
{
    const struct {
        CrystalSystem System;
        const char* Group;
        std::array<float, 3> Lengths;
        std::array<float, 3> Angles;
    } cases[] = {
        {Cubic, "", {3, 3, 3}, {90, 90, 90}},
        {Hexagonal, "", {3, 3, 5}, {90, 90, 120}},
        {Tetragonal, "", {3, 3, 5}, {90, 90, 90}},
        {Rhombohedral, "", {3, 3, 3}, {80, 80, 80}},
        {Rhombohedral, "R-3c (167) <hex. obverse>", {3, 3, 5}, {90, 90, 120}},
        {Monoclinic, "", {3, 4, 5}, {90, 85, 90}},
        {Monoclinic, "P21/n (14) <c-unique>", {3, 4, 5}, {90, 90, 95}},
        {Triclinic, "", {3, 4, 5}, {80, 85, 95}},
    };
    for (const auto& [system, group, lengths, angles] : cases) {
        // ApplyCellSystem changes the cell in place, so each case starts from a fresh copy.
        CellRec cell = AnyCell;
        const QString name(group);
        const int entry = name.isEmpty() ? 0 : Entry(name.contains("hex.") ? Hexagonal : system, name);
        ApplyCellSystem(system, entry, cell);
        EXPECT_EQ(cell.Lengths, lengths) << int(system) << group;
        EXPECT_EQ(cell.Angles, angles) << int(system) << group;
    }
}

TEST(CellRules, TypedValuesAreCheckedAndCarriedOver)
{
    CellRec cell = AnyCell;
    CellFields fields = CellFieldsFor(Tetragonal, 0, cell);
    // The new a is carried over to b, shown with six significant digits but kept in full in the
    // cell. The 1 typed for c is refused, and its field returns to 5.0.
    fields.Edges[0].Text = "4.1234567";
    CheckCellABC(Tetragonal, 0, fields, cell);
    fields.Edges[2].Text = "1";
    CheckCellABC(Tetragonal, 2, fields, cell);
    EXPECT_EQ(Shown(fields), "4.12346 (4.12346) 5.0 (90.0) (90.0) (90.0)");
    EXPECT_EQ(cell.Lengths[1], 4.1234567F);

    fields = CellFieldsFor(Rhombohedral, 0, cell);
    // 170 is accepted and carried to all three angles; 170.1 is refused and leaves them at 170.
    for (const char* typed : {"170", "170.1"}) {
        fields.Angles[0].Text = typed;
        CheckCellAngles(Rhombohedral, 0, fields, cell);
    }
    EXPECT_EQ(cell.Angles, (std::array<float, 3>{170, 170, 170}));
}

TEST(CellRules, ASpaceGroupPicksItsCentring)
{
    // The result of PickSpaceGroup is a row of the centring list of the same system, not a space
    // group entry.
    EXPECT_EQ(FillCentringList(Cubic)[PickSpaceGroup(Cubic, Entry(Cubic, "Fm-3m (225)"))].Text, "F-Center");
    EXPECT_EQ(PickSpaceGroup(Hexagonal, Entry(Hexagonal, "R3 (146) <hex. obverse>")), 0);
}

} // namespace
} // namespace kelo
