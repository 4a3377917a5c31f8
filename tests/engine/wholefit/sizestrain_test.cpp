#include "engine/model/instrument.h"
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
    const SizeStrainResult both = SizeStrainFit(lines, g, setup);
    EXPECT_EQ(both.Size, 500);
    EXPECT_NEAR(both.Strain, 0.1, 1e-6);
    EXPECT_EQ(both.SizeEsd, 0) << "no variances, no deviations";
    EXPECT_NEAR(both.Correlation, 1, 1e-6);
    EXPECT_EQ(SizeStrainText(both, setup.Mode, false, "(Å)"), "XS(Å)=500 (?), ST(%)=0.100 (?), LC=1.0");

    // Widths with variances, and scattered a little, give deviations that cover the truth.
    std::vector<PhaseReflection> scattered = lines;
    for (std::size_t i = 0; i < scattered.size(); ++i) {
        scattered[i].FwhmVariance = 1e-5 * double(i + 1);
        scattered[i].Fwhm *= 1 + 0.03 * std::sin(double(i) * 1.7);
    }
    const SizeStrainResult weighted = SizeStrainFit(scattered, g, setup);
    ASSERT_GT(weighted.SizeEsd, 0);
    ASSERT_GT(weighted.StrainEsd, 0);
    EXPECT_NEAR(weighted.Size, 500, 3 * weighted.SizeEsd);
    EXPECT_NEAR(weighted.Strain, 0.1, 3 * weighted.StrainEsd);

    setup.Mode = SizeStrainMode::StrainOnly;
    const SizeStrainResult strain = SizeStrainFit(lines, g, setup);
    EXPECT_EQ(strain.Size, 0);
    EXPECT_GT(strain.Strain, 0.1) << "the line through the origin takes the size's share too";
    setup.Mode = SizeStrainMode::SizeOnly;
    setup.Nanometre = true;
    const SizeStrainResult size = SizeStrainFit(lines, g, setup);
    EXPECT_GT(size.Size, 0);
    EXPECT_LT(size.Size, 50);
    EXPECT_EQ(SizeStrainText({}, SizeStrainMode::SizeOnly, true, "(nm)"), "XS(nm)=>100");

    // Lines no broader than the instrument tell nothing.
    setup.InstrumentFwhm = [](double) { return 5.0; };
    EXPECT_EQ(SizeStrainFit(lines, g, setup).Size, 0);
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

constexpr double Lambda = 1.5406;
constexpr double Instrument = 0.05;

/// The breadth in degrees that a crystallite of `size` angstrom gives at `twoTheta` with K 0.9.
double SizeBreadth(double size, double twoTheta)
{
    return 0.9 * Lambda / size / std::cos(twoTheta * std::numbers::pi / 360) * 180 / std::numbers::pi;
}

/// A line at `twoTheta` broadened by a crystallite of `size` angstrom over the instrument's width.
PhaseReflection SizeLine(double twoTheta, double size, double variance = 0)
{
    return {.TwoTheta = twoTheta,
            .Intensity = 100,
            .Fwhm = std::hypot(SizeBreadth(size, twoTheta), Instrument),
            .FwhmVariance = variance};
}

SizeStrainSetup SizeOnly(bool nanometre = false)
{
    return {.Mode = SizeStrainMode::SizeOnly, .Lambda = Lambda, .Nanometre = nanometre, .InstrumentFwhm = [](double) {
                return Instrument;
            }};
}

WPFGlobalRec Range()
{
    WPFGlobalRec g;
    g.From2T = 10;
    g.To2T = 120;
    return g;
}

TEST(WholeFitSizeStrain, OnlyStrongBroadLinesMoreThanTwoDegreesApartCount)
{
    // With no variances the size alone is K lambda over the mean of beta cos(theta): lines of 200 and 600 angstrom
    // give 300 together. A line that is used by mistake moves it.
    const WPFGlobalRec g = Range();
    const auto size = [&g](const std::vector<PhaseReflection>& lines) {
        return SizeStrainFit(lines, g, SizeOnly()).Size;
    };
    EXPECT_EQ(size({SizeLine(30, 200), SizeLine(32.5, 600)}), 300);
    EXPECT_EQ(size({SizeLine(30, 200), SizeLine(31.5, 50), SizeLine(32.5, 600)}), 300)
        << "1.5 degrees above the first: left out; 2.5 degrees: used";
    PhaseReflection asInstrument = SizeLine(40, 50);
    asInstrument.Fwhm = Instrument;
    EXPECT_EQ(size({SizeLine(30, 200), asInstrument, SizeLine(32.5, 600)}), 300) << "no broader than the instrument";
    PhaseReflection weak = SizeLine(50, 50);
    weak.Intensity = 5;
    EXPECT_EQ(size({SizeLine(30, 200), weak, SizeLine(32.5, 600)}), 300) << "5 % of the strongest is not above it";
    EXPECT_EQ(size({SizeLine(30, 200), SizeLine(125, 50), SizeLine(32.5, 600)}), 300) << "beyond the range";
    EXPECT_EQ(size({SizeLine(30, 200), asInstrument}), 200);
    EXPECT_EQ(SizeStrainFit({asInstrument}, g, SizeOnly()).Size, 0) << "no usable line";
}

TEST(WholeFitSizeStrain, TheBreadthExponentOutsideOneToThreeIsTwo)
{
    const WPFGlobalRec g = Range();
    const double t = 40, fw = 0.3;
    const auto size = [&](double exponent) {
        SizeStrainSetup setup = SizeOnly();
        setup.Exponent = exponent;
        return SizeStrainFit({{.TwoTheta = t, .Intensity = 100, .Fwhm = fw}}, g, setup).Size;
    };
    const auto expected = [t](double beta) {
        return int(std::lround(0.9 * Lambda / (beta * std::numbers::pi / 180 * std::cos(t * std::numbers::pi / 360))));
    };
    EXPECT_EQ(size(2), expected(std::sqrt(fw * fw - Instrument * Instrument)));
    EXPECT_EQ(size(0.5), size(2));
    EXPECT_EQ(size(4), size(2));
    EXPECT_EQ(size(1), expected(fw - Instrument)) << "subtracted linearly";
}

TEST(WholeFitSizeStrain, SizesAndDeviationsInAngstromAndNanometre)
{
    // One line with a variance: the size's deviation is K lambda sqrt(v) / (beta y), so v sets it.
    const WPFGlobalRec g = Range();
    const auto line = [](double size, double deviation) {
        const double t = 40;
        const double beta = SizeBreadth(size, t);
        const double sd = deviation * beta / size;
        return SizeLine(t, size, sd * sd);
    };
    struct Case {
        double Size, Deviation;
        bool Nanometre;
        const char* Text;
    };
    for (const Case& c : {Case{250, 12, false, "250 (12)"}, Case{250, 12, true, "25 (1)"}, Case{250, 4, true, "25 (1)"},
                          Case{1500, 12, true, ">100"}, Case{1500, 12, false, ">1000"},
                          Case{600, 1200, false, "600 (?)"}, Case{90, 95, false, "90 (?)"}}) {
        const SizeStrainResult r = SizeStrainFit({line(c.Size, c.Deviation)}, g, SizeOnly(c.Nanometre));
        EXPECT_EQ(SizeText(r, c.Nanometre), c.Text) << c.Size << " " << c.Deviation << " " << c.Nanometre;
    }
    // Without variances every weight is 1 and no deviations are given.
    const SizeStrainResult plain = SizeStrainFit({SizeLine(40, 250)}, g, SizeOnly());
    EXPECT_EQ(SizeText(plain, false), "250 (?)") << "no deviation known, none of 0";
}

TEST(WholeFitSizeStrain, TheTextsOfSizeAndStrain)
{
    const SizeStrainResult r{.Size = 250, .SizeEsd = 12, .Strain = 0.125, .StrainEsd = 0.0104, .Correlation = 0.9876};
    EXPECT_EQ(SizeStrainText(r, SizeStrainMode::SizeOnly, false, "(Å)"), "XS(Å)=250 (12), LC=0.988");
    EXPECT_EQ(SizeStrainText(r, SizeStrainMode::StrainOnly, false, "(Å)"), "ST(%)=0.125 (0.010), LC=0.988");
    EXPECT_EQ(SizeStrainText(r, SizeStrainMode::SizeAndStrain, true, "(nm)"),
              "XS(nm)=250 (12), ST(%)=0.125 (0.010), LC=0.988");
    struct Case {
        double Strain, Esd;
        const char* Text;
    };
    for (const Case& c :
         {Case{0.1, 0, "0.100 (?)"}, Case{-0.1, 0, "-0.100"}, Case{0.1, 0.2, "0.100 (?)"}, Case{-0.1, 0.2, "-0.100"},
          Case{-0.1, 0.05, "-0.100 (0.050)"}, Case{0, 0, "0.000"}, Case{0.1, 0.0002, "0.100 (0.001)"}})
        EXPECT_EQ(StrainText({.Strain = c.Strain, .StrainEsd = c.Esd}), c.Text) << c.Strain << " " << c.Esd;
    EXPECT_EQ(SizeStrainText({}, SizeStrainMode::SizeAndStrain, false, "(Å)"), "XS(Å)=>1000, ST(%)=0.000");
}

TEST(WholeFitSizeStrain, TheVarianceOfAWidth)
{
    WPFGlobalRec g;
    WPFPhaseRec r;
    r.FWHMParam[0].Variance = 1e-4F;
    r.FWHMParam[1].Variance = 4e-4F;
    r.FWHMParam[2].Variance = 1e-3F;
    const double x = 90 * std::numbers::pi / 180;
    EXPECT_NEAR(FwhmVariance(g, r, 3, 90), 1e-4 + 4e-4 * x * x + 1e-3 * x * x * x * x, 1e-9);
    g.OptCaglioti = true;
    EXPECT_NEAR(FwhmVariance(g, r, 3, 90), 1e-4 + 4e-4 + 1e-3, 1e-9) << "in tan(theta), 1 at 90 degrees";
    r.FWHMParam[2].Variance = -1;
    EXPECT_EQ(FwhmVariance(g, r, 3, 90), 0);
    // Individual widths: that of the entry that covers the line.
    r.WidthMode = true;
    r.IFWCount = 2;
    r.IFW[0] = {.Round = 1, .Variance = 2e-5F};
    r.IFW[1] = {.Round = 3, .Variance = 5e-5F};
    EXPECT_NEAR(FwhmVariance(g, r, 2, 40), 2e-5, 1e-10);
    EXPECT_NEAR(FwhmVariance(g, r, 4, 40), 5e-5, 1e-10);
}

TEST(WholeFitSizeStrain, TheInstrumentWidthsOfThePresets)
{
    const float constant = ConstantFWHM;
    const int chosen = FwhmCurveIndex;
    const List<InstrumentProfile> profiles = InstrumentProfiles;
    ConstantFWHM = 0.08F;
    FwhmCurveIndex = 0;
    const SizeStrainSetup setup = ProgramSizeStrainSetup(SizeStrainMode::SizeOnly, Lambda);
    EXPECT_FLOAT_EQ(float(setup.InstrumentFwhm(20)), 0.08F);
    EXPECT_FLOAT_EQ(float(setup.InstrumentFwhm(120)), 0.08F);
    InstrumentProfiles.push_back({.ProfileName = "tan", .Coef = {0.05F, 0.02F, 0.01F}, .TanTheta = true});
    FwhmCurveIndex = InstrumentProfiles.Count() - 1;
    EXPECT_NEAR(setup.InstrumentFwhm(90), 0.08, 1e-6) << "tan 45 degrees is 1";
    InstrumentProfiles = profiles;
    FwhmCurveIndex = chosen;
    ConstantFWHM = constant;
}

TEST(WholeFitSizeStrain, TheModelKeepsItsAnalysis)
{
    // The analysis chosen is the model's: the text of a phase follows it.
    WPFModel model = NewWPFModel();
    EXPECT_EQ(model.Global.SizeMode, SizeStrainMode::SizeOnly);
    model.Global.From2T = 20;
    model.Global.To2T = 100;
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 4, {{{1, 1, 0}, 100}, {{1, 0, 0}, 50}, {{2, 0, 0}, 30}});
    SetParam(model.Phases[0].Rec.PhaseParam[ScaleFactor], 10);
    SetParam(model.Phases[0].Rec.FWHMParam[0], 0.3F);
    WPFData data;
    data.Start = 20;
    data.Counts.assign(4001, 10);
    EXPECT_TRUE(SizeStrainText(model, data, 0).startsWith("XS(")) << SizeStrainText(model, data, 0).toStdString();
    model.Global.SizeMode = SizeStrainMode::StrainOnly;
    EXPECT_TRUE(SizeStrainText(model, data, 0).startsWith("ST(%)=")) << SizeStrainText(model, data, 0).toStdString();
}

TEST(WholeFitSizeStrain, WidthsThatNarrowWithAngleGiveNoSizeBelowZero)
{
    WPFGlobalRec g;
    g.From2T = 10;
    g.To2T = 120;
    const SizeStrainSetup setup{
        .Mode = SizeStrainMode::SizeAndStrain, .Lambda = 1.5406, .InstrumentFwhm = [](double) { return 0.0; }};
    // Breadths on the line -0.001 + 0.002 x in radians: the intercept of a size of -1387 angstrom.
    const auto lines = [](double variance) {
        std::vector<PhaseReflection> lines;
        for (double t = 20; t <= 110; t += 10) {
            const double theta = t * std::numbers::pi / 360;
            const double beta = (-0.001 + 0.002 * 4 * std::sin(theta)) / std::cos(theta) * 180 / std::numbers::pi;
            lines.push_back({.TwoTheta = t, .Intensity = 100, .Fwhm = beta, .FwhmVariance = variance});
        }
        return lines;
    };
    // Widths known to a thousandth of a degree: the intercept lies below zero by many of its ESDs, and the size is
    // given as it is, for the fit to doubt.
    const SizeStrainResult sure = SizeStrainFit(lines(1e-6), g, setup);
    EXPECT_EQ(sure.Size, -1387);
    EXPECT_LT(sure.Intercept + 3 * sure.InterceptEsd, 0);
    // Known to a tenth of a degree, zero lies within three ESDs of it: a breadth of size too small to tell from none.
    const SizeStrainResult vague = SizeStrainFit(lines(1e-2), g, setup);
    EXPECT_LT(vague.Intercept, 0);
    EXPECT_EQ(vague.Size, 0);
    EXPECT_EQ(vague.SizeEsd, 0);
    EXPECT_EQ(SizeText(vague, false), ">1000");
    EXPECT_NEAR(vague.Strain, sure.Strain, 1e-9) << "the strain stays";
}

/// A phase of cubic lines from 22 to 101 degrees, of widths 0.1 + b t + c t^2 degrees, fitted from 15 to 110 degrees.
WPFModel CubicLinesModel(const char* name, float b, float c)
{
    WPFModel model = NewWPFModel();
    model.Global.From2T = 15;
    model.Global.To2T = 110;
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 4,
                       {{{1, 0, 0}, 100},
                        {{1, 1, 0}, 100},
                        {{2, 0, 0}, 100},
                        {{2, 1, 1}, 100},
                        {{2, 2, 0}, 100},
                        {{3, 1, 0}, 100},
                        {{2, 2, 2}, 100},
                        {{4, 0, 0}, 100}});
    model.Phases[0].Model.Name = name;
    SetParam(model.Phases[0].Rec.PhaseParam[ScaleFactor], 10);
    SetParam(model.Phases[0].Rec.FWHMParam[0], 0.1F);
    SetParam(model.Phases[0].Rec.FWHMParam[1], b);
    SetParam(model.Phases[0].Rec.FWHMParam[2], c);
    return model;
}

/// The flat counts of a pattern from 15 to 110 degrees, by 0.02 degrees.
WPFData FlatCounts()
{
    WPFData data;
    data.Start = 15;
    data.Counts.assign(4751, 10);
    return data;
}

TEST(WholeFitSizeStrain, AFitDoubtsASizeBelowZero)
{
    // A phase of cubic lines from 22 to 101 degrees whose widths grow with the square of the angle, as no size and
    // strain make them: the line of their breadths meets the axis below zero.
    WPFModel model = CubicLinesModel("Squared", 0, 0.2F);
    const WPFData data = FlatCounts();
    model.Global.SizeMode = SizeStrainMode::SizeAndStrain;
    const QStringList doubts = SizeDoubts(model, data, {});
    ASSERT_EQ(doubts.size(), 1);
    EXPECT_TRUE(doubts[0].startsWith("[Squared] Crystallite Size Below Zero, XS(")) << qPrintable(doubts[0]);
    EXPECT_TRUE(doubts[0].contains("Its Widths Grow with Angle Faster Than Strain Makes Them"))
        << "the widths grow, and the doubt says so: " << qPrintable(doubts[0]);
    // The size alone is the mean breadth, above zero; a strain has no size to doubt.
    model.Global.SizeMode = SizeStrainMode::SizeOnly;
    EXPECT_TRUE(SizeDoubts(model, data, {}).isEmpty());
    model.Global.SizeMode = SizeStrainMode::StrainOnly;
    EXPECT_TRUE(SizeDoubts(model, data, {}).isEmpty());
    // Widths that grow as size and strain make them give a size, and no doubt.
    model.Global.SizeMode = SizeStrainMode::SizeAndStrain;
    SetParam(model.Phases[0].Rec.FWHMParam[2], 0);
    SetParam(model.Phases[0].Rec.FWHMParam[1], 0.1F);
    EXPECT_TRUE(SizeDoubts(model, data, {}).isEmpty()) << qPrintable(SizeStrainText(model, data, 0));
    // A refinement of a pattern with the squared widths, its widths held, ends with the doubt among its figures'.
    SetParam(model.Phases[0].Rec.FWHMParam[1], 0);
    SetParam(model.Phases[0].Rec.FWHMParam[2], 0.2F);
    SetParam(model.Global.BackCoef[0], 50);
    WPFData measured = test::PatternOf(model, {}, 15, 110);
    test::AddNoise(measured);
    model.Phases[0].Rec.PhaseParam[ScaleFactor].Flag = true;
    const WPFResult fit = RefineWholePattern(model, measured, {});
    ASSERT_TRUE(fit.End == WPFEnd::Converged || fit.End == WPFEnd::Halted) << qPrintable(fit.Message);
    EXPECT_TRUE(fit.Doubts.join('\n').contains("[Squared] Crystallite Size Below Zero")) << qPrintable(fit.Message);
    EXPECT_TRUE(fit.Message.endsWith(", but Its Figures Are Doubtful")) << qPrintable(fit.Message);
}

TEST(WholeFitSizeStrain, SizeAndStrainFromOneLineAreDoubted)
{
    // A range that holds one line of the phase, at 22.21 degrees, broader than the instrument: a line through it has
    // no slope, and the texts read a size too large to tell and a strain of 0.
    WPFModel model = CubicLinesModel("Lone", 0.1F, 0);
    model.Global.To2T = 30;
    const WPFData data = FlatCounts();
    model.Global.SizeMode = SizeStrainMode::SizeAndStrain;
    EXPECT_EQ(SizeStrainText(model, data, 0), "XS(Å)=>1000, ST(%)=0.000");
    const QStringList doubts = SizeDoubts(model, data, {});
    ASSERT_EQ(doubts.size(), 1);
    EXPECT_TRUE(doubts[0].startsWith("[Lone] Size/Strain from One Line Alone (22.21°) - No Line Fitted"))
        << qPrintable(doubts[0]);
    // The size alone, or a strain through the origin, is that line's.
    for (const SizeStrainMode mode : {SizeStrainMode::SizeOnly, SizeStrainMode::StrainOnly}) {
        model.Global.SizeMode = mode;
        EXPECT_TRUE(SizeDoubts(model, data, {}).isEmpty()) << qPrintable(SizeStrainText(model, data, 0));
    }
    // Two lines give a line.
    model.Global.SizeMode = SizeStrainMode::SizeAndStrain;
    model.Global.To2T = 35;
    EXPECT_TRUE(SizeDoubts(model, data, {}).isEmpty()) << qPrintable(SizeStrainText(model, data, 0));
}

TEST(WholeFitSizeStrain, AStrainBelowZeroIsNotDoubted)
{
    // Widths that fall from 0.36 to 0.22 degrees give a line that falls, a strain below zero, as an instrument's
    // constant width too large at high angles leaves sound fits of well-grown crystals: no doubt for it.
    WPFModel model = CubicLinesModel("Falling", -0.1F, 0);
    SetParam(model.Phases[0].Rec.FWHMParam[0], 0.4F);
    const WPFData data = FlatCounts();
    model.Global.SizeMode = SizeStrainMode::SizeAndStrain;
    const SizeStrainResult fit = SizeStrainFit(model, data, 0);
    ASSERT_LT(fit.Strain + 3 * fit.StrainEsd, 0) << qPrintable(SizeStrainText(model, data, 0));
    EXPECT_TRUE(SizeDoubts(model, data, {}).isEmpty()) << qPrintable(SizeDoubts(model, data, {}).join('\n'));
}

TEST(WholeFitSizeStrain, AFitDoubtsLinesWhereTheCurveGivesNoWidth)
{
    // Widths that grow as size and strain make them, and an instrument's curve that falls below 0 under 35 degrees:
    // the lines at 22.2 and 31.6 degrees keep their whole widths as the sample's.
    WPFModel model = CubicLinesModel("Curved", 0.1F, 0);
    const WPFData data = FlatCounts();
    model.Global.SizeMode = SizeStrainMode::SizeAndStrain;
    ASSERT_TRUE(SizeDoubts(model, data, {}).isEmpty());
    InstrumentProfiles.push_back({.ProfileName = "steep", .Coef = {-0.07F, 0.002F, 0}});
    FwhmCurveIndex = InstrumentProfiles.Count() - 1;
    for (const SizeStrainMode mode : {SizeStrainMode::SizeAndStrain, SizeStrainMode::StrainOnly}) {
        model.Global.SizeMode = mode;
        const QStringList doubts = SizeDoubts(model, data, {});
        ASSERT_EQ(doubts.size(), 1) << int(mode);
        EXPECT_TRUE(doubts[0].startsWith("[Curved] Size/Strain from 2 Lines Where the Instrument's FWHM Curve Gives "
                                         "No Width (22.21, 31.61°)"))
            << qPrintable(doubts[0]);
    }
    InstrumentProfiles.Remove(FwhmCurveIndex);
    FwhmCurveIndex = 0;
}

} // namespace
} // namespace kelo
