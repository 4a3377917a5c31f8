#include "engine/wholefit/wavelengthcell.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

WPFPhase RefinedPhase(CrystalSystem system, std::array<float, 3> lengths)
{
    WPFPhase phase;
    phase.Model.Cell.CrystalSystem = system;
    for (int k = 0; k < 3; ++k) {
        SetParam(phase.Rec.CellLengths[k], lengths[k]);
        phase.Rec.CellLengths[k].Variance = 1e-8F;
        phase.Model.Cell.Lengths[k] = lengths[k];
    }
    return phase;
}

TEST(WholeFitWavelengthFromCell, ScalesEveryPhaseOnceForAPlausibleTrueConstant)
{
    WPFModel model;
    model.Phases = {RefinedPhase(CrystalSystem::Hexagonal, {3.25F, 3.25F, 5.21F}),
                    RefinedPhase(CrystalSystem::Cubic, {4.0F, 4.0F, 4.0F})};
    EXPECT_TRUE(CorrectsWavelength(model.Phases[0]));
    EXPECT_FALSE(CorrectsWavelength(RefinedPhase(CrystalSystem::Monoclinic, {5, 6, 7})));
    WPFPhase unrefined = RefinedPhase(CrystalSystem::Cubic, {4, 4, 4});
    unrefined.Rec.CellLengths[0].Variance = 0;
    EXPECT_FALSE(CorrectsWavelength(unrefined));

    // The refined value itself, one not above 1 and one of five times the constant change nothing.
    for (const double typed : {5.21, 1.0, 5 * 5.21, 30.0})
        EXPECT_FALSE(ScaleToTrueLattice(model, 0, typed)) << typed;
    EXPECT_FLOAT_EQ(model.Phases[1].Rec.CellLengths[0].Value, 4.0F);

    // Twice c of the hexagonal phase doubles a, b and c of both phases, as new starts without ESDs.
    const std::optional<double> r = ScaleToTrueLattice(model, 0, 2 * 5.21F);
    ASSERT_TRUE(r);
    EXPECT_NEAR(*r, 2, 1e-6);
    EXPECT_FLOAT_EQ(model.Phases[0].Rec.CellLengths[0].Value, 6.5F);
    EXPECT_FLOAT_EQ(model.Phases[1].Rec.CellLengths[2].Start, 8.0F);
    EXPECT_FLOAT_EQ(model.Phases[1].Model.Cell.Lengths[1], 8.0F);
    EXPECT_EQ(model.Phases[0].Rec.CellLengths[2].Variance, 0);
    EXPECT_FALSE(CorrectsWavelength(model.Phases[0])) << "once per refinement";
}

} // namespace
} // namespace kelo
