#include "numlib/maths/cholesky.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kelo {
namespace {

// A banded matrix with a full last row and column, as the normal equations of profiles over a background are:
// diagonal 4 + i, the two cells beside it -1, and 0.5 in the last row.
double Cell(std::size_t i, std::size_t j, std::size_t size)
{
    if (i < j)
        std::swap(i, j);
    if (i == j)
        return 4.0 + double(i);
    if (i == size - 1)
        return 0.5;
    return i - j <= 2 ? -1 : 0;
}

TEST(Cholesky, AMatrixKeptFromEachRowsFirstColumnSolvesAsTheWholeOne)
{
    constexpr std::size_t Size = 9;
    SymmetricMatrix whole(Size);
    std::vector<std::size_t> first(Size);
    for (std::size_t i = 0; i < Size; ++i)
        first[i] = i == Size - 1 ? 0 : (i > 2 ? i - 2 : 0);
    SymmetricMatrix banded(first);
    for (std::size_t i = 0; i < Size; ++i)
        for (std::size_t j = 0; j <= i; ++j) {
            whole(i, j) = Cell(i, j, Size);
            if (j >= first[i])
                banded(i, j) = Cell(i, j, Size);
        }
    const SymmetricMatrix& kept = banded;
    EXPECT_EQ(kept(6, 1), 0);
    EXPECT_EQ(kept(1, 6), 0);
    EXPECT_EQ(kept(8, 3), 0.5);
    EXPECT_THROW(banded(6, 1) = 1, std::out_of_range);

    std::vector<double> right(Size);
    for (std::size_t i = 0; i < Size; ++i)
        right[i] = std::sin(double(i));
    const auto a = Cholesky::Factor(whole);
    const auto b = Cholesky::Factor(banded);
    ASSERT_TRUE(a && b);
    const std::vector<double> x = b->Solve(right);
    EXPECT_EQ(a->Solve(right), x);
    EXPECT_EQ(a->InverseDiagonal(), b->InverseDiagonal());
    // And it is the solution.
    for (std::size_t i = 0; i < Size; ++i) {
        double sum = 0;
        for (std::size_t j = 0; j < Size; ++j)
            sum += Cell(i, j, Size) * x[j];
        EXPECT_NEAR(sum, right[i], 1e-12);
    }
}

// The sum in the order that a lone Dot has always taken: four products at a time, as a pair of pairs, then the rest.
double FourAtATime(const std::vector<double>& a, const std::vector<double>& b, std::size_t count)
{
    double sum = 0;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
        sum = sum + ((a[i] * b[i] + a[i + 1] * b[i + 1]) + (a[i + 2] * b[i + 2] + a[i + 3] * b[i + 3]));
    for (; i < count; ++i)
        sum = sum + a[i] * b[i];
    return sum;
}

TEST(Cholesky, SumsTakenTogetherAreEachTheSameToTheLastBitAsOneTakenAlone)
{
    // Products of very different sizes, so that another order of the additions gives another sum.
    constexpr std::size_t Longest = 11;
    const std::vector<double> a{1, 1, 1, 1, 2, 0.5, 1, 3, 1, 1, 0.25};
    constexpr std::array<double, 4> Pattern{1e16, 1, -1e16, 1};
    std::array<std::vector<double>, 3> b;
    for (std::size_t j = 0; j < b.size(); ++j)
        for (std::size_t i = 0; i < Longest; ++i)
            b[j].push_back(Pattern[(i + j) % Pattern.size()] + double(i % 3));
    double leftToRight = 0;
    for (std::size_t i = 0; i < 8; ++i)
        leftToRight += a[i] * b[0][i];
    ASSERT_NE(leftToRight, FourAtATime(a, b[0], 8));

    for (std::size_t count = 0; count <= Longest; ++count) {
        SCOPED_TRACE(count);
        const auto three = Dots<3>(a.data(), {b[0].data(), b[1].data(), b[2].data()}, count);
        for (std::size_t j = 0; j < b.size(); ++j) {
            EXPECT_EQ(three[j], FourAtATime(a, b[j], count));
            EXPECT_EQ(three[j], Dot(a.data(), b[j].data(), 0, count));
        }
        EXPECT_EQ(Dots<1>(a.data(), {b[1].data()}, count)[0], three[1]);
    }
    EXPECT_EQ(Dot(a.data(), b[0].data(), 3, 11),
              FourAtATime({a.begin() + 3, a.end()}, {b[0].begin() + 3, b[0].end()}, 8));
}

TEST(Cholesky, RowsFactoredTogetherGiveTheBitsOfRowsFactoredOneAtATime)
{
    // Blocks of rows that begin at the same column, as the values of one profile do, over a band, with two full rows
    // of a background at the end; the cells are sums of products of unlike sizes, so that any other order of the
    // additions shows in the last bits.
    constexpr std::size_t Size = 15;
    const std::vector<std::size_t> first{0, 0, 0, 0, 0, 3, 3, 3, 3, 6, 6, 9, 9, 0, 0};
    std::vector<std::vector<double>> a(Size, std::vector<double>(Size, 0.0));
    for (std::size_t i = 0; i < Size; ++i)
        for (std::size_t j = first[i]; j <= i; ++j)
            a[i][j] = a[j][i] = i == j ? 8.0 + std::sqrt(double(i)) : std::sin(double(7 * i + j)) / 3;
    SymmetricMatrix matrix(first);
    for (std::size_t i = 0; i < Size; ++i)
        for (std::size_t j = first[i]; j <= i; ++j)
            matrix(i, j) = a[i][j];

    // The factor one row at a time, each cell after the one before it, as a textbook writes it.
    std::vector<std::vector<double>> lower(Size, std::vector<double>(Size, 0.0));
    for (std::size_t i = 0; i < Size; ++i) {
        for (std::size_t j = first[i]; j < i; ++j) {
            const std::size_t from = std::max(first[i], first[j]);
            lower[i][j] = (a[i][j] - Dot(lower[i].data(), lower[j].data(), from, j)) / lower[j][j];
        }
        lower[i][i] = std::sqrt(a[i][i] - Dot(lower[i].data(), lower[i].data(), first[i], i));
    }
    std::vector<double> right(Size);
    for (std::size_t i = 0; i < Size; ++i)
        right[i] = std::cos(double(i));
    std::vector<double> x = right;
    for (std::size_t i = 0; i < Size; ++i)
        x[i] = (x[i] - Dot(lower[i].data(), x.data(), first[i], i)) / lower[i][i];
    for (std::size_t i = Size; i-- > 0;) {
        x[i] /= lower[i][i];
        for (std::size_t j = first[i]; j < i; ++j)
            x[j] -= lower[i][j] * x[i];
    }

    const auto factor = Cholesky::Factor(matrix);
    ASSERT_TRUE(factor);
    EXPECT_EQ(factor->Solve(right), x);
}

} // namespace
} // namespace kelo
