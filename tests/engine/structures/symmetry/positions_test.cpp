/*
 * Checks what the symmetry operators of an entry do to points, reflections, sites and whole
 * structures. Most tests look up an entry by name, read its operators and compare the result with
 * a known count or coordinate; others compare two independent routes to one answer, such as
 * reflection conditions against operators, or a supercell's powder pattern against that of its
 * original cell. The space-group tables are global and must be loaded before an entry is looked
 * up. Atoms and merged lines are numbered from 1.
 */
#include "engine/core/folders.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/equivalentpositions.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/positions.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "platform/textfile.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Loads the tables anew before each test; if that fails, the body is skipped.
class Positions : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
};

TEST_F(Positions, AGeneralPointGivesTheGeneralMultiplicityInEveryEntry)
{
    // Three unrelated coordinates, so that the point lies on no symmetry element of any entry. On
    // a mirror plane or an axis, copies would coincide and the count would fall below the general
    // multiplicity.
    const FracXyz general{0.1234F, 0.2345F, 0.3716F};
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SymmetryOps ops = ReadSymmetryOps(entry);
        const std::vector<FracXyz> positions = EquivPositions(ops, general);
        ASSERT_EQ(CountOf(positions), SpaceGroupTable[entry].GeneralMultiplicity)
            << qPrintable(SpaceGroupName(true, entry));
        // The first position is the given point itself, compared exactly and not within a
        // tolerance.
        ASSERT_EQ(positions[0], general);
    }
    // 48 operations of the point group times 4 lattice points give 192.
    EXPECT_EQ(CountEquivPositions(ReadSymmetryOps(EntryNamed("Fm-3m (225)")), general), 192);
}

TEST_F(Positions, EveryEntryListsTheReflectionsThatItsOperatorsAllow)
{
    // A reflection is absent when an operator that leaves its indices as they are shifts its phase: worked out from
    // the operators alone, against the lines that the Laue class and the reflection conditions of the table give,
    // counted with their multiplicities.
    const auto cellOf = [](const SpaceGroupRec& group) {
        // The three lengths differ unless the crystal system makes them equal. Orthorhombic groups
        // keep this cell as it is through the default case.
        CellRec cell{.CrystalSystem = group.CrystalSystem, .Lengths{5.1F, 6.2F, 7.3F}, .Angles{90, 90, 90}};
        switch (group.CrystalSystem) {
        case CrystalSystem::Cubic:
            cell.Lengths = {5.1F, 5.1F, 5.1F};
            break;
        case CrystalSystem::Rhombohedral:
            cell.Lengths = {5.1F, 5.1F, 5.1F};
            cell.Angles = {80, 80, 80};
            break;
        case CrystalSystem::Hexagonal:
            cell.Lengths[1] = 5.1F;
            cell.Angles[2] = 120;
            break;
        case CrystalSystem::Tetragonal:
            cell.Lengths[1] = 5.1F;
            break;
        case CrystalSystem::Monoclinic:
            // The oblique angle belongs to the unique axis: alpha for a, beta for b, gamma for c.
            cell.Angles[group.LaueCode == LaueClass::MonoclinicA   ? 0
                        : group.LaueCode == LaueClass::MonoclinicB ? 1
                                                                   : 2] = 101;
            break;
        case CrystalSystem::Triclinic:
            cell.Angles = {81, 97, 103};
            break;
        default:
            break;
        }
        cell.LaueCode = group.LaueCode;
        cell.ReflConditions = group.Conditions;
        // The volume is worked out last, once the lengths and angles are final.
        CalcVolume(cell);
        return cell;
    };
    constexpr double HighDStar = 0.8;
    // An index is at most its axis length times d*: 7.3 * 0.8 = 5.84 for the longest axis here, so
    // 12 leaves a wide margin.
    constexpr int Reach = 12; // beyond any index within HighDStar of these cells
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const CellRec cell = cellOf(SpaceGroupTable[entry]);
        const std::vector<SymOperator> ops = GroupOperators(entry);
        // For a twofold screw axis -x,-y,z+1/2 the reflection 001 keeps its indices and has the
        // phase 1/2, so it is absent; 002 has the phase 1, a whole turn, and is allowed by this
        // operator.
        const auto absent = [&ops](Miller m) {
            return std::ranges::any_of(ops, [m](const SymOperator& op) {
                const auto turned = [&](int j) {
                    // Indices transform by the columns of the matrix, where coordinates use its
                    // rows, so the sum runs over the rows for a fixed column j.
                    return m.H * op.Rows[0][j] + m.K * op.Rows[1][j] + m.L * op.Rows[2][j];
                };
                const double phase = m.H * op.Shift[0] + m.K * op.Shift[1] + m.L * op.Shift[2];
                // The phase is compared with the nearest whole number within a tolerance, because
                // shifts such as 1/3 are not exact in floating point.
                return Miller{turned(0), turned(1), turned(2)} == m && std::abs(phase - std::nearbyint(phase)) > 1e-3;
            });
        };
        int allowed = 0;
        // Each signed triple counts once, so a full sphere of reflections is counted without any
        // use of the Laue class. The triple 0,0,0 is left out.
        for (int h = -Reach; h <= Reach; ++h)
            for (int k = -Reach; k <= Reach; ++k)
                for (int l = -Reach; l <= Reach; ++l)
                    allowed += Miller{h, k, l} != Miller{} && CalcDsp(cell, h, k, l) < HighDStar && !absent({h, k, l});
        int listed = 0;
        for (const LineRec& line : CalcHKL(cell, {.HighDStar = HighDStar})) {
            EXPECT_FALSE(absent(line.Hkl()))
                << qPrintable(SpaceGroupName(true, entry)) << " " << line.H << line.K << line.L;
            // A line from CalcHKL carries its multiplicity in Intensity: the 100 line of a
            // primitive cubic cell adds 6, matching the six signed triples counted above.
            listed += line.Intensity;
        }
        EXPECT_EQ(listed, allowed) << qPrintable(SpaceGroupName(true, entry));
    }
}

TEST_F(Positions, OperatorsOfAnotherOriginFindTheirEntryAndItsShift)
{
    const auto parsed = [](const QStringList& texts) {
        std::vector<SymOperator> ops;
        for (const QString& text : texts)
            ops.push_back(ParseSymOperator(text).value());
        return ops;
    };
    // P-1 with its centre of symmetry at 1/4,1/4,1/4.
    const std::optional<ShiftedEntry> p1bar = EntryOfShiftedOperators(parsed({"x,y,z", "-x+1/2,-y+1/2,-z+1/2"}));
    ASSERT_TRUE(p1bar);
    EXPECT_EQ(p1bar->Entry, EntryNamed("P-1 (2)"));
    // An inversion through s takes x to 2s - x, so the shift of 1/2 in the text means s = 1/4 on
    // each axis.
    EXPECT_EQ(p1bar->Shift, (FracXyz{0.25F, 0.25F, 0.25F}));

    // Fm-3m with its origin at 1/4,0,0; then with one translation wrong, which no shift mends.
    QStringList fm3m;
    static const char* const quarters[] = {"", "+1/4", "+1/2", "+3/4"};
    // Rewrites each operator for the moved origin and turns it back into text, so that the parser
    // takes part in the test as well.
    for (const SymOperator& op : GroupOperators(EntryNamed("Fm-3m (225)"))) {
        QStringList rows;
        for (int r = 0; r < 3; ++r) {
            QString row;
            for (int c = 0; c < 3; ++c)
                if (op.Rows[r][c] != 0)
                    row += QString(op.Rows[r][c] < 0 ? "-" : "+") + "xyz"[c];
            // t + (I - R) s with s = (1/4, 0, 0), in quarters
            const int q = int(std::lround(op.Shift[r] * 4)) + (r == 0 ? 1 : 0) - op.Rows[r][0];
            // The remainder of a negative number is negative in C++, so 4 is added before the
            // second remainder: a row y' = x has q = -1, which becomes 3 and reads "+3/4".
            rows << row + quarters[((q % 4) + 4) % 4];
        }
        fm3m << rows.join(',');
    }
    ASSERT_EQ(fm3m.size(), 192);
    const std::optional<ShiftedEntry> moved = EntryOfShiftedOperators(parsed(fm3m));
    ASSERT_TRUE(moved);
    EXPECT_EQ(SpaceGroupTable[moved->Entry].GroupNumber, 225);
    EXPECT_EQ(SpaceGroupTable[moved->Entry].Symbol, "Fm-3m") << "today's symbol, as for operators in place";
    EXPECT_EQ(moved->Shift, (FracXyz{0.25F, 0, 0}));
    // Only the x component of the last operator changes: a shift in quarters, if it has one, is
    // cut off and 1/3 put in its place. The y and z components are kept.
    fm3m.back() =
        fm3m.back().section(',', 0, 0).remove(QRegularExpression("[+]\\d/4")) + "+1/3," + fm3m.back().section(',', 1);
    EXPECT_FALSE(EntryOfShiftedOperators(parsed(fm3m)));

    // Pbnm, a setting of permuted axes, with its origin at 3/8,1/4,1/8.
    const std::optional<ShiftedEntry> pbnm = EntryOfShiftedOperators(
        parsed({"x,y,z", "x,y,-z+3/4", "-x+3/4,-y+1/2,z+1/2", "x+1/2,-y,z+1/2", "-x+1/4,y+1/2,-z+3/4", "-x+1/4,y+1/2,z",
                "x+1/2,-y,-z+1/4", "-x+3/4,-y+1/2,-z+1/4"}));
    ASSERT_TRUE(pbnm);
    EXPECT_EQ(SpaceGroupTable[pbnm->Entry].GroupNumber, 62);
    EXPECT_EQ(SpaceGroupTable[pbnm->Entry].Symbol, "Pbnm");
    // The inversion in the list, -x+3/4,-y+1/2,-z+1/4, gives the shift as half its translation:
    // 3/8, 1/4, 1/8.
    EXPECT_EQ(pbnm->Shift, (FracXyz{0.375F, 0.25F, 0.125F}));
}

TEST_F(Positions, SpecialPositionsAndWrapping)
{
    const SymmetryOps p1bar = ReadSymmetryOps(EntryNamed("P-1 (2)"));
    // The origin is a centre of symmetry, so the inversion maps the point onto itself and one
    // position is left of two.
    EXPECT_EQ(CountEquivPositions(p1bar, {0, 0, 0}), 1);
    EXPECT_EQ(CountEquivPositions(p1bar, {0.1F, 0.2F, 0.3F}), 2);
    // 0.99995 wraps to -0.00005, which matches 0; 0.9996 does not.
    EXPECT_EQ(CountEquivPositions(p1bar, {0.99995F, 0, 0}), 1);
    // The point wraps to -0.0004 and its inverse lies at 0.0004, too far apart to be taken as one.
    EXPECT_EQ(CountEquivPositions(p1bar, {0.9996F, 0, 0}), 2);

    const SymmetryOps fm3m = ReadSymmetryOps(EntryNamed("Fm-3m (225)"));
    EXPECT_EQ(CountEquivPositions(fm3m, {0, 0, 0}), 4);
    EXPECT_EQ(CountEquivPositions(fm3m, {0.25F, 0.25F, 0.25F}), 8);
    // The six directions along the axes times 4 lattice points give 24; the origin above has only
    // the 4 lattice points, and 1/4,1/4,1/4 has itself and its inverse at each of them.
    EXPECT_EQ(CountEquivPositions(fm3m, {0.2F, 0, 0}), 24);
    // The same silicon site in both origin choices must give the same count, although its
    // coordinates differ.
    EXPECT_EQ(CountEquivPositions(ReadSymmetryOps(EntryNamed("Fd-3m (227) <origin 1>")), {0, 0, 0}), 8);
    EXPECT_EQ(CountEquivPositions(ReadSymmetryOps(EntryNamed("Fd-3m (227) <origin 2>")), {0.125F, 0.125F, 0.125F}), 8);

    FracXyz p{-0.00005F, 1.2F, -0.3F};
    // A value just below zero is kept and not turned into 0.99995, so an atom at 0 with a rounding
    // error stays next to 0. The others move by whole cells: 1.2 to 0.2 and -0.3 to 0.7.
    WrapToCell(p);
    EXPECT_FLOAT_EQ(p[0], -0.00005F);
    EXPECT_NEAR(p[1], 0.2F, 1e-6);
    EXPECT_NEAR(p[2], 0.7F, 1e-6);
}

TEST_F(Positions, AreListedWithTheirFractions)
{
    const Table t = PositionTable(ReadSymmetryOps(EntryNamed("P-1 (2)")), {0.25F, 0.5F, -0.125F}, true);
    ASSERT_EQ(t.RowCount(), 2);
    // After the two leading cells, each coordinate takes two: its fraction and its decimal value.
    // The z of -0.125 is wrapped first and shows as 7/8.
    EXPECT_EQ(t.Rows[0].Cells, (QStringList{"1", "001", "1/4", "0.2500", "1/2", "0.5000", "7/8", "0.8750"}));
    // The x of the inverted position: -1/4 wraps to 3/4.
    EXPECT_EQ(t.Rows[1].Cells[2], "3/4");
}

TEST_F(Positions, SiteTiesFollowTheSite)
{
    const auto ties = [](const QString& group, FracXyz xyz) {
        const SymmetryOps ops = ReadSymmetryOps(EntryNamed(group));
        AtomRec atom;
        atom.Xyz = xyz;
        // The multiplicity must belong to these coordinates, as the constraints are asked for an
        // atom and not for a bare point.
        atom.Multiplicity = CountEquivPositions(ops, xyz);
        return SiteConstraints(ops, SpaceGroupTable[ops.Entry].CrystalSystem, atom);
    };
    // A tie of 0 marks a fixed coordinate, its own number a free one, and a lower number the
    // coordinate that it follows. Here y = 1/4 lies on the mirror plane, so {1, 0, 3}; on the
    // cube's diagonal y and z both follow x, so {1, 1, 1}.
    EXPECT_EQ(ties("Pnma (62)", {0.1F, 0.25F, 0.3F}), (SiteTies{1, 0, 3}));
    EXPECT_EQ(ties("Pmmm (47)", {0.1F, 0.2F, 0.5F}), (SiteTies{1, 2, 0}));
    EXPECT_EQ(ties("Fm-3m (225)", {0.3F, 0.3F, 0.3F}), (SiteTies{1, 1, 1}));
    EXPECT_EQ(ties("P4/mmm (123)", {0.2F, 0.2F, 0.3F}), (SiteTies{1, 1, 3}));
    EXPECT_EQ(ties("P1 (1)", {0, 0.2F, 0.3F}), (SiteTies{0, 2, 3}));
}

TEST_F(Positions, TenfoldScalingIsRefusedAtTheLimits)
{
    const SymmetryOps p1 = ReadSymmetryOps(EntryNamed("P1 (1)"));
    Structure s;
    s.Atoms.Add().Xyz = {0.95F, 0.5F, 0};
    // The last argument is the direction: 1 multiplies by ten, -1 divides by ten.
    ASSERT_TRUE(ScaleCoordinates(s, p1, 1));
    EXPECT_FLOAT_EQ(s.Atoms[1].Xyz[0], 9.5F);
    // A second step would give 95, so it is refused.
    EXPECT_FALSE(ScaleCoordinates(s, p1, 1));
    s.Atoms[1].Xyz = {0.00005F, 0.5F, 0};
    EXPECT_FALSE(ScaleCoordinates(s, p1, -1));
    // A refused scaling leaves the coordinate as it was.
    EXPECT_FLOAT_EQ(s.Atoms[1].Xyz[0], 0.00005F);

    // Coordinates typed without the decimal point's first place; a zero takes no part.
    s.Atoms[1].Xyz = {0, 2.5F, 3.75F};
    ASSERT_TRUE(ScaleCoordinates(s, p1, -1));
    EXPECT_FLOAT_EQ(s.Atoms[1].Xyz[1], 0.25F);
    s.Atoms[1].Multiplicity = 4;
    ASSERT_TRUE(ScaleCoordinates(s, SymmetryOps{}, 1)) << "no space group yet";
    EXPECT_EQ(s.Atoms[1].Multiplicity, 4) << "nothing to count the positions by";

    EXPECT_TRUE(ScaleAnisoParams(s, 1)) << "no anisotropic values: nothing to refuse";
    s.Header.ThermalKind = ThermalKind::UAniso;
    // A tensor gives an equivalent isotropic B only together with a cell; with right angles and
    // three equal U of 0.01 it is simply 8 pi^2 * 0.01 = 0.7896.
    s.Cell.Lengths = {5, 5, 5};
    s.Cell.Angles = {90, 90, 90};
    s.Atoms[1].Aniso = {0.1F, 0.1F, 0.1F, 0, 0, 0};
    ASSERT_TRUE(ScaleAnisoParams(s, -1));
    EXPECT_FLOAT_EQ(s.Atoms[1].Aniso[0], 0.01F);
    EXPECT_NEAR(s.Atoms[1].Biso, 0.7896F, 1e-3) << "B = 8 pi^2 U";
    EXPECT_TRUE(s.Atoms[1].BisoGiven);
    s.Atoms[1].Aniso = {5, 0.1F, 0.1F, 0, 0, 0};
    EXPECT_FALSE(ScaleAnisoParams(s, 1)) << "a value would reach 10";
    // One value too large refuses the whole step, and the stored values stay unscaled.
    EXPECT_FLOAT_EQ(s.Atoms[1].Aniso[0], 5);
}

TEST(SupercellSize, ReadsTheTypedMultipliers)
{
    // The flag is looked at before the result, to tell text that is wrong from a size such as
    // 1x1x1 that asks for no enlargement.
    const auto size = [](const QString& text) {
        bool invalid = false;
        const auto parsed = ParseSupercellSize(text, invalid);
        return invalid  ? QString("invalid")
               : parsed ? QString("%1x%2x%3").arg(parsed->Na).arg(parsed->Nb).arg(parsed->Nc)
                        : QString("none");
    };
    EXPECT_EQ(size("2"), "2x1x1");
    EXPECT_EQ(size("2x2"), "2x2x1");
    EXPECT_EQ(size("2,2,2"), "2x2x2");
    EXPECT_EQ(size("2 2 2"), "2x2x2");
    EXPECT_EQ(size("2,3x4"), "2x4x1");
    EXPECT_EQ(size("100x1x1"), "invalid");
    EXPECT_EQ(size("1x1x1"), "none");
}

TEST_F(Positions, ASupercellOfSiliconHasAllItsAtomsInP1)
{
    Structure s = Silicon();
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    // Formula units grow with the volume: 8 in one cell become 64 in the 2 * 2 * 2 = 8 cells.
    s.Header.FormulaUnits = 8;
    QString note;
    ASSERT_TRUE(BuildSupercell(s, ops, {2, 2, 2}, note, "2x2x2"));
    // The single silicon atom stands for 8 positions, and 8 cells hold 64 of them.
    EXPECT_EQ(s.AtomCount(), 64);
    EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 1);
    EXPECT_EQ(s.Cell.CrystalSystem, CrystalSystem::Triclinic);
    EXPECT_FLOAT_EQ(s.Cell.Lengths[0], 10.8618F);
    EXPECT_FLOAT_EQ(s.Header.FormulaUnits, 64);
    // The note takes the size as it was typed and the cell lengths from before the enlargement,
    // rounded to three decimals.
    EXPECT_EQ(note, "<2x2x2> Supercell of <5.431x5.431x5.431>");

    // The same pattern: its lines at the same spacings with the same intensities.
    const Structure original = Silicon();
    const auto lines = [](const Structure& structure) {
        return CalcPowderPattern(structure, ReadSymmetryOps(structure.Cell.SpaceGroup), {1.5405929, 0}, {}).Lines;
    };
    const MergedLineList before = lines(original);
    const MergedLineList after = lines(s);
    // The larger cell in P1 allows many more reflections, but those that the small cell lacks must
    // cancel out. Equal counts show that none of them is left as a line.
    ASSERT_EQ(after.Count(), before.Count());
    for (int i = 1; i <= before.Count(); ++i) {
        EXPECT_NEAR(after[i].D, before[i].D, 1e-4) << i;
        EXPECT_NEAR(after[i].Intensity, before[i].Intensity, 2) << i;
    }
}

TEST_F(Positions, ASupercellIsIncompleteOnlyWhereAnAtomIsLeftOut)
{
    // 37 atoms in 3x3x3 cells are 999, the most a structure holds; 38 would be 1026.
    for (const auto& [count, complete] : {std::pair(37, true), std::pair(38, false)}) {
        std::vector<TestAtom> atoms;
        // Steps of 0.01 along x keep all atoms apart, and in P1 each has just one position.
        for (int i = 0; i < count; ++i)
            atoms.push_back({"Si", {0.01F * float(i), 0.5F, 0.25F}});
        Structure s = MakeStructure("P1 (1)", {5, 5, 5, 90, 90, 90}, atoms);
        QString note;
        EXPECT_EQ(BuildSupercell(s, ReadSymmetryOps(s.Cell.SpaceGroup), {3, 3, 3}, note, "3x3x3"), complete) << count;
        // Even when the result is reported as incomplete, the structure is filled up to the limit
        // and not put back.
        EXPECT_EQ(s.AtomCount(), MaxAtoms) << count;
    }
}

TEST_F(Positions, SupercellsTurnAndScaleAnisotropicValues)
{
    // An atom on a general position of P2/m (b unique): its mirror image has b12 and b23 negated.
    Structure s = MakeStructure("P2/m (10) <b-unique>", {5, 6, 7, 90, 100, 90}, {{"Si", {0.1F, 0.2F, 0.3F}}});
    s.Header.ThermalKind = ThermalKind::Beta;
    s.Atoms[1].Aniso = {0.01F, 0.02F, 0.03F, 0.004F, 0.005F, 0.006F};
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    QString note;
    ASSERT_TRUE(BuildSupercell(s, ops, {2, 1, 1}, note, "2"));
    // Four positions in P2/m times two cells.
    ASSERT_EQ(s.AtomCount(), 8);
    const auto near = [](const std::array<float, 6>& a, const std::array<float, 6>& b) {
        for (int i = 0; i < 6; ++i)
            if (std::abs(a[i] - b[i]) > 1e-7F)
                return false;
        return true;
    };
    // b11 / 4, b12 / 2 and b13 / 2 in a cell twice as long in a.
    int mirrored = 0;
    // An exponent b11 h^2 must stay the same while h doubles with the axis, hence b11 / 4, and the
    // cross terms with a single h are halved. Terms without h do not change.
    for (const AtomRec& atom : s.Atoms) {
        if (near(atom.Aniso, {0.0025F, 0.02F, 0.03F, -0.002F, 0.0025F, -0.006F}))
            ++mirrored;
        else
            EXPECT_TRUE(near(atom.Aniso, {0.0025F, 0.02F, 0.03F, 0.002F, 0.0025F, 0.006F}));
    }
    // The inversion leaves a tensor as it is, so two of the four positions have the mirrored
    // values: 2 positions * 2 cells = 4.
    EXPECT_EQ(mirrored, 4);
}

TEST(WyckoffFile, ListsTheGeneralPositionOfEveryGroup)
{
    ASSERT_FALSE(LoadSGTables(true));
    const QStringList lines = ReadLines(FindProgFile("xyz"));
    // The line index is the group number, so the first line is no group and 230 groups need at
    // least 231 lines.
    ASSERT_GT(lines.size(), 230);
    for (int number = 1; number <= 230; ++number) {
        const QString& line = lines[number];
        ASSERT_EQ(line.left(5).trimmed().toInt(), number);
        // The last entry of a line is the general position, such as "4e(x,y,z)". Cutting one
        // character before the bracket drops the letter and leaves the multiplicity 4.
        const QString general = line.mid(5).trimmed().split(' ').last();
        // Of the entries of the number (rhombohedral groups have two cells), one has that general multiplicity.
        const int multiplicity = general.left(general.indexOf('(') - 1).toInt();
        EXPECT_TRUE(std::ranges::any_of(SpaceGroupTable, [&](const SpaceGroupRec& group) {
            return group.GroupNumber == number && group.GeneralMultiplicity == multiplicity;
        })) << number;
        EXPECT_TRUE(general.endsWith("(x,y,z)")) << number;
    }
}

TEST(Supercells, OfAnisotropicStructuresGiveTheSamePattern)
{
    ASSERT_FALSE(LoadSGTables(true));
    const auto lines = [](const Structure& structure) {
        return CalcPowderPattern(structure, ReadSymmetryOps(structure.Cell.SpaceGroup), {1.5405929, 0}, {}).Lines;
    };
    // Rutile in U(i,j) and a monoclinic cell in b(i,j): the copies' tensors turn with them, and b(i,j) shrink.
    Structure rutile = MakeStructure("P42/mnm (136)", {4.594F, 4.594F, 2.959F, 90, 90, 90},
                                     {{"Ti", {0, 0, 0}}, {"O", {0.3048F, 0.3048F, 0}}});
    rutile.Header.ThermalKind = ThermalKind::UAniso;
    // Both tensors respect their sites: U11 = U22 and no U13 or U23. Otherwise operators that map
    // a site onto itself would give it different tensors, and the copies would depend on which one
    // was used.
    rutile.Atoms[1].Aniso = {0.006F, 0.006F, 0.004F, 0.0002F, 0, 0};
    rutile.Atoms[2].Aniso = {0.007F, 0.007F, 0.005F, -0.002F, 0, 0};
    Structure monoclinic =
        MakeStructure("P21/c (14) <b-unique>", {5, 6, 7, 90, 100, 90}, {{"Si", {0.12F, 0.23F, 0.34F}}});
    monoclinic.Header.ThermalKind = ThermalKind::Beta;
    monoclinic.Atoms[1].Aniso = {0.01F, 0.008F, 0.006F, 0.002F, 0.001F, -0.001F};
    for (const Structure& s : {rutile, monoclinic}) {
        // Enlarges a copy, as the original is still needed for its own pattern.
        Structure super = s;
        QString note;
        ASSERT_TRUE(BuildSupercell(super, ReadSymmetryOps(s.Cell.SpaceGroup), {2, 1, 2}, note, "2x1x2"));
        const MergedLineList before = lines(s);
        const MergedLineList after = lines(super);
        ASSERT_EQ(after.Count(), before.Count());
        for (int i = 1; i <= before.Count(); ++i)
            EXPECT_NEAR(after[i].Intensity, before[i].Intensity, 3) << i;
    }
}

TEST_F(Positions, DetectsAtomsThatAreSymmetryCopiesOfOthers)
{
    Structure s = Halite();
    const auto add = [&s](int element, FracXyz xyz) {
        // Copies atom 1 or 2 with its element and species, so that only the coordinates tell the
        // new atom from it.
        AtomRec& atom = s.Atoms.Add(s.Atoms[element == 11 ? 1 : 2]);
        atom.Xyz = xyz;
    };
    add(11, {1, 0, 0});          // 3: a lattice translation of atom 1
    add(17, {0.5F, 0.5F, 0.5F}); // 4: the very coordinates of atom 2, which are passed over
    add(11, {0.5F, 0, 0.5F});    // 5: a centring translation of atom 1
    // The sixth atom is sodium too, but no operator of the group takes 0,0,0 to this site, so it
    // must appear in no pair.
    add(11, {0.25F, 0.25F, 0.25F});
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    std::vector<std::pair<int, int>> pairs;
    for (const SymmetryCopy& copy : DetectSymmetryAtoms(s, ops))
        pairs.emplace_back(copy.First, copy.Second);
    // Every two equivalent atoms make a pair, so 3 and 5 are listed together as well, not just
    // each with atom 1.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 3}, {1, 5}, {3, 5}}));

    s.Atoms[2].Xyz = {0, 0, 0}; // Cl on Na's site: another element is never compared
    // Only sodium and chlorine are left, now on one site, so a pair found here could come only
    // from comparing different elements.
    s.Atoms.Resize(2);
    EXPECT_TRUE(DetectSymmetryAtoms(s, ops).empty());
}

} // namespace
} // namespace kelo
