#include "engine/wholefit/sizestrain.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelo {
namespace {

/// Lines of a crystallite of 500 angstrom with 0.1 % strain, at every 10 degrees from 20 to 110, of equal intensity.
std::vector<PhaseReflection> BroadenedLines(double lambda, double instrument)
{
    std::vector<PhaseReflection> lines;
    for (double t = 20; t <= 110; t += 10) {
        const double theta = t * std::numbers::pi / 360;
        const double beta =
            (0.9 * lambda / 500 + 4 * 0.001 * std::sin(theta)) / std::cos(theta) * 180 / std::numbers::pi;
        lines.push_back({.TwoTheta = t, .Intensity = 100, .Fwhm = std::hypot(beta, instrument)});
    }
    lines[3].Intensity = 4; // below 5 % of the strongest: left out
    return lines;
}

TEST(WholeFitSizeStrain, TheWilliamsonHallLineGivesSizeAndStrain)
{
    WPFGlobalRec g;
    g.From2T = 10;
    g.To2T = 120;
    SizeStrainSetup setup{
        .Mode = SizeStrainMode::SizeAndStrain, .Lambda = 1.5406, .InstrumentFwhm = [](double) { return 0.05; }};
    const std::vector<PhaseReflection> lines = BroadenedLines(setup.Lambda, 0.05);
    const SizeStrainResult both = FitPhaseSizeStrain(lines, g, setup);
    EXPECT_EQ(both.Size, 500);
    EXPECT_NEAR(both.Strain, 0.1, 1e-6);
    EXPECT_EQ(both.SizeEsd, 0) << "no variances, no deviations";
    EXPECT_NEAR(both.Correlation, 1, 1e-6);
    EXPECT_EQ(SizeStrainText(both, setup.Mode, false, "(Å)"), "XS(Å)=500 (0), ST(%)=0.100 (0.000), LC=1.0");

    // Widths with variances, and scattered a little, give deviations that cover the truth.
    std::vector<PhaseReflection> scattered = lines;
    for (std::size_t i = 0; i < scattered.size(); ++i) {
        scattered[i].FwhmVariance = 1e-5 * double(i + 1);
        scattered[i].Fwhm *= 1 + 0.03 * std::sin(double(i) * 1.7);
    }
    const SizeStrainResult weighted = FitPhaseSizeStrain(scattered, g, setup);
    ASSERT_GT(weighted.SizeEsd, 0);
    ASSERT_GT(weighted.StrainEsd, 0);
    EXPECT_NEAR(weighted.Size, 500, 3 * weighted.SizeEsd);
    EXPECT_NEAR(weighted.Strain, 0.1, 3 * weighted.StrainEsd);

    setup.Mode = SizeStrainMode::StrainOnly;
    const SizeStrainResult strain = FitPhaseSizeStrain(lines, g, setup);
    EXPECT_EQ(strain.Size, 0);
    EXPECT_GT(strain.Strain, 0.1) << "the line through the origin takes the size's share too";
    setup.Mode = SizeStrainMode::SizeOnly;
    setup.Nanometre = true;
    const SizeStrainResult size = FitPhaseSizeStrain(lines, g, setup);
    EXPECT_GT(size.Size, 0);
    EXPECT_LT(size.Size, 50);
    EXPECT_EQ(SizeStrainText({}, SizeStrainMode::SizeOnly, true, "(nm)"), "XS(nm)=>100");

    // Lines no broader than the instrument tell nothing.
    setup.InstrumentFwhm = [](double) { return 5.0; };
    EXPECT_EQ(FitPhaseSizeStrain(lines, g, setup).Size, 0);
}

TEST(WholeFitSizeStrain, AStructurelessPhaseListsItsLinesWithTheirWidths)
{
    WPFModel model = NewWPFModel();
    model.Global.From2T = 20;
    model.Global.To2T = 100;
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 4, {{{1, 1, 0}, 100}, {{1, 0, 0}, 50}, {{2, 0, 0}, 30}});
    SetParam(model.Phases[0].Rec.PhaseParam[ScaleFactor], 10);
    WPFData data;
    data.Start = 20;
    data.Counts.assign(4001, 10);
    const std::vector<PhaseReflection> lines = PhaseReflections(model, data, {}, 0);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0].Hkl, (std::array<int, 3>{1, 0, 0}));
    EXPECT_NEAR(lines[0].D, 4, 1e-9);
    EXPECT_NEAR(lines[1].D, 4 / std::sqrt(2.0), 1e-9);
    EXPECT_LT(lines[0].TwoTheta, lines[1].TwoTheta);
    EXPECT_GT(lines[1].Intensity, lines[0].Intensity);
    EXPECT_NEAR(lines[0].Fwhm, 0.1, 1e-6);
    model.Phases[0].Rec.Use = PhaseUse::Excluded;
    EXPECT_TRUE(PhaseReflections(model, data, {}, 0).empty());
}

} // namespace
} // namespace kelo
