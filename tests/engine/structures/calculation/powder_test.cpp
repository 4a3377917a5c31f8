#include "engine/structures/calculation/lpfactor.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/laueclasses.h"
#include "numlib/cell/axisswap.h"
#include "numlib/cell/conditions.h"
#include "numlib/cell/metric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace kelo {
namespace {

constexpr double CuKa1 = 1.5405929;

class Powder : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
};

CalcResult Calculate(const Structure& s, CalcOptions options = {})
{
    return CalcPowderPattern(s, ReadSymmetryOps(s.Cell.SpaceGroup), {CuKa1, 0}, options);
}

const CalcReflRec* Find(const CalcResult& r, Miller hkl)
{
    for (const CalcReflRec& refl : r.Reflections)
        if (refl.Hkl() == hkl)
            return &refl;
    return nullptr;
}

double F0(const QString& species, double d)
{
    const auto& f = ScatFactorTable[SpeciesIndex(species)].F;
    const double x = 20 * (0.5 / d);
    const int i = int(std::floor(x));
    return f[i] + (x - i) * (f[i + 1] - f[i]);
}

TEST_F(Powder, SiliconAndRockSaltHaveTheirKnownStructureFactors)
{
    for (bool origin2 : {false, true}) {
        const CalcResult si = Calculate(Silicon(origin2));
        ASSERT_FALSE(si.NoReflections);
        const CalcReflRec* r111 = Find(si, {1, 1, 1});
        const CalcReflRec* r220 = Find(si, {2, 2, 0});
        const CalcReflRec* r311 = Find(si, {3, 1, 1});
        ASSERT_TRUE(r111 && r220 && r311);
        EXPECT_EQ(Find(si, {2, 0, 0}), nullptr);
        EXPECT_EQ(r111->Multiplicity, 8);
        EXPECT_EQ(r220->Multiplicity, 12);
        EXPECT_EQ(r311->Multiplicity, 24);
        EXPECT_NEAR(r111->D, 5.4309 / std::sqrt(3), 1e-4);
        EXPECT_NEAR(r111->TwoTheta, 28.443, 0.002);
        EXPECT_NEAR(r111->F, 4 * std::sqrt(2) * F0("Si", r111->D), 1e-3);
        EXPECT_NEAR(r220->F, 8 * F0("Si", r220->D), 1e-3);
        EXPECT_EQ(si.Lines[1].Hkl(), (Miller{1, 1, 1}));
        EXPECT_EQ(si.Lines[1].Intensity, 10000);
    }

    const CalcResult nacl = Calculate(RockSalt());
    const CalcReflRec* r111 = Find(nacl, {1, 1, 1});
    const CalcReflRec* r200 = Find(nacl, {2, 0, 0});
    ASSERT_TRUE(r111 && r200);
    EXPECT_NEAR(r111->F, 4 * std::abs(F0("Na", r111->D) - F0("Cl", r111->D)), 1e-3);
    EXPECT_NEAR(r200->F, 4 * (F0("Na", r200->D) + F0("Cl", r200->D)), 1e-3);
    EXPECT_EQ(r200->B, 0);
    EXPECT_EQ(nacl.Lines[nacl.Reflections[0].Multiplicity > 0 ? 2 : 1].Hkl(), (Miller{2, 0, 0}));
}

TEST_F(Powder, AnAtomWhoseEntryTheTableNoLongerHoldsScattersAsItsElement)
{
    // A structure kept with a longer table, or with a user curve since deleted, names an entry past the table's end:
    // its atoms scatter as a read would assign them, not as nothing.
    const Structure salt = RockSalt();
    Structure kept = salt;
    for (AtomRec& atom : kept.Atoms.Items())
        atom.ScatIndex = CountOf(ScatFactorTable) + 3;
    const CalcResult as = Calculate(salt);
    const CalcResult got = Calculate(kept);
    ASSERT_EQ(got.Reflections.Count(), as.Reflections.Count());
    for (int i = 1; i <= as.Reflections.Count(); ++i) {
        EXPECT_EQ(got.Reflections[i].Hkl(), as.Reflections[i].Hkl());
        EXPECT_FLOAT_EQ(got.Reflections[i].F, as.Reflections[i].F);
    }
    // An atom of neither element nor label has nothing to scatter with.
    kept.Atoms[1].AtomicNumber = 0;
    kept.Atoms[1].Label.clear();
    const CalcReflRec* r111 = Find(Calculate(kept), {1, 1, 1});
    ASSERT_TRUE(r111);
    EXPECT_NEAR(r111->F, 4 * F0("Cl", r111->D), 1e-3);
}

TEST_F(Powder, EveryReflectionThatTheConditionsForbidHasNoStructureFactor)
{
    const FracXyz general{0.1234F, 0.2345F, 0.3716F};
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        const QString name = SpaceGroupName(true, entry);
        const bool hexagonal = group.CrystalSystem == CrystalSystem::Hexagonal;
        Structure s = MakeStructure(
            name,
            {5, 6, 7, 90, group.CrystalSystem == CrystalSystem::Monoclinic ? 100.0F : 90, hexagonal ? 120.0F : 90},
            {{"Si", general}});
        if (hexagonal)
            s.Cell.Lengths[1] = 5;
        const SymmetryOps ops = ReadSymmetryOps(entry);
        std::vector<CalcReflRec> forbidden;
        for (int h = -6; h <= 6; ++h)
            for (int k = -6; k <= 6; ++k)
                for (int l = -6; l <= 6; ++l) {
                    const Miller m{h, k, l};
                    if (m == Miller{} ||
                        (MeetsCentring(group.Conditions, m) && MeetsZoneConditions(group.Conditions, m)))
                        continue;
                    const Miller user = SwapHKL(-group.AxisSetting, m);
                    forbidden.push_back({.H = user.H, .K = user.K, .L = user.L, .Multiplicity = 1, .D = 2});
                }
        CalcResult result;
        CalcIntensities(s, ops, {CuKa1, 0}, {}, forbidden, result);
        for (const CalcReflRec& r : forbidden)
            ASSERT_LT(std::hypot(r.A, r.B), 1e-3) << qPrintable(name) << ": " << r.H << ' ' << r.K << ' ' << r.L;
        // And an allowed one is not zero everywhere: the general atom scatters.
        std::vector<CalcReflRec> one{{.H = 0, .K = 0, .L = 0, .Multiplicity = 1, .D = 100}};
        CalcIntensities(s, ops, {CuKa1, 0}, {}, one, result);
        ASSERT_NEAR(one[0].F, group.GeneralMultiplicity * F0("Si", 100), 0.01 * group.GeneralMultiplicity)
            << qPrintable(name);
    }
}

TEST_F(Powder, CorundumWithMarchOnTheBasalPlane)
{
    Structure s = Corundum();
    CalcVolume(s.Cell);
    const MarchDirection basal{0.8F, {0, 0, 1}};
    EXPECT_NEAR(MarchCorrection(s.Cell, basal, {}, {0, 0, 6}), 1.953, 0.001);
    EXPECT_NEAR(MarchCorrection(s.Cell, basal, {}, {1, 1, 0}), 0.716, 0.001);
    // The Laue line follows the space group before any calculation has given the cell its class.
    Structure si = Silicon();
    si.Cell.LaueCode = LaueClass::None;
    EXPECT_EQ(LaueGroupText(si.Cell), "[Cubic] Laue Group: m3m");

    s.Header.OrientationCorr = true;
    s.Header.OrientCoeff1 = 0.8F;
    s.Header.OrientVector1 = {0, 0, 1};
    const CalcResult plain = Calculate(s);
    CalcOptions individual;
    individual.IndividualRefl = true;
    const CalcResult single = Calculate(s, individual);
    // Listed one by one (multiplicity 1), the reflections of a line carry the same factor as the line.
    const CalcReflRec* line = Find(plain, {1, 1, 0});
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->Orientation, 0.716, 0.001);
    int members = 0;
    for (const CalcReflRec& r : single.Reflections)
        if (std::abs(r.D - line->D) < 1e-5 && r.Multiplicity == 1) {
            EXPECT_NEAR(r.Orientation, 0.716, 0.001);
            ++members;
        }
    EXPECT_EQ(members, line->Multiplicity);
}

/// The lines of a structure worked out the long way: every atom under every operation of the group, with its B, the
/// default B or its U(i,j) turned with it, every reflection of the sphere of 1/d one by one, an overall B, the
/// diffractometer's (1 + K cos^2 2theta) / (sin^2 theta cos theta) or, with the theta-compensating
/// slit, (1 + K cos^2 2theta) / sin 2theta, or that of the Guinier camera of beam inclination a, (1 + K cos^2 2theta)
/// / (sin theta |sin 2theta cos(2theta + a)|), or of the image plate, (1 + K cos^2 2theta) / sin theta, the flat
/// specimen's 1 - exp(-2 mu t / sin theta), the March factor of each
/// reflection itself for both directions, and the reflections within 0.001 degree of the first of a line summed; as
/// percent of the strongest line, by falling d.
std::vector<std::pair<double, double>> LinesTheLongWay(const Structure& s, double twoThetaTo, double inclination = 0)
{
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    // Every operation of the group, as the matrix and the translation that it applies to fractional coordinates.
    struct Operation {
        std::array<std::array<double, 3>, 3> R;
        std::array<double, 3> T;
    };
    std::vector<Operation> group;
    std::vector<FracXyz> centring{{0, 0, 0}};
    centring.insert(centring.end(), ops.Centring.begin(), ops.Centring.end());
    for (const SymOpRec& op : ops.Ops)
        for (const double sign : ops.Centric ? std::vector{1.0, -1.0} : std::vector{1.0})
            for (const FracXyz& c : centring) {
                Operation g{};
                const FracXyz origin = ApplySymOp(op, {0, 0, 0});
                for (int j = 0; j < 3; ++j) {
                    FracXyz unit{0, 0, 0};
                    unit[std::size_t(j)] = 1;
                    const FracXyz image = ApplySymOp(op, unit);
                    for (int i = 0; i < 3; ++i)
                        g.R[i][j] = sign * (double(image[std::size_t(i)]) - origin[std::size_t(i)]);
                }
                for (int i = 0; i < 3; ++i)
                    g.T[i] = sign * origin[std::size_t(i)] + c[std::size_t(i)];
                group.push_back(g);
            }
    CellRec cell = s.Cell;
    CalcVolume(cell);
    const std::array<double, 3> recip{std::sqrt(cell.RecipSq[0]), std::sqrt(cell.RecipSq[1]),
                                      std::sqrt(cell.RecipSq[2])};
    const double highest = 2 * std::sin(twoThetaTo * M_PI / 360) / CuKa1;
    const double lowest = 2 * std::sin(s.Header.TwoThetaFrom * M_PI / 360) / CuKa1;
    const auto reach = [&](int axis) { return int(highest * cell.Lengths[std::size_t(axis)]) + 2; };
    std::vector<std::pair<double, double>> reflections; // 2-theta, intensity
    for (int h = -reach(0); h <= reach(0); ++h)
        for (int k = -reach(1); k <= reach(1); ++k)
            for (int l = -reach(2); l <= reach(2); ++l) {
                const double dStar = CalcDsp(cell, h, k, l);
                if (!(dStar > lowest && dStar < highest))
                    continue;
                const double sinTheta = dStar * CuKa1 / 2;
                const double s2 = dStar * dStar / 4;
                std::complex<double> f;
                for (const AtomRec& atom : s.Atoms) {
                    const std::complex<double> scattering(F0(atom.Label, 1 / dStar) + atom.FPrime, atom.FDoublePrime);
                    const double b = s.Header.ThermalMode == ThermalMode::DefaultB ? s.Header.DefaultB : atom.Biso;
                    const bool anisotropic = s.Header.ThermalMode == ThermalMode::AsRead && !atom.IsIsotropic();
                    const double weight = atom.Occupancy * atom.Multiplicity / double(group.size());
                    for (const Operation& g : group) {
                        // The indices in the axes of the atom's own site, and the phase at its image.
                        std::array<double, 3> turned{};
                        double phase = h * g.T[0] + k * g.T[1] + l * g.T[2];
                        for (int i = 0; i < 3; ++i) {
                            turned[std::size_t(i)] = h * g.R[0][i] + k * g.R[1][i] + l * g.R[2][i];
                            phase += turned[std::size_t(i)] * atom.Xyz[std::size_t(i)];
                        }
                        double q = b * s2;
                        if (anisotropic) {
                            // For the pairs 11 22 33 12 13 23: exp(-2 pi^2 U(i,j) a*(i) a*(j) h(i) h(j)) summed over
                            // i and j, or with B(i,j) / 4, or with b(i,j) alone (their cross terms once when they
                            // carry the factor 2 already).
                            constexpr std::array<std::pair<int, int>, 6> pairs{
                                {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};
                            q = 0;
                            for (std::size_t n = 0; n < 6; ++n) {
                                const auto [i, j] = pairs[n];
                                const double lengths = recip[std::size_t(i)] * recip[std::size_t(j)];
                                const double term = s.Header.ThermalKind == ThermalKind::UAniso
                                                        ? 2 * M_PI * M_PI * lengths
                                                    : s.Header.ThermalKind == ThermalKind::BAniso ? lengths / 4
                                                                                                  : 1;
                                const int pair =
                                    i == j || (s.Header.ThermalKind == ThermalKind::Beta && s.Header.BetaFactor2) ? 1
                                                                                                                  : 2;
                                q += pair * term * atom.Aniso[n] * turned[std::size_t(i)] * turned[std::size_t(j)];
                            }
                        }
                        f += weight * std::exp(-q) * scattering * std::polar(1.0, 2 * M_PI * phase);
                    }
                }
                const double theta = std::asin(sinTheta);
                const StructRec& o = s.Header;
                const double polarisation = 1 + o.Polarization * std::pow(std::cos(2 * theta), 2);
                double factor = o.SlitCorr ? polarisation / std::sin(2 * theta)
                                           : polarisation / (sinTheta * sinTheta * std::cos(theta));
                if (o.GeometryKind == 2)
                    factor =
                        polarisation /
                        (sinTheta * std::abs(std::sin(2 * theta) * std::cos(2 * theta + inclination * M_PI / 180)));
                else if (o.GeometryKind == 3)
                    factor = polarisation / sinTheta;
                else if (o.GeometryKind == 0)
                    factor = 1;
                if (o.OverallBOn)
                    factor *= std::exp(-o.OverallB * s2);
                if (o.AbsorptionCorr)
                    factor *= 1 - std::exp(-2 * o.MassAbsorption * o.Density * o.Thinness / 10 / sinTheta);
                const auto march = [&](float ratio, const std::array<int, 3>& u) {
                    const double along = CalcDsp(cell, u[0], u[1], u[2]);
                    const double sum = CalcDsp(cell, h + u[0], k + u[1], l + u[2]);
                    const double cos2 =
                        std::pow((sum * sum - dStar * dStar - along * along) / 2, 2) / (dStar * dStar * along * along);
                    return std::pow(ratio * ratio * cos2 + (1 - cos2) / ratio, -1.5);
                };
                if (o.OrientationCorr)
                    factor *= march(o.OrientCoeff1, o.OrientVector1) * march(o.OrientCoeff2, o.OrientVector2);
                reflections.emplace_back(2 * theta * 180 / M_PI, std::norm(f) * factor);
            }
    std::ranges::sort(reflections);
    std::vector<std::pair<double, double>> lines;
    for (const auto& [twoTheta, intensity] : reflections) {
        if (!lines.empty() && twoTheta - lines.back().first <= 1e-3)
            lines.back().second += intensity;
        else
            lines.emplace_back(twoTheta, intensity);
    }
    double strongest = 0;
    for (const auto& line : lines)
        strongest = std::max(strongest, line.second);
    for (auto& line : lines)
        line.second *= 100 / strongest;
    return lines;
}

TEST_F(Powder, LinesAgreeWithEveryReflectionSummedOneByOne)
{
    Structure fluorite = MakeStructure("Fm-3m (225)", {5.462F, 5.462F, 5.462F, 90, 90, 90},
                                       {{"Ca", {0, 0, 0}, 0.5F}, {"F", {0.25F, 0.25F, 0.25F}, 0.8F}});
    // An acentric group with anomalous scattering, whose Friedel mates differ, and atoms on special positions.
    Structure zincite =
        MakeStructure("P63mc (186)", {3.2498F, 3.2498F, 5.2066F, 90, 90, 120},
                      {{"Zn", {1.0F / 3, 2.0F / 3, 0}, 0.6F}, {"O", {1.0F / 3, 2.0F / 3, 0.3819F}, 0.7F}});
    zincite.Header.AnomalousCorr = true;
    zincite.Atoms[1].FPrime = -1.6F;
    zincite.Atoms[1].FDoublePrime = 0.68F;
    // Low symmetry, a partly occupied general position and a glide.
    Structure monoclinic = MakeStructure("P21/c (14) <b-unique>", {5.1F, 6.3F, 7.2F, 90, 104.5F, 90},
                                         {{"Si", {0.12F, 0.23F, 0.34F}, 0.4F}, {"O", {0.31F, 0.07F, 0.2F}, 0.9F}});
    monoclinic.Atoms[2].Occupancy = 0.7F;
    Structure corundum = Corundum();
    // A thin specimen, two directions of preferred orientation, a monochromator and the theta-compensating slit.
    Structure corrected = Corundum();
    StructRec& o = corrected.Header;
    o.AbsorptionCorr = true;
    o.Thinness = 0.02F;
    o.MassAbsorption = 31.6F;
    o.Density = 3.98F;
    o.OrientationCorr = true;
    o.OrientVector1 = {0, 0, 1};
    o.OrientCoeff1 = 0.8F;
    o.OrientVector2 = {1, 1, 0};
    o.OrientCoeff2 = 1.1F;
    o.Polarization = 0.8F;
    o.SlitCorr = true;
    // Anisotropic U(i,j) on a general and on a special position of a monoclinic group, with an overall B; and the
    // default B in place of every atom's own.
    Structure anisotropic = MakeStructure("C2/c (15) <b-unique>", {9.7F, 8.9F, 5.3F, 90, 105.6F, 90},
                                          {{"Si", {0.29F, 0.09F, 0.23F}, 0.5F}, {"O", {0, 0.26F, 0.25F}, 0.9F}});
    anisotropic.Header.ThermalKind = ThermalKind::UAniso;
    anisotropic.Atoms[1].Aniso = {0.012F, 0.007F, 0.015F, 0.002F, 0.004F, -0.001F};
    anisotropic.Atoms[2].Aniso = {0.02F, 0.009F, 0.011F, 0, 0.003F, 0};
    anisotropic.Header.OverallBOn = true;
    anisotropic.Header.OverallB = 0.7F;
    // One anisotropic atom among isotropic ones, which are summed apart from it.
    Structure oneAnisotropic = MakeStructure("C2/c (15) <b-unique>", {9.7F, 8.9F, 5.3F, 90, 105.6F, 90},
                                             {{"Si", {0.29F, 0.09F, 0.23F}, 0.5F},
                                              {"O", {0, 0.26F, 0.25F}, 0.9F},
                                              {"O", {0.11F, 0.37F, 0.06F}, 0.8F},
                                              {"Mg", {0.41F, 0.18F, 0.72F}, 0.6F}});
    oneAnisotropic.Header.ThermalKind = ThermalKind::UAniso;
    oneAnisotropic.Atoms[1].Aniso = {0.012F, 0.007F, 0.015F, 0.002F, 0.004F, -0.001F};
    oneAnisotropic.Atoms[1].Biso = 3;
    Structure defaultB = anisotropic;
    defaultB.Header.ThermalMode = ThermalMode::DefaultB;
    defaultB.Header.DefaultB = 1.3F;
    // The same motion as B(i,j), and as b(i,j) without and with the factor 2 in their cross terms.
    Structure bAniso = anisotropic;
    bAniso.Header.ThermalKind = ThermalKind::BAniso;
    Structure beta = anisotropic;
    beta.Header.ThermalKind = ThermalKind::Beta;
    Structure beta2 = beta;
    beta2.Header.BetaFactor2 = true;
    CellRec reciprocal = anisotropic.Cell;
    CalcVolume(reciprocal);
    for (int atom : {1, 2})
        for (std::size_t n = 0; n < 6; ++n) {
            constexpr std::array<std::pair<int, int>, 6> pairs{{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};
            const auto [i, j] = pairs[n];
            const float u = anisotropic.Atoms[atom].Aniso[n];
            bAniso.Atoms[atom].Aniso[n] = float(8 * M_PI * M_PI * u);
            beta.Atoms[atom].Aniso[n] =
                float(2 * M_PI * M_PI * u *
                      std::sqrt(reciprocal.RecipSq[std::size_t(i)] * reciprocal.RecipSq[std::size_t(j)]));
            beta2.Atoms[atom].Aniso[n] = beta.Atoms[atom].Aniso[n] * (i == j ? 1 : 2);
        }
    // Centred cells whose groups the table lacks, kept as the groups of their rotations with each atom repeated at
    // the centring translations: C-1 as P-1, with an anisotropic atom, and rock salt as P1; and rock salt as P1 with
    // one atom that has no repeat, so that its cell is primitive.
    Structure cCentred = MakeStructure("P-1 (2)", {8.6F, 12.9F, 7.2F, 90.5F, 116, 88},
                                       {{"K", {0.28F, 0, 0.14F}, 0.6F},
                                        {"O", {0, 0.14F, 0.99F}, 0.9F},
                                        {"K", {0.78F, 0.5F, 0.14F}, 0.6F},
                                        {"O", {0.5F, 0.64F, 0.99F}, 0.9F}});
    cCentred.Header.ThermalKind = ThermalKind::UAniso;
    cCentred.Atoms[2].Aniso = cCentred.Atoms[4].Aniso = {0.012F, 0.007F, 0.015F, 0.002F, 0.004F, -0.001F};
    std::vector<TestAtom> rockSaltAtoms;
    for (const FracXyz& t : std::vector<FracXyz>{{0, 0, 0}, {0, 0.5F, 0.5F}, {0.5F, 0, 0.5F}, {0.5F, 0.5F, 0}}) {
        rockSaltAtoms.push_back({"Na", t, 0.6F});
        rockSaltAtoms.push_back({"Cl", {t[0] + 0.5F, t[1] + 0.5F, t[2] + 0.5F}, 0.8F});
    }
    Structure faceCentred = MakeStructure("P1 (1)", {5.6402F, 5.6402F, 5.6402F, 90, 90, 90}, rockSaltAtoms);
    rockSaltAtoms.push_back({"Na", {0.25F, 0.25F, 0.25F}, 0.6F});
    Structure primitive = MakeStructure("P1 (1)", {5.6402F, 5.6402F, 5.6402F, 90, 90, 90}, rockSaltAtoms);
    primitive.Atoms[9].Occupancy = 0.3F;
    // An atom of the C-1 cell listed twice, but repeated once: its repeat cannot stand for both.
    Structure listedTwice = MakeStructure(
        "P-1 (2)", {8.6F, 12.9F, 7.2F, 90.5F, 116, 88},
        {{"K", {0.28F, 0, 0.14F}, 0.6F}, {"K", {0.28F, 0, 0.14F}, 0.6F}, {"K", {0.78F, 0.5F, 0.14F}, 0.6F}});
    // Summed over every atom, as the derivatives need them, the structure factors are the same.
    for (const Structure* s : {&cCentred, &faceCentred, &listedTwice}) {
        const CalcResult once = Calculate(*s);
        const CalcResult every = Calculate(*s, {.Derivatives = true});
        ASSERT_EQ(once.Reflections.Count(), every.Reflections.Count());
        for (int i = 1; i <= once.Reflections.Count(); ++i)
            EXPECT_NEAR(once.Reflections[i].F, every.Reflections[i].F, 1e-4 * (1 + every.Reflections[i].F));
    }
    // The Laue classes whose lines hold two sets of reflections of one spacing but not one intensity, hkl and khl:
    // -3 on hexagonal and on rhombohedral axes, 4/m and m-3.
    const std::vector<TestAtom> general{{"Si", {0.1234F, 0.3456F, 0.2111F}, 0.6F}, {"O", {0.41F, 0.07F, 0.33F}, 0.9F}};
    Structure trigonal = MakeStructure("P-3 (147)", {5, 5, 6, 90, 90, 120}, general);
    Structure rhombohedral = MakeStructure("R-3 (148) <rhombohedral>", {5.4F, 5.4F, 5.4F, 56, 56, 56}, general);
    Structure tetragonal = MakeStructure("I41/a (88) <origin 2>", {5.2F, 5.2F, 11.4F, 90, 90, 90}, general);
    Structure cubic = MakeStructure("Pa-3 (205)", {6.4F, 6.4F, 6.4F, 90, 90, 90}, general);
    Structure p31m = MakeStructure("P-31m (162)", {5, 5, 6, 90, 90, 120}, general);
    Structure p3m1 = MakeStructure("P-3m1 (164)", {5, 5, 6, 90, 90, 120}, general);
    Structure p6m = MakeStructure("P6/m (175)", {5, 5, 6, 90, 90, 120}, general);
    for (const Structure* s : {&trigonal, &rhombohedral, &tetragonal, &cubic, &p31m, &p3m1, &p6m})
        ASSERT_GT(s->Cell.SpaceGroup, 0);
    // The other geometries: the Guinier camera in transmission and in reflection, the image plate, and no factor.
    std::vector<std::pair<Structure, float>> cases;
    for (const Structure* s :
         {&fluorite,     &corundum,   &zincite, &monoclinic, &corrected,   &anisotropic, &oneAnisotropic, &defaultB,
          &bAniso,       &beta,       &beta2,   &cCentred,   &faceCentred, &primitive,   &listedTwice,    &trigonal,
          &rhombohedral, &tetragonal, &cubic,   &p31m,       &p3m1,        &p6m})
        cases.emplace_back(*s, 0);
    for (const auto& [geometry, inclination] :
         {std::pair(2, -20.0F), std::pair(2, 15.0F), std::pair(3, 0.0F), std::pair(0, 0.0F)}) {
        cases.emplace_back(Corundum(), inclination);
        cases.back().first.Header.GeometryKind = geometry;
        cases.back().first.Header.Polarization = 0.9F;
    }
    for (auto& [structure, inclination] : cases) {
        Structure* s = &structure;
        s->Header.MinIntensity = 0;
        s->Header.TwoThetaTo = 100;
        const CalcResult result = Calculate(*s, {.BeamInclination = inclination});
        const auto expected = LinesTheLongWay(*s, 100, inclination);
        std::vector<std::pair<double, double>> listed;
        for (const LineRec& line : result.Lines)
            listed.emplace_back(line.TwoTheta, line.Intensity / 100.0);
        for (const auto& [twoTheta, percent] : expected) {
            if (percent < 0.02)
                continue;
            const auto near =
                std::ranges::find_if(listed, [&](const auto& l) { return std::abs(l.first - twoTheta) < 1e-3; });
            ASSERT_NE(near, listed.end()) << qPrintable(SpaceGroupName(true, s->Cell.SpaceGroup)) << " at " << twoTheta;
            // The table's grid points are taken as they are within 0.01 of them, which the sum here does not do.
            EXPECT_NEAR(near->second, percent, 0.02 + 0.003 * percent) << "at " << twoTheta;
        }
    }
}

TEST(LPFactor, DiffractometerAndGuinier)
{
    LpSettings lp;
    EXPECT_NEAR(LPFactor(lp, 90), 1.41421, 1e-4);
    lp.ThetaCompSlit = true;
    EXPECT_NEAR(LPFactor(lp, 90), 1, 1e-5);
    EXPECT_EQ(LPFormulaText(lp), "LP = (1+Cos(2T)^2)/Sin(2T)");
    lp = {.Geometry = 1, .MonoCorrection = 0.8F};
    EXPECT_EQ(LPFormulaText(lp), "LP = (1+0.8*Cos(2T)^2)/Sin(T)/Sin(2T)");
    lp = {.Geometry = 2, .BeamInclination = -30};
    EXPECT_EQ(LPFormulaText(lp), "LP = (1+Cos(2T)^2)/Sin(T)/Sin(2T)/Cos(2T-30)");
    lp.BeamInclination = 0;
    EXPECT_NEAR(LPFactor(lp, 90), 1 / std::sin(M_PI / 4), 1e-5);
}

TEST_F(Powder, IcOfCorundumIsOneWhateverGeometryTextureOrThicknessThePatternIsFor)
{
    struct Case {
        const char* What;
        int Geometry;
        bool Textured;
        float Thinness;
    };
    const Case cases[] = {{"diffractometer", 1, false, 0},      {"without Lp", 0, false, 0},
                          {"Guinier camera", 2, false, 0},      {"image plate", 3, false, 0},
                          {"texture on 116", 1, true, 0},       {"thin specimen", 1, false, 0.02F},
                          {"Guinier, textured", 2, true, 0.02F}};
    float plainRir = 0;
    float plainTop = 0;
    for (const Case& c : cases) {
        Structure s = Corundum();
        s.Header.Density = 3.987F;
        s.Header.MassAbsorption = 31;
        s.Header.GeometryKind = c.Geometry;
        s.Header.OrientationCorr = c.Textured;
        s.Header.OrientCoeff1 = 0.7F;
        s.Header.OrientVector1 = {1, 1, 6};
        s.Header.AbsorptionCorr = c.Thinness > 0;
        s.Header.Thinness = c.Thinness;
        const CalcResult r = Calculate(s);
        ASSERT_TRUE(r.HasIntensity()) << c.What;
        const float top = r.Reflections[r.Reflections[0].Multiplicity].Intensity;
        if (c.Geometry == 1 && !c.Textured && c.Thinness == 0) {
            plainRir = r.RIR;
            plainTop = top;
            EXPECT_NEAR(r.RIR, 1, 0.02);
            continue;
        }
        // The pattern itself is that of the geometry and the specimen; its I/Ic is corundum's.
        EXPECT_GT(std::abs(top - plainTop), 0.01 * plainTop) << c.What;
        EXPECT_NEAR(r.RIR, plainRir, 1e-4) << c.What;
    }
}

TEST_F(Powder, ASpecimenOfNoThicknessIsNotCorrectedForAbsorption)
{
    Structure s = Corundum();
    s.Header.Density = 3.987F;
    s.Header.MassAbsorption = 31;
    const CalcResult plain = Calculate(s);
    s.Header.AbsorptionCorr = true;
    s.Header.Thinness = -0.02F; // as a damaged settings line can give
    EXPECT_FALSE(AbsorptionApplies(s.Header, 0));
    const CalcResult r = Calculate(s);
    ASSERT_EQ(r.Lines.Count(), plain.Lines.Count());
    for (int i = 1; i <= r.Reflections.Count(); ++i) {
        EXPECT_EQ(r.Reflections[i].Absorption, 1);
        EXPECT_EQ(r.Reflections[i].Intensity, plain.Reflections[i].Intensity);
    }
    EXPECT_EQ(AbsorptionNote(s.Header, 0), QString());
}

TEST_F(Powder, AnomalousScatteringSplitsFriedelPairsOfAnAcentricGroup)
{
    Structure s = MakeStructure("P63mc (186)", {3.25F, 3.25F, 5.21F, 90, 90, 120},
                                {{"Zn", {1.0F / 3, 2.0F / 3, 0}}, {"O", {1.0F / 3, 2.0F / 3, 0.382F}}});
    s.Header.AnomalousCorr = true;
    s.Atoms[1].FPrime = -1.5F;
    s.Atoms[1].FDoublePrime = 0.7F;
    const CalcResult r = Calculate(s);
    const CalcReflRec* plus = Find(r, {1, 0, 1});
    const CalcReflRec* minus = Find(r, {-1, 0, -1});
    ASSERT_TRUE(plus && minus);
    EXPECT_EQ(plus->Multiplicity, 6);
    EXPECT_EQ(minus->Multiplicity, 6);
    EXPECT_GT(std::abs(plus->F - minus->F), 0.01);
}

TEST_F(Powder, DerivativesMatchDifferences)
{
    Structure s = MakeStructure("P21/c (14) <b-unique>", {5, 6, 7, 90, 100, 90},
                                {{"Si", {0.12F, 0.23F, 0.34F}, 0.5F}, {"O", {0.31F, 0.07F, 0.2F}, 0.7F}});
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    CalcOptions options;
    options.Purpose = CalcPurpose::Fitting;
    options.Derivatives = true;
    std::vector<CalcReflRec> refl{{.H = 1, .K = 2, .L = 1, .Multiplicity = 4, .D = 2.1F}};
    CalcResult base;
    CalcIntensities(s, ops, {CuKa1, 0}, options, refl, base);
    const double i0 = refl[0].Intensity;
    const auto moved = [&](int atom, DerivKind kind, float step) {
        Structure t = s;
        AtomRec& a = t.Atoms[atom];
        if (kind == DerivKind::B)
            a.Biso += step;
        else if (kind == DerivKind::Occupancy)
            a.Occupancy += step;
        else
            a.Xyz[int(kind)] += step;
        std::vector<CalcReflRec> r{{.H = 1, .K = 2, .L = 1, .Multiplicity = 4, .D = 2.1F}};
        CalcResult out;
        CalcOptions plain = options;
        plain.Derivatives = false;
        CalcIntensities(t, ops, {CuKa1, 0}, plain, r, out);
        return double(r[0].Intensity);
    };
    for (int atom : {1, 2})
        for (DerivKind kind : {DerivKind::X, DerivKind::Y, DerivKind::Z, DerivKind::B, DerivKind::Occupancy}) {
            const float step = 1e-3F;
            const double numeric = (moved(atom, kind, step) - moved(atom, kind, -step)) / (2 * step);
            const double analytic =
                base.Derivatives.Factor[0] * base.Derivatives.DerivativeTerm(1, refl[0], atom, kind);
            EXPECT_NEAR(analytic, numeric, 1e-3 * std::abs(i0) + 1e-2 * std::abs(numeric)) << atom << ' ' << int(kind);
        }
}

TEST_F(Powder, AFittingKeepsEveryReflectionWithItsOwnDerivatives)
{
    // A cut at half the strongest leaves few of silicon's reflections in the window's list; the fitting makes its own
    // cut, and its derivatives stay numbered as the reflections they belong to.
    Structure s = Silicon();
    s.Header.TwoThetaFrom = 5;
    s.Header.TwoThetaTo = 120;
    s.Header.MinIntensity = 50;
    ASSERT_LT(Calculate(s).Reflections.Count(), Calculate(s, {.Purpose = CalcPurpose::Fitting}).Reflections.Count());
    const CalcResult fit = Calculate(s, {.Purpose = CalcPurpose::Fitting, .Derivatives = true});
    ASSERT_EQ(fit.Derivatives.Factor.size(), std::size_t(fit.Reflections.Count()));
    s.Header.MinIntensity = 0.01F;
    const CalcResult all = Calculate(s, {.Purpose = CalcPurpose::Fitting, .Derivatives = true});
    ASSERT_EQ(all.Reflections.Count(), fit.Reflections.Count());
    for (int r = 1; r <= fit.Reflections.Count(); ++r) {
        EXPECT_EQ(fit.Reflections[r].Hkl(), all.Reflections[r].Hkl());
        EXPECT_FLOAT_EQ(fit.Derivatives.DerivativeTerm(r, fit.Reflections[r], 1, DerivKind::B),
                        all.Derivatives.DerivativeTerm(r, all.Reflections[r], 1, DerivKind::B));
    }
}

TEST_F(Powder, AFriedelMateGivesWhatItGivesAlone)
{
    // Acentric, with anomalous scattering and an anisotropic atom: the mate's sums are the reflection's, turned.
    Structure s = MakeStructure("P63mc (186)", {3.2498F, 3.2498F, 5.2066F, 90, 90, 120},
                                {{"Zn", {1.0F / 3, 2.0F / 3, 0}, 0.6F}, {"O", {1.0F / 3, 2.0F / 3, 0.3819F}, 0.7F}});
    s.Header.AnomalousCorr = true;
    s.Atoms[1].FPrime = -1.6F;
    s.Atoms[1].FDoublePrime = 0.68F;
    s.Header.ThermalKind = ThermalKind::UAniso;
    s.Atoms[2].Aniso = {0.012F, 0.012F, 0.015F, 0.006F, 0, 0};
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    for (const bool derivatives : {false, true}) {
        const CalcOptions options{.Purpose = CalcPurpose::Fitting, .Derivatives = derivatives};
        std::vector<CalcReflRec> pair{{.H = 1, .K = 0, .L = 2, .Multiplicity = 6, .D = 1.91F},
                                      {.H = -1, .K = 0, .L = -2, .Multiplicity = 6, .D = 1.91F}};
        std::vector<CalcReflRec> alone{pair[1]};
        CalcResult fromPair;
        CalcResult fromAlone;
        CalcIntensities(s, ops, {CuKa1, 0}, options, pair, fromPair);
        CalcIntensities(s, ops, {CuKa1, 0}, options, alone, fromAlone);
        EXPECT_EQ(pair[1].A, alone[0].A);
        EXPECT_EQ(pair[1].B, alone[0].B);
        EXPECT_EQ(pair[1].Intensity, alone[0].Intensity);
        EXPECT_NE(pair[0].Intensity, pair[1].Intensity) << "anomalous scattering tells the mates apart";
        if (!derivatives)
            continue;
        for (int atom : {1, 2}) {
            for (DerivKind kind : {DerivKind::X, DerivKind::Z, DerivKind::B}) {
                EXPECT_FLOAT_EQ(fromPair.Derivatives.DerivativeTerm(2, pair[1], atom, kind),
                                fromAlone.Derivatives.DerivativeTerm(1, alone[0], atom, kind))
                    << atom << ' ' << int(kind);
            }
        }
    }
}

TEST_F(Powder, AllCoresGiveWhatOneGives)
{
    // A cell large enough to be shared out.
    std::vector<TestAtom> atoms;
    for (int i = 0; i < 60; ++i)
        atoms.push_back({i % 3 ? "O" : "Si", {0.013F * float(i), 0.029F * float(i % 7), 0.041F * float(i % 11)}, 0.5F});
    Structure s = MakeStructure("P21/c (14) <b-unique>", {15, 16, 17, 90, 100, 90}, atoms);
    s.Header.AnomalousCorr = true;
    s.Header.TwoThetaTo = 120;
    s.Header.MinIntensity = 0;
    CalcOptions one;
    one.Threads = 1;
    CalcOptions all;
    all.Threads = 0;
    const CalcResult a = Calculate(s, one);
    const CalcResult b = Calculate(s, all);
    ASSERT_GT(a.Reflections.Count(), 2000);
    EXPECT_TRUE(std::ranges::equal(a.Reflections.All(), b.Reflections.All()));
    EXPECT_TRUE(std::ranges::equal(a.Lines.All(), b.Lines.All()));

    // Stopped half-way, the reflections done are kept, from the first.
    CalcOptions stopping;
    int asked = 0;
    stopping.Proceed = [&asked](double) { return ++asked < 20; };
    stopping.Threads = 1;
    const CalcResult c = Calculate(s, stopping);
    EXPECT_TRUE(c.Stopped);
    EXPECT_GT(c.Reflections.Count(), 0);
    EXPECT_LT(c.Reflections.Count(), a.Reflections.Count());
}

} // namespace
} // namespace kelo
