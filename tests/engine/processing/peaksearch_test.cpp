#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/settings/defaults.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/globals.h"
#include "engine/model/instrument.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/swappedout.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/operations/stepsize.h"
#include "engine/processing/operations/trimming.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/peaks/peakmeasure.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/processing/undocopy.h"
#include "engine/services/files/reportlines.h"
#include "numlib/signal/kalpha2.h"
#include "platform/convert.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/shareddata.h"

#include <QScopedValueRollback>
#include <gmock/gmock.h>

#include <functional>
#include <random>

namespace kelo {
namespace {

using testing::ElementsAre;
using testing::FloatNear;

template <class Field>
std::vector<Field> Listed(Field PeakRec::*field)
{
    std::vector<Field> values;
    for (const PeakRec& peak : PeakList)
        values.push_back(peak.*field);
    return values;
}

TEST(PeakSearch, MeasuresGaussians)
{
    LoadSilicon();
    PeakFind();
    EXPECT_THAT(Listed(&PeakRec::TwoTheta), testing::Pointwise(FloatNear(1e-4F), {28.44, 47.30, 56.12}));
    EXPECT_THAT(Listed(&PeakRec::Height), ElementsAre(10100, 5600, 3100));
    EXPECT_THAT(Listed(&PeakRec::Area), ElementsAre(106446, 58548, 31933));
    EXPECT_THAT(Listed(&PeakRec::FWHM), testing::Each(FloatNear(0.181F, 5e-4F)));
    EXPECT_EQ(PeakHeader.Filter, 5); // half the mean width, in steps
}

TEST(PeakSearch, LocatesATopBetweenPoints)
{
    const Pattern scan = GaussianScan({{30.007, 10000}});
    for (const auto& [locator, tolerance] :
         {std::pair(PeakLocator::Summit, 0.007), {PeakLocator::Centroid, 0.003}, {PeakLocator::Parabola, 0.002}}) {
        PeakHeaderRec header{.PeakLocation = locator};
        EXPECT_NEAR(PeakSearch(header, scan).at(0).TwoTheta, 30.007, tolerance);
    }
}

TEST(PeakSearch, FindsTheTopAtAnyStep)
{
    for (const double step : {0.002, 0.005, 0.01, 0.02}) {
        PeakHeaderRec header;
        const Pattern scan = GaussianScan({{30, 900, 0.2}, {40, 400, 0.25}}, 25, 45, step);
        const std::vector<PeakRec> peaks = PeakSearch(header, scan);
        ASSERT_EQ(peaks.size(), 2U) << step;
        EXPECT_NEAR(peaks[0].TwoTheta, 30, 0.005) << step;
        EXPECT_NEAR(peaks[1].TwoTheta, 40, 0.005) << step;
        EXPECT_EQ(peaks[0].Height, 1000) << step;
        EXPECT_EQ(peaks[1].Height, 500) << step;
    }
}

TEST(PeakSearch, KeepsToItsRangeAndThreshold)
{
    const Pattern scan = GaussianScan({{25, 1000}, {30, 20}, {35, 60}, {50, 1000}});
    PeakHeaderRec header{.RangeFrom = 27, .RangeTo = 40};
    const std::vector<PeakRec> peaks = PeakSearch(header, scan);
    ASSERT_EQ(peaks.size(), 1U);
    EXPECT_NEAR(peaks[0].TwoTheta, 35, 0.01);
    EXPECT_EQ(FindPeaks(PeakSearchMode::Quick, header = {}, scan, {}, 2).size(), 2U);
}

TEST(PeakSearch, APeakNearTheEndOfTheScanIsAPeakAndARiseIntoTheEndIsNone)
{
    // A broad peak whose curvature still runs where the search ends, at 0.5 degree or less before the end, is found at
    // its place; a peak whose top lies beyond the end leaves a rise in the counts that is no peak.
    for (const double beforeEnd : {0.5, 0.4, 0.3}) {
        PeakHeaderRec header;
        const Pattern scan = GaussianScan({{30, 900, 0.35}, {60 - beforeEnd, 2000, 0.35}}, 20, 60);
        const std::vector<PeakRec> peaks = PeakSearch(header, scan);
        ASSERT_EQ(peaks.size(), 2U) << beforeEnd;
        EXPECT_NEAR(peaks[1].TwoTheta, 60 - beforeEnd, 0.01) << beforeEnd;
    }
    for (const double beyondEnd : {0.01, 0.05, 0.2}) {
        PeakHeaderRec header;
        const std::vector<PeakRec> peaks =
            PeakSearch(header, GaussianScan({{30, 900, 0.35}, {60 + beyondEnd, 2000, 0.35}}, 20, 60));
        ASSERT_EQ(peaks.size(), 1U) << beyondEnd;
        EXPECT_NEAR(peaks[0].TwoTheta, 30, 0.01);
    }
}

TEST(PeakSearch, TheSideUnderANeighbourMirrorsTheFreeSide)
{
    PeakHeaderRec header{.AutoFilter = false};
    const std::vector<PeakRec> peaks = PeakSearch(header, GaussianScan({{30, 10000}, {30.45, 10000}}));
    ASSERT_EQ(peaks.size(), 2U);
    for (const PeakRec& peak : peaks)
        EXPECT_NEAR(peak.Area, 106446, 3000);
}

TEST(PeakSearch, FindsNeighboursThatItsFilterSpansAndKeepsALineWithItsKAlpha2)
{
    // At a step of 0.05 degree the shortest filter spans 0.35 degree, and two lines 0.3 degree apart share one run of
    // curvature that falls between them. A line's K-alpha-2 in the run of the line, with a faint line beside it, is
    // measured with the line as one peak.
    struct Case {
        std::vector<Gaussian> Lines;
        double Step = 0;
        std::vector<double> Found;
    };
    const std::vector<Case> cases{
        {{{30, 2400, 0.2}, {30.3, 2200, 0.2}}, 0.05, {30, 30.3}},
        {{{30, 2400, 0.22}, {30.3, 2400, 0.22}}, 0.05, {30, 30.3}},
        {{{53.44, 1650, 0.1}, {53.586, 825, 0.1}, {53.56, 330, 0.1}}, 0.02, {53.44}},
    };
    for (const Case& c : cases) {
        PeakHeaderRec header;
        std::vector<double> found;
        for (const PeakRec& peak : PeakSearch(header, GaussianScan(c.Lines, 20, 90, c.Step)))
            found.push_back(peak.TwoTheta);
        EXPECT_THAT(found, testing::Pointwise(testing::DoubleNear(0.03), c.Found)) << c.Lines.front().TwoTheta;
    }
}

TEST(PeakSearch, SurvivesScansShorterThanItsFilter)
{
    for (const float length : {0.0F, 0.02F, 0.2F, 0.8F}) {
        PeakHeaderRec header;
        EXPECT_LE(PeakSearch(header, GaussianScan({{20.4, 1000}}, 20, 20 + length)).size(), 1U);
    }
}

/// A scan of `peaks` whose counts were counted, with the scatter that counting gives them.
Pattern CountedScan(const std::vector<Gaussian>& peaks, unsigned seed)
{
    Pattern scan = GaussianScan(peaks, 20, 60);
    std::mt19937 random(seed);
    for (int& count : scan.Counts)
        count = std::poisson_distribution<int>(count)(random);
    return scan;
}

TEST(PeakSearch, CountsMultipliedAfterCountingGiveTheSamePeaks)
{
    const std::vector<Gaussian> lines{{25, 3000, 0.12}, {31, 400, 0.12},    {38, 120, 0.12},
                                      {44, 1500, 0.12}, {44.25, 600, 0.12}, {52, 60, 0.12}};
    for (const unsigned seed : {1U, 2U, 3U}) {
        const Pattern counted = CountedScan(lines, seed);
        EXPECT_EQ(CountScaleOf(counted.Counts, 1), 1) << seed;
        PeakHeaderRec header;
        const std::vector<PeakRec> found = PeakSearch(header, counted);
        for (const int factor : {4, 25}) {
            Pattern multiplied = counted;
            for (int& count : multiplied.Counts)
                count *= factor;
            EXPECT_NEAR(CountScaleOf(multiplied.Counts, 1), factor, 0.15 * factor) << seed;
            PeakHeaderRec again;
            const std::vector<PeakRec> peaks = PeakSearch(again, multiplied);
            ASSERT_EQ(peaks.size(), found.size()) << seed << " x" << factor;
            for (std::size_t i = 0; i < peaks.size(); ++i)
                EXPECT_NEAR(peaks[i].TwoTheta, found[i].TwoTheta, 0.002) << seed << " x" << factor;
        }
    }
}

TEST(PeakSearch, CountsPerSecondGiveThePeaksOfTheirCounts)
{
    const std::vector<Gaussian> lines{{25, 3000, 0.12}, {31, 400, 0.12},    {38, 120, 0.12},
                                      {44, 1500, 0.12}, {44.25, 600, 0.12}, {52, 60, 0.12}};
    const auto linesFound = [&lines](const std::vector<PeakRec>& peaks) {
        std::vector<double> found;
        for (const Gaussian& line : lines)
            if (std::ranges::any_of(peaks,
                                    [&](const PeakRec& p) { return std::abs(p.TwoTheta - line.TwoTheta) < 0.02; }))
                found.push_back(line.TwoTheta);
        return found;
    };
    const QScopedValueRollback perSecond(CountsPerSecond);
    for (const unsigned seed : {1U, 2U, 3U}) {
        const Pattern counted = CountedScan(lines, seed);
        PeakHeaderRec header;
        CountsPerSecond = false;
        const std::vector<double> found = linesFound(PeakSearch(header, counted));
        ASSERT_GE(found.size(), 4U) << seed;
        // Counted for 10 s a step, read as whole counts per second.
        Pattern rates = counted;
        rates.DwellTime = 10;
        for (int& count : rates.Counts)
            count = ToInt(count / 10.0);
        CountsPerSecond = true;
        EXPECT_NEAR(CountScaleOf(rates.Counts, 10), 0.1, 0.015) << seed;
        PeakHeaderRec again;
        EXPECT_EQ(linesFound(PeakSearch(again, rates)), found) << seed;
        // Taken for counts, the weak lines would sink into their noise.
        CountsPerSecond = false;
        PeakHeaderRec asCounts;
        EXPECT_LT(linesFound(PeakSearch(asCounts, rates)).size(), found.size()) << seed;
    }
}

TEST(PeakSearch, FindsTheSameLinesAtEveryStep)
{
    const std::vector<Gaussian> lines{{25, 3000, 0.2}, {31, 400, 0.2},   {38, 150, 0.2},
                                      {44, 1500, 0.2}, {44.4, 600, 0.2}, {52, 120, 0.2}};
    // Down to steps at which a peak spans 800 points, eight times what the longest filter takes in.
    for (const double step : {0.00025, 0.0005, 0.0025, 0.005, 0.01, 0.02, 0.04}) {
        Pattern scan = GaussianScan(lines, 20, 60, step);
        std::mt19937 random(7);
        for (int& count : scan.Counts)
            count = std::poisson_distribution<int>(count)(random);
        PeakHeaderRec header{.Sigmas = 4};
        std::vector<double> found;
        for (const PeakRec& peak : PeakSearch(header, scan))
            found.push_back(peak.TwoTheta);
        EXPECT_THAT(found,
                    testing::Pointwise(testing::DoubleNear(0.03), std::vector{25.0, 31.0, 38.0, 44.0, 44.4, 52.0}))
            << step;
    }
}

TEST(PeakSearch, FindsSharpLinesSampledByFewPointsAndNoSpike)
{
    // Lines of 0.12 degree measured at steps that put one to three points within their widths, and a single count
    // far above its neighbours.
    const std::vector<Gaussian> lines{
        {25.013, 3000, 0.12}, {31.037, 2000, 0.12}, {38.05, 1200, 0.12}, {44.071, 1500, 0.12}, {52.02, 1000, 0.12}};
    for (const double step : {0.05, 0.08, 0.1})
        for (const unsigned seed : {1U, 2U}) {
            Pattern scan = GaussianScan(lines, 20, 60, step);
            std::mt19937 random(seed);
            for (int& count : scan.Counts)
                count = std::poisson_distribution<int>(count)(random);
            scan.Counts[scan.PointAt(47)] += 2000;
            PeakHeaderRec header;
            std::vector<double> found;
            for (const PeakRec& peak : PeakSearch(header, scan))
                found.push_back(peak.TwoTheta);
            EXPECT_THAT(found, testing::Pointwise(testing::DoubleNear(step / 2),
                                                  std::vector{25.013, 31.037, 38.05, 44.071, 52.02}))
                << step << " seed " << seed;
        }
}

TEST(PeakSearch, ListsNoTopOfCoarseStepsNarrowerThanAStep)
{
    // Counts measured at a step of 0.025 degree: at 87.95 a top of 274 counts beside one of 271, whose flanks fall
    // below the line between its feet. Its area is less than that of the top alone, less than nothing with these
    // feet, and no line.
    Pattern scan;
    scan.Anode = 0;
    scan.StartAngle = 87.2F;
    scan.StepSize = 0.025F;
    scan.Counts = {287, 291, 245, 243, 198, 195, 195, 164, 178, 161, 161, 183, 177, 177, 177, 192, 219, 260, 310, 337,
                   312, 290, 275, 243, 192, 200, 212, 205, 180, 219, 274, 271, 200, 205, 195, 179, 171, 171, 147, 147,
                   167, 159, 157, 145, 164, 142, 143, 164, 157, 153, 145, 168, 159, 169, 137, 182, 196, 218, 216, 223};
    scan.UpdateExtent();
    PeakHeaderRec header{.Filter = 5, .AutoFilter = false};
    const std::vector<PeakRec> peaks = PeakSearch(header, scan);
    EXPECT_THAT(peaks, testing::Contains(testing::Field(&PeakRec::TwoTheta, FloatNear(87.66F, 0.03F))));
    for (const PeakRec& peak : peaks) {
        EXPECT_GE(peak.FWHM, scan.StepSize) << peak.TwoTheta;
        EXPECT_GT(peak.Area, 0) << peak.TwoTheta;
    }
}

TEST(PeakSearch, TakesFewTopsOfTheCountingNoiseOfAWeakScanForPeaks)
{
    // A long, finely stepped scan of few counts, as a small specimen gives, with three faint lines: counting alone
    // lifts single counts three sigmas above their neighbours at many places, some of them at a bump of the curvature.
    const std::vector<Gaussian> lines{{30, 60, 0.1}, {45, 45, 0.1}, {62, 40, 0.12}};
    constexpr int Scans = 8;
    int noise = 0;
    for (unsigned seed = 1; seed <= Scans; ++seed) {
        Pattern scan = GaussianScan(lines, 5, 90, 0.01);
        std::mt19937 random(seed);
        for (int& count : scan.Counts)
            count = std::poisson_distribution<int>(count)(random);
        PeakHeaderRec header;
        const std::vector<PeakRec> peaks = PeakSearch(header, scan);
        for (const Gaussian& line : lines)
            EXPECT_TRUE(std::ranges::any_of(
                peaks, [&](const PeakRec& peak) { return std::abs(peak.TwoTheta - line.TwoTheta) < 0.04; }))
                << line.TwoTheta << " seed " << seed;
        noise += int(peaks.size()) - int(lines.size());
    }
    // Taken by its top alone, about seven a scan.
    EXPECT_LT(noise, Scans);
}

/// Counting noise about a level that falls across the scan and rises in a hump, with `lines` on it.
Pattern NoisyScan(const std::vector<Gaussian>& lines, unsigned seed)
{
    Pattern scan = GaussianScan(lines, 5, 80);
    std::mt19937 random(seed);
    for (int i = 0; i < scan.NumPoints(); ++i) {
        const double t = i / double(scan.NumPoints() - 1);
        const double level = 300 * (1.5 - t + 0.8 * std::exp(-std::pow((t - 0.2) / 0.15, 2)));
        scan.Counts[i] = std::poisson_distribution<int>(scan.Counts[i] - 100 + level)(random);
    }
    scan.UpdateExtent();
    return scan;
}

TEST(PeakSearch, TheNoiseOfARemovedBackgroundIsNoPeakBeforeOrAfterASmoothing)
{
    // The counts that a removal leaves carry the noise of the counts before: after a smoothing as well, the bumps of
    // that noise stand out of nothing but their own counts, which the search had taken for dozens of peaks.
    const auto remove = [] {
        ASSERT_TRUE(SampleBackground(Sampling::Quiet));
        RemoveBackground();
    };
    const auto smooth = [] { ASSERT_TRUE(DataSmooth(true)); };
    // The counts that are left keep that noise when the pattern is cut or takes other points.
    const auto trim = [] {
        PlotState.ViewFrom = 10;
        PlotState.ViewTo = 75;
        ASSERT_TRUE(CanTrim(Trim::ToZoom));
        TrimPattern(Trim::ToZoom);
    };
    const auto interpolate = [] { ResampleScans(0.03F); };
    const auto bin = [] {
        User().Answers = {Answer::No}; // summed
        ResampleScans(0.04F);
    };
    // An undo gives the counts their background back, and a redo takes it again; a second removal takes a curve from
    // the counts that the first left, which carry the noise of both.
    const auto flip = [] { FlipOkOops(); };
    const std::pair<const char*, std::vector<std::function<void()>>> orders[] = {
        {"removed", {remove}},
        {"removed, smoothed", {remove, smooth}},
        {"smoothed, removed", {smooth, remove}},
        {"removed, undone, redone, smoothed", {remove, flip, flip, smooth}},
        {"removed, smoothed, undone, redone", {remove, smooth, flip, flip}},
        {"removed twice, smoothed", {remove, remove, smooth}},
        {"removed twice, the second undone, smoothed", {remove, remove, flip, smooth}},
        {"removed, trimmed, smoothed", {remove, trim, smooth}},
        {"removed, interpolated, smoothed", {remove, interpolate, smooth}},
        {"removed, binned, smoothed", {remove, bin, smooth}}};
    const std::vector<Gaussian> lines{{20, 2000}, {31, 400}, {44, 150}, {57, 800}, {70, 250}};
    for (const unsigned seed : {1U, 2U})
        for (const auto& [name, steps] : orders)
            for (const bool withLines : {false, true}) {
                SCOPED_TRACE(testing::Message() << name << (withLines ? " with lines" : "") << " seed " << seed);
                InstallPattern(NoisyScan(withLines ? lines : std::vector<Gaussian>(), seed));
                for (const std::function<void()>& step : steps)
                    step();
                PeakFind();
                if (!withLines) {
                    EXPECT_EQ(PeakList.Count(), 0);
                    continue;
                }
                for (const Gaussian& line : lines)
                    EXPECT_TRUE(std::ranges::any_of(PeakList, [&](const PeakRec& peak) {
                        return std::abs(peak.TwoTheta - line.TwoTheta) < 0.05;
                    })) << line.TwoTheta;
                EXPECT_LE(PeakList.Count(), CountOf(lines) + 1);
            }
}

TEST(PeakSearch, AMeasuredLineKeepsItsAreaWhenTheBackgroundIsRemoved)
{
    // The line at 20.21 degrees stands 172 counts above 140: its flanks end where they did before the removal, and
    // not far out in counts that the removal cut at 0, where its area had come to a twentieth and it had seemed too
    // narrow to be a peak.
    SKIP_WITHOUT_SHARED_DATA();
    InstallPattern(ReadPatternFile(SharedData("patterns/rruff/aegirine_R040054.xy")).Scans.at(0).Scan);
    PeakFind();
    const auto found = [] {
        return std::ranges::any_of(PeakList,
                                   [](const PeakRec& peak) { return std::abs(peak.TwoTheta - 20.21) < 0.03; });
    };
    ASSERT_TRUE(found());
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    PeakFind();
    EXPECT_TRUE(found());
}

TEST(PeakList, KAlpha2PeaksAndWeakOnesAreDropped)
{
    InstallPattern(GaussianScan({{70, 300, 0.1}, {100, 10000, 0.1}, {100.341, 5000, 0.1}}, 60, 110));
    PeakFind();
    EXPECT_EQ(PeakList.Count(), 2);
    PeakHeader.Ka2Screen = false;
    PeakHeader.Cutoff = 5;
    PeakFind();
    EXPECT_THAT(Listed(&PeakRec::Height), ElementsAre(10100, testing::Gt(5000)));
}

TEST(PeakList, APatternStrippedOfKAlpha2HasNoTwinsToDrop)
{
    // A line of another phase at the place where the strong line's twin was, with half its height.
    InstallPattern(GaussianScan({{100, 10000, 0.1}, {100.341, 5000, 0.1}}, 90, 110));
    const QScopedValueRollback stripped(Ka2Present, false);
    PeakHeader.Ka2Screen = true;
    PeakFind();
    EXPECT_THAT(Listed(&PeakRec::Height), ElementsAre(10100, testing::Gt(5000)));
}

TEST(PeakList, MergingKeepsOldPeaksAndTheirOrder)
{
    LoadSilicon();
    PeakFind();
    PeakHeader.EraseExisting = false;
    MergePeaks(0, {{.TwoTheta = 28.47F, .Area = 5000}, {.TwoTheta = 35, .Area = 5000}});
    EXPECT_THAT(Listed(&PeakRec::Area), ElementsAre(106446, 5000, 58548, 31933));

    AddOverlaidScan(GaussianScan({{28.45, 500000}}));
    OverlayPeaks();
    OverlayPeaks();
    EXPECT_THAT(Listed(&PeakRec::Tag), ElementsAre(0, 1, 0, 0, 0));

    // The peaks of a list kept hidden from another pattern are compared with no overlaid scan: the pattern's own,
    // searched in their place, are.
    PeakList = {{.TwoTheta = 35, .Height = 5000, .Area = 5000, .Background = 10}};
    PeakListKeptFrom = "/lab/other.dif";
    OverlayPeaks();
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    EXPECT_THAT(Listed(&PeakRec::Tag), ElementsAre(0, 1, 0, 0));
    EXPECT_THAT(Listed(&PeakRec::TwoTheta), ElementsAre(FloatNear(28.44F, 0.01F), FloatNear(28.45F, 0.01F),
                                                        FloatNear(47.30F, 0.01F), FloatNear(56.12F, 0.01F)));

    // A search of the pattern added to a list that holds an overlaid scan's peaks measures its peaks against its own:
    // the overlaid scan's peak at the angle of its strongest, with many times its area, neither stands for that peak
    // nor cuts the others.
    PeakList.RemoveIf([](const PeakRec& peak) { return peak.Tag == 0; });
    PeakHeader.Cutoff = 5;
    PeakFind();
    EXPECT_THAT(Listed(&PeakRec::Tag), ElementsAre(0, 1, 0, 0));
}

TEST(PeakList, AFullSearchSaysWhereItStoppedAndListsEachPeakOnce)
{
    std::vector<Gaussian> peaks;
    for (int i = 0; i < 1000; ++i)
        peaks.push_back({10 + 0.1 * i, 1000 + 500.0 * (i % 3), 0.03});
    PeakHeader.AutoFilter = false;
    PeakHeader.Filter = 0;
    InstallPattern(GaussianScan(peaks, 9.5, 110.5, 0.005));
    PeakFind();
    EXPECT_THAT(User().LastStatus().toStdString(), testing::HasSubstr("stopped at 59.9"));
    EXPECT_LE(PeakList.Count(), MaxPeaks);
    const std::vector<float> angles = Listed(&PeakRec::TwoTheta);
    EXPECT_EQ(std::ranges::adjacent_find(angles), angles.end());

    // So does the search for the start profiles of a fit.
    ClearPeakList();
    User().Statuses.clear();
    PeakHeaderRec header = PeakHeader;
    CollectFitPeaks(header);
    EXPECT_THAT(User().LastStatus().toStdString(), testing::HasSubstr("stopped at 59.9"));
}

TEST(PeakList, AnAreaTooLargeForAPeakIsHeldAsItsHeightAndTheSearchSaysSo)
{
    // The line at 30 degrees has an area of some 5.3x10^9 counts, more than a peak holds; the one at 40, of 1.1x10^9,
    // fits. Counts multiplied by a thousand have areas well inside.
    for (const double scale : {1e5, 1e3}) {
        SCOPED_TRACE(scale);
        User().Messages.clear();
        InstallPattern(GaussianScan({{30, 5000 * scale, 0.2}, {40, 1000 * scale, 0.2}}, 25, 45));
        PeakFind();
        ASSERT_EQ(PeakList.Count(), 2);
        const QStringList said = User().Messages.filter("Exceed 2.1x10^9 Counts");
        if (scale < 1e4) {
            EXPECT_EQ(said, QStringList());
            EXPECT_GT(PeakList[1].Area, PeakList[2].Area);
            continue;
        }
        EXPECT_EQ(PeakList[1].Area, PeakList[1].Height) << "the height in its place";
        EXPECT_LT(PeakList[1].Area, PeakList[2].Area);
        ASSERT_EQ(said.size(), 1) << User().Messages.join('\n').toStdString();
        EXPECT_TRUE(said[0].startsWith("Areas of 1 Peak(s), the First at 30.0°, Exceed")) << said[0].toStdString();
    }
}

TEST(PeakList, AFruitlessSearchLeavesTheList)
{
    LoadSilicon();
    PeakFind();
    std::ranges::fill(WorkCounts, 100);
    PeakFind();
    EXPECT_EQ(PeakList.Count(), 3);
    EXPECT_TRUE(User().LastStatus().startsWith("No Peaks Found [17-pts/Parabolic Filter"));
}

TEST(PeakList, IsSearchedForOnlyWithConsent)
{
    LoadSilicon();
    User().Answers = {Answer::No, Answer::Yes};
    EXPECT_EQ(EnsurePeakList(PeakListNeed::AskFirst), 0);
    EXPECT_EQ(EnsurePeakList(PeakListNeed::AskFirst), 3);
}

TEST(PeakList, IsSearchedForWhenOnlyOverlaidScansHavePeaks)
{
    LoadSilicon();
    AddOverlaidScan(GaussianScan({{35, 5000}}));
    OverlayPeaks();
    ASSERT_EQ(PeakList.Count(), 1);
    User().Answers = {Answer::No, Answer::Yes};
    EXPECT_EQ(EnsurePeakList(PeakListNeed::AskFirst), 0);
    EXPECT_EQ(EnsurePeakList(PeakListNeed::AskFirst), 3);
    EXPECT_EQ(EnsurePeakList(PeakListNeed::Search), 3);
}

// A reset of the search settings or of all settings gives them their defaults and leaves what is known of the peaks
// listed: the settings that found them, which their reports name, their mean width, the reference lines matched to
// them, and the overlaid scans whose search found none.
TEST(PeakList, AResetOfTheSettingsLeavesWhatIsKnownOfTheListedPeaks)
{
    LoadSilicon();
    AddOverlaidScan(GaussianScan({}));
    PeakHeader.Sigmas = 5;
    PeakFind();
    OverlayPeaks();
    ASSERT_FALSE(HasPeaksOf(1));
    ASSERT_TRUE(ScanPeaksKnown(1));
    const QString found = PeakSearchLine();
    ASSERT_TRUE(found.contains("Threshold=5.0")) << qPrintable(found);
    const float meanWidth = PeakHeader.MeanFWHM;
    ASSERT_GT(meanWidth, 0);
    // As the peak identification leaves them, matched to a line of the first overlay.
    PeakList[1].LinePhase = 1;
    PeakList[1].LineTwoTheta = PeakList[1].TwoTheta;
    PeakHeader.LineMatch = 1;
    for (const auto& [name, reset] :
         {std::pair<const char*, void (*)()>{"search settings", DefaultsPEAK}, {"all settings", LoadDefaults}}) {
        SCOPED_TRACE(name);
        PeakHeader.Sigmas = 4;
        reset();
        EXPECT_EQ(PeakHeader.Sigmas, 3);
        EXPECT_EQ(PeakSearchLine(), found);
        EXPECT_TRUE(ScanPeaksKnown(1));
        EXPECT_EQ(PeakHeader.LineMatch, 1);
        EXPECT_EQ(PeakHeader.MeanFWHM, meanWidth);
    }
    // Work emptied is none of it.
    InitGlobals();
    EXPECT_EQ(PeakSearchLine(LineLabel::Without), CurrentPeakSearchLine());
    EXPECT_FALSE(ScanPeaksKnown(1));
    EXPECT_EQ(PeakHeader.LineMatch, 0);
    EXPECT_EQ(PeakHeader.MeanFWHM, 0);
}

// An overlaid scan's lines have the K-alpha-2 companions of its own anode, which the screening takes out, where it
// holds them.
TEST(PeakList, AnOverlaidScansKAlpha2PeaksAreThoseOfItsOwnAnode)
{
    constexpr int Molybdenum = 1;
    const auto doublet = [](int anode, double angle) {
        const AnodeRec& rec = AnodeTable[anode];
        return std::vector<Gaussian>{{angle, 8000, 0.06},
                                     {CompanionAngle(angle, rec.KAlpha1, rec.KAlpha2), 4000, 0.06}};
    };
    LoadSilicon();
    const QScopedValueRollback screen(PeakHeader.Ka2Screen, true);
    Pattern overlaid = GaussianScan(doublet(Molybdenum, 30), 20, 40, 0.01);
    overlaid.Anode = Molybdenum;
    AddOverlaidScan(overlaid);
    OverlayPeaks();
    ASSERT_EQ(PeakList.Count(), 1);
    EXPECT_NEAR(PeakList[1].TwoTheta, 30, 0.01);

    // Stripped of K-alpha-2 while it was the pattern, it has no companions to take out: a line where one would lie is
    // a line.
    PeakList.Clear();
    OverlaidScans.clear();
    overlaid = GaussianScan(doublet(0, 30), 20, 40, 0.01);
    overlaid.SwappedOut = std::make_shared<SwappedOutResults>(SwappedOutResults{.Ka2Present = false});
    AddOverlaidScan(overlaid);
    OverlayPeaks();
    EXPECT_EQ(PeakList.Count(), 2);
}

TEST(PeakList, AFitStartsAtTheOverlaysStrongLinesIfAsked)
{
    LoadSilicon();
    RefOverlay.Add({.Lines{{.D = 3, .Intensity = 100}, {.D = 2.5F, .Intensity = 1}, {.D = 1.7F, .Intensity = 50}}});
    PeakHeaderRec header{.RangeFrom = 25, .RangeTo = 50};
    EXPECT_EQ(CollectFitPeaks(header).size(), 2U);
    // A peak that only an overlaid scan has is no start of the pattern's fit.
    PeakFind();
    AddOverlaidScan(GaussianScan({{35, 5000}}));
    OverlayPeaks();
    ASSERT_TRUE(PeaksFlagged(true));
    EXPECT_THAT(CollectFitPeaks(header), ElementsAre(testing::Field(&PeakRec::TwoTheta, FloatNear(28.44F, 0.01F)),
                                                     testing::Field(&PeakRec::TwoTheta, FloatNear(47.30F, 0.01F))));
    FitSetup.FromOverlays = true;
    EXPECT_THAT(CollectFitPeaks(header), ElementsAre(testing::Field(&PeakRec::TwoTheta, FloatNear(29.756F, 1e-3F))));
    // The line stands on the shown scale: under a zero shift the fit starts where it falls on the pattern's own.
    const QScopedValueRollback shift(PlotState.ZeroShift, 0.2F);
    EXPECT_THAT(CollectFitPeaks(header), ElementsAre(testing::Field(&PeakRec::TwoTheta, FloatNear(29.556F, 1e-3F))));
}

TEST(PeakList, AFitStartsAtAListKeptFromAnotherPatternAndSearchesPastAnOverlaidScansPeaksAlone)
{
    LoadSilicon();
    PeakHeaderRec header{.RangeFrom = 25, .RangeTo = 50};
    const auto silicon = ElementsAre(testing::Field(&PeakRec::TwoTheta, FloatNear(28.44F, 0.01F)),
                                     testing::Field(&PeakRec::TwoTheta, FloatNear(47.30F, 0.01F)));
    // Kept hidden through the loading of silicon's pattern, as a series is fitted at the peaks of its first.
    PeakList = {{.TwoTheta = 35, .Height = 5000, .Background = 10}};
    PeakListKeptFrom = "/lab/other.dif";
    EXPECT_THAT(CollectFitPeaks(header), ElementsAre(testing::Field(&PeakRec::TwoTheta, 35)));
    EXPECT_EQ(PeakList.Count(), 1) << "the kept list stays as it was";
    EXPECT_EQ(PeakListKeptFrom, "/lab/other.dif");

    // Nor is a peak that only an overlaid scan has.
    PeakListKeptFrom.clear();
    PeakList.Clear();
    AddOverlaidScan(GaussianScan({{35, 5000}}));
    OverlayPeaks();
    ASSERT_FALSE(PeakList.Empty());
    EXPECT_THAT(CollectFitPeaks(header), silicon);
}

TEST(WidthCurve, FollowsTheLonePeaksAndLeavesTheCalibrationAlone)
{
    const auto width = [](double angle) { return 0.15 + 1e-5 * angle * angle; };
    std::vector<Gaussian> peaks{{57, 5000, 0.4}}; // of another phase
    for (double angle = 25; angle < 100; angle += 5)
        peaks.push_back({angle, 5000, width(angle)});
    InstallPattern(GaussianScan(peaks, 20, 100));
    CalibSet.Coef = {1, 2, 3};
    PeakFind();
    BuildFWHMCurve(WidthSource::Either);

    constexpr double EstimatedShare = 0.85 * 1.0645; // of a Gaussian's true width
    for (const float angle : {30.0F, 60.0F, 90.0F})
        EXPECT_NEAR(ProfileWidthAt(InstrumentProfiles[0], angle), EstimatedShare * width(angle), 0.001);
    EXPECT_THAT(CalibSet.Coef, ElementsAre(1, 2, 3));
    EXPECT_EQ(CalibSet.PolyOrder, 0);

    PeakList.Resize(2);
    AfterPeakChange();
    EXPECT_EQ(User().LastMessage(), "Insufficient Number of Resolved Peaks to Proceed!");

    // The peaks of a second measurement, searched in its overlaid scan and listed between the pattern's own, crowd
    // none of them; and they are strong or weak by the counts of their own scan, here a hundredth of the pattern's.
    std::vector<Gaussian> stronger = peaks;
    std::vector<Gaussian> weaker = peaks;
    for (Gaussian& peak : stronger)
        peak.Height *= 4;
    for (Gaussian& peak : weaker)
        peak.Height /= 25;
    InstallPattern(GaussianScan(stronger, 20, 100));
    PeakFind();
    BuildFWHMCurve(WidthSource::Peaks);
    const int own = Refl.Count();
    AddOverlaidScan(GaussianScan(weaker, 20.05F, 100.05F));
    OverlayPeaks();
    ASSERT_TRUE(PeaksFlagged(true));
    InstrumentProfiles[0].Coef = {};
    BuildFWHMCurve(WidthSource::Peaks);
    EXPECT_EQ(Refl.Count(), 2 * own);
    for (const float angle : {30.0F, 60.0F, 90.0F})
        EXPECT_NEAR(ProfileWidthAt(InstrumentProfiles[0], angle), EstimatedShare * width(angle), 0.002);
}

/// With an overlay selected, the curve takes only the peaks at its lines. An overlay kept from another pattern, whose
/// lines leave out most of the peaks, is another sample's phase, and leaves a standard's curve to the few peaks that
/// lie near its lines by chance: so says the curve, and so says the message where they are too few for one. The
/// standard's own card, kept from the standard measured before, lies at its peaks and says nothing.
TEST(WidthCurve, SaysWhenItTookThePeaksAtTheLinesOfAnOverlayKeptFromAnotherPattern)
{
    std::vector<Gaussian> lone;
    std::vector<float> standard;
    for (double angle = 25; angle < 100; angle += 5) {
        lone.push_back({angle, 5000, 0.15 + 1e-5 * angle * angle});
        standard.push_back(float(angle));
    }
    const auto lineAt = [](float twoTheta) { return LineRec{.D = TwoThetaToD(twoTheta), .Intensity = 100}; };
    struct Case {
        const char* Name;
        std::vector<float> Lines; // degrees
        QString KeptFrom;
        int Points; // of the curve; 0 for none
        bool Noted;
    };
    const QString note = "FWHM Curve May Be of Another Pattern's Phase: It Takes Only the Peaks at the Lines of [";
    for (const Case& c :
         {Case{"the pattern's own overlay", {30, 60, 90, 21.3F}, {}, 3, false},
          Case{"kept from another pattern", {30, 60, 90, 21.3F}, "/lab/anatase.xy", 3, true},
          Case{"kept, at too few peaks", {30, 60, 21.3F, 22.1F}, "/lab/anatase.xy", 0, true},
          Case{"the standard's card, kept from the last one", standard, "/lab/lab6-monday.xy", 15, false}}) {
        User().Statuses.clear();
        User().Messages.clear();
        InstallPattern(GaussianScan(lone, 20, 100));
        PeakFind();
        RefOverlay.Clear();
        OverlayRec& overlay = RefOverlay.Add({.Name = "Anatase"});
        for (const float line : c.Lines)
            overlay.Lines.push_back(lineAt(line));
        overlay.KeptFrom = c.KeptFrom;
        OverlayIndex = 1;
        Refl.Clear();
        BuildFWHMCurve(WidthSource::Peaks);
        const QString said = User().Statuses.join('|') + '|' + User().Messages.join('|');
        EXPECT_EQ(said.contains(note + "Anatase"), c.Noted) << c.Name << ": " << said.toStdString();
        if (c.Noted) {
            EXPECT_TRUE(said.contains("an Overlay Kept from [anatase.xy]")) << c.Name << ": " << said.toStdString();
        }
        EXPECT_EQ(c.Points == 0, User().LastMessage().startsWith("Insufficient Number of Resolved Peaks")) << c.Name;
        if (c.Points > 0) {
            EXPECT_EQ(Refl.Count(), c.Points) << c.Name;
        }
    }
    RefOverlay.Clear();
    OverlayIndex = 0;
}

TEST(WidthCurve, SaysWhereAFitOfFewScatteredWidthsGivesNone)
{
    // Three lone peaks, the middle one narrow: the parabola through their widths dips far below 0 between them.
    InstallPattern(GaussianScan({{30, 5000, 0.4}, {35, 5000, 0.1}, {90, 5000, 0.4}}, 20, 100));
    PeakFind();
    BuildFWHMCurve(WidthSource::Peaks);
    ASSERT_LT(ProfileWidthAt(InstrumentProfiles[0], 60), 0);
    EXPECT_EQ(FitEsdLine(), "ESD of Fit = ?") << "a parabola through three widths, which it meets";
    const QStringList range = User().LastStatus().split(' ').filter(QRegularExpression("°$"));
    ASSERT_EQ(range.size(), 2) << User().LastStatus().toStdString();
    EXPECT_NEAR(range[0].chopped(1).toDouble(), 38, 2);
    EXPECT_NEAR(range[1].chopped(1).toDouble(), 84, 3);
    EXPECT_TRUE(User().LastStatus().startsWith("FWHM Curve Falls to 0 or Below Between"));

    // Bent down, the parabola through three widths gives none at both ends of the pattern, and widths between them.
    User().Statuses.clear();
    InstallPattern(GaussianScan({{30, 5000, 0.1}, {35, 5000, 0.4}, {45, 5000, 0.1}}, 20, 100));
    PeakFind();
    BuildFWHMCurve(WidthSource::Peaks);
    const QStringList ends = User().LastStatus().split(' ').filter(QRegularExpression("°$"));
    ASSERT_EQ(ends.size(), 2) << User().LastStatus().toStdString();
    EXPECT_TRUE(User().LastStatus().startsWith("FWHM Curve Falls to 0 or Below Under"));
    EXPECT_LT(ProfileWidthAt(InstrumentProfiles[0], ends[0].chopped(1).toFloat() - 0.1F), 0.0F);
    EXPECT_GT(ProfileWidthAt(InstrumentProfiles[0], ends[0].chopped(1).toFloat() + 0.1F), 0.0F);
    EXPECT_GT(ProfileWidthAt(InstrumentProfiles[0], ends[1].chopped(1).toFloat() - 0.1F), 0.0F);
    EXPECT_LT(ProfileWidthAt(InstrumentProfiles[0], ends[1].chopped(1).toFloat() + 0.1F), 0.0F);

    // Widths that follow a curve through the pattern give it no such note.
    User().Statuses.clear();
    std::vector<Gaussian> lone;
    for (double angle = 25; angle < 100; angle += 5)
        lone.push_back({angle, 5000, 0.15 + 1e-5 * angle * angle});
    InstallPattern(GaussianScan(lone, 20, 100));
    PeakFind();
    BuildFWHMCurve(WidthSource::Peaks);
    EXPECT_FALSE(User().LastStatus().startsWith("FWHM Curve")) << User().LastStatus().toStdString();
}

TEST(LineWidth, ScherrerSizeWithoutTheInstrument)
{
    LoadSilicon();
    ConstantFWHM = 0.3F;
    EXPECT_EQ(CrystalliteSize(0.5F, 60), 229); // 0.9 x 1.5406 / (0.4 degrees x cos 30)
    EXPECT_EQ(CrystalliteSize(0.305F, 60), 0);
    ConstantFWHM = 0.01F;
    EXPECT_EQ(InstrumentFWHM(30, 0.1F), 0.1F);

    // A curve measured at low angles that falls to 0 at 100 degrees gives no width to take off beyond: a peak there
    // has no size to tell, where the whole width would have made one.
    const QScopedValueRollback curves(InstrumentProfiles);
    const QScopedValueRollback chosen(FwhmCurveIndex, 1);
    InstrumentProfiles[1].Coef = {0.2F, 0, -0.00002F};
    InstrumentProfiles[1].TanTheta = false;
    EXPECT_GT(CrystalliteSize(0.5F, 60), 0);
    for (const float angle : {101.0F, 120.0F}) {
        EXPECT_EQ(CrystalliteSize(0.5F, angle), UnknownSize) << angle;
        EXPECT_EQ(FormatSize(CrystalliteSize(0.5F, angle)), "?") << angle;
    }
}

} // namespace
} // namespace kelo
