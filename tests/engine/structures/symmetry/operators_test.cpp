/*
 * Checks how typed symmetry operators are read, printed and applied to a structure. Text goes
 * through ParseSymOp into rows, and the tests compare those rows, the text printed back from them
 * and the atoms that TransformAtoms or ShiftOrigin moves. Whether displacements and errors follow
 * a change of axes is judged by the calculated powder pattern, which must stay the same. The
 * space-group tables and the current structure with its pattern are shared global state, so a test
 * that looks up an entry must load the tables first, either through the fixture or by itself.
 */
#include "engine/model/structure.h"
#include "engine/structures/anisotropic.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/laueclasses.h"
#include "engine/structures/symmetry/operators.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// A fatal failure in SetUp skips the test body, so no test looks up entries in tables that did not
// load.
class Operators : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
};

TEST(ParseSymOp, ReadsWholeFractionsAndRefusesTheRest)
{
    // Row holds the shift's numerator and denominator, then the factors of x, y and z: "x+5/12" is
    // {5, 12, 1, 0, 0}. A row without a shift starts with {0, 0}.
    struct Case {
        const char* Text;
        bool AllowNegative;
        bool Ok;
        SymOpRow Row;
    };
    // The same text "x-1/4" appears twice because AllowNegative changes the result: with it the
    // numerator is 11, without it 1, just as for +1/4. A bare shift, a repeated axis, a capital
    // letter, a decimal and a fraction equal to 0 or 1 are all refused.
    const Case cases[] = {
        {"x+1/2", false, true, {1, 2, 1, 0, 0}},
        {"-x+1/2", false, true, {1, 2, -1, 0, 0}},
        {"y-x", false, true, {0, 0, -1, 1, 0}},
        {"x-y", false, true, {0, 0, 1, -1, 0}},
        {"z", false, true, {0, 0, 0, 0, 1}},
        {"x+5/12", false, true, {5, 12, 1, 0, 0}},
        {"1/4+y", false, true, {1, 4, 0, 1, 0}},
        {"x-1/4", true, true, {11, 4, 1, 0, 0}},
        {"x-1/4", false, true, {1, 4, 1, 0, 0}},
        {"x+0.5", false, false, {}},
        {"x+2/2", false, false, {}},
        {"x+0/4", false, false, {}},
        {"x+x", false, false, {}},
        {"1/2", false, false, {}},
        {"X", false, false, {}},
        {"q", false, false, {}},
    };
    for (const Case& c : cases) {
        // Starts from a value that no case expects, so that a refused text which still wrote part
        // of its row would show below.
        SymOpRow row{9, 9, 9, 9, 9};
        EXPECT_EQ(ParseSymOp(c.Text, c.AllowNegative, row), c.Ok) << c.Text;
        EXPECT_EQ(row, (c.Ok ? c.Row : SymOpRow{9, 9, 9, 9, 9})) << c.Text;
    }
}

TEST(TransformAtoms, MovesWithoutWrappingOrDoesNothing)
{
    Structure s;
    s.Atoms.Add().Xyz = {0.1F, 0.2F, 0.3F};
    EXPECT_EQ(TransformAtoms({"x", "y", "z"}, s), Transformation::Identity);
    // A decimal shift is as unreadable here as it is for ParseSymOp.
    EXPECT_EQ(TransformAtoms({"y", "x", "z+0.5"}, s), Transformation::Unreadable);
    // Rows that depend on one another would put every atom onto one plane.
    EXPECT_EQ(TransformAtoms({"x", "x", "z"}, s), Transformation::Singular);
    // No two of these rows are alike, yet they add up to zero: (1,-1,0) + (0,1,-1) + (-1,0,1). The
    // determinant is therefore 0, and a comparison of pairs of rows would miss it.
    EXPECT_EQ(TransformAtoms({"x-y", "y-z", "z-x"}, s), Transformation::Singular);
    // None of the four calls so far may have touched the atom, not even in the components that
    // were readable.
    EXPECT_EQ(s.Atoms[1].Xyz, (FracXyz{0.1F, 0.2F, 0.3F}));
    // The inverted structure is a transformation as any other.
    ASSERT_EQ(TransformAtoms({"-x", "-y", "-z"}, s), Transformation::Applied);
    // The coordinates stay negative; wrapping into the cell would give 0.9, 0.8 and 0.7.
    EXPECT_EQ(s.Atoms[1].Xyz, (FracXyz{-0.1F, -0.2F, -0.3F}));
    s.Atoms[1].Xyz = {0.1F, 0.2F, 0.3F};
    ASSERT_EQ(TransformAtoms({"y", "x", "-z-1/4"}, s), Transformation::Applied);
    EXPECT_FLOAT_EQ(s.Atoms[1].Xyz[0], 0.2F);
    EXPECT_FLOAT_EQ(s.Atoms[1].Xyz[1], 0.1F);
    // -0.3 - 1/4 = -0.55, again left outside the cell.
    EXPECT_FLOAT_EQ(s.Atoms[1].Xyz[2], -0.55F);
}

/// The angles and intensities of the structure's lines, in the order of their angles.
std::vector<std::pair<float, float>> PatternOf(const Structure& structure)
{
    // The calculation takes no structure as an argument: it reads this global and leaves its lines
    // in StructurePattern. The lines are copied out because the next call replaces them.
    CurrentStructure = structure;
    EXPECT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
    std::vector<std::pair<float, float>> lines;
    for (const LineRec& line : StructurePattern.Lines)
        lines.emplace_back(line.TwoTheta, line.Intensity);
    // Pairs compare by angle first and by intensity second, so two patterns can be compared index
    // by index.
    std::ranges::sort(lines);
    return lines;
}

// Renaming the axes changes numbers but not the crystal: if coordinates, displacement tensors and
// cell all change together, each line keeps its angle and intensity. A tensor left behind in the
// old axes would change the intensities.
TEST(TransformAtoms, DisplacementsAndErrorsMoveWithTheAxes)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    struct Case {
        const char* Name;
        ThermalKind Kind;
        std::array<float, 6> Cell;
        std::array<QString, 3> Components;
        std::array<float, 6> CellAfter; // the cell in the new axes
    };
    // Each component gives a new coordinate from the old ones, so the cell lengths permute alike:
    // with {"z", "x", "y"} the new a is the old c, and {4, 5, 6} becomes {6, 4, 5}. In the oblique
    // case the angle between a and c stays 104 when the two change places.
    const Case cases[] = {
        {"U, swap a and b", ThermalKind::UAniso, {4, 5, 6, 90, 90, 90}, {"y", "x", "z"}, {5, 4, 6, 90, 90, 90}},
        {"beta, cycle", ThermalKind::Beta, {4, 5, 6, 90, 90, 90}, {"z", "x", "y"}, {6, 4, 5, 90, 90, 90}},
        {"B, oblique, a and c swapped with b reversed",
         ThermalKind::BAniso,
         {4, 5, 6, 90, 104, 90},
         {"z", "-y", "x"},
         {6, 5, 4, 90, 104, 90}},
    };
    for (const Case& c : cases) {
        Structure s = MakeStructure("P1 (1)", c.Cell, {{"Si", {0.1F, 0.2F, 0.3F}}, {"O", {0.35F, 0.05F, 0.7F}}});
        // MakeStructure sets the scattering index but no atomic number, so the elements are given
        // here.
        s.Atoms[1].AtomicNumber = 14;
        s.Atoms[2].AtomicNumber = 8;
        s.Header.ThermalKind = c.Kind;
        s.Header.TwoThetaTo = 70;
        // Strongly anisotropic, with cross terms, in the values of each kind.
        const float scale = c.Kind == ThermalKind::UAniso ? 1.0F / UToB : c.Kind == ThermalKind::Beta ? 0.004F : 1.0F;
        // The order is 11, 22, 33, 12, 13, 23. Dividing by UToB makes the U case describe the same
        // displacements as the B values 3, 0.4, 1.2 and so on.
        s.Atoms[1].Aniso = {3 * scale, 0.4F * scale, 1.2F * scale, 0.3F * scale, -0.5F * scale, 0.1F * scale};
        s.Atoms[2].Aniso = {0.5F * scale, 2.5F * scale, 0.8F * scale, -0.2F * scale, 0.2F * scale, 0.4F * scale};
        s.Atoms[1].XyzEsd = {0.001F, 0.002F, 0.003F};
        const std::vector<std::pair<float, float>> before = PatternOf(s);

        Structure moved = s;
        ASSERT_EQ(TransformAtoms(c.Components, moved), Transformation::Applied) << c.Name;
        // The cell must follow the coordinates into the new axes, or the spacings of the two
        // patterns would differ.
        moved.Cell.Lengths = {c.CellAfter[0], c.CellAfter[1], c.CellAfter[2]};
        moved.Cell.Angles = {c.CellAfter[3], c.CellAfter[4], c.CellAfter[5]};
        const std::vector<std::pair<float, float>> after = PatternOf(moved);
        ASSERT_EQ(after.size(), before.size()) << c.Name;
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_NEAR(after[i].first, before[i].first, 1e-3) << c.Name << " line " << i;
            // The tolerance is a fraction of the intensity of the line at the lowest angle, the
            // first after sorting.
            EXPECT_NEAR(after[i].second, before[i].second, 1e-4 * before.front().second) << c.Name << " line " << i;
        }
        // The error of a coordinate goes with it; signs do not touch errors.
        const auto esdOf = [&](QChar axis) { return s.Atoms[1].XyzEsd.at(std::size_t(axis.unicode() - 'x')); };
        // The last character of a component names its old axis: "-y" gives 'y' - 'x' = 1, so its
        // expected error is 0.002, without the sign.
        for (int r = 0; r < 3; ++r)
            EXPECT_FLOAT_EQ(moved.Atoms[1].XyzEsd.at(std::size_t(r)), esdOf(c.Components.at(std::size_t(r)).back()))
                << c.Name;
    }
}

TEST(TransformAtoms, MatrixRowsShowTheSignOfTheirShift)
{
    // Negative shifts are allowed in the reading, since otherwise the row of "x-1/3" would hold
    // nothing to print a minus from. EXPECT is used because ASSERT cannot return from a lambda
    // that yields a value.
    const auto row = [](const QString& text) {
        SymOpRow parsed;
        EXPECT_TRUE(ParseSymOp(text, true, parsed)) << text.toStdString();
        return MatrixRowText(parsed);
    };
    EXPECT_EQ(row("x"), "( 1  0  0 ) + 0.0");
    EXPECT_EQ(row("x-y+1/2"), "( 1 -1  0 ) + 1/2");
    EXPECT_EQ(row("y-x"), "(-1  1  0 ) + 0.0");
    EXPECT_EQ(row("x-1/3"), "( 1  0  0 ) -- 1/3");
    EXPECT_EQ(row("-z-1/4"), "( 0  0 -1 ) -- 1/4");
}

TEST_F(Operators, ListsAndTextsFollowTheStoredOperators)
{
    const SymmetryOps p2 = ReadSymmetryOps(EntryNamed("P2 (3) <c-unique>"));
    EXPECT_EQ(SymOpLines(p2), (std::vector<QString>{"01:  x,  y,  z", "02: -x, -y,  z"}));
    const SymmetryOps pnma = ReadSymmetryOps(EntryNamed("Pnma (62)"));
    // A centre of symmetry at the origin is shown once, behind the identity, and not on the lines
    // that follow.
    EXPECT_EQ(SymOpLines(pnma)[0], "01:  x,  y,  z  | -x, -y, -z");
    EXPECT_EQ(SymOpLines(pnma)[1], "02: -x+1/2, -y,  z+1/2");
    EXPECT_EQ(SymOpLines(ReadSymmetryOps(EntryNamed("Pnam (62) <acb>")))[0], "01:  x,  y,  z  | -x, -y, -z [acb]");

    EXPECT_EQ(CentringText(ReadSymmetryOps(EntryNamed("Fm-3m (225)")), "", true),
              " (0,1/2,1/2), (1/2,0,1/2), (1/2,1/2,0)");
    // A primitive lattice has no centring vectors to list.
    EXPECT_EQ(CentringText(pnma, "", true), "");
}

TEST_F(Operators, TheTextOfEveryStoredOperatorReadsBackAsIt)
{
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry)
        for (const SymOpRec& op : ReadSymmetryOps(entry).Ops) {
            // Three components are required before they are indexed, so a text with a missing
            // comma stops the test instead of reading past the list.
            const QStringList components = SymOpText(op, ",").split(',');
            ASSERT_EQ(components.size(), 3);
            for (int r = 0; r < 3; ++r) {
                SymOpRow row;
                ASSERT_TRUE(ParseSymOp(components[r].trimmed(), false, row)) << qPrintable(components[r]);
                EXPECT_EQ(row, op[r]) << qPrintable(SpaceGroupName(true, entry)) << ": " << qPrintable(components[r]);
            }
        }
}

TEST_F(Operators, OriginShiftsFollowTheCodeAndTheAxes)
{
    Structure s = Silicon(true);
    ShiftOrigin(s); // to an entry of negative code: -1/8
    EXPECT_NEAR(s.Atoms[1].Xyz[0], 0, 1e-6);

    // The opposite direction: from origin 1 the atom at 0 moves by +1/8.
    s = Silicon(false);
    ShiftOrigin(s);
    EXPECT_NEAR(s.Atoms[1].Xyz[0], 0.125F, 1e-6);

    // Pban: (1/4, 1/4, 0) in the standard axes, which are (c, a, b) of Pncb.
    Structure pncb;
    pncb.Cell.SpaceGroup = EntryNamed("Pncb (50) <origin 2, cab>");
    pncb.Atoms.Add().Xyz = {0.1F, 0.1F, 0.1F};
    // The shift in Pncb's own axes is (0, 1/4, 1/4), the standard c, a and b parts in turn, so y
    // and z go from 0.1 to 0.35 while x stays.
    ASSERT_TRUE(ShiftOrigin(pncb));
    EXPECT_NEAR(pncb.Atoms[1].Xyz[0], 0.1F, 1e-6);
    EXPECT_NEAR(pncb.Atoms[1].Xyz[1], 0.35F, 1e-6);
    EXPECT_NEAR(pncb.Atoms[1].Xyz[2], 0.35F, 1e-6);

    Structure pnma;
    pnma.Cell.SpaceGroup = EntryNamed("Pnma (62)");
    pnma.Atoms.Add().Xyz = {0.1F, 0.2F, 0.3F};
    // With no other origin to go to, the call reports false and must leave the atom where it was.
    EXPECT_FALSE(ShiftOrigin(pnma));
    EXPECT_EQ(pnma.Atoms[1].Xyz, (FracXyz{0.1F, 0.2F, 0.3F}));
}

TEST(LaueClasses, SymbolsAndParallelDirections)
{
    // Codes outside 1 to 16 read as triclinic; the three unique axes and the two trigonal cells share their symbols.
    const std::pair<int, const char*> symbols[] = {{0, "-1"},   {17, "-1"}, {-5, "-1"}, {3, "2/m"},
                                                   {16, "2/m"}, {9, "-3"},  {11, "-3"}};
    for (const auto& [code, symbol] : symbols)
        EXPECT_EQ(LaueSymbol(LaueClass(code)), symbol) << code;

    // Only the two vectors are set; the rest of the header keeps its defaults.
    const auto parallel = [](std::array<int, 3> a, std::array<int, 3> b) {
        StructRec header;
        header.OrientVector1 = a;
        header.OrientVector2 = b;
        return OrientationVectorsParallel(header);
    };
    EXPECT_TRUE(parallel({1, 1, 0}, {2, 2, 0}));
    // Opposite directions count as parallel: the second vector is -1 times the first.
    EXPECT_TRUE(parallel({1, 0, 2}, {-1, 0, -2}));
    EXPECT_FALSE(parallel({1, 0, 0}, {0, 1, 0}));
    EXPECT_FALSE(parallel({0, 0, 0}, {1, 1, 0})) << "a direction of none";
}

} // namespace
} // namespace kelo
