#include "numlib/indexing/indexcell.h"
#include "numlib/indexing/reducedcell.h"
#include "numlib/indexing/zonesearch.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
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

TEST(EnumerateZones, AxesThatMakeACellOfAnAngleBeyondThoseOfACellGiveTheLatticesCell)
{
    // A list of 20 lines of a triclinic cell, within 0.03 degree, whose reflections 001, 011, 01-1, 100, 012, 110
    // and 1-10 are too faint to be found. The lines of 010, -101 and -112 (the first, third and twelfth) are taken for
    // the reciprocal axes: their lattice is the cell's, but the cell that they make has an angle of 19 degrees.
    const std::array<double, 20> twoThetas{12.044, 16.439, 16.833, 16.905, 18.935, 19.970, 21.529,
                                           22.115, 22.539, 22.605, 22.953, 23.454, 24.226, 24.532,
                                           24.828, 26.997, 27.823, 28.546, 29.051, 29.714};
    constexpr double CuKa1 = 1.54056;
    std::vector<ObsLine> lines;
    for (const double twoTheta : twoThetas) {
        const double dStar = 2 * std::sin(twoTheta * std::numbers::pi / 360) / CuKa1;
        lines.push_back(
            {.Intensity = 50, .DStar = float(dStar), .DStarSq = float(dStar * dStar), .TwoTheta = float(twoTheta)});
    }
    // A search at Routine within the window of a laboratory's copper pattern, as the run gives it.
    const CellRec control{.CrystalSystem = CrystalSystem::Triclinic,
                          .LaueCode = LaueClass::Triclinic,
                          .MaxCell = 25,
                          .Depth = IndexingDepth::Routine,
                          .ErrWindow = 0.3F};
    const IndexRequest request{.Observed = lines, .Wavelength = CuKa1};
    Ix::Search s{.Control = control, .Request = request, .System = CrystalSystem::Triclinic, .Unknowns = 6};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        s.Used.push_back(i);
        s.Q.push_back(lines[i].DStarSq);
        s.Tolerance.push_back(2 * lines[i].DStar * DStarWindow(control.ErrWindow, lines[i].DStar, CuKa1));
        s.ZeroSlopes.push_back(Ix::ZeroSlope(s, lines[i]));
    }
    std::vector<LatticeFit> found;
    Ix::EnumerateZones(s, {0, 2, 11}, found);
    const CellConstants cell{6.02, 7.632, 11.168, 74.43, 89.32, 86.55};
    EXPECT_TRUE(std::ranges::any_of(found, [&](const LatticeFit& fit) {
        const auto& e = fit.Form.Edges;
        const auto& a = fit.Form.Angles;
        return SameLattice({e[0], e[1], e[2], a[0], a[1], a[2]}, cell, 0.01);
    }));
}

} // namespace
} // namespace kelo
