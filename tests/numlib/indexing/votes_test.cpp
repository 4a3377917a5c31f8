#include "numlib/indexing/votes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kelo {
namespace {

bool Gives(const std::vector<double>& values, double value, double within)
{
    return std::ranges::any_of(values, [&](double v) { return std::abs(v - value) <= within; });
}

TEST(Backed, AValueIsGivenWhereTheVotesThatHoldItAgree)
{
    // The votes for the cross term of a zone of a triclinic cell within a copper window of 0.3 degree, from a
    // laboratory's list: three lines of the zone give 0.02482 to 0.02490, each within its error, and two lines of
    // other zones vote by chance, one of them with a wide reach that ends within those of the three. The span that
    // most reaches share ends where the vote of chance ends, 0.0008 below the term.
    const std::vector<Ix::Vote> votes{{0.021600, 0.002560, 3},  {0.022863, 0.001089, 7}, {0.024820, 0.000797, 18},
                                      {0.024865, 0.001443, 15}, {0.024896, 0.002222, 9}, {0.027749, 0.001043, 5}};
    // Where the three agree, weighed by the inverse square of their reaches.
    double weights = 0;
    double sum = 0;
    for (const Ix::Vote& v : std::vector(votes.begin() + 2, votes.begin() + 5)) {
        weights += 1 / (v.Reach * v.Reach);
        sum += v.Value / (v.Reach * v.Reach);
    }
    const double term = sum / weights;
    // The values within the widest reach of one another are one: of them the term is given, where the three agree
    // closely, and not also where the votes of chance settle with the two wider ones of the zone, 0.0013 below it,
    // which would take a slot of its own.
    for (const std::size_t most : {2U, 8U}) {
        const std::vector<double> values = Ix::Backed(votes, most);
        EXPECT_TRUE(Gives(values, term, 0.00005)) << most;
        EXPECT_EQ(std::ranges::count_if(values, [&](double v) { return std::abs(v - term) < 0.002; }), 1) << most;
    }
    // Votes given in another order give the same.
    std::vector<Ix::Vote> turned(votes.rbegin(), votes.rend());
    EXPECT_EQ(Ix::Backed(turned, 8), Ix::Backed(votes, 8));
}

TEST(Backed, ValuesThatOnlyOneLineBacksAreNone)
{
    const std::vector<Ix::Vote> votes{{0.010, 0.0005, 1}, {0.011, 0.0005, 1}, {0.020, 0.0005, 2}};
    EXPECT_TRUE(Ix::Backed(votes, 8).empty());
}

} // namespace
} // namespace kelo
