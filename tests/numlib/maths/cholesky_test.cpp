#include "numlib/maths/cholesky.h"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace
} // namespace kelo
