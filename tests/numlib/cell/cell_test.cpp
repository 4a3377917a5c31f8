/*
 * Tests the listing of a cell's diffraction lines against known patterns and against counts made
 * the long way over a box of indices, then the cell metric and the exchange of axes. Most lists go
 * through Lines, which turns each line into text such as 111x8. CalcHKL takes cells with or
 * without an earlier CalcVolume, whereas the tests that call CalcDsp run CalcVolume first, and
 * again once the axes are swapped. Limits are in d*, one over the spacing, which is also what
 * CalcDsp returns.
 */
#include "numlib/cell/axisswap.h"
#include "numlib/cell/conditions.h"
#include "numlib/cell/laue.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <numbers>

namespace kelo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Angles given as {} are zeros. The cubic and orthorhombic cells here are listed that way, so
// CalcHKL must not need the 90 degrees from the caller.
CellRec MakeCell(CrystalSystem system, std::array<float, 3> lengths, std::array<float, 3> angles, LaueClass laue,
                 ReflConditionCodes conditions = {})
{
    return {
        .CrystalSystem = system, .Lengths = lengths, .Angles = angles, .LaueCode = laue, .ReflConditions = conditions};
}

// Each line down to a d-spacing as "hkl x multiplicity".
std::vector<std::string> Lines(const CellRec& cell, double smallestD)
{
    std::vector<std::string> texts;
    for (const LineRec& line : CalcHKL(cell, {.HighDStar = 1 / smallestD}))
        texts.push_back(std::to_string(line.H) + std::to_string(line.K) + std::to_string(line.L) + "x" +
                        std::to_string(line.Intensity));
    return texts;
}

// The first condition code is the centring, numbered as in the class test below, where 4 is F: it
// keeps indices that are all odd or all even. 200 obeys that and is still absent from the expected
// list, which is the work of the second 4.
const CellRec Silicon =
    MakeCell(CrystalSystem::Cubic, {5.43088F, 5.43088F, 5.43088F}, {}, LaueClass::CubicHigh, {4, 0, 0, 4});
const CellRec Kyanite =
    MakeCell(CrystalSystem::Triclinic, {7.1262F, 7.852F, 5.5724F}, {89.99F, 101.11F, 106.03F}, LaueClass::Triclinic);

TEST(CalcHKL, Silicon)
{
    EXPECT_THAT(Lines(Silicon, 1.1), ElementsAre("111x8", "220x12", "311x24", "222x8", "400x6", "331x24", "422x24"));
    const float d = CalcHKL(Silicon, {.HighDStar = 0.4}).at(0).D;
    // Bragg's law: half the wavelength over d is the sine of theta, and 360 / pi doubles theta and
    // turns it into degrees. 0.7703 / 3.1355 = 0.2457 gives 28.442.
    EXPECT_NEAR(std::asin(1.540598 / 2 / d) * 360 / std::numbers::pi, 28.442, 0.001);
}

TEST(CalcHKL, MergesLinesOfOneSpacing)
{
    CellRec cell = Silicon;
    // 333 and 511 share the sum of squares 27, so both lie at d* = 0.957. The nearest others, 422
    // at 0.902 and 440 at 1.042, stay outside 0.909 to 1.
    const HklLimits around333{.LowDStar = 1 / 1.1, .HighDStar = 1};
    EXPECT_EQ(CalcHKL(cell, around333).size(), 2U);
    cell.MergeLines = true;
    const auto merged = CalcHKL(cell, around333);
    ASSERT_EQ(merged.size(), 1U);
    // The multiplicities add up, 8 for 333 and 24 for 511, and the line is named 511. D is copied
    // from the result, so the spacing itself is not compared.
    EXPECT_EQ(merged[0], (LineRec{.D = merged[0].D, .Intensity = 32, .H = 5, .K = 1, .L = 1, .Tag = 1}));
}

TEST(CalcHKL, GlidePlanesHoldForEquivalentsToo)
{
    // Magnesium, P63/mmc, has no 111.
    const CellRec magnesium = MakeCell(CrystalSystem::Hexagonal, {3.2094F, 3.2094F, 5.2112F}, {90, 90, 120},
                                       LaueClass::HexagonalHigh, {0, 0, 0, 0, 1});
    EXPECT_THAT(Lines(magnesium, 1.35),
                ElementsAre("100x6", "002x2", "101x12", "102x12", "110x6", "103x12", "200x6", "112x12"));
    // Corundum, R-3c: the condition on -h h l removes 101, 015 and 003.
    const CellRec corundum = MakeCell(CrystalSystem::Hexagonal, {4.7592F, 4.7592F, 12.992F}, {90, 90, 120},
                                      LaueClass::Trigonal3m1, {6, 0, 0, 0, 0, 1});
    EXPECT_THAT(Lines(corundum, 1.6),
                ElementsAre("012x6", "104x6", "110x6", "006x2", "113x12", "202x6", "024x6", "116x12"));
    // Quartz, P3121: the screw axis leaves of 0 0 l only 003, and 101 and 011 are two lines of one spacing.
    ReflConditionCodes screw{};
    screw[12] = 2;
    const CellRec quartz =
        MakeCell(CrystalSystem::Hexagonal, {4.9134F, 4.9134F, 5.4052F}, {90, 90, 120}, LaueClass::Trigonal3m1, screw);
    // 003 lies at 5.4052 / 3 = 1.802, just inside the limit of 1.79, so that the list shows what
    // the screw axis leaves.
    EXPECT_THAT(Lines(quartz, 1.79), ElementsAre("100x6", "101x6", "011x6", "110x6", "102x6", "012x6", "111x12",
                                                 "200x6", "201x6", "021x6", "112x12", "003x2"));
}

TEST(CalcHKL, EveryClassCountsEachReflectionOnce)
{
    // Order counts the operations of the class, inversion among them. Gamma is 120 where the class
    // needs a hexagonal net. With three edges of 5 the metric then has the symmetry of each class
    // listed, so equivalents share one spacing.
    const struct {
        LaueClass Laue;
        int Order;
        float Gamma;
    } classes[] = {
        {LaueClass::Triclinic, 2, 90},       {LaueClass::MonoclinicA, 4, 90},       {LaueClass::MonoclinicB, 4, 90},
        {LaueClass::MonoclinicC, 4, 90},     {LaueClass::Orthorhombic, 8, 90},      {LaueClass::TetragonalLow, 8, 90},
        {LaueClass::TetragonalHigh, 16, 90}, {LaueClass::CubicLow, 24, 90},         {LaueClass::CubicHigh, 48, 90},
        {LaueClass::RhombohedralLow, 6, 90}, {LaueClass::RhombohedralHigh, 12, 90}, {LaueClass::TrigonalLow, 6, 120},
        {LaueClass::Trigonal3m1, 12, 120},   {LaueClass::Trigonal31m, 12, 120},     {LaueClass::HexagonalLow, 12, 120},
        {LaueClass::HexagonalHigh, 24, 120},
    };
    for (const auto& [laue, order, gamma] : classes) {
        // LaueRelated gives one of each opposite pair, hence the factor 2. 5 2 1 lies on no mirror
        // or axis of these classes, so no two of its equivalents coincide: CubicHigh gives 24,
        // half its order of 48.
        EXPECT_EQ(2 * LaueRelated(laue, {5, 2, 1}).size(), std::size_t(order));
        // Each lattice centring (none, A, B, C, F, I and the three rhombohedral ones), so that every shortcut of the
        // search meets the conditions that it must not leave out.
        for (int centring = 0; centring <= 8; ++centring) {
            CellRec cell = MakeCell(CrystalSystem::Triclinic, {5, 5, 5}, {90, 90, gamma}, laue, {centring});
            CalcVolume(cell);
            // For the right-angled cells the squares of d* are n / 25, and 0.99 squared is 24.5 /
            // 25. No reflection sits on the limit, where rounding could decide whether it counts.
            const std::vector<LineRec> lines = CalcHKL(cell, {.HighDStar = 0.99});
            // A line may be named after either reflection of an opposite pair, so both signs count
            // as found.
            const auto listed = [&](Miller m) {
                return std::ranges::any_of(lines, [&](const LineRec& line) {
                    return line.Hkl() == m || line.Hkl() == Miller{-m.H, -m.K, -m.L};
                });
            };
            int inSphere = 0;
            bool keptByClass = true; // a centring that the class turns into another is none of its lattices
            // One counter runs through h, k and l from -6 to 6: 0 is -6 -6 -6, and 1098, the
            // middle of 2197, is 0 0 0. The box is large enough, since an index cannot exceed edge
            // times d*, here 5 x 0.99 = 4.95.
            for (int i = 0; i < 13 * 13 * 13; ++i) {
                const Miller hkl{i % 13 - 6, i / 13 % 13 - 6, i / 169 - 6};
                const bool allowed = MeetsCentring(cell.ReflConditions, hkl);
                const bool inside = hkl != Miller{} && CalcDsp(cell, hkl.H, hkl.K, hkl.L) < 0.99;
                inSphere += inside && allowed;
                const std::vector<Miller> related = LaueRelated(laue, hkl);
                for (const Miller& m : related)
                    keptByClass = keptByClass && MeetsCentring(cell.ReflConditions, m) == allowed;
                // Even so, each reflection that it allows lies on a line named after one of its equivalents.
                EXPECT_TRUE(!inside || !allowed || std::ranges::any_of(related, listed))
                    << "class " << int(laue) << ", centring " << centring << ", " << hkl.H << hkl.K << hkl.L;
            }
            // The counts are compared only if all equivalents of a reflection share the centring's
            // verdict. A centring under CubicLow fails: 0 1 1 has k + l even, its equivalent 1 0 1
            // has not.
            if (!keptByClass)
                continue;
            int counted = 0;
            for (const LineRec& line : lines)
                counted += line.Intensity;
            EXPECT_EQ(counted, inSphere) << "class " << int(laue) << ", centring " << centring;
        }
    }
    EXPECT_THAT(LaueRelated(LaueClass::MonoclinicB, {1, 2, 3}), ElementsAre(Miller{1, 2, 3}, Miller{1, -2, 3}));
}

TEST(CalcHKL, MakesEveryReflectionOfABandAndOfItsWindows)
{
    CellRec monoclinic =
        MakeCell(CrystalSystem::Monoclinic, {9.1F, 4.3F, 12.7F}, {90, 117.4F, 90}, LaueClass::MonoclinicB);
    CellRec hexagonal = MakeCell(CrystalSystem::Hexagonal, {6.2F, 6.2F, 3.9F}, {90, 90, 120}, LaueClass::HexagonalHigh);
    CellRec rhombohedral =
        MakeCell(CrystalSystem::Rhombohedral, {5.1F, 5.1F, 5.1F}, {55.3F, 55.3F, 55.3F}, LaueClass::RhombohedralHigh);
    CellRec cubic = MakeCell(CrystalSystem::Cubic, {7.3F, 7.3F, 7.3F}, {}, LaueClass::CubicHigh);
    const std::vector<std::pair<double, double>> windows{{0.41, 0.415}, {0.5, 0.52}, {0.77, 0.771}, {0.88, 0.95}};
    for (CellRec cell : {Kyanite, cubic, monoclinic, hexagonal, rhombohedral}) {
        // Every reflection strictly inside the band, counted the long way, and those that the lines stand for.
        CalcVolume(cell);
        int inBand = 0;
        // Twelve is enough: the longest edge is 12.7, and 12.7 x 0.9 = 11.4 bounds the index along
        // it.
        for (int h = -12; h <= 12; ++h)
            for (int k = -12; k <= 12; ++k)
                for (int l = -12; l <= 12; ++l) {
                    const double dStar = CalcDsp(cell, h, k, l);
                    inBand += dStar > 0.4 && dStar < 0.9;
                }
        const std::vector<LineRec> band = CalcHKL(cell, {.LowDStar = 0.4, .HighDStar = 0.9});
        int counted = 0;
        for (const LineRec& line : band)
            counted += line.Intensity;
        EXPECT_EQ(counted, inBand) << int(cell.CrystalSystem);
        // The windows keep exactly the band's lines that lie in them, in the same order.
        std::vector<LineRec> inWindows;
        std::ranges::copy_if(band, std::back_inserter(inWindows), [&](const LineRec& line) {
            return std::ranges::any_of(windows,
                                       [&](const auto& w) { return 1 / line.D >= w.first && 1 / line.D <= w.second; });
        });
        // With no line in any window the comparison below could hold between two empty lists and
        // prove nothing.
        ASSERT_FALSE(inWindows.empty());
        EXPECT_EQ(CalcHKL(cell, {.LowDStar = 0.4, .HighDStar = 0.9, .Within = windows}), inWindows)
            << int(cell.CrystalSystem);
    }
}

TEST(CalcHKL, GivesIndicesInTheCellsOwnSetting)
{
    // Forsterite in Pbnm, with the conditions of Pnma.
    CellRec cell =
        MakeCell(CrystalSystem::Orthorhombic, {4.756F, 10.207F, 5.98F}, {}, LaueClass::Orthorhombic, {0, 1, 0, 3});
    // The setting says that the conditions refer to other axes than those of the edges given. The
    // indices must still be the cell's own: 020, at 10.207 / 2 = 5.10, comes first.
    cell.AxisSetting = 1;
    EXPECT_THAT(Lines(cell, 3.4), ElementsAre("020x2", "110x4", "021x4", "101x4", "111x8", "120x4"));
}

TEST(CalcHKL, AFullListKeepsTheLargestSpacings)
{
    auto all = CalcHKL(Kyanite, {.HighDStar = 1});
    // A sphere of radius 1 holds about 4.19 x 293.6 = 1230 reflections of this cell, some 615
    // opposite pairs, so the resize cuts the list and does not pad it.
    all.resize(25);
    EXPECT_EQ(CalcHKL(Kyanite, {.HighDStar = 1, .MaxLines = 25}), all);
}

TEST(CalcHKL, ACellsLinesDoNotHangOnTheCellsListedBefore)
{
    // Magnesium in P63/mmc and the same cell in P6/mmm, listed by turns: each keeps the lines of its own conditions.
    const CellRec magnesium = MakeCell(CrystalSystem::Hexagonal, {3.2094F, 3.2094F, 5.2112F}, {90, 90, 120},
                                       LaueClass::HexagonalHigh, {0, 0, 0, 0, 1});
    CellRec primitive = magnesium;
    primitive.ReflConditions = {};
    const auto own = ElementsAre("100x6", "002x2", "101x12", "102x12", "110x6", "103x12", "200x6", "112x12");
    const std::vector<std::string> first = Lines(primitive, 1.35);
    EXPECT_THAT(first, testing::IsSupersetOf({"001x2", "100x6", "111x12", "110x6", "103x12"}));
    for (int turn = 0; turn < 3; ++turn) {
        EXPECT_THAT(Lines(magnesium, 1.35), own);
        EXPECT_EQ(Lines(primitive, 1.35), first);
    }
}

TEST(CalcHKL, ASmallCellListedAfterALargeOneKeepsItsLines)
{
    // The lines of a small cell, of one of ever larger indices and then of the small one again.
    const std::vector<std::string> first = Lines(Silicon, 0.8);
    for (const float edge : {12.0F, 20.0F, 45.0F}) {
        CellRec large = Silicon;
        large.Lengths = {edge, edge, edge};
        EXPECT_FALSE(Lines(large, 0.9).empty());
        // Whatever CalcHKL may keep between calls must not show in its result. At an edge of 45
        // the indices run up to 45 / 0.9 = 50, against 6 for Silicon at 0.8.
        EXPECT_EQ(Lines(Silicon, 0.8), first) << edge;
    }
}

TEST(CalcHKL, NoCellGivesNoLines)
{
    for (const float length : {0.0F, -3.0F, NAN, INFINITY})
        EXPECT_THAT(Lines(MakeCell(CrystalSystem::Triclinic, {length, 5, 5}, {}, LaueClass::None), 1), IsEmpty());
    // Three angles of 130 add up to 390. Around one corner they must stay below 360, so no cell
    // has them.
    EXPECT_THAT(Lines(MakeCell(CrystalSystem::Triclinic, {5, 5, 5}, {130, 130, 130}, LaueClass::None), 1), IsEmpty());
    EXPECT_THAT(Lines(Silicon, NAN), IsEmpty());
}

TEST(Metric, TriclinicCell)
{
    CellRec cell = Kyanite;
    CalcVolume(cell);
    EXPECT_NEAR(cell.Volume, 293.60, 0.01); // Winter and Ghose, Am. Mineral. 64 (1979) 573
    // From the inverse of the metric tensor.
    EXPECT_NEAR(1 / CalcDsp(cell, 1, 0, 0), 6.7101, 1e-4);
    EXPECT_NEAR(1 / CalcDsp(cell, 0, 2, 1), 3.0223, 1e-4);
    EXPECT_NEAR(1 / CalcDsp(cell, -2, 1, 1), 3.1848, 1e-4);

    const auto [a, b, c] = cell.RecipSq;
    const auto [d, e, f] = cell.RecipCross;
    EXPECT_THAT(TriCell({a, b, c, d, e, f}).value(),
                testing::Pointwise(testing::FloatNear(1e-4F), {7.1262F, 7.852F, 5.5724F, 89.99F, 101.11F, 106.03F}));
    // The three squares are below 0.04, so a cross term of 1 is far more than any angle between
    // two reciprocal axes can give. The result is then empty, as it is for NaN.
    EXPECT_FALSE(TriCell({a, b, c, 1, e, f}));
    EXPECT_FALSE(TriCell({NAN, b, c, d, e, f}));
}

TEST(AxisSwap, KeepsEverySpacingAndCanBeUndone)
{
    CellRec original = Kyanite;
    CalcVolume(original);
    for (int code = 1; code <= 5; ++code) {
        CellRec cell = original;
        cell.AxisSetting = code;
        SwapABC(cell);
        CalcVolume(cell);
        const Miller hkl = SwapHKL(code, {1, -2, 3});
        EXPECT_NEAR(CalcDsp(cell, hkl.H, hkl.K, hkl.L), CalcDsp(original, 1, -2, 3), 1e-6);
        // The second call on the same record must give back the very same angles, hence a
        // comparison without tolerance.
        SwapABC(cell);
        EXPECT_EQ(cell.Angles, original.Angles);
    }
    std::array<float, 6> bij{11, 22, 33, 12, 13, 23};
    SwapBIJ(1, bij);
    // Each value names its pair of axes. Code 1 puts axis 2 first, 3 second and 1 third, so the
    // new 12 is the old 23, the new 13 is the old 21, which is 12, and the new 23 is the old 31,
    // which is 13.
    EXPECT_THAT(bij, ElementsAre(22, 33, 11, 23, 12, 13));
}

} // namespace
} // namespace kelo
