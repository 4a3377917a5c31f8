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
