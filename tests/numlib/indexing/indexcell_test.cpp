#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/indexcell.h"
#include "numlib/indexing/indexsearch.h"
#include "numlib/indexing/reducedcell.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace kelo {
namespace {

constexpr double CuKa1 = 1.54056;

double TwoThetaOf(double dStar, double wavelength)
{
    return 2 * std::asin(dStar * wavelength / 2) * 180 / std::numbers::pi;
}

ObsLine Observed(double twoTheta, double wavelength, int intensity = 50)
{
    const double dStar = 2 * std::sin(twoTheta * std::numbers::pi / 360) / wavelength;
    return {
        .Intensity = intensity, .DStar = float(dStar), .DStarSq = float(dStar * dStar), .TwoTheta = float(twoTheta)};
}

/// The first `count` distinct lines of a cell, shifted by `zero` degrees.
std::vector<ObsLine> LinesOf(const CellRec& cell, int count, double wavelength, double zero = 0)
{
    std::vector<ObsLine> lines;
    for (const LineRec& line : CalcHKL(cell, {.HighDStar = 1 / 1.2, .MaxIndex = 20})) {
        const double twoTheta = TwoThetaOf(1 / line.D, wavelength) + zero;
        if (lines.empty() || twoTheta - lines.back().TwoTheta > 0.05)
            lines.push_back(Observed(twoTheta, wavelength));
        if (int(lines.size()) == count)
            break;
    }
    return lines;
}

/// The control record of a search in a Laue class without conditions, over a prototype of edges `longest`.
CellRec Control(CrystalSystem system, LaueClass laue, IndexingDepth depth, ReflConditionCodes conditions = {})
{
    CellRec cell{.CrystalSystem = system, .LaueCode = laue, .ReflConditions = conditions, .MaxCell = 25};
    cell.Depth = depth;
    cell.ErrWindow = 0.1F;
    return cell;
}

std::vector<Miller> Trials(CellRec prototype, double highDStar)
{
    prototype.Lengths = {float(prototype.MaxCell), float(prototype.MaxCell), float(prototype.MaxCell)};
    prototype.Angles = {90, prototype.CrystalSystem == CrystalSystem::Monoclinic ? 100.0F : 90.0F,
                        prototype.CrystalSystem == CrystalSystem::Hexagonal ? 120.0F : 90.0F};
    std::vector<Miller> trials;
    for (const LineRec& line : CalcHKL(prototype, {.HighDStar = highDStar, .MaxIndex = 9, .MaxLines = 60}))
        trials.push_back(line.Hkl());
    return trials;
}

/// The candidates that a search of the lines over the trials, allowing one line more of something else, offers by a
/// call back for each.
std::vector<CellRec> Offered(CellRec& control, const std::vector<ObsLine>& lines, const std::vector<Miller>& trials,
                             bool manyForeign = false, std::span<const std::size_t> left = {})
{
    std::vector<CellRec> offered;
    EXPECT_EQ(IndexCell(
                  [&] {
                      if (control.Fom < SearchFomCutoff)
                          offered.push_back(control);
                  },
                  control,
                  {.Choice = 1,
                   .Trials = trials,
                   .Observed = lines,
                   .Wavelength = CuKa1,
                   .ExtraMisses = 1,
                   .ManyForeign = manyForeign,
                   .Left = left}),
              0);
    return offered;
}

struct Found {
    std::vector<CellRec> Cells;
    int Result = 0;
};

Found Search(CellRec control, const std::vector<ObsLine>& lines, double wavelength, unsigned threads = 0,
             std::size_t mostTrials = 60, int cutoff = 60, IndexCache* cache = nullptr, std::size_t judged = 0)
{
    control.TwoThetaLo = 0;
    control.TwoThetaHi = lines.back().DStar + 0.01F;
    std::vector<Miller> trials = Trials(control, control.TwoThetaHi);
    trials.resize(std::min(trials.size(), mostTrials));
    control.Fom = cutoff;
    Found found;
    CellRec& record = control;
    found.Result = IndexCell(
        [&] {
            if (record.Fom < 100)
                found.Cells.push_back(record);
        },
        control,
        {.Choice = 1,
         .Trials = trials,
         .Observed = lines,
         .Wavelength = wavelength,
         .Threads = threads,
         .Cache = cache,
         .Judged = judged});
    return found;
}

CellConstants ConstantsOf(const CellRec& cell)
{
    return {cell.Lengths[0], cell.Lengths[1], cell.Lengths[2], cell.Angles[0], cell.Angles[1], cell.Angles[2]};
}

bool HasLattice(const Found& found, const CellConstants& truth)
{
    return std::ranges::any_of(found.Cells, [&](const CellRec& c) { return SameLattice(ConstantsOf(c), truth, 0.01); });
}

TEST(IndexCell, CubicFaceCentredFromItsFirstLines)
{
    const std::vector<ObsLine> lines{Observed(27.366, CuKa1), Observed(31.702, CuKa1), Observed(45.446, CuKa1),
                                     Observed(53.866, CuKa1), Observed(56.470, CuKa1), Observed(66.224, CuKa1),
                                     Observed(73.067, CuKa1), Observed(75.289, CuKa1), Observed(83.988, CuKa1)};
    const Found found =
        Search(Control(CrystalSystem::Cubic, LaueClass::CubicHigh, IndexingDepth::Rapid, {4}), lines, CuKa1);
    ASSERT_FALSE(found.Cells.empty());
    EXPECT_NEAR(found.Cells.front().Lengths[0], 5.640, 0.002);
}

TEST(IndexCell, FaintLinesBelowTheFirstReflectionDoNotMislead)
{
    std::vector<ObsLine> lines{Observed(12.1, CuKa1, 1), Observed(15.3, CuKa1, 1), Observed(19.7, CuKa1, 1)};
    for (const double angle : {27.366, 31.702, 45.446, 53.866, 56.470, 66.224, 73.067, 75.289, 83.988})
        lines.push_back(Observed(angle, CuKa1));
    const Found found =
        Search(Control(CrystalSystem::Cubic, LaueClass::CubicHigh, IndexingDepth::Rapid, {4}), lines, CuKa1);
    ASSERT_FALSE(found.Cells.empty());
    EXPECT_NEAR(found.Cells.front().Lengths[0], 5.640, 0.002);
}

TEST(IndexCell, AFaintLineAmongTheFirstTakesPartInTheSearch)
{
    // A measured orthorhombic pattern (8.80, 8.39, 4.65 angstrom) whose 020 and 021 lines are missing, and whose 110,
    // the first line, has a percent of the strongest: without it no three of the first lines take the indices of the
    // trial reflections of a Routine search. So too where a line of something else lies below it.
    constexpr std::array<std::pair<double, int>, 20> Measured{
        {{4.09964, 1}, {3.68509, 19}, {3.19053, 14}, {3.03235, 100}, {2.98480, 4},  {2.93227, 29}, {2.47694, 5},
         {2.39395, 2}, {2.37523, 3},  {2.35718, 9},  {2.30932, 9},   {2.30394, 4},  {2.19742, 4},  {2.16877, 2},
         {2.16337, 1}, {2.10308, 18}, {2.05323, 4},  {1.93253, 2},   {1.86674, 11}, {1.85461, 10}}};
    for (const bool foreign : {false, true}) {
        std::vector<ObsLine> lines;
        if (foreign)
            lines.push_back(Observed(TwoThetaOf(1 / 4.61, CuKa1), CuKa1, 3));
        for (const auto& [d, intensity] : Measured)
            lines.push_back(Observed(TwoThetaOf(1 / d, CuKa1), CuKa1, intensity));
        lines.resize(Measured.size());
        CellRec control = Control(CrystalSystem::Orthorhombic, LaueClass::Orthorhombic, IndexingDepth::Routine);
        control.ErrWindow = 0.3F;
        const Found found = Search(control, lines, CuKa1);
        EXPECT_TRUE(HasLattice(found, {8.799, 8.392, 4.649, 90, 90, 90}))
            << (foreign ? "with" : "without") << " a line of something else below";
    }
}

TEST(IndexCell, ALineBesideOneOfTheCellsOwnPullsNeitherItsEdgeNorItsZero)
{
    // A measured cubic P pattern (4.1569 angstrom, its lines a hundredth of a degree high) with a line of something
    // else 0.33 degree above 111, within the window of that reflection: 111 explains one of the two lines, its own,
    // and the other, unindexed, shapes neither the cell nor the zero offset.
    const std::array<std::pair<double, int>, 9> measured{{{21.3721, 49},
                                                          {30.3962, 100},
                                                          {37.4473, 48},
                                                          {37.7791, 5},
                                                          {43.5104, 26},
                                                          {48.9607, 59},
                                                          {53.9946, 33},
                                                          {63.2311, 13},
                                                          {67.5575, 34}}};
    std::vector<ObsLine> lines;
    for (const auto& [twoTheta, intensity] : measured)
        lines.push_back(Observed(twoTheta, CuKa1, intensity));
    CellRec control = Control(CrystalSystem::Cubic, LaueClass::CubicHigh, IndexingDepth::Rapid);
    control.ErrWindow = 0.3F;
    const Found found = Search(control, lines, CuKa1);
    ASSERT_FALSE(found.Cells.empty());
    const CellRec& first = found.Cells.front();
    EXPECT_NEAR(first.Lengths[0], 4.1569, 0.0005);
    EXPECT_NEAR(first.ZeroOffset, 0.01, 0.01);
    EXPECT_EQ(first.Unindexed, 1);
}

TEST(IndexCell, MonoclinicWithAZeroOffsetAndASpuriousLine)
{
    CellRec truth{.CrystalSystem = CrystalSystem::Monoclinic,
                  .Lengths = {8.875F, 16.408F, 7.137F},
                  .Angles = {90, 93.84F, 90},
                  .LaueCode = LaueClass::MonoclinicB};
    std::vector<ObsLine> lines = LinesOf(truth, 20, CuKa1, 0.04);
    lines.insert(lines.begin() + 7, Observed((lines[6].TwoTheta + lines[7].TwoTheta) / 2, CuKa1));
    lines.pop_back();
    const Found found =
        Search(Control(CrystalSystem::Monoclinic, LaueClass::MonoclinicB, IndexingDepth::Routine), lines, CuKa1);
    EXPECT_TRUE(HasLattice(found, ConstantsOf(truth)));
}

TEST(IndexCell, AMonoclinicCellWithLinesOfSomethingElseAmongItsFirstIsTheBestOfItsGroup)
{
    struct Case {
        std::vector<double> Angles;
        ReflConditionCodes Conditions;
        CellConstants Truth;
    };
    const std::vector<Case> cases{
        // P21/n: the first 17 lines with three of something else. Within the error window of 0.3 degree the other
        // lines find reflections of the cell too; a fit that they draw off leaves its own lines unindexed, and the
        // group's best would be a cell of some 2.5 times the volume whose many reflections take in every line.
        {{10.789, 11.346, 13.553, 14.691, 14.753, 15.431, 16.362, 16.471, 17.344, 17.355,
          18.836, 19.070, 19.720, 20.033, 20.466, 20.746, 21.066, 21.627, 22.426, 22.813},
         {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
         {8.875, 16.408, 7.137, 90, 93.84, 90}},
        // P21/c: the first lines are 020, 011, 021 and 100, with lines of something else third, fifth and seventh. The
        // indices of the lines that give a, b and c without the oblique term lie past the trials of the sets of base
        // lines, and without the sixth line no set of three upright lines holds an h.
        {{9.382,  10.038, 10.671, 12.927, 13.074, 13.497, 14.249, 14.293, 14.685, 16.487,
          16.658, 16.820, 17.773, 18.369, 18.794, 19.058, 19.582, 19.621, 19.851, 20.115},
         {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
         {6.8264, 18.838, 10.406, 90, 106.47, 90}}};
    for (const Case& c : cases) {
        std::vector<ObsLine> lines;
        for (const double t : c.Angles)
            lines.push_back(Observed(t, CuKa1));
        CellRec control =
            Control(CrystalSystem::Monoclinic, LaueClass::MonoclinicB, IndexingDepth::Routine, c.Conditions);
        control.ErrWindow = 0.3F;
        control.TwoThetaLo = 0;
        control.TwoThetaHi = Observed(c.Angles.back() + 0.02, CuKa1).DStar; // the last line's reflection lies beyond
        CellRec lattice = control;
        lattice.ReflConditions = {};
        const std::vector<Miller> trials = Trials(lattice, control.TwoThetaHi);
        control.Fom = SearchFomCutoff;
        EXPECT_EQ(IndexCell({}, control, {.Trials = trials, .Observed = lines, .Wavelength = CuKa1}), 0);
        ASSERT_LT(control.Fom, SearchFomCutoff);
        EXPECT_TRUE(SameLattice(ConstantsOf(control), c.Truth, 0.01))
            << control.Lengths[0] << " " << control.Lengths[1] << " " << control.Lengths[2] << " " << control.Angles[1];
        EXPECT_EQ(control.Unindexed, 3);
    }
}

TEST(IndexCell, ASearchForLinesOfSomethingElseOffersTheCellWhereAQuarterOfTheListAndSeveralOfItsFirstLinesAreNotItsOwn)
{
    // Fourteen lines of a cell and five faint ones of something else, below its first line and in the middle of wide
    // gaps between its reflections, after its first lines and further up. Every set of base lines among the first few
    // holds one of them, and the cell leaves all five unindexed.
    struct Case {
        CellRec Cell;
        double Window;
        std::size_t Below;   // lines of something else below the cell's first
        std::size_t Between; // and in the gaps after its first lines
    };
    const std::vector<Case> cases{
        {{.CrystalSystem = CrystalSystem::Tetragonal,
          .Lengths = {4.812F, 4.812F, 8.202F},
          .Angles = {90, 90, 90},
          .LaueCode = LaueClass::TetragonalHigh},
         0.2,
         4,
         0},
        {{.CrystalSystem = CrystalSystem::Hexagonal,
          .Lengths = {6.37F, 6.37F, 4.93F},
          .Angles = {90, 90, 120},
          .LaueCode = LaueClass::HexagonalHigh},
         0.2,
         1,
         2},
        {{.CrystalSystem = CrystalSystem::Orthorhombic,
          .Lengths = {5.31F, 6.47F, 7.93F},
          .Angles = {90, 90, 90},
          .LaueCode = LaueClass::Orthorhombic},
         0.15,
         2,
         2},
    };
    constexpr std::size_t Foreign = 5;
    for (const Case& c : cases) {
        std::vector<double> own;
        for (const LineRec& line : CalcHKL(c.Cell, {.HighDStar = 1 / 1.2, .MaxIndex = 20}))
            own.push_back(TwoThetaOf(1 / line.D, CuKa1));
        std::ranges::sort(own);
        std::vector<double> gaps; // the middles of those of at least half a degree
        for (std::size_t i = 0; i + 1 < own.size(); ++i)
            if (own[i + 1] - own[i] >= 0.5)
                gaps.push_back((own[i] + own[i + 1]) / 2);
        const std::vector<ObsLine> ownLines = LinesOf(c.Cell, 14, CuKa1);
        ASSERT_EQ(ownLines.size(), 14U);
        std::vector<double> foreign;
        for (std::size_t i = 1; i <= c.Below; ++i)
            foreign.push_back(ownLines.front().TwoTheta - 1.2 * double(i));
        for (std::size_t i = 0; i < c.Between; ++i)
            foreign.push_back(gaps[i]);
        for (std::size_t i = gaps.size(); i-- > 0 && foreign.size() < Foreign;)
            if (gaps[i] < ownLines.back().TwoTheta)
                foreign.push_back(gaps[i]);
        ASSERT_EQ(foreign.size(), Foreign) << c.Cell.Lengths[0];
        std::vector<ObsLine> lines;
        for (std::size_t i = 0; i < ownLines.size(); ++i)
            lines.push_back(Observed(ownLines[i].TwoTheta + 0.02 * std::sin(2.3 * double(i)), CuKa1, 40));
        for (const double t : foreign)
            lines.push_back(Observed(t, CuKa1, 5));
        std::ranges::sort(lines, {}, &ObsLine::TwoTheta);
        CellRec control = Control(c.Cell.CrystalSystem, c.Cell.LaueCode, IndexingDepth::Routine);
        control.ErrWindow = float(c.Window);
        control.TwoThetaLo = 0;
        control.TwoThetaHi = lines.back().DStar + 0.01F;
        control.Fom = SearchFomCutoff;
        const std::vector<CellRec> offered = Offered(control, lines, Trials(control, control.TwoThetaHi));
        const auto cell = std::ranges::find_if(
            offered, [&](const CellRec& o) { return SameLattice(ConstantsOf(o), ConstantsOf(c.Cell), 0.01); });
        ASSERT_NE(cell, offered.end()) << c.Cell.Lengths[0] << ": " << offered.size() << " cells";
        EXPECT_EQ(cell->Unindexed, int(Foreign)) << c.Cell.Lengths[0];
    }
}

TEST(IndexCell, ASearchForLinesOfSomethingElseTakesNoLinesThatTheConditionsOfTheGroupLeaveForThem)
{
    // Twenty lines of a primitive monoclinic cell, those of h + k + l odd faint, searched in a group centred on I:
    // the cell's edges with the centring leave those lines unindexed, which are its own, not of something else.
    const CellRec cell{.CrystalSystem = CrystalSystem::Monoclinic,
                       .Lengths = {5.5265F, 4.8484F, 5.5936F},
                       .Angles = {90, 119.24F, 90},
                       .LaueCode = LaueClass::MonoclinicB};
    std::vector<ObsLine> lines;
    for (const LineRec& line : CalcHKL(cell, {.HighDStar = 1 / 1.2, .MaxIndex = 20})) {
        const double twoTheta = TwoThetaOf(1 / line.D, CuKa1) + 0.02 * std::sin(1.3 * double(lines.size()));
        const bool odd = (line.H + line.K + line.L) % 2 != 0;
        if (lines.empty() || twoTheta - lines.back().TwoTheta > 0.05)
            lines.push_back(Observed(twoTheta, CuKa1, odd ? 2 : 60));
        else if (!odd)
            lines.back().Intensity = 60;
        if (lines.size() == 20)
            break;
    }
    ASSERT_EQ(lines.size(), 20U);
    CellRec control = Control(CrystalSystem::Monoclinic, LaueClass::MonoclinicB, IndexingDepth::Routine, {5});
    control.ErrWindow = 0.2F;
    control.TwoThetaLo = 0;
    control.TwoThetaHi = lines.back().DStar + 0.01F;
    control.Fom = SearchFomCutoff;
    CellRec lattice = control;
    lattice.ReflConditions = {};
    const std::vector<CellRec> offered = Offered(control, lines, Trials(lattice, control.TwoThetaHi));
    for (const CellRec& o : offered)
        EXPECT_FALSE(SameLattice(ConstantsOf(o), ConstantsOf(cell), 0.01) && o.Unindexed > 4)
            << o.Lengths[0] << " " << o.Lengths[1] << " " << o.Lengths[2] << " " << o.Angles[1] << ": " << o.Unindexed;
}

TEST(IndexCell, ASearchForLinesOfSomethingElseKeepsACentredCellWhoseLatticeMeetsTheLinesItLeavesOnlyLoosely)
{
    // Fifteen lines of a monoclinic cell centred on C and five of something else, each within the window of a
    // reflection that the centring forbids, but more than half a window off it and far from any that it allows: the
    // cell's edges without the centring meet them as lines of something else fall, and the centred cell that leaves
    // them is the list's.
    const CellRec cell{.CrystalSystem = CrystalSystem::Monoclinic,
                       .Lengths = {5.2F, 8.92F, 10.25F},
                       .Angles = {90, 100, 90},
                       .LaueCode = LaueClass::MonoclinicB,
                       .ReflConditions = {3}};
    constexpr float Window = 0.1F;
    std::vector<ObsLine> lines = LinesOf(cell, 15, CuKa1);
    ASSERT_EQ(lines.size(), 15U);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = Observed(lines[i].TwoTheta + 0.01 * std::sin(1.7 * double(i)), CuKa1, 30 + int(i * 37 % 70));
    CellRec primitive = cell;
    primitive.ReflConditions = {};
    std::vector<double> allowed;
    for (const LineRec& line : CalcHKL(cell, {.HighDStar = 1 / 1.2, .MaxIndex = 20}))
        allowed.push_back(TwoThetaOf(1 / line.D, CuKa1));
    std::vector<ObsLine> foreign;
    for (const LineRec& line : CalcHKL(primitive, {.HighDStar = 1 / 1.2, .MaxIndex = 20})) {
        const double twoTheta = TwoThetaOf(1 / line.D, CuKa1) + 0.6 * Window;
        const bool apart = std::ranges::none_of(allowed, [&](double t) { return std::abs(t - twoTheta) < 3 * Window; });
        if (apart && twoTheta < lines.back().TwoTheta && twoTheta > lines.front().TwoTheta &&
            (foreign.empty() || twoTheta - foreign.back().TwoTheta > 3 * Window))
            foreign.push_back(Observed(twoTheta, CuKa1, 40));
        if (foreign.size() == 5)
            break;
    }
    ASSERT_EQ(foreign.size(), 5U);
    lines.insert(lines.end(), foreign.begin(), foreign.end());
    std::ranges::sort(lines, {}, &ObsLine::TwoTheta);
    CellRec control = Control(CrystalSystem::Monoclinic, LaueClass::MonoclinicB, IndexingDepth::Routine, {3});
    control.ErrWindow = Window;
    control.TwoThetaLo = 0;
    control.TwoThetaHi = lines.back().DStar + 0.01F;
    control.Fom = SearchFomCutoff;
    const std::vector<CellRec> offered = Offered(control, lines, Trials(control, control.TwoThetaHi), true);
    EXPECT_TRUE(std::ranges::any_of(
        offered,
        [&](const CellRec& o) { return SameLattice(ConstantsOf(o), ConstantsOf(cell), 0.01) && o.Unindexed == 5; }))
        << offered.size() << " offered";
}

TEST(IndexCell, ASearchForLinesOfSomethingElseWeighsTheLinesThatACentringLeavesAgainstChance)
{
    // Fifteen lines of a centred cell and some of something else: three of them within the window of a reflection
    // that the centring forbids, the others far from every reflection of the edges. Where the three lie more than half
    // a window off those reflections, farther than the cell's own lines from theirs, the edges without the centring
    // meet them as lines of something else fall, and the centred cell that leaves them is the list's, though they are
    // a third of the list. Where they lie on them, within their errors, they are lines of the lattice without the
    // centring, more than its extra reflections would meet so closely by chance, and the centred cell that leaves them
    // is none.
    struct Case {
        CellRec Cell;
        double Off;      // of the three lines from the reflections they lie by, in parts of the window
        std::size_t Far; // lines of something else far from every reflection
        bool Kept;
    };
    const auto cell = [](CrystalSystem system, LaueClass laue, std::array<float, 3> edges, float beta, int centring) {
        return CellRec{.CrystalSystem = system,
                       .Lengths = edges,
                       .Angles = {90, beta, system == CrystalSystem::Hexagonal ? 120.0F : 90.0F},
                       .LaueCode = laue,
                       .ReflConditions = {centring}};
    };
    const CellRec c = cell(CrystalSystem::Monoclinic, LaueClass::MonoclinicB, {5.2F, 8.92F, 10.25F}, 100, 3);
    const CellRec i = cell(CrystalSystem::Tetragonal, LaueClass::TetragonalHigh, {9.04F, 9.04F, 4.462F}, 90, 5);
    const CellRec f = cell(CrystalSystem::Cubic, LaueClass::CubicHigh, {10.1F, 10.1F, 10.1F}, 90, 4);
    const CellRec r = cell(CrystalSystem::Hexagonal, LaueClass::TrigonalLow, {4.98F, 4.98F, 17.06F}, 90, 6);
    const Case cases[] = {{c, 0.6, 4, true},   {i, 0.6, 4, true},   {f, 0.6, 4, true},   {r, 0.6, 4, true},
                          {c, 0.02, 4, false}, {c, 0.02, 2, false}, {i, 0.02, 2, false}, {r, 0.02, 2, false}};
    constexpr float Window = 0.1F;
    constexpr std::size_t Near = 3;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Cell.Lengths[2]);
        SCOPED_TRACE(k.Off);
        SCOPED_TRACE(k.Far);
        std::vector<ObsLine> lines = LinesOf(k.Cell, 15, CuKa1);
        ASSERT_EQ(lines.size(), 15U);
        for (std::size_t j = 0; j < lines.size(); ++j)
            lines[j] = Observed(lines[j].TwoTheta + 0.01 * std::sin(1.7 * double(j)), CuKa1, 30 + int(j * 37 % 70));
        const double first = lines.front().TwoTheta;
        const double last = lines.back().TwoTheta;
        CellRec primitive = k.Cell;
        primitive.ReflConditions = {};
        std::vector<double> allowed;
        for (const LineRec& line : CalcHKL(k.Cell, {.HighDStar = 1 / 1.2, .MaxIndex = 20}))
            allowed.push_back(TwoThetaOf(1 / line.D, CuKa1));
        std::vector<double> every;
        for (const LineRec& line : CalcHKL(primitive, {.HighDStar = 1 / 1.2, .MaxIndex = 20}))
            every.push_back(TwoThetaOf(1 / line.D, CuKa1));
        std::ranges::sort(every);
        const auto apart = [](const std::vector<double>& angles, double t, double by) {
            return std::ranges::none_of(angles, [&](double a) { return std::abs(a - t) < by; });
        };
        std::vector<double> foreign;
        for (const double t : every) {
            const double twoTheta = t + k.Off * Window;
            if (foreign.size() < Near && twoTheta > first && twoTheta < last && apart(allowed, twoTheta, 3 * Window) &&
                apart(foreign, twoTheta, 3 * Window))
                foreign.push_back(twoTheta);
        }
        ASSERT_EQ(foreign.size(), Near);
        for (std::size_t j = 0; j + 1 < every.size() && foreign.size() < Near + k.Far; ++j) {
            const double middle = (every[j] + every[j + 1]) / 2;
            if (every[j + 1] - every[j] > 8 * Window && middle > first && middle < last &&
                apart(foreign, middle, 3 * Window))
                foreign.push_back(middle);
        }
        ASSERT_EQ(foreign.size(), Near + k.Far);
        for (const double t : foreign)
            lines.push_back(Observed(t, CuKa1, 40));
        std::ranges::sort(lines, {}, &ObsLine::TwoTheta);
        CellRec control = Control(k.Cell.CrystalSystem, k.Cell.LaueCode, IndexingDepth::Routine, k.Cell.ReflConditions);
        control.ErrWindow = Window;
        control.TwoThetaLo = 0;
        control.TwoThetaHi = lines.back().DStar + 0.01F;
        control.Fom = SearchFomCutoff;
        const std::vector<CellRec> offered = Offered(control, lines, Trials(control, control.TwoThetaHi), true);
        const bool kept = std::ranges::any_of(offered, [&](const CellRec& o) {
            return SameLattice(ConstantsOf(o), ConstantsOf(k.Cell), 0.01) && o.Unindexed == int(Near + k.Far);
        });
        EXPECT_EQ(kept, k.Kept) << offered.size() << " offered";
    }
}

TEST(IndexCell, LinesOfSomethingElseInTheWindowsOfAReflectionPullNeitherTheZeroNorTheEdgesOfTheCell)
{
    // A laboratory's list of an orthorhombic cell centred on C, 4.523 7.661 4.524, read with a zero error of under
    // 0.01 degree and errors of up to 0.04: six of its twenty lines are impurity lines and misread peaks, each more
    // than 0.1 degree from the cell's own. Within the window of 0.3 degree most of them meet a reflection, and fitted
    // with them the zero offset went to -0.17 degree and b to 7.62: the cell then met the others only loosely.
    constexpr std::array<std::pair<double, int>, 20> List{
        {{23.227, 28}, {27.549, 20}, {28.872, 12}, {29.769, 43}, {30.219, 100}, {30.523, 41}, {31.433, 30},
         {39.504, 61}, {39.805, 61}, {45.441, 93}, {46.368, 59}, {46.570, 10},  {50.980, 18}, {51.798, 5},
         {57.579, 8},  {58.145, 2},  {62.652, 2},  {62.908, 2},  {63.627, 14},  {66.602, 16}}};
    std::vector<ObsLine> lines;
    for (const auto& [twoTheta, intensity] : List)
        lines.push_back(Observed(twoTheta, CuKa1, intensity));
    const CellRec cell{.CrystalSystem = CrystalSystem::Orthorhombic,
                       .Lengths = {4.523F, 7.661F, 4.524F},
                       .Angles = {90, 90, 90},
                       .LaueCode = LaueClass::Orthorhombic};
    CellRec control = Control(CrystalSystem::Orthorhombic, LaueClass::Orthorhombic, IndexingDepth::Routine, {3});
    control.ErrWindow = 0.3F;
    control.TwoThetaLo = 0;
    control.TwoThetaHi = lines.back().DStar + 0.01F;
    control.Fom = SearchFomCutoff;
    const std::vector<CellRec> offered = Offered(control, lines, Trials(control, control.TwoThetaHi), true);
    const auto found = std::ranges::find_if(
        offered, [&](const CellRec& o) { return SameLattice(ConstantsOf(o), ConstantsOf(cell), 0.01); });
    ASSERT_NE(found, offered.end()) << offered.size() << " cells";
    EXPECT_LT(std::abs(found->ZeroOffset), 0.05F);
    std::array<float, 3> edges = found->Lengths;
    std::ranges::sort(edges);
    constexpr std::array<float, 3> Published{4.523F, 4.524F, 7.661F};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(edges[i], Published[i], 0.003 * Published[i]);
}

TEST(IndexCell, ACellIsJudgedByTheLinesThatTheRequestNames)
{
    // The first twenty lines of an orthorhombic cell, then one line in ten of its reflections up to 130 degrees: over
    // every line most of its reflections have none, over the first twenty nearly all have one.
    CellRec cell{.CrystalSystem = CrystalSystem::Orthorhombic,
                 .Lengths = {5.3F, 6.1F, 7.7F},
                 .Angles = {90, 90, 90},
                 .LaueCode = LaueClass::Orthorhombic};
    CalcVolume(cell);
    const std::vector<ObsLine> all = LinesOf(cell, 400, CuKa1);
    std::vector<ObsLine> lines(all.begin(), all.begin() + 20);
    for (std::size_t i = 29; i < all.size() && all[i].TwoTheta < 130; i += 10)
        lines.push_back(all[i]);
    ASSERT_GE(lines.size(), 28U);
    CellRec control = Control(CrystalSystem::Orthorhombic, LaueClass::Orthorhombic, IndexingDepth::Routine);
    control.TwoThetaLo = 0;
    control.TwoThetaHi = lines.back().DStar + 0.01F;
    const std::vector<Miller> trials = Trials(control, control.TwoThetaHi);
    std::array<int, 2> fm{};
    for (const std::size_t judged : {std::size_t(20), std::size_t(0)}) {
        CellRec record = control;
        record.Fom = SearchFomCutoff;
        IndexCell({}, record, {.Trials = trials, .Observed = lines, .Wavelength = CuKa1, .Judged = judged});
        fm[judged == 0 ? 1 : 0] = record.Fom;
        if (judged != 0) {
            EXPECT_TRUE(SameLattice(ConstantsOf(record), ConstantsOf(cell), 0.01))
                << record.Lengths[0] << " " << record.Lengths[1] << " " << record.Lengths[2];
            // The last lines lie past the hundredth reflection, and the cell explains them too.
            EXPECT_EQ(record.Unindexed, 0);
        }
    }
    EXPECT_GT(CalcHKL(cell, {.HighDStar = lines.back().DStar}).size(), 100U);
    EXPECT_LT(fm[0], 10);
    EXPECT_GT(fm[1], 40);
}

TEST(IndexCell, ASearchOnTheFirstLinesGivesTheCellThatEveryLineRefines)
{
    // Thirty lines of an orthorhombic cell, each up to 0.03 degree off: a search that solves and develops its lattices
    // on the first twenty gives the cell of one on all thirty, as every line refines it.
    CellRec cell{.CrystalSystem = CrystalSystem::Orthorhombic,
                 .Lengths = {5.3F, 6.1F, 7.7F},
                 .Angles = {90, 90, 90},
                 .LaueCode = LaueClass::Orthorhombic};
    std::vector<ObsLine> lines = LinesOf(cell, 30, CuKa1);
    ASSERT_EQ(lines.size(), 30U);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = Observed(lines[i].TwoTheta + 0.03 * std::sin(1.7 * double(i)), CuKa1);
    CellRec control = Control(CrystalSystem::Orthorhombic, LaueClass::Orthorhombic, IndexingDepth::Routine);
    control.TwoThetaLo = 0;
    control.TwoThetaHi = lines.back().DStar + 0.01F;
    const std::vector<Miller> trials = Trials(control, control.TwoThetaHi);
    std::array<CellRec, 2> found{};
    for (const std::size_t searched : {std::size_t(20), std::size_t(0)}) {
        CellRec& record = found[searched == 0 ? 1 : 0];
        record = control;
        record.Fom = SearchFomCutoff;
        IndexCell({}, record, {.Trials = trials, .Observed = lines, .Wavelength = CuKa1, .Searched = searched});
        ASSERT_TRUE(SameLattice(ConstantsOf(record), ConstantsOf(cell), 0.01)) << searched;
    }
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(found[0].Lengths[i], found[1].Lengths[i], 2e-5 * found[1].Lengths[i]) << i;
    EXPECT_EQ(found[0].Unindexed, found[1].Unindexed);
    EXPECT_EQ(found[0].Fom, found[1].Fom);
}

TEST(IndexCell, ASearchWithoutTheLinesABestCellLeftBuildsTheCellWhereLinesOfSomethingElseComeFirst)
{
    // The first twenty lines of an orthorhombic cell, each up to 0.02 degree off, with six lines of something else
    // among its first lines: of the first eight lines only two are the cell's, too few for any set of base lines within
    // the search's reach. Where an earlier search's best cell left those six, the search without them builds the
    // cell; told of as many of the cell's own lines, or of none, it does not.
    const CellRec cell{.CrystalSystem = CrystalSystem::Orthorhombic,
                       .Lengths = {9.982F, 8.502F, 4.548F},
                       .Angles = {90, 90, 90},
                       .LaueCode = LaueClass::Orthorhombic};
    std::vector<ObsLine> lines = LinesOf(cell, 20, CuKa1);
    ASSERT_EQ(lines.size(), 20U);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = Observed(lines[i].TwoTheta + 0.02 * std::sin(1.7 * double(i)), CuKa1);
    const double first = lines[0].TwoTheta;
    const double second = lines[1].TwoTheta;
    const double third = lines[2].TwoTheta;
    for (const double share : {0.2, 0.45, 0.7})
        for (const auto& [from, to] : {std::pair{first, second}, {second, third}})
            lines.push_back(Observed(from + share * (to - from), CuKa1));
    std::ranges::sort(lines, {}, &ObsLine::TwoTheta);
    std::vector<std::size_t> foreign;
    std::vector<std::size_t> others;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool own = std::ranges::any_of(LinesOf(cell, 20, CuKa1), [&](const ObsLine& line) {
            return std::abs(line.TwoTheta - lines[i].TwoTheta) < 0.03F;
        });
        (own ? others : foreign).push_back(i);
    }
    ASSERT_EQ(foreign, (std::vector<std::size_t>{1, 2, 3, 5, 6, 7}));
    others.resize(foreign.size());
    CellRec control = Control(CrystalSystem::Orthorhombic, LaueClass::Orthorhombic, IndexingDepth::Routine);
    control.TwoThetaLo = 0;
    control.TwoThetaHi = lines.back().DStar + 0.01F;
    const std::vector<Miller> trials = Trials(control, control.TwoThetaHi);
    for (const auto& [left, built] : {std::pair{std::span<const std::size_t>(foreign), true},
                                      {std::span<const std::size_t>(others), false},
                                      {std::span<const std::size_t>(), false}}) {
        CellRec record = control;
        record.Fom = SearchFomCutoff;
        const std::vector<CellRec> offered = Offered(record, lines, trials, true, left);
        EXPECT_EQ(std::ranges::any_of(
                      offered, [&](const CellRec& c) { return SameLattice(ConstantsOf(c), ConstantsOf(cell), 0.01); }),
                  built)
            << left.size() << " " << (left.empty() ? 0 : left.front());
    }
}

TEST(IndexCell, Triclinic)
{
    CellRec truth{.CrystalSystem = CrystalSystem::Triclinic,
                  .Lengths = {7.1001F, 10.537F, 10.953F},
                  .Angles = {88.082F, 72.087F, 82.205F},
                  .LaueCode = LaueClass::Triclinic};
    const std::vector<ObsLine> lines = LinesOf(truth, 20, 1.2368);
    const Found found =
        Search(Control(CrystalSystem::Triclinic, LaueClass::Triclinic, IndexingDepth::Rapid), lines, 1.2368);
    EXPECT_TRUE(HasLattice(found, ConstantsOf(truth)));
}

TEST(IndexCell, ATriclinicCellIsOfferedBesideACellOfHalfItsVolumeThatLeavesTwoOfItsLines)
{
    // The first lines of a cell whose reflections of odd h + k are faint, save two: the cell of half its volume whose
    // reciprocal lattice holds only the even ones indexes every other line, and by fm, which charges each reflection
    // that meets no line, comes far above the cell.
    const CellRec truth{.CrystalSystem = CrystalSystem::Triclinic,
                        .Lengths = {8.0746F, 8.4633F, 11.2191F},
                        .Angles = {80.398F, 87.492F, 71.308F},
                        .LaueCode = LaueClass::Triclinic};
    std::vector<ObsLine> lines;
    int odd = 0;
    for (const LineRec& line : CalcHKL(truth, {.HighDStar = 1 / 1.2, .MaxIndex = 20})) {
        const Miller hkl = line.Hkl();
        if ((hkl.H + hkl.K) % 2 != 0 && ++odd != 2 && odd != 5)
            continue;
        const double twoTheta = TwoThetaOf(1 / line.D, CuKa1);
        if (lines.empty() || twoTheta - lines.back().TwoTheta > 0.05)
            lines.push_back(Observed(twoTheta, CuKa1));
        if (lines.size() == 20)
            break;
    }
    const Found found =
        Search(Control(CrystalSystem::Triclinic, LaueClass::Triclinic, IndexingDepth::Routine), lines, CuKa1);
    EXPECT_TRUE(HasLattice(found, ConstantsOf(truth)));
}

TEST(IndexCell, LowSymmetryAtEveryDepthWithASpuriousLineAndAZeroOffset)
{
    // A triclinic cell whose first line holds two axes and whose shortest reciprocal axis gives no line, and two
    // monoclinic ones, the second with many chance agreements of small values of B. Each depth must find them, in a
    // time that does not grow with a power of the depth: the work of all threads, so that a busy machine does not
    // count, within five seconds of a dozen cores, and at Exhaustive depth, whose monoclinic search assigns 28 trial
    // reflections over a window of three, within twelve. The deeper triclinic searches, which take the processor
    // for minutes over 20 lines and all trial reflections, are given 14 lines and the first ten reflections.
    struct Case {
        CellRec Truth;
        int Dropped; // a line left out, or -1
        int Spurious = 5;
    };
    const auto triclinicDeep = [](const CellRec& truth, IndexingDepth depth) {
        return truth.CrystalSystem == CrystalSystem::Triclinic && depth >= IndexingDepth::Extensive;
    };
    const Case cases[]{
        {{.CrystalSystem = CrystalSystem::Triclinic,
          .Lengths = {7.1001F, 10.537F, 10.953F},
          .Angles = {88.082F, 72.087F, 82.205F},
          .LaueCode = LaueClass::Triclinic},
         3},
        {{.CrystalSystem = CrystalSystem::Triclinic,
          .Lengths = {6.214F, 8.093F, 9.377F},
          .Angles = {101.3F, 95.7F, 108.2F},
          .LaueCode = LaueClass::Triclinic},
         -1},
        {{.CrystalSystem = CrystalSystem::Monoclinic,
          .Lengths = {6.8264F, 18.838F, 10.406F},
          .Angles = {90, 106.47F, 90},
          .LaueCode = LaueClass::MonoclinicB},
         -1},
        {{.CrystalSystem = CrystalSystem::Monoclinic,
          .Lengths = {9.1116F, 7.1634F, 16.5018F},
          .Angles = {90, 111.02F, 90},
          .LaueCode = LaueClass::MonoclinicB},
         -1,
         4},
    };
    for (const Case& c : cases) {
        std::vector<ObsLine> lines = LinesOf(c.Truth, 21, CuKa1, 0.03);
        if (c.Dropped >= 0)
            lines.erase(lines.begin() + c.Dropped);
        const auto at = lines.begin() + c.Spurious;
        lines.insert(at, Observed(((at - 1)->TwoTheta + at->TwoTheta) / 2, CuKa1));
        lines.resize(20);
        for (const IndexingDepth depth :
             {IndexingDepth::Rapid, IndexingDepth::Routine, IndexingDepth::Extensive, IndexingDepth::Exhaustive}) {
            const bool small = triclinicDeep(c.Truth, depth);
            const std::vector<ObsLine> some(lines.begin(), lines.begin() + (small ? 14 : 20));
            const std::clock_t start = std::clock();
            const Found found =
                Search(Control(c.Truth.CrystalSystem, c.Truth.LaueCode, depth), some, CuKa1, 0, small ? 10 : 60);
            const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC; // of the processor
            EXPECT_TRUE(HasLattice(found, ConstantsOf(c.Truth))) << c.Truth.Lengths[0] << " at depth " << int(depth);
            EXPECT_LT(seconds, depth == IndexingDepth::Exhaustive ? 150 : 60)
                << c.Truth.Lengths[0] << " at depth " << int(depth);
        }
    }
}

TEST(IndexCell, AZeroOffsetWithLinesFarUpThePatternWhereReflectionsLieEverywhere)
{
    // The strong lines of a cell up to high angles with a zero offset, within an error window of 0.3 degree: a form
    // solved from two low lines is most of a percent off, and taken to every line at once, the high lines, each of
    // which finds some reflection within its window, take the wrong ones and draw it further off. The cell is judged
    // by its every reflection up to the twentieth line, past which the list holds only the strong ones.
    struct Case {
        CrystalSystem System;
        LaueClass Laue;
        int Centring;
        CellConstants Truth;
        std::vector<std::array<int, 3>> Hkl;
        double Zero;
        double Error; // of the measured positions, in turn below, at and above them
    };
    const std::vector<Case> cases{
        {CrystalSystem::Hexagonal,
         LaueClass::HexagonalHigh,
         6, // rhombohedral, obverse
         {4.7587, 4.7587, 12.9929, 90, 90, 120},
         {{1, 0, 2},  {1, 0, 4},  {1, 1, 0}, {1, 1, 3},  {2, 0, 4},  {1, 1, 6},  {1, 0, 8},  {2, 1, 4},
          {3, 0, 0},  {1, 0, 10}, {1, 1, 9}, {2, 2, 0},  {2, 2, 3},  {2, 1, 8},  {2, 0, 10}, {3, 1, 4},
          {2, 2, 6},  {2, 1, 10}, {3, 1, 8}, {3, 2, 4},  {1, 0, 14}, {2, 0, 13}, {4, 1, 3},  {3, 1, 10},
          {3, 0, 12}, {2, 0, 14}, {4, 1, 6}, {4, 0, 10}, {5, 0, 4}},
         -0.22,
         0.02},
        {CrystalSystem::Cubic,
         LaueClass::CubicHigh,
         4, // face-centred
         {10.96, 10.96, 10.96, 90, 90, 90},
         {{1, 1, 1}, {2, 0, 0}, {2, 2, 0}, {3, 1, 1}, {2, 2, 2}, {4, 0, 0},  {3, 3, 1}, {4, 2, 0}, {3, 3, 3},
          {4, 4, 0}, {5, 3, 1}, {5, 3, 3}, {6, 2, 2}, {4, 4, 4}, {5, 5, 1},  {5, 5, 3}, {8, 0, 0}, {5, 5, 5},
          {8, 4, 0}, {7, 5, 3}, {8, 4, 4}, {8, 8, 0}, {9, 7, 1}, {12, 0, 0}, {12, 4, 0}},
         0.148,
         0.01}};
    for (const Case& c : cases) {
        const bool hexagonal = c.System == CrystalSystem::Hexagonal;
        std::vector<ObsLine> lines;
        for (std::size_t i = 0; i < c.Hkl.size(); ++i) {
            const auto [h, k, l] = c.Hkl[i];
            const double q = hexagonal ? 4.0 / 3 * (h * h + h * k + k * k) / (c.Truth[0] * c.Truth[0]) +
                                             l * l / (c.Truth[2] * c.Truth[2])
                                       : (h * h + k * k + l * l) / (c.Truth[0] * c.Truth[0]);
            const double error = c.Error * double(int(i % 3) - 1);
            lines.push_back(Observed(TwoThetaOf(std::sqrt(q), CuKa1) + c.Zero + error, CuKa1));
        }
        CellRec control = Control(c.System, c.Laue, IndexingDepth::Routine, {c.Centring});
        control.ErrWindow = 0.3F;
        constexpr std::size_t Judged = 20;
        const Found found = Search(control, lines, CuKa1, 0, 60, 60, nullptr, Judged);
        const auto cell = std::ranges::find_if(
            found.Cells, [&](const CellRec& f) { return SameLattice(ConstantsOf(f), c.Truth, 0.01); });
        ASSERT_NE(cell, found.Cells.end()) << c.Truth[0] << " " << c.Truth[2];
        EXPECT_NEAR(cell->ZeroOffset, c.Zero, 0.03);
    }
}

TEST(IndexCell, AZeroOffsetOfTheWrongSignThatTheLinesTakeAtOnce)
{
    // The peaks of a pattern of a body-centred cubic cell shifted by -0.1 degree, within windows of 0.3 degree: a form
    // solved from low lines a little off and taken to them all at once finds a reflection for every line, on some the
    // wrong one, and settles 0.4 % off the cell with a zero offset of the wrong sign, which indexes them all as well.
    const CellRec truth{.CrystalSystem = CrystalSystem::Cubic,
                        .Lengths = {10.596F, 10.596F, 10.596F},
                        .Angles = {90, 90, 90},
                        .LaueCode = LaueClass::CubicLow,
                        .ReflConditions = {5}};
    const std::vector<std::pair<double, int>> peaks{
        {20.422, 12}, {29.080, 100}, {33.703, 23}, {35.822, 5},  {39.763, 6}, {43.402, 8},
        {48.458, 39}, {53.123, 5},   {56.098, 4},  {57.540, 25}, {58.960, 5}, {60.361, 4},
        {70.983, 4},  {78.504, 6},   {80.977, 4},  {90.681, 4},  {97.961, 4}, {136.918, 3}};
    std::vector<ObsLine> lines;
    for (const auto& [twoTheta, intensity] : peaks)
        lines.push_back(Observed(twoTheta, CuKa1, intensity));
    CellRec control = Control(truth.CrystalSystem, truth.LaueCode, IndexingDepth::Routine, truth.ReflConditions);
    control.ErrWindow = 0.3F;
    // As a run searches, with the cutoff that its hits take.
    const Found found = Search(control, lines, CuKa1, 0, 60, SearchFomCutoff);
    const auto cell = std::ranges::find_if(
        found.Cells, [&](const CellRec& f) { return SameLattice(ConstantsOf(f), ConstantsOf(truth), 0.002); });
    ASSERT_NE(cell, found.Cells.end()) << found.Cells.size() << " cells, the first a "
                                       << (found.Cells.empty() ? 0.0 : found.Cells[0].Lengths[0]);
    EXPECT_NEAR(cell->ZeroOffset, -0.1, 0.05);
}

TEST(IndexCell, ATriclinicSearchTakesTheBreadthOfItsDepth)
{
    // Over the first 13 trial reflections: Rapid depth assigns nine of them over the first lines alone, Routine all
    // thirteen, some twenty times as many assignments, and Extensive all thirteen over a window of two lines, four
    // times as many base sets again. The zones and the judging of the cells found take a part of each, so the times
    // part less than the assignments: Routine takes some four to five times as long as Rapid (about as long over nine
    // trials), and Extensive some three times as long as Routine (about as long over a window of one).
    const CellRec truth{.CrystalSystem = CrystalSystem::Triclinic,
                        .Lengths = {6.214F, 8.093F, 9.377F},
                        .Angles = {101.3F, 95.7F, 108.2F},
                        .LaueCode = LaueClass::Triclinic};
    const std::vector<ObsLine> lines = LinesOf(truth, 14, CuKa1, 0.02);
    std::array<double, 3> seconds{};
    for (const IndexingDepth depth : {IndexingDepth::Rapid, IndexingDepth::Routine, IndexingDepth::Extensive}) {
        const std::clock_t start = std::clock();
        const Found found = Search(Control(truth.CrystalSystem, truth.LaueCode, depth), lines, CuKa1, 0, 13);
        seconds[std::size_t(depth)] = double(std::clock() - start) / CLOCKS_PER_SEC; // of the processor
        EXPECT_TRUE(HasLattice(found, ConstantsOf(truth))) << int(depth);
    }
    EXPECT_GT(seconds[1], 3 * seconds[0]) << seconds[0] << " s Rapid, " << seconds[1] << " s Routine";
    EXPECT_GT(seconds[2], 1.8 * seconds[1]) << seconds[1] << " s Routine, " << seconds[2] << " s Extensive";
}

TEST(IndexCell, TheSameCandidatesOnOneThreadAsOnAll)
{
    CellRec truth{.CrystalSystem = CrystalSystem::Monoclinic,
                  .Lengths = {8.875F, 16.408F, 7.137F},
                  .Angles = {90, 93.84F, 90},
                  .LaueCode = LaueClass::MonoclinicB};
    const std::vector<ObsLine> lines = LinesOf(truth, 20, CuKa1, 0.02);
    const CellRec control = Control(CrystalSystem::Monoclinic, LaueClass::MonoclinicB, IndexingDepth::Routine);
    const Found one = Search(control, lines, CuKa1, 1);
    const Found all = Search(control, lines, CuKa1, 0);
    ASSERT_FALSE(one.Cells.empty());
    EXPECT_EQ(one.Cells, all.Cells);
}

TEST(IndexCell, ADeepSearchFindsTheSameCandidatesWhateverItsThreads)
{
    // The parts of a deep search leave alone the lattices that earlier parts found: what they find must not depend on
    // which thread ran which part first. A zero offset and a line of something else give many lattices to share.
    CellRec truth{.CrystalSystem = CrystalSystem::Monoclinic,
                  .Lengths = {8.875F, 16.408F, 7.137F},
                  .Angles = {90, 93.84F, 90},
                  .LaueCode = LaueClass::MonoclinicB};
    std::vector<ObsLine> lines = LinesOf(truth, 20, CuKa1, 0.03);
    lines.insert(lines.begin() + 6, Observed((lines[5].TwoTheta + lines[6].TwoTheta) / 2, CuKa1));
    lines.pop_back();
    const CellRec control = Control(CrystalSystem::Monoclinic, LaueClass::MonoclinicB, IndexingDepth::Extensive);
    const Found two = Search(control, lines, CuKa1, 2);
    const Found all = Search(control, lines, CuKa1, 0);
    EXPECT_TRUE(HasLattice(two, ConstantsOf(truth)));
    EXPECT_EQ(two.Cells, all.Cells);

    // The same of a triclinic search at Exhaustive depth, over 14 lines and the first ten trial reflections.
    const CellRec triclinic{.CrystalSystem = CrystalSystem::Triclinic,
                            .Lengths = {6.214F, 8.093F, 9.377F},
                            .Angles = {101.3F, 95.7F, 108.2F},
                            .LaueCode = LaueClass::Triclinic};
    std::vector<ObsLine> some = LinesOf(triclinic, 14, CuKa1, 0.03);
    some.insert(some.begin() + 4, Observed((some[3].TwoTheta + some[4].TwoTheta) / 2, CuKa1));
    some.pop_back();
    const CellRec deep = Control(CrystalSystem::Triclinic, LaueClass::Triclinic, IndexingDepth::Exhaustive);
    const Found three = Search(deep, some, CuKa1, 3, 10);
    const Found every = Search(deep, some, CuKa1, 0, 10);
    EXPECT_TRUE(HasLattice(three, ConstantsOf(triclinic)));
    EXPECT_EQ(three.Cells, every.Cells);
}

TEST(IndexCell, ASpaceGroupSearchedAfterAnotherOfItsSystemFindsWhatItFindsAlone)
{
    // The space groups of a run share what their searches found where it does not depend on their trial
    // reflections: P21/c, with other trials than P2/m, must find the same after it as alone, at a depth whose parts
    // leave alone what earlier parts found, over the first twelve trial reflections, and at one whose parts do not.
    CellRec truth{.CrystalSystem = CrystalSystem::Monoclinic,
                  .Lengths = {6.8264F, 18.838F, 10.406F},
                  .Angles = {90, 106.47F, 90},
                  .LaueCode = LaueClass::MonoclinicB,
                  .ReflConditions = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}};
    std::vector<ObsLine> lines = LinesOf(truth, 16, CuKa1, 0.03);
    lines.insert(lines.begin() + 5, Observed((lines[4].TwoTheta + lines[5].TwoTheta) / 2, CuKa1));
    lines.pop_back();
    for (const IndexingDepth depth : {IndexingDepth::Rapid, IndexingDepth::Extensive}) {
        const CellRec plain = Control(CrystalSystem::Monoclinic, LaueClass::MonoclinicB, depth);
        const CellRec glide = Control(CrystalSystem::Monoclinic, LaueClass::MonoclinicB, depth, truth.ReflConditions);
        const std::size_t trials = depth == IndexingDepth::Rapid ? 60 : 12;
        IndexCache cache;
        const Found first = Search(plain, lines, CuKa1, 0, trials, 60, &cache);
        const Found after = Search(glide, lines, CuKa1, 0, trials, 60, &cache);
        const Found alone = Search(glide, lines, CuKa1, 0, trials);
        ASSERT_FALSE(first.Cells.empty());
        EXPECT_TRUE(HasLattice(alone, ConstantsOf(truth))) << int(depth);
        EXPECT_EQ(after.Cells, alone.Cells) << int(depth);
    }
}

TEST(IndexCell, StopsWhenTheCallbackAsks)
{
    const std::vector<ObsLine> lines{Observed(28.442, CuKa1), Observed(47.302, CuKa1), Observed(56.121, CuKa1)};
    CellRec control = Control(CrystalSystem::Cubic, LaueClass::CubicHigh, IndexingDepth::Rapid);
    control.Fom = 60;
    const std::vector<Miller> trials{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
    int calls = 0;
    EXPECT_EQ(IndexCell(
                  [&] {
                      ++calls;
                      control.Fom = -1;
                  },
                  control, {.Trials = trials, .Observed = lines}),
              1);
    EXPECT_EQ(calls, 1);
}

TEST(IndexCell, StopsPromptlyInsideADeepSearchAndCallsBackOnItsOwnThread)
{
    // A triclinic cell at Exhaustive depth over 20 lines: asked to stop at the third report of progress, the search
    // ends within moments, having called back on the calling thread alone, with the
    // stage first, and no candidate after the stop. Over 14 lines and the first ten trial reflections the same search
    // runs to its end and reports its candidates.
    const CellRec truth{.CrystalSystem = CrystalSystem::Triclinic,
                        .Lengths = {7.1001F, 10.537F, 10.953F},
                        .Angles = {88.082F, 72.087F, 82.205F},
                        .LaueCode = LaueClass::Triclinic};
    const std::vector<ObsLine> lines = LinesOf(truth, 20, CuKa1, 0.02);
    CellRec control = Control(CrystalSystem::Triclinic, LaueClass::Triclinic, IndexingDepth::Exhaustive);
    control.TwoThetaLo = 0;
    control.TwoThetaHi = lines.back().DStar + 0.01F;
    const std::vector<Miller> trials = Trials(control, control.TwoThetaHi);
    const auto run = [&](int stopAt, std::span<const ObsLine> observed, std::span<const Miller> given,
                         std::vector<int>& stages, bool& elsewhere) {
        CellRec record = control;
        record.Fom = 60;
        const std::thread::id caller = std::this_thread::get_id();
        int busy = 0;
        const std::clock_t start = std::clock();
        const int result = IndexCell(
            [&] {
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                stages.push_back(record.Fom);
                if (record.Fom == IndexStageBusy && ++busy == stopAt)
                    record.Fom = -1;
            },
            record, {.Choice = 1, .Trials = given, .Observed = observed, .Wavelength = CuKa1, .Threads = 4});
        return std::pair(result, double(std::clock() - start) / CLOCKS_PER_SEC); // processor time of all threads
    };
    std::vector<int> stopped;
    bool stoppedElsewhere = false;
    const auto [stoppedResult, stoppedTime] = run(3, lines, trials, stopped, stoppedElsewhere);
    EXPECT_EQ(stoppedResult, 1);
    EXPECT_FALSE(stoppedElsewhere);
    ASSERT_EQ(stopped.size(), 4U); // the stage and three reports of progress, no candidate after the stop
    EXPECT_EQ(stopped.front(), IndexStageBegin);
    EXPECT_LT(stoppedTime, 30);

    std::vector<int> whole;
    bool wholeElsewhere = false;
    const int wholeResult =
        run(0, std::span(lines).first(14), std::span(trials).first(10), whole, wholeElsewhere).first;
    EXPECT_EQ(wholeResult, 0);
    EXPECT_FALSE(wholeElsewhere);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(whole.front(), IndexStageBegin);
    EXPECT_TRUE(std::ranges::any_of(whole, [](int fom) { return fom < IndexStageBusy; })); // the candidates
}

TEST(CalcFMM, MatchesWithinTheErrorWindowInTwoTheta)
{
    // A line 0.25 degree off lies within a window of 0.3 degree, one 0.35 degree off does not, at low and high angles.
    struct Case {
        double TwoTheta;
        double Off;
        bool Matched;
    };
    for (const Case c : {Case{20, 0.25, true}, {20, 0.35, false}, {130, 0.25, true}, {130, 0.35, false}}) {
        const double dStar = 2 * std::sin(c.TwoTheta * std::numbers::pi / 360) / CuKa1;
        const std::vector<LineRec> lines{{.D = float(1 / dStar), .H = 1}};
        const std::vector<ObsLine> observed{Observed(c.TwoTheta + c.Off, CuKa1)};
        CellRec cell{.ErrWindow = 0.3F};
        CalcFMM(cell, lines, observed, CuKa1);
        EXPECT_EQ(cell.Unmatched == 0, c.Matched) << c.TwoTheta << " " << c.Off;
        EXPECT_EQ(cell.Unindexed == 0, c.Matched) << c.TwoTheta << " " << c.Off;
    }
}

TEST(CalcFMM, TheFaintestUnindexedLinesThatAreAllowedCostNothing)
{
    // A reflection on its line of 100 percent and one at 30 degrees without a line (100), and two lines without a
    // reflection of 4 and 64 percent (100 x their square roots), over two reflections.
    const auto d = [](double twoTheta) { return float(CuKa1 / (2 * std::sin(twoTheta * std::numbers::pi / 360))); };
    const std::vector<LineRec> lines{{.D = d(20), .H = 1}, {.D = d(30), .H = 2}};
    std::vector<ObsLine> observed{Observed(15, CuKa1), Observed(20, CuKa1), Observed(25, CuKa1)};
    observed[0].Intensity = 64;
    observed[1].Intensity = 100;
    observed[2].Intensity = 4;
    struct Case {
        int Allowed;
        int Fom;
    };
    for (const Case c : {Case{0, 550}, {1, 450}, {2, 50}, {5, 50}}) {
        CellRec cell{.ErrWindow = 0.3F};
        CalcFMM(cell, lines, observed, CuKa1, c.Allowed);
        EXPECT_EQ(cell.Fom, c.Fom) << c.Allowed;
        EXPECT_EQ(cell.Unindexed, 2) << c.Allowed; // allowed or not, they are reported
        EXPECT_EQ(cell.Unmatched, 1);
    }
    // A line of half the strongest or more that is stronger than three in four of the list is the cell's own, and pays
    // however many are allowed, unless the lines of something else may be of any strength: four lines of 10 percent on
    // their reflections and one at 25 degrees without one.
    const std::vector<LineRec> four{
        {.D = d(20), .H = 1}, {.D = d(30), .H = 2}, {.D = d(40), .H = 3}, {.D = d(50), .H = 4}};
    struct Strong {
        int Intensity;
        bool AnyStrength;
        int Fom;
    };
    for (const Strong c : {Strong{64, false, 200}, {64, true, 0}, {100, true, 0}, {30, false, 0}, {9, false, 0}}) {
        const std::vector<ObsLine> list{Observed(20, CuKa1, 10), Observed(25, CuKa1, c.Intensity),
                                        Observed(30, CuKa1, 10), Observed(40, CuKa1, 10), Observed(50, CuKa1, 10)};
        CellRec cell{.ErrWindow = 0.3F};
        CalcFMM(cell, four, list, CuKa1, 2, std::numeric_limits<double>::infinity(), nullptr, c.AnyStrength);
        EXPECT_EQ(cell.Fom, c.Fom) << c.Intensity << " " << c.AnyStrength;
        EXPECT_EQ(cell.Unindexed, 1);
        // Beyond the allowance it pays whatever its strength.
        CalcFMM(cell, four, list, CuKa1, 0, std::numeric_limits<double>::infinity(), nullptr, c.AnyStrength);
        EXPECT_EQ(cell.Fom, int(100 * std::sqrt(double(c.Intensity))) / 4) << c.Intensity;
    }
    EXPECT_EQ(AllowedUnindexed(IndexingDepth::Routine, 20, CrystalSystem::Triclinic), 3);
    EXPECT_EQ(AllowedUnindexed(IndexingDepth::Extensive, 9, CrystalSystem::Monoclinic), 2);
    EXPECT_EQ(AllowedUnindexed(IndexingDepth::Routine, 13, CrystalSystem::Cubic), 4);
    // Where lines of something else may make up a third of the list, a third of them, or more where the depth and the
    // length of the list allow more.
    EXPECT_EQ(AllowedUnindexed(IndexingDepth::Routine, 20, CrystalSystem::Orthorhombic, true), 6);
    EXPECT_EQ(AllowedUnindexed(IndexingDepth::Routine, 20, CrystalSystem::Orthorhombic, false), 3);
    EXPECT_EQ(AllowedUnindexed(IndexingDepth::Exhaustive, 5, CrystalSystem::Monoclinic, true), 2);
    EXPECT_EQ(AllowedUnindexed(IndexingDepth::Routine, 24, CrystalSystem::Cubic, true), 8);
}

TEST(CalcFMM, ATwinThatTheCellLeavesCostsNothingAndTakesNoPlaceOfTheAllowance)
{
    // The lines of the test above: 64 percent at 15 degrees, 100 percent on a reflection at 20 and 4 percent at 25,
    // with a reflection at 30 degrees without a line, and one of them marked as the K-alpha-2 twin of a stronger line.
    // A twin that the cell leaves is reported but costs nothing, and the allowance goes to the others; one that a
    // reflection explains is explained as any line.
    const auto d = [](double twoTheta) { return float(CuKa1 / (2 * std::sin(twoTheta * std::numbers::pi / 360))); };
    const std::vector<LineRec> lines{{.D = d(20), .H = 1}, {.D = d(30), .H = 2}};
    struct Case {
        int Twin; // the line marked, -1 for none
        int Allowed;
        int Fom;
    };
    for (const Case c : {Case{-1, 0, 550}, {-1, 1, 450}, {0, 0, 150}, {0, 1, 50}, {2, 0, 450}, {1, 0, 550}}) {
        std::vector<ObsLine> observed{Observed(15, CuKa1, 64), Observed(20, CuKa1, 100), Observed(25, CuKa1, 4)};
        if (c.Twin >= 0)
            observed[std::size_t(c.Twin)].Twin = true;
        CellRec cell{.ErrWindow = 0.3F};
        CalcFMM(cell, lines, observed, CuKa1, c.Allowed);
        EXPECT_EQ(cell.Fom, c.Fom) << c.Twin << " " << c.Allowed;
        EXPECT_EQ(cell.Unindexed, 2) << c.Twin << " " << c.Allowed;
    }
}

TEST(CalcFMM, OnlyACellThatMeetsItsLinesClosePaysNothingForManyLinesOfSomethingElse)
{
    // Seven lines of 10 percent near their reflections, four degrees apart, and three without one, of 60, 30 and 30
    // percent, the first of them strong enough to be the cell's own. Where lines of something else may be many, a cell
    // that puts its lines within a sixth of their windows leaves the three at no cost; one that meets them only loosely
    // is judged as where such lines are few.
    const auto d = [](double twoTheta) { return float(CuKa1 / (2 * std::sin(twoTheta * std::numbers::pi / 360))); };
    std::vector<LineRec> reflections;
    for (int i = 0; i < 7; ++i)
        reflections.push_back({.D = d(20 + 4 * i), .H = i + 1});
    const int few = AllowedUnindexed(IndexingDepth::Routine, 10, CrystalSystem::Orthorhombic);
    const int many = AllowedUnindexed(IndexingDepth::Routine, 10, CrystalSystem::Orthorhombic, true);
    ASSERT_EQ(few, 2);
    ASSERT_EQ(many, 3);
    const auto fom = [&](double off, bool foreign, int allowed, bool anyStrength) {
        std::vector<ObsLine> list;
        for (int i = 0; i < 7; ++i)
            list.push_back(Observed(20 + 4 * i + (i % 2 == 0 ? off : -off), CuKa1, 10));
        if (foreign)
            for (const auto& [twoTheta, intensity] : {std::pair{22.0, 60}, {30.0, 30}, {38.0, 30}})
                list.push_back(Observed(twoTheta, CuKa1, intensity));
        std::ranges::sort(list, {}, &ObsLine::DStar);
        CellRec cell{.CrystalSystem = CrystalSystem::Orthorhombic, .Depth = IndexingDepth::Routine, .ErrWindow = 0.3F};
        CalcFMM(cell, reflections, list, CuKa1, allowed, std::numeric_limits<double>::infinity(), nullptr, anyStrength);
        EXPECT_EQ(cell.Unindexed, foreign ? 3 : 0);
        return cell.Fom;
    };
    for (const double off : {0.0, 0.02, 0.045}) {
        // As cheap as the cell's own lines alone.
        EXPECT_EQ(fom(off, true, many, true), fom(off, false, many, true)) << off;
        EXPECT_LT(fom(off, true, many, true), fom(off, true, few, false)) << off;
    }
    for (const double off : {0.06, 0.2}) {
        // A fifth of the window off and more: the strong line and the one past the usual allowance pay.
        EXPECT_EQ(fom(off, true, many, true), fom(off, true, few, false)) << off;
        EXPECT_GT(fom(off, true, many, true), fom(off, false, many, true)) << off;
    }
}

TEST(CalcFMM, AReflectionJustPastTheAngleLimitExplainsTheLastLine)
{
    // Reflections at 20 and 30.1 degrees, and one at 31 without a line; the lines at 20 and 30, the angle limit at
    // 30.02: the reflection 0.1 degree past the limit is the last line's, the one at 31 past it costs nothing.
    const auto d = [](double twoTheta) { return float(CuKa1 / (2 * std::sin(twoTheta * std::numbers::pi / 360))); };
    const std::vector<LineRec> lines{{.D = d(20), .H = 1}, {.D = d(30.1), .H = 2}, {.D = d(31), .H = 3}};
    const std::vector<ObsLine> observed{Observed(20, CuKa1), Observed(30, CuKa1)};
    const double limit = Observed(30.02, CuKa1).DStar;
    CellRec cell{.ErrWindow = 0.3F};
    CalcFMM(cell, std::span(lines).first(1), observed, CuKa1, 0, limit);
    EXPECT_EQ(cell.Unindexed, 1); // without the reflections past the limit
    CalcFMM(cell, lines, observed, CuKa1, 0, limit);
    EXPECT_EQ(cell.Unindexed, 0);
    EXPECT_EQ(cell.Unmatched, 0);
    CellRec all{.ErrWindow = 0.3F};
    CalcFMM(all, lines, observed, CuKa1); // without a limit the reflection at 31 is one without a line
    EXPECT_EQ(all.Unmatched, 1);
    EXPECT_NEAR(all.Fom, (2 * cell.Fom + 100) / 3, 1); // the same penalties and 100 more, over three
    EXPECT_GT(ReflectionReach(0.3, limit, CuKa1), Observed(30.31, CuKa1).DStar);
    EXPECT_LT(ReflectionReach(0.3, limit, CuKa1), Observed(30.33, CuKa1).DStar);
}

TEST(DistinctLattices, KeepsOneOfEachCellWhereverItsEdgesLie)
{
    // Lattices whose edges differ from those of one kept by just under the tolerance that takes them for one, to
    // either side, with edges that lie at every place between the steps of the grid that finds them: each is taken
    // for the one kept and replaces it where it scores better; one edge further off, it is kept as well.
    constexpr double Under = 0.0028;
    constexpr double Beyond = 0.0035;
    for (int n = 0; n < 300; ++n) {
        const double a = 4.0 * std::pow(1.00037, n);
        const CellConstants kept{a, 1.37 * a, 2.11 * a, 90, 101, 90};
        for (const std::array<int, 3> signs :
             {std::array{1, 1, -1}, {1, -1, 1}, {-1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}}) {
            CellConstants near = kept;
            for (std::size_t i = 0; i < 3; ++i)
                near[i] *= 1 + signs[i] * Under;
            Ix::DistinctLattices lattices;
            lattices.Keep({.Score = 1, .Reduced = kept});
            lattices.Keep({.Score = 2, .Reduced = near});
            ASSERT_EQ(lattices.Fits().size(), 1U) << n;
            EXPECT_EQ(lattices.Fits()[0].Score, 2) << n;
            CellConstants far = kept;
            far[std::size_t(n % 3)] *= 1 + signs[0] * Beyond;
            Ix::DistinctLattices apart;
            apart.Keep({.Score = 1, .Reduced = kept});
            apart.Keep({.Score = 2, .Reduced = far});
            EXPECT_EQ(apart.Fits().size(), 2U) << n;
        }
    }
}

/// Reduced cells about random centres, each a little off its centre; every `probeEvery`-th of a centre goes to the
/// probes. One centre in `tiedEvery` has b as long as a within a tenth of the spread.
struct Clusters {
    std::uint32_t Seed = 0;
    int Count = 0;
    int Each = 0;
    double Shortest = 0;
    double Longest = 0;
    double Spread = 0;     // relative, of the edges
    double AngleShare = 0; // of the spread, for the angles
    double AngleReach = 0; // degrees either side of 90
    int TiedEvery = 0;
    int ProbeEvery = 0;
};

void MakeClusters(const Clusters& c, std::vector<CellConstants>& cells, std::vector<CellConstants>& probes)
{
    std::mt19937 random(c.Seed);
    std::uniform_real_distribution<double> edge(c.Shortest, c.Longest);
    std::uniform_real_distribution<double> angle(90 - c.AngleReach, 90 + c.AngleReach);
    std::uniform_real_distribution<double> off(-c.Spread, c.Spread);
    for (int cluster = 0; cluster < c.Count; ++cluster) {
        const double a = edge(random);
        const double b = cluster % c.TiedEvery == 0 ? a * (1 + off(random) / 10) : edge(random);
        const CellConstants centre{a, b, edge(random), angle(random), angle(random), angle(random)};
        for (int n = 0; n < c.Each; ++n) {
            CellConstants near = centre;
            for (std::size_t i = 0; i < 6; ++i)
                near[i] *= 1 + off(random) * (i < 3 ? 1 : c.AngleShare);
            if (const std::optional<CellConstants> reduced = ReducedCell(near))
                (n % c.ProbeEvery == c.ProbeEvery - 1 ? probes : cells).push_back(*reduced);
        }
    }
}

TEST(KnownLattices, AllAddedAtOnceAsOneAfterAnother)
{
    // Clusters of cells a percent or two apart, some tied in length, so that whether a cell is added depends on which
    // of the cells before it were: added all at once, on many threads, the same cells are known as when added one after
    // another, and of those known before, each is left out.
    std::vector<CellConstants> cells;
    std::vector<CellConstants> probes;
    MakeClusters({.Seed = 20270102,
                  .Count = 60,
                  .Each = 40,
                  .Shortest = 3,
                  .Longest = 12,
                  .Spread = 0.025,
                  .AngleShare = 0.4,
                  .AngleReach = 26,
                  .TiedEvery = 3,
                  .ProbeEvery = 4},
                 cells, probes);
    const std::size_t half = cells.size() / 2;
    Ix::KnownLattices one;
    Ix::KnownLattices all;
    for (std::size_t k = 0; k < half; ++k)
        one.Add(cells[k]);
    all.AddAll(std::span(cells).first(half), 4);
    for (const CellConstants& probe : probes)
        ASSERT_EQ(all.Known(probe), one.Known(probe));
    for (std::size_t k = half; k < cells.size(); ++k)
        one.Add(cells[k]);
    all.AddAll(std::span(cells).subspan(half), 4);
    int known = 0;
    for (const CellConstants& probe : probes) {
        ASSERT_EQ(all.Known(probe), one.Known(probe));
        known += one.Known(probe) ? 1 : 0;
    }
    // Both answers were given.
    EXPECT_GT(known, int(probes.size()) / 4);
    EXPECT_LT(known, int(probes.size()));
}

TEST(KnownLattices, KnowsWhatALookAtEveryCellAddedFinds)
{
    // Cells a few percent apart about centres of every size, many of them across the steps of any grid, some tied in
    // length: a cell is known where one added before it, of those that were added, is of its lattice, and so is a
    // probe.
    constexpr double Near = Ix::KnownLattices::Near;
    std::vector<CellConstants> cells;
    std::vector<CellConstants> probes;
    MakeClusters({.Seed = 20270103,
                  .Count = 80,
                  .Each = 30,
                  .Shortest = 2.5,
                  .Longest = 30,
                  .Spread = 0.03,
                  .AngleShare = 0.3,
                  .AngleReach = 28,
                  .TiedEvery = 4,
                  .ProbeEvery = 3},
                 cells, probes);
    std::vector<CellConstants> added;
    const auto anyOf = [&](const CellConstants& cell) {
        return std::ranges::any_of(added, [&](const CellConstants& x) { return SameReducedCell(x, cell, Near, Near); });
    };
    Ix::KnownLattices one;
    Ix::KnownLattices all;
    int known = 0;
    for (const CellConstants& cell : cells) {
        const bool expected = anyOf(cell);
        ASSERT_EQ(one.Known(cell), expected);
        known += expected ? 1 : 0;
        if (!expected)
            added.push_back(cell);
        one.Add(cell);
    }
    all.AddAll(cells, 3);
    for (const CellConstants& probe : probes) {
        ASSERT_EQ(one.Known(probe), anyOf(probe));
        ASSERT_EQ(all.Known(probe), anyOf(probe));
    }
    EXPECT_GT(known, int(cells.size()) / 4);
    EXPECT_LT(std::size_t(known), cells.size() - cells.size() / 10);
}

TEST(ReducedCell, SameLatticeInOtherAxes)
{
    // A monoclinic cell, and the same lattice with a' = a + c.
    const CellConstants cell{8.875, 16.408, 7.137, 90, 93.84, 90};
    const double a = 8.875;
    const double c = 7.137;
    const double beta = 93.84 * std::numbers::pi / 180;
    const double ac = std::sqrt(a * a + c * c + 2 * a * c * std::cos(beta));
    const double betaPrime = std::acos((c + a * std::cos(beta)) / ac) * 180 / std::numbers::pi;
    EXPECT_TRUE(SameLattice(cell, {ac, 16.408, 7.137, 90, betaPrime, 90}, 0.001));
    EXPECT_FALSE(SameLattice(cell, {8.875, 16.408, 7.2, 90, 93.84, 90}, 0.001));
}

TEST(ReducedCell, OneLatticeWhereTranslationsTie)
{
    // A C-centred monoclinic cell whose translations c and (a + b) / 2 are both 6.5 long, and the same lattice in the
    // I setting a' = c, c' = a - c: a tie leaves the angles of a reduced cell open.
    const double radian = std::numbers::pi / 180;
    const auto centred = [&](double c, double beta) {
        const double a = 12;
        const double product = a * c * std::cos(beta * radian);
        const double ac = std::sqrt(a * a + c * c - 2 * product);
        return std::pair{*PrimitiveCell({a, 5, c, 90, beta, 90}, 3),
                         *PrimitiveCell({c, 5, ac, 90, std::acos((product - c * c) / (c * ac)) / radian, 90}, 5)};
    };
    const double tolerance = 1e-3;
    for (const double c : {6.5, 6.5001, 6.4999}) {
        const auto [c1, i1] = centred(c, 126);
        EXPECT_TRUE(SameLattice(c1, i1, tolerance)) << c;
        // Measured twice, within the errors of the data, on either side of the tie.
        const auto [c2, i2] = centred(c == 6.5 ? 6.5 : 13 - c, 126.0001);
        EXPECT_TRUE(SameLattice(c1, c2, tolerance)) << c;
        EXPECT_TRUE(SameLattice(i1, c2, tolerance)) << c;
        EXPECT_TRUE(SameLattice(c1, i2, tolerance)) << c;
        // A lattice of another angle is another lattice, even with the same edges.
        const auto [other, otherI] = centred(c, 126.5);
        EXPECT_FALSE(SameLattice(c1, other, tolerance)) << c;
        EXPECT_FALSE(SameLattice(i1, otherI, tolerance)) << c;
    }
    // The reduced cells of the two settings differ in their angles, and are still one lattice.
    const auto [c1, i1] = centred(6.5001, 126);
    const auto [c2, i2] = centred(6.4999, 126);
    const std::optional<CellConstants> x = ReducedCell(c1);
    const std::optional<CellConstants> y = ReducedCell(c2);
    ASSERT_TRUE(x && y);
    EXPECT_GT(std::abs((*x)[4] - (*y)[4]) + std::abs((*x)[3] - (*y)[3]) + std::abs((*x)[5] - (*y)[5]), 10);
    EXPECT_TRUE(SameReducedCell(*x, *y, tolerance, tolerance));
}

TEST(ReducedCell, APreparedCellComparesAsItsConstants)
{
    // Reduced cells of random lattices, some with two translations tied in length, against cells a little off them:
    // the comparison of prepared cells, which takes the translations of the lattice that it listed beforehand, says
    // the same as that of the constants, whether the cells are one lattice or not.
    std::mt19937 random(20270101);
    std::uniform_real_distribution<double> edge(3, 15);
    std::uniform_real_distribution<double> angle(62, 118);
    std::uniform_real_distribution<double> off(-0.03, 0.03);
    const double tolerance = 0.02;
    int same = 0;
    int listed = 0;
    int turnedAway = 0;
    int turnedAwayByPairs = 0; // of lattices with more translations as long as their axes
    for (int n = 0; n < 3000; ++n) {
        const double a = edge(random);
        // One cell in three has b as long as a, or a diagonal as long as b, within a few parts in a thousand.
        const double b = n % 3 == 0 ? a * (1 + off(random) / 10) : edge(random);
        const double gamma = n % 3 == 1 ? 180 - std::acos(a / (2 * b)) * 180 / std::numbers::pi : angle(random);
        const std::optional<CellConstants> x = ReducedCell({a, b, edge(random), angle(random), angle(random), gamma});
        if (!x)
            continue;
        CellConstants near = *x;
        const int moved = n % 4;
        for (std::size_t i = 0; i < 6; ++i)
            near[i] *= 1 + off(random) * (i < 3 ? 0.7 : 0.3) * (moved == 0 ? 0.01 : 1);
        const std::optional<CellConstants> y = ReducedCell(near);
        if (!y)
            continue;
        const PreparedCell px = PrepareCell(*x, tolerance, true);
        const PreparedCell py = PrepareCell(*y, tolerance, false);
        listed += px.Listed ? 1 : 0;
        for (const double cosines : {tolerance, 0.03}) {
            const bool plain = SameReducedCell(*x, *y, tolerance, cosines);
            same += plain ? 1 : 0;
            ASSERT_EQ(SameReducedCell(px, py, tolerance, cosines), plain) << n;
            // The shape of the lattice turns away only cells that are not of it.
            const CellShape shape = ShapeOf(px);
            const bool may = MaySameReducedCell(shape, py, tolerance, cosines);
            ASSERT_TRUE(may || !plain) << n;
            turnedAway += may ? 0 : 1;
            turnedAwayByPairs += may || shape.Paired == 0 ? 0 : 1;
            const bool mayByAxes = MaySameByLoneAxes(LoneAxisPairsOf(px), py, cosines);
            ASSERT_TRUE(mayByAxes || !plain) << n;
            // Compared at a looser tolerance than it was prepared for, the cell is searched as before.
            ASSERT_EQ(SameReducedCell(px, py, 0.05, cosines), SameReducedCell(*x, *y, 0.05, cosines)) << n;
        }
    }
    // Both answers were given, nearly always from the translations listed.
    EXPECT_GT(same, 300);
    EXPECT_LT(same, 5500);
    EXPECT_GT(listed, 2500);
    EXPECT_GT(turnedAway, 50);
    EXPECT_GT(turnedAwayByPairs, 20);
}

TEST(ReducedCell, EdgesAndAnglesTellLatticesApart)
{
    // Triclinic cells with the same edges and other angles, or the same angles at other edges, are other lattices.
    const CellConstants cell{4.15, 11.24, 13.07, 96.3, 98.7, 92.1};
    const struct {
        CellConstants Other;
        bool Same;
    } cases[] = {
        {{4.15, 11.24, 13.07, 96.3, 98.7, 92.1}, true},  {{4.1502, 11.2395, 13.0708, 96.31, 98.69, 92.1}, true},
        {{4.15, 11.24, 13.07, 96.3, 98.7, 90.3}, false}, {{4.15, 11.24, 13.07, 96.3, 101, 92.1}, false},
        {{4.15, 11.24, 13.07, 98.7, 96.3, 92.1}, false}, {{4.15, 11.24, 13.07, 92.1, 98.7, 96.3}, false},
        {{4.15, 11.24, 13.07, 83.7, 81.3, 87.9}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameLattice(cell, c.Other, 0.002), c.Same) << c.Other[3] << " " << c.Other[4] << " " << c.Other[5];
    // Of axes that no other translation is as long as, the angle between them alone tells the lattice from one of
    // another angle there: a and b, where c + a is about as long as c.
    const double tolerance = 0.02;
    const LoneAxisPairs lone = LoneAxisPairsOf(PrepareCell(*ReducedCell(cell), tolerance, true));
    EXPECT_EQ(lone.Alone, 1);
    const auto mayBe = [&](const CellConstants& other) {
        return MaySameByLoneAxes(lone, PrepareCell(*ReducedCell(other), tolerance, false), tolerance);
    };
    EXPECT_TRUE(mayBe({4.16, 11.21, 13.1, 96.9, 98.2, 92.4}));
    EXPECT_FALSE(mayBe({4.15, 11.24, 13.07, 96.3, 98.7, 89.3}));
    EXPECT_TRUE(mayBe({4.15, 11.24, 13.07, 99.3, 98.7, 92.1}));
}

TEST(ReducedCell, CentredCellsByTheirPrimitiveLattices)
{
    const double a = 4.157;
    const CellConstants cubic{a, a, a, 90, 90, 90};
    // Cubic P on hexagonal axes, obverse and reverse: a' = a sqrt 2, c' = a sqrt 3.
    const CellRec obverse{.CrystalSystem = CrystalSystem::Hexagonal,
                          .Lengths = {float(a * std::sqrt(2)), float(a * std::sqrt(2)), float(a * std::sqrt(3))},
                          .Angles = {90, 90, 120},
                          .ReflConditions = {6}};
    CellRec reverse = obverse;
    reverse.ReflConditions[0] = 7;
    for (const CellRec& cell : {obverse, reverse}) {
        const std::optional<CellConstants> lattice = LatticeOf(cell);
        ASSERT_TRUE(lattice);
        EXPECT_TRUE(SameReducedCell(*lattice, cubic, 1e-5, 1e-5));
    }
    // Without its centring, the same cell is a lattice three times the size.
    CellRec primitive = obverse;
    primitive.ReflConditions[0] = 0;
    EXPECT_NEAR(CellVolume(*LatticeOf(primitive)), 3 * CellVolume(cubic), 1e-3);

    // Cubic F and I are the rhombohedral lattices of 60 and 109.47 degrees.
    const CellRec faces{.Lengths = {5.64F, 5.64F, 5.64F}, .ReflConditions = {4}};
    const double r = 5.64 / std::sqrt(2);
    EXPECT_TRUE(SameLattice(*LatticeOf(faces), {r, r, r, 60, 60, 60}, 1e-5));
    const CellRec body{.Lengths = {5.64F, 5.64F, 5.64F}, .ReflConditions = {5}};
    const double s = 5.64 * std::sqrt(3) / 2;
    const double angle = std::acos(-1.0 / 3) * 180 / std::numbers::pi;
    EXPECT_TRUE(SameLattice(*LatticeOf(body), {s, s, s, angle, angle, angle}, 1e-5));
    // A C-centred cell in the setting with the centring on A.
    const CellRec centred{.CrystalSystem = CrystalSystem::Orthorhombic, .Lengths = {5, 6, 7}, .ReflConditions = {3}};
    CellRec turned = centred;
    turned.Lengths = {6, 7, 5};
    turned.AxisSetting = 2; // (c, a, b) of it is the standard setting
    EXPECT_TRUE(SameReducedCell(*LatticeOf(centred), *LatticeOf(turned), 1e-6, 1e-6));
}

TEST(ReducedCell, ASupercellHoldsEveryTranslationOfItsCell)
{
    const double a = 6.03;
    const CellConstants cube{a, a, a, 90, 90, 90};
    const auto lattice = [](float edge, int centring) {
        return *LatticeOf(CellRec{.Lengths = {edge, edge, edge}, .ReflConditions = {centring}});
    };
    // Twice the edge: cubic F, I and P hold the small cube two, four and eight times.
    EXPECT_EQ(SupercellMultiple(lattice(12.061F, 4), cube, 0.005, 8), 2);
    EXPECT_EQ(SupercellMultiple(lattice(12.061F, 5), cube, 0.005, 8), 4);
    EXPECT_EQ(SupercellMultiple(lattice(12.061F, 0), cube, 0.005, 8), 8);
    EXPECT_EQ(SupercellMultiple(lattice(12.061F, 0), cube, 0.005, 4), 0); // larger than asked
    // The same lattice, a cube a little too large, and one of an edge a root of two longer (whose volume is no whole
    // multiple) are none.
    EXPECT_EQ(SupercellMultiple(cube, cube, 0.005, 8), 0);
    EXPECT_EQ(SupercellMultiple(lattice(12.2F, 4), cube, 0.005, 8), 0);
    EXPECT_EQ(SupercellMultiple(lattice(float(a * std::sqrt(2)), 0), cube, 0.005, 8), 0);
    // A cell is no supercell of its own multiple.
    EXPECT_EQ(SupercellMultiple(cube, lattice(12.061F, 4), 0.005, 8), 0);

    // Tetragonal I of nearly cubic edges over the primitive cell of a / root 2 and c / 2.
    const CellRec body{.CrystalSystem = CrystalSystem::Tetragonal,
                       .Lengths = {13.664F, 13.664F, 13.672F},
                       .Angles = {90, 90, 90},
                       .ReflConditions = {5}};
    EXPECT_EQ(SupercellMultiple(*LatticeOf(body), {9.6618, 9.6618, 6.836, 90, 90, 90}, 0.005, 8), 2);
    // Monoclinic with c doubled, in another choice of axes (a' = a + 2c), and an orthorhombic cell of twice the volume
    // whose edges are no translations of the smaller one.
    const CellConstants mono{5.34, 9.24, 10.19, 90, 100.2, 90};
    const double beta = 100.2 * std::numbers::pi / 180;
    const double c2 = 2 * 10.19;
    const double ac = std::sqrt(5.34 * 5.34 + c2 * c2 + 2 * 5.34 * c2 * std::cos(beta));
    const double betaPrime = std::acos((c2 + 5.34 * std::cos(beta)) / ac) * 180 / std::numbers::pi;
    EXPECT_EQ(SupercellMultiple({ac, 9.24, c2, 90, betaPrime, 90}, mono, 0.005, 8), 2);
    EXPECT_EQ(SupercellMultiple({4.5, 5, 10.667, 90, 90, 90}, {4, 5, 6, 90, 90, 90}, 0.005, 8), 0);
    EXPECT_EQ(SupercellMultiple({4, 6, 10, 90, 90, 90}, {4, 5, 6, 90, 90, 90}, 0.005, 8), 2);
}

TEST(ReducedCell, EachNumberOfBothCellsDecidesAMultipleWhateverWasWeighedBefore)
{
    struct Weighed {
        CellConstants Super;
        CellConstants Cell;
        int Multiple;
    };
    // A cell, and cells that differ from it or its double in one number only; the doubles a little off, as a cell
    // refined on its own would be.
    const std::vector<Weighed> weighed{
        {{8.2603, 5.2702, 6.4101, 90, 90, 90}, {4.13, 5.27, 6.41, 90, 90, 90}, 2},
        {{4.1301, 10.5404, 6.4102, 90, 90, 90}, {4.13, 5.27, 6.41, 90, 90, 90}, 2},
        {{12.3906, 5.2702, 6.4101, 90, 90, 90}, {4.13, 5.27, 6.41, 90, 90, 90}, 3},
        {{8.2603, 5.2702, 6.4101, 90, 90, 90}, {4.43, 5.27, 6.41, 90, 90, 90}, 0},
        {{8.2603, 5.2702, 6.4101, 90, 90, 90}, {4.13, 5.67, 6.41, 90, 90, 90}, 0},
        {{8.2603, 5.2702, 6.4101, 90, 90, 90}, {4.13, 5.27, 6.91, 90, 90, 90}, 0},
        {{4.1301, 5.2702, 13.8207, 90, 90, 90}, {4.13, 5.27, 6.91, 90, 90, 90}, 2},
        {{8.2603, 5.2702, 6.4101, 90, 90, 90}, {4.13, 5.27, 6.41, 110.37, 90, 90}, 0},
        {{8.2603, 5.2702, 6.4101, 90, 90, 90}, {4.13, 5.27, 6.41, 90, 109.71, 90}, 0},
        {{8.2603, 5.2702, 6.4101, 90, 90, 90}, {4.13, 5.27, 6.41, 90, 90, 110.53}, 0},
        {{8.6603, 5.2702, 6.4101, 90, 90, 90}, {4.13, 5.27, 6.41, 90, 90, 90}, 0},
        {{8.2603, 5.5702, 6.4101, 90, 90, 90}, {4.13, 5.27, 6.41, 90, 90, 90}, 0},
        {{8.2603, 5.2702, 6.8101, 90, 90, 90}, {4.13, 5.27, 6.41, 90, 90, 90}, 0},
        {{8.2603, 5.2702, 6.4101, 110.37, 90, 90}, {4.13, 5.27, 6.41, 90, 90, 90}, 0},
        {{8.2603, 5.2702, 6.4101, 90, 109.71, 90}, {4.13, 5.27, 6.41, 90, 90, 90}, 0},
        {{8.2603, 5.2702, 6.4101, 90, 90, 110.53}, {4.13, 5.27, 6.41, 90, 90, 90}, 0},
        {{8.2603, 5.2702, 6.4101, 90, 90, 110.53}, {4.13, 5.27, 6.41, 90, 90, 110.53}, 2},
    };
    // Forwards and backwards, alone and with many other cells weighed between, on several threads at once.
    const auto wrongOf = [&](bool backwards, bool others) {
        int wrong = 0;
        for (std::size_t n = 0; n < weighed.size(); ++n) {
            const Weighed& w = weighed[backwards ? weighed.size() - 1 - n : n];
            wrong += SupercellMultiple(w.Super, w.Cell, 0.005, 8) != w.Multiple ? 1 : 0;
            for (int k = 0; others && k < 300; ++k) {
                const double edge = 3 + 0.0137 * k;
                SupercellMultiple({2 * edge, 7.31, 9.17, 90, 95.3, 90}, {edge, 7.31, 9.17, 90, 95.3, 90}, 0.005, 8);
            }
        }
        return wrong;
    };
    for (const bool backwards : {false, true})
        for (const bool others : {false, true})
            EXPECT_EQ(wrongOf(backwards, others), 0) << backwards << others;
    std::vector<int> wrong(4, 0);
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < wrong.size(); ++t)
            threads.emplace_back([&, t] {
                for (int round = 0; round < 20; ++round)
                    wrong[t] += wrongOf(((t + round) % 2) != 0, (round % 5) == 0);
            });
    }
    EXPECT_THAT(wrong, ::testing::Each(0));
}

} // namespace
} // namespace kelo
