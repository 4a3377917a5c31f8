#include "engine/model/anodes.h"
#include "engine/processing/calibration/cellmodel.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/processing/calibration/linematching.h"
#include "engine/processing/peaks/peaklist.h"
#include "numlib/cell/metric.h"
#include "numlib/maths/scalar.h"
#include "support/engine/gaussianscan.h"

#include <gmock/gmock.h>

#include <numbers>
#include <numeric>
#include <ranges>

namespace kelo {
namespace {

using enum CrystalSystem;
using testing::FloatNear;
using testing::Pointwise;

/// Fills PeakList with the reflections of `cell`, each moved by `error(its number)`, and returns them as matched.
ReflList Observe(CellRec cell, const std::vector<Miller>& indices, auto error)
{
    LoadSilicon();
    CalcVolume(cell);
    PeakList.Clear();
    ReflList reflections;
    for (const auto& [h, k, l] : indices) {
        const float angle = SinToTwoTheta(CalcDsp(cell, h, k, l) * HalfLambda());
        PeakList.Add({.TwoTheta = angle + float(error(PeakList.Count())), .Height = 1000});
        reflections.Add({.H = h, .K = k, .L = l, .PeakIndex = PeakList.Count(), .State = ReflState::Used});
    }
    return reflections;
}

const std::vector<Miller> Indices{{1, 0, 0},  {0, 1, 0},  {0, 0, 1}, {1, 1, 0},  {1, 0, 1},  {0, 1, 1}, {2, -1, 0},
                                  {2, 0, -1}, {0, 2, -1}, {3, 1, 1}, {1, 3, -1}, {-1, 1, 3}, {4, 0, 0}, {0, 0, 4}};

TEST(CellRefinement, SiliconFromItsThreePeaks)
{
    LoadSilicon();
    PeakFind();
    CellRec cell{.Lengths{5.42F, 5.42F, 5.42F}, .TwoThetaLo = 20, .TwoThetaHi = 60};
    const auto line = [](int h, int k, int l) {
        return LineRec{.D = 5.42F / std::sqrt(float(h * h + k * k + l * l)), .H = h, .K = k, .L = l};
    };
    const std::vector lines{line(1, 1, 1), line(2, 2, 0), line(3, 1, 1), line(4, 0, 0)};
    ReflList reflections = SetReflLines(lines);
    ASSERT_EQ(CalibratePeakList(cell, reflections), 3);
    EXPECT_EQ(PeakList[3].H, 3);
    ASSERT_TRUE(RefineCell(cell, reflections));
    EXPECT_NEAR(cell.Lengths[2], 5.431, 0.0005);

    // Three peaks lie 0.060, 0.106 and 0.129 degrees from the starting cell's lines; the first line past the last of
    // them and its window is the fourth: 3 / 0.295 x 3 / 4.
    EXPECT_EQ(CellFigureOfMerit(cell, lines), 3);
    EXPECT_EQ(cell.FN, 8);

    cell.RefineZero = cell.RefineDisplacement = true;
    EXPECT_FALSE(RefineCell(cell, reflections));
}

TEST(CellRefinement, FNCountsTheReflectionsUpToTheFirstPastTheLastPeak)
{
    CellRec cell{.Lengths{5.42F, 5.42F, 5.42F}}; // window 0.3 degrees
    const auto line = [](int h, int k, int l) {
        return LineRec{.D = 5.42F / std::sqrt(float(h * h + k * k + l * l)), .H = h, .K = k, .L = l};
    };
    const std::vector lines{line(1, 1, 1), line(2, 2, 0), line(3, 1, 1), line(4, 0, 0)};
    const auto angle = [&](std::size_t i) { return SinToTwoTheta(HalfLambda() / lines[i].D); };
    // Three peaks 0.05, 0 and 0.1 degrees off, the last below its line and within the window of it: the first line
    // past it and its window is the fourth, or, without 400, one past the last: 3 / 0.15 x 3 / 4.
    PeakList.Clear();
    for (const auto& [i, off] : {std::pair{0, 0.05F}, {1, 0.0F}, {2, -0.1F}})
        PeakList.Add({.TwoTheta = angle(std::size_t(i)) + off, .Height = 1000});
    for (const std::size_t count : {4, 3}) {
        EXPECT_EQ(CellFigureOfMerit(cell, std::span(lines).first(count)), 3);
        EXPECT_EQ(cell.FN, 15) << count;
    }
}

TEST(CellRefinement, FNIsNoneWhereNoPeakTakesPart)
{
    // Peaks on the lines give the highest figure; peaks all past the last line, no peak or no line give none, where
    // the sum of distances of no peak had read as a perfect match.
    CellRec cell{.Lengths{5.42F, 5.42F, 5.42F}};
    const auto line = [](int h, int k, int l) {
        return LineRec{.D = 5.42F / std::sqrt(float(h * h + k * k + l * l)), .H = h, .K = k, .L = l};
    };
    const std::vector lines{line(1, 1, 1), line(2, 2, 0)};
    const auto angle = [&](std::size_t i) { return SinToTwoTheta(HalfLambda() / lines[i].D); };
    PeakList.Clear();
    PeakList.Add({.TwoTheta = angle(0), .Height = 1000});
    EXPECT_EQ(CellFigureOfMerit(cell, lines), 1);
    EXPECT_EQ(cell.FN, 999);
    const struct {
        const char* name;
        std::vector<float> peaks;
        std::size_t lines;
    } cases[] = {
        {"past the last line", {angle(1) + 1, angle(1) + 5}, 2}, {"no peak", {}, 2}, {"no line", {angle(0)}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PeakList.Clear();
        for (const float at : c.peaks)
            PeakList.Add({.TwoTheta = at, .Height = 1000});
        cell.FN = 7;
        EXPECT_EQ(CellFigureOfMerit(cell, std::span(lines).first(c.lines)), 0);
        EXPECT_EQ(cell.FN, 0);
    }
}

TEST(CellRefinement, RecoversEverySystemAndAZeroOffset)
{
    const CellRec cells[] = {
        {Cubic, {6, 6, 6}},
        {Rhombohedral, {6, 6, 6}, {75, 75, 75}},
        {Hexagonal, {6, 6, 9}, {90, 90, 120}},
        {Tetragonal, {6, 6, 9}},
        {Orthorhombic, {6, 7, 9}},
        {Monoclinic, {6, 7, 9}, {90, 104, 90}},
        {Monoclinic, {6, 7, 9}, {90, 90, 104}},
        {Triclinic, {6, 7, 9}, {82, 104, 95}},
    };
    for (const CellRec& truth : cells) {
        SCOPED_TRACE(int(truth.CrystalSystem));
        ReflList reflections = Observe(truth, Indices, [](int) { return 0.02; });
        CellRec cell = truth;
        cell.Lengths = {5, 5, 5};
        cell.TwoThetaHi = 180;
        cell.RefineZero = true;
        ASSERT_TRUE(RefineCell(cell, reflections));
        EXPECT_THAT(cell.Lengths, Pointwise(FloatNear(1e-4F), truth.Lengths));
        EXPECT_THAT(cell.Angles, Pointwise(FloatNear(1e-3F), truth.Angles));
        EXPECT_NEAR(cell.ZeroOffset, 0.02, 2e-4);
    }
}

TEST(CellRefinement, LargeIndicesDoNotOverflow)
{
    CellRec cell{.Lengths{900, 900, 900}, .TwoThetaHi = 180};
    ReflList reflections = Observe(cell, {{200, 0, 0}, {300, 300, 0}}, [](int) { return 0; });
    ASSERT_TRUE(RefineCell(cell, reflections));
    EXPECT_NEAR(cell.Lengths[0], 900, 0.01);
}

TEST(CellRefinement, AnOutlierIsExcludedBeforeTheDeviationsAreGiven)
{
    CellRec cell{.Lengths{6, 6, 6}, .TwoThetaHi = 180};
    ReflList reflections = Observe(cell, Indices, [](int i) { return i == 9 ? 0.2 : i % 2 == 0 ? 0.01 : -0.01; });
    const auto pass = [&] {
        return RefineCell(cell, reflections) && RecalcLineAngles(cell, reflections) > 0 &&
               CellEsds(cell, reflections, CalibSet);
    };
    EXPECT_FALSE(pass());
    EXPECT_EQ(reflections[10].State, ReflState::Excluded);
    ASSERT_TRUE(pass());
    EXPECT_NEAR(CalibSet.StdDev, 0.01, 0.001);
    EXPECT_NEAR(cell.Esd[0], 0.0005, 0.0002);
}

TEST(CellRefinement, AHexagonalEdgeIsAsCertainAsTheSpacingsThatGiveIt)
{
    // Of lines h00 and 00l alone, a hexagonal cell and the tetragonal one whose edge is the hexagonal a sin(60°) have
    // the same spacings: the same peaks give both edges the same relative deviation.
    const std::vector<Miller> axial{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0},
                                    {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}};
    CalibSet.UseAllPeaks = true;
    const auto refined = [&](CellRec cell) {
        ReflList reflections = Observe(cell, axial, [](int i) { return i % 3 == 0 ? 0.012 : -0.008; });
        cell.TwoThetaHi = 180;
        EXPECT_TRUE(RefineCell(cell, reflections));
        RecalcLineAngles(cell, reflections);
        EXPECT_TRUE(CellEsds(cell, reflections, CalibSet));
        return cell;
    };
    const CellRec hexagonal = refined({Hexagonal, {6, 6, 9}, {90, 90, 120}});
    const float edge = 6 * std::sqrt(3.0F) / 2;
    const CellRec tetragonal = refined({Tetragonal, {edge, edge, 9}});
    ASSERT_GT(tetragonal.Esd[0], 0);
    EXPECT_NEAR(hexagonal.Esd[0] / hexagonal.Lengths[0], tetragonal.Esd[0] / tetragonal.Lengths[0],
                0.01 * tetragonal.Esd[0] / tetragonal.Lengths[0]);
    EXPECT_NEAR(hexagonal.Esd[2], tetragonal.Esd[2], 0.01 * tetragonal.Esd[2]);
}

/// The inverse of a small square matrix, row by row.
std::vector<double> Inverse(std::vector<double> m, std::size_t n)
{
    std::vector<double> inverse(n * n);
    for (std::size_t i = 0; i < n; ++i)
        inverse[i * n + i] = 1;
    for (std::size_t column = 0; column < n; ++column) {
        std::size_t pivot = column;
        for (std::size_t row = column + 1; row < n; ++row)
            if (std::abs(m[row * n + column]) > std::abs(m[pivot * n + column]))
                pivot = row;
        for (std::size_t j = 0; j < n; ++j) {
            std::swap(m[column * n + j], m[pivot * n + j]);
            std::swap(inverse[column * n + j], inverse[pivot * n + j]);
        }
        const double scale = m[column * n + column];
        for (std::size_t j = 0; j < n; ++j) {
            m[column * n + j] /= scale;
            inverse[column * n + j] /= scale;
        }
        for (std::size_t row = 0; row < n; ++row) {
            const double factor = m[row * n + column];
            if (row == column || factor == 0)
                continue;
            for (std::size_t j = 0; j < n; ++j) {
                m[row * n + j] -= factor * m[column * n + j];
                inverse[row * n + j] -= factor * inverse[column * n + j];
            }
        }
    }
    return inverse;
}

/// a, b, c and the three angles of the cell whose 1/d^2 is the sum of `terms` times the cell's terms in h, k and l:
/// the direct metric is the inverse of the reciprocal one that those sums make.
std::array<double, 6> ConstantsOf(const CellRec& cell, const std::vector<double>& terms)
{
    const auto q = [&](int h, int k, int l) {
        const std::vector<double> t = CellTerms(cell, {h, k, l});
        return std::inner_product(t.begin(), t.end(), terms.begin(), 0.0);
    };
    const double g11 = q(1, 0, 0), g22 = q(0, 1, 0), g33 = q(0, 0, 1);
    const double g12 = (q(1, 1, 0) - g11 - g22) / 2, g13 = (q(1, 0, 1) - g11 - g33) / 2,
                 g23 = (q(0, 1, 1) - g22 - g33) / 2;
    const std::vector<double> g = Inverse({g11, g12, g13, g12, g22, g23, g13, g23, g33}, 3);
    const double a = std::sqrt(g[0]), b = std::sqrt(g[4]), c = std::sqrt(g[8]);
    const auto degrees = [](double cosine) { return std::acos(cosine) * 180 / std::numbers::pi; };
    return {a, b, c, degrees(g[5] / (b * c)), degrees(g[2] / (a * c)), degrees(g[1] / (a * b))};
}

TEST(CellRefinement, DeviationsAreThoseThatTheCovarianceOfTheTermsGives)
{
    // The reference: the least-squares fit of the terms to the observed 1/d^2, its covariance carried to the constants
    // through the slopes of a cell made from the terms by inverting the reciprocal metric.
    struct Case {
        CellRec Cell;
        std::vector<int> Deviating; // the constants that have deviations of their own
    };
    const std::vector<Case> cases{
        {{Cubic, {5.43F, 5.43F, 5.43F}}, {0}},
        {{Rhombohedral, {6, 6, 6}, {75, 75, 75}}, {0, 3}},
        {{Rhombohedral, {6, 6, 6}, {100, 100, 100}}, {0, 3}},
        {{Hexagonal, {6, 6, 9}, {90, 90, 120}}, {0, 2}},
        {{Tetragonal, {5, 5, 8}}, {0, 2}},
        {{Orthorhombic, {5, 6, 7}}, {0, 1, 2}},
        {{Monoclinic, {7, 8, 9}, {90, 104, 90}}, {0, 1, 2, 4}},
        {{Monoclinic, {7, 8, 9}, {90, 120, 90}}, {0, 1, 2, 4}},
        {{Monoclinic, {7, 8, 9}, {90, 90, 115}}, {0, 1, 2, 5}},
        {{Triclinic, {7, 8, 9}, {85, 100, 95}}, {0, 1, 2, 3, 4, 5}},
    };
    CalibSet.UseAllPeaks = true;
    for (const auto& [start, deviating] : cases) {
        SCOPED_TRACE(testing::Message() << int(start.CrystalSystem) << " " << start.Angles[0] << " " << start.Angles[1]
                                        << " " << start.Angles[2]);
        CellRec cell = start;
        cell.TwoThetaHi = 180;
        cell.Weighting = 0;
        ReflList reflections = Observe(cell, Indices, [](int i) { return 0.01 * std::sin(2.3 * i); });
        ASSERT_TRUE(RefineCell(cell, reflections));
        RecalcLineAngles(cell, reflections);
        ASSERT_TRUE(CellEsds(cell, reflections, CalibSet));

        const std::size_t n = CellTerms(cell, {}).size();
        std::vector<double> normal(n * n), right(n);
        std::vector<std::pair<std::vector<double>, double>> observed;
        for (const ReflRec& r : reflections | std::views::filter(IsUsed)) {
            const std::vector<double> t = CellTerms(cell, r.Hkl());
            const double q = Scalar::Square(std::sin(Scalar::Theta(PeakList[r.PeakIndex].TwoTheta)) / HalfLambda());
            observed.emplace_back(t, q);
            for (std::size_t i = 0; i < n; ++i) {
                right[i] += t[i] * q;
                for (std::size_t j = 0; j < n; ++j)
                    normal[i * n + j] += t[i] * t[j];
            }
        }
        const std::vector<double> covariance = Inverse(normal, n);
        std::vector<double> terms(n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                terms[i] += covariance[i * n + j] * right[j];
        double squares = 0;
        for (const auto& [t, q] : observed)
            squares += Scalar::Square(q - std::inner_product(t.begin(), t.end(), terms.begin(), 0.0));
        const double unitVariance = squares / double(observed.size() - n);

        std::vector<std::array<double, 6>> slopes(n);
        const double step = 1e-6 * std::ranges::max(terms, {}, [](double v) { return std::abs(v); });
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<double> above = terms, below = terms;
            above[i] += step;
            below[i] -= step;
            const auto high = ConstantsOf(cell, above), low = ConstantsOf(cell, below);
            for (std::size_t k = 0; k < 6; ++k)
                slopes[i][k] = (high[k] - low[k]) / (2 * step);
        }
        for (std::size_t k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            if (std::ranges::find(deviating, int(k)) == deviating.end()) {
                EXPECT_EQ(cell.Esd[k], 0);
                continue;
            }
            double variance = 0;
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < n; ++j)
                    variance += slopes[i][k] * covariance[i * n + j] * slopes[j][k];
            const double expected = std::sqrt(variance * unitVariance);
            ASSERT_GT(expected, 0);
            EXPECT_NEAR(cell.Esd[k], expected, 0.01 * expected);
        }
    }
}

TEST(CellRefinement, AConstantOfACoefficientTooUncertainToMoveByItsDeviationKeepsItsDeviation)
{
    // A tetragonal c of 3 angstrom from a coefficient of 1/9 with a deviation of 0.3: a cell a deviation either way is
    // none (below 1e-6 and above 0.25), and c is as uncertain as its slope there says, dc/dC = -c^3/2, 4 angstrom.
    for (const double deviation : {0.01, 0.3}) {
        const NormalEquations::Solution solution{
            {1.0 / 25, 1.0 / 9}, {1e-10, deviation * deviation}, {1e-10, 0, 0, deviation * deviation}};
        const std::optional<CellRec> cell = CellFromTerms({Tetragonal, {5, 5, 3}}, solution);
        ASSERT_TRUE(cell);
        CellRec refined = *cell;
        ScaleCellEsds(refined, solution, 1);
        EXPECT_NEAR(refined.Esd[2], 13.5 * deviation, 13.5 * deviation * 0.02) << deviation;
        EXPECT_NEAR(refined.Esd[0], 62.5 * 1e-5, 1e-6) << deviation;
    }
}

TEST(CellRefinement, EachTriclinicAngleGetsItsOwnDeviation)
{
    // Gamma is fixed by high hk0 reflections, alpha by low 0kl ones alone.
    CellRec cell{.CrystalSystem = Triclinic, .Lengths{7, 7, 7}, .Angles{88, 92, 93}, .TwoThetaHi = 180};
    ReflList reflections = Observe(
        cell, {{4, 0, 0}, {0, 4, 0}, {0, 0, 4}, {4, 4, 0}, {4, -4, 0}, {2, 0, 2}, {2, 0, -2}, {0, 1, 1}, {0, 1, -1}},
        [](int i) { return i % 3 * 0.01; });
    CalibSet.UseAllPeaks = true;
    ASSERT_TRUE(RefineCell(cell, reflections));
    RecalcLineAngles(cell, reflections);
    ASSERT_TRUE(CellEsds(cell, reflections, CalibSet));
    EXPECT_GT(cell.Esd[3], 5 * cell.Esd[5]);
}

} // namespace
} // namespace kelo
