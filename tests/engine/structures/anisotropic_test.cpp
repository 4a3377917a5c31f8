/*
 * Checks the conversion of anisotropic thermal values between beta, B and U, and the isotropic B
 * that follows from them. Header.ThermalKind says for all atoms of a structure what the six
 * numbers in Aniso mean, in the order 11, 22, 33, 12, 13, 23. ConvertAniso computes values without
 * changing the structure, ChangeThermalKind changes the kind with or without the numbers, and
 * CheckThermalKind corrects a kind that does not suit their size.
 */
#include "engine/structures/anisotropic.h"
#include "numlib/cell/metric.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// A tetragonal structure with one atom. The unequal edges make a mix-up of axes visible; the
// volume is calculated once edges and angles are set.
Structure WithCell(float a, float c)
{
    Structure s;
    s.Cell.CrystalSystem = CrystalSystem::Tetragonal;
    s.Cell.Lengths = {a, a, c};
    s.Cell.Angles = {90, 90, 90};
    CalcVolume(s.Cell);
    AddAtom(s);
    return s;
}

TEST(AnisoConversion, GoesBetweenBetaBAndU)
{
    Structure s = WithCell(5, 10); // a*^2 = 0.04, c*^2 = 0.01
    s.Header.ThermalKind = ThermalKind::Beta;
    s.Atoms[1].Aniso = {0.002F, 0.002F, 0.003F, 0.001F, 0, 0};
    // B(i,j) is 4 beta(i,j) / (a*i a*j): 4 * 0.002 / 0.04 = 0.2, 4 * 0.003 / 0.01 = 1.2 and 4 *
    // 0.001 / 0.04 = 0.1. The equivalent is the mean of the diagonal, (0.2 + 0.2 + 1.2) / 3.
    const AnisoValues b = ConvertAniso(s, s.Atoms[1], ThermalKind::BAniso);
    EXPECT_NEAR(b.Values[0], 0.2, 1e-5);
    EXPECT_NEAR(b.Values[2], 1.2, 1e-5);
    EXPECT_NEAR(b.Values[3], 0.1, 1e-5);
    EXPECT_NEAR(b.BEquivalent, 0.53333, 1e-5);
    // The flag says that the mixed betas already hold the factor 2 of their double term, so 0.001
    // counts as 0.0005 and B(1,2) halves.
    s.Header.BetaFactor2 = true;
    EXPECT_NEAR(ConvertAniso(s, s.Atoms[1], ThermalKind::BAniso).Values[3], 0.05, 1e-5);
    s.Header.BetaFactor2 = false;
    const AnisoValues back = ConvertAniso(s, s.Atoms[1], ThermalKind::Beta);
    for (int j = 0; j < 6; ++j)
        EXPECT_NEAR(back.Values[j], s.Atoms[1].Aniso[j], 1e-7);

    s.Header.ThermalKind = ThermalKind::UAniso;
    s.Atoms[1].Aniso = {0.01F, 0.01F, 0.01F, 0, 0, 0};
    EXPECT_NEAR(ConvertAniso(s, s.Atoms[1], ThermalKind::BAniso).BEquivalent, 0.7895685, 1e-6);
    // The diagonal still has a positive mean, yet one negative value is enough to refuse it: the
    // answer is the default B with a minus sign.
    s.Atoms[1].Aniso[1] = -0.01F;
    EXPECT_EQ(ConvertAniso(s, s.Atoms[1], ThermalKind::BAniso).BEquivalent, -s.Header.DefaultB);
}

TEST(AnisoConversion, AnotherKindConvertsTheValuesOnlyWhenAsked)
{
    const auto withU = [] {
        Structure s = WithCell(5, 10);
        s.Header.ThermalKind = ThermalKind::UAniso;
        s.Atoms[1].Aniso = {0.01F, 0.01F, 0.01F, 0, 0, 0};
        return s;
    };
    Structure kept = withU();
    // The kind is the same already, so nothing changes and the answer is false even with
    // conversion asked for.
    EXPECT_FALSE(ChangeThermalKind(kept, ThermalKind::UAniso, true));
    EXPECT_TRUE(ChangeThermalKind(kept, ThermalKind::BAniso, false));
    EXPECT_EQ(kept.Header.ThermalKind, ThermalKind::BAniso);
    EXPECT_FLOAT_EQ(kept.Atoms[1].Aniso[0], 0.01F) << "the numbers stay as typed";
    EXPECT_NEAR(kept.Atoms[1].Biso, 0.01, 1e-6) << "and are read as B(i,j)";

    Structure converted = withU();
    EXPECT_TRUE(ChangeThermalKind(converted, ThermalKind::BAniso, true));
    EXPECT_NEAR(converted.Atoms[1].Aniso[0], 0.7895685, 1e-5) << "B = 8 pi^2 U";
    EXPECT_NEAR(converted.Atoms[1].Biso, 0.7895685, 1e-5);

    Structure isotropic = withU();
    // 3 is far from the 0.79 that the U values give, so a recalculation would show.
    isotropic.Atoms[1].Biso = 3;
    EXPECT_TRUE(ChangeThermalKind(isotropic, ThermalKind::Biso, true));
    EXPECT_EQ(isotropic.Atoms[1].Aniso[0], 0.01F) << "the values stay for another anisotropic kind";
    EXPECT_EQ(isotropic.Atoms[1].Biso, 3);
}

TEST(AnisoConversion, RelabelsValuesOfTheWrongSize)
{
    const auto checked = [](ThermalKind kind, std::vector<std::array<float, 3>> diagonals) {
        Structure s = WithCell(5, 10);
        // The atom that WithCell adds has no values and would count in the check.
        s.Atoms.Clear();
        s.Header.ThermalKind = kind;
        for (const auto& d : diagonals) {
            AddAtom(s);
            s.Atoms.Last().Aniso = {d[0], d[1], d[2], 0, 0, 0};
        }
        CheckThermalKind(s);
        return s;
    };
    // A single large value among three atoms leaves the kind as it is. When all values are near 1
    // they are taken for B, as a U of 1 would mean a B of about 79.
    EXPECT_EQ(checked(ThermalKind::UAniso, {{1.2F, 0.1F, 0.1F}, {0.9F, 0.1F, 0.1F}, {0.02F, 0.02F, 0.02F}})
                  .Header.ThermalKind,
              ThermalKind::UAniso);
    const Structure relabelled = checked(ThermalKind::UAniso, {{1.2F, 1, 1}, {0.9F, 1, 1}, {0.8F, 1, 1}});
    EXPECT_EQ(relabelled.Header.ThermalKind, ThermalKind::BAniso);
    EXPECT_EQ(relabelled.Notes, "[U(i,j) -> B(i,j) by Kelo]");
    EXPECT_NEAR(relabelled.Atoms[1].Biso, (1.2 + 1 + 1) / 3, 1e-5);

    // As betas in this cell, equal values of 0.01 would be B values of 1, 1 and 4. Equal numbers
    // along unequal axes are therefore taken for U.
    const Structure equal = checked(ThermalKind::Beta, {{0.01F, 0.01F, 0.01F}, {0.02F, 0.02F, 0.02F}});
    EXPECT_EQ(equal.Header.ThermalKind, ThermalKind::UAniso);
    EXPECT_EQ(equal.Notes, "[b(i,j) -> U(i,j) by Kelo]");
}

} // namespace
} // namespace kelo
