/*
 * Checks the pieces of a whole-pattern fit: the value and slopes of a line, the background
 * polynomial, the building of normal equations and their solution. The slopes are held against
 * differences of the value itself, so value and derivative cannot drift apart unnoticed. The
 * normal equations are summed point by point, mirrored, and then solved in place, where the
 * solution replaces the right side and the inverse replaces the matrix.
 */
#include "numlib/wholefit/gaussjordan.h"
#include "numlib/wholefit/lineterms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace kelo {
namespace {

struct Line {
    ProfileShape Shape = ProfileShape::PseudoVoigt;
    double Position = 40, Ka2Position = 40.1, Height = 500, Fwhm = 0.12, Mix = 0.4, Skew = 0.15, Broad = 0.3;
    bool ByWidth = true;

    // Builds a fresh term on every call, so a change of any field passes through the whole
    // preparation. With ByWidth, a change of Fwhm or Skew also alters the height, and the slopes
    // must include that part. Without slopes only the value is wanted.
    double At(double twoTheta, LineSlopes* slopes = nullptr) const
    {
        LineTermRec term;
        const double height = ByWidth ? Height / MeanFWHM(Fwhm, Skew) : Height;
        MiscProfile(Shape, height, Fwhm, Mix, Skew, term, ByWidth);
        term.Position = Position;
        term.Ka2Position = Ka2Position;
        term.Ka2Shift = 0.2;
        PreparePass(term, 0.5, Broad, 0, 0, false);
        return CalcIYC(Shape, true, twoTheta, term, slopes);
    }
};

// Each partial derivative of the line against a central difference of its value, on both sides of both peaks.
TEST(LineTerms, SlopesAreThoseOfTheValue)
{
    using Member = double Line::*;
    // Pairs a field of Line with the slope that must match it, and with a step suited to the
    // field's size.
    struct Partial {
        Member Field;
        double LineSlopes::*Slope;
        double Step;
    };
    const Partial partials[] = {
        {&Line::Position, &LineSlopes::ByPos1, 1e-5}, {&Line::Ka2Position, &LineSlopes::ByPos2, 1e-5},
        {&Line::Fwhm, &LineSlopes::ByFwhm, 1e-6},     {&Line::Mix, &LineSlopes::ByMix, 1e-5},
        {&Line::Skew, &LineSlopes::BySkew, 1e-5},     {&Line::Broad, &LineSlopes::ByKa2Broad, 1e-5},
    };
    for (ProfileShape shape : {ProfileShape::PseudoVoigt, ProfileShape::PearsonVII}) {
        for (bool byWidth : {false, true}) {
            Line line;
            line.Shape = shape;
            line.ByWidth = byWidth;
            // A Pearson VII curve with an exponent of one half or less has no finite area, so the
            // default of 0.4 will not do here.
            if (shape == ProfileShape::PearsonVII)
                line.Mix = 1.7;
            // The places lie below both peaks, between them and above both, but never on a peak.
            for (double x : {39.93, 39.99, 40.03, 40.08, 40.16}) {
                LineSlopes slopes;
                const double value = line.At(x, &slopes);
                // The line is proportional to the height handed to the profile, which with ByWidth
                // is Height divided by the mean width. Slope times that height must give the value
                // back.
                EXPECT_NEAR(slopes.ByHeight * (byWidth ? line.Height / MeanFWHM(line.Fwhm, line.Skew) : line.Height),
                            value, 1e-9 * value);
                for (const Partial& p : partials) {
                    Line up = line, down = line;
                    up.*p.Field += p.Step;
                    down.*p.Field -= p.Step;
                    const double numeric = (up.At(x) - down.At(x)) / (2 * p.Step);
                    // The small absolute part keeps the check meaningful where a slope is close to
                    // zero.
                    EXPECT_NEAR(slopes.*p.Slope, numeric, 1e-4 * std::abs(numeric) + 1e-3)
                        << "shape " << static_cast<int>(shape) << " at " << x << " step " << p.Step;
                }
            }
        }
    }
}

TEST(LineTerms, BackgroundHasItsInverseTermsOnlyWhereTheOrderLeavesThemFree)
{
    std::vector<double> coef{100, 10, 1, 0, 0, 0, 0, 0, 2, 3};
    std::vector<double> slopes(10, 0);
    // Up to order 7, entry 8 belongs to the inverse square and entry 9 to the inverse: 2 / 0.25 =
    // 8 and 3 / 0.5 = 6. At order 8, entry 8 is needed for the eighth power, and only the inverse
    // term remains.
    EXPECT_NEAR(BGYCDV(2, 0.5, 0.5, coef, slopes), 100 + 5 + 0.25 + 2 / 0.25 + 3 / 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(slopes[8], 4);
    EXPECT_DOUBLE_EQ(slopes[9], 2);
    std::fill(slopes.begin(), slopes.end(), 0);
    EXPECT_NEAR(BGYCDV(8, 0.5, 0.5, coef, slopes), 100 + 5 + 0.25 + 2 * std::pow(0.5, 8) + 3 / 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(slopes[8], std::pow(0.5, 8));
}

TEST(LineTerms, NormalEquationsOfAStraightLineSolveToIt)
{
    // y = 3 + 2x at x = 0..4: the normal equations of (c0, c1) give the coefficients exactly.
    std::vector<double> rhs(2, 0), matrix(4, 0), values(2), d(3, 0);
    std::vector<std::size_t> columns(2);
    // These numbers index d, whose element 0 is unused, while rhs and matrix count from zero.
    const std::vector<int> active{1, 2};
    for (int x = 0; x < 5; ++x) {
        d[1] = 1;
        d[2] = x;
        // Adds one point to the sums, which end as [[5, 10], [10, 30]] and (35, 90).
        BuildMatrix(1, 3 + 2.0 * x, active, d, rhs, matrix, columns, values);
    }
    matrix[1] = matrix[2]; // mirror the lower triangle
    std::vector<double> work(8);
    ASSERT_TRUE(SolveNormals(2, matrix, rhs, work));
    EXPECT_NEAR(rhs[0], 3, 1e-12);
    EXPECT_NEAR(rhs[1], 2, 1e-12);
    // The inverse of [[5, 10], [10, 30]].
    EXPECT_NEAR(matrix[0], 30.0 / 50, 1e-12);
    EXPECT_NEAR(matrix[1], -10.0 / 50, 1e-12);
}

TEST(LineTerms, AZeroDiagonalCountsAsAHundredthAndASingularMatrixFails)
{
    std::vector<double> a{0}, b{2}, work(4);
    // The zero is replaced by 0.01, so the inverse is 100 and the solution 2 / 0.01 = 200.
    ASSERT_TRUE(SolveNormals(1, a, b, work));
    EXPECT_NEAR(a[0], 100, 1e-9);
    EXPECT_NEAR(b[0], 200, 1e-9);
    std::vector<double> singular{1, 1, 1, 1}, rhs{1, 1}, work2(8);
    EXPECT_FALSE(SolveNormals(2, singular, rhs, work2));
}

} // namespace
} // namespace kelo
