/*
 * Tests the least-squares fit of peak profiles on made-up patterns whose true values are known.
 * Measurement turns true profiles into counts, with noise if given a seed, and holds the setup
 * that the fit reads and writes its R value to; the caller's guesses are refined in place. The
 * tests look at fitted values and variances, at limits, locks and stops, and at what is reported
 * for profiles that come to nothing. Two of them work on FitModel directly, and the last ones
 * cover CalcFit, stripping and the background polynomial.
 */
#include "numlib/fit/calcfit.h"
#include "numlib/fit/fitbackground.h"
#include "numlib/fit/fitmodel.h"
#include "numlib/fit/mrqfit.h"

#include <gmock/gmock.h>

#include <random>

namespace kelo {
namespace {

// Two wavelengths, the height of the first line over that of the second, and the extra width of
// the second, here none.
constexpr Doublet Copper{1.54056, 1.54439, 2, 0};
constexpr double Start = 67;
constexpr double Step = 0.01;
constexpr int Points = 301;

// The one shape value fills both Exponent and Mixing, so it serves whichever of them the kind
// reads. All flags are set for refinement, and tests clear those they do not want.
FitProfileRec Profile(ProfileShape kind, float twoTheta, int height, float fwhm, float shape, float skewness = 0)
{
    return {.ShapeKind = kind,
            .TwoTheta = twoTheta,
            .TopCounts = height,
            .Fwhm = fwhm,
            .Exponent = shape,
            .Mixing = shape,
            .Skewness = skewness,
            .Refine = {true, true, true, true, true, true}};
}

// A measurement of doublets over a sloping background, from formulae that share nothing with the library.
class Measurement {
public:
    // Without a seed the counts are the rounded means, which allows tight tolerances. With one,
    // each count is drawn from a Poisson distribution about its mean, and the same seed gives the
    // same noise again.
    Measurement(const std::vector<FitProfileRec>& truth, std::optional<unsigned> seed)
    {
        std::mt19937 random(seed.value_or(0));
        for (int i = 0; i < Points; ++i) {
            const double angle = Start + i * Step;
            double mean = 400 + 30 * (angle - Start);
            for (const FitProfileRec& p : truth) {
                // This factor takes 2-theta in degrees to theta in radians. The sine of theta of
                // the second line is larger by the ratio of the wavelengths: a first line at 68
                // has its second at about 68.19.
                const double half = std::numbers::pi / 360;
                const double ka2 = std::asin(std::sin(p.TwoTheta * half) * 1.54439 / 1.54056) / half;
                mean += p.TopCounts * (Line(p, angle - p.TwoTheta) + Line(p, angle - ka2) / 2);
            }
            Counts.push_back(seed ? std::poisson_distribution<int>(mean)(random) : int(std::lround(mean)));
        }
        Setup.MaxCount = std::ranges::max(Counts);
    }

    FitData Data() const { return {Start, Step, Counts, {}, Copper}; }
    FitOutcome Fit(std::span<FitProfileRec> profiles, const FitOptions& options = {})
    {
        return MRQFit(Setup, profiles, Data(), options);
    }

    std::vector<int> Counts;
    FitSetupRec Setup{
        .BackTerms = 2, .BackCoef = {350}, .RangeFrom = 67, .RangeTo = 70, .FirstPoint = 1, .LastPoint = Points};

private:
    static double Line(const FitProfileRec& p, double x)
    {
        // Without skewness t is 1 at half a width from the top, and both shapes below are then one
        // half. A positive skewness enlarges t above the top and shrinks it below, so the side of
        // higher angles falls faster.
        const double t = std::pow(2 * x / p.Fwhm, 2) * (1 + std::copysign(1, x) * p.Skewness);
        return p.IsPseudoVoigt() ? (1 - p.Mixing) * std::exp2(-t) + p.Mixing / (1 + t)
                                 : std::pow(1 + (std::exp2(1 / p.Exponent) - 1) * t, -p.Exponent);
    }
};

class OverlappingDoublets : public testing::TestWithParam<ProfileShape> {
protected:
    // Must stay declared before m_truth, whose initialiser reads it, as members are initialised in
    // the order of declaration. It is a mixing for the one kind and an exponent for the other.
    const float m_shape = GetParam() == ProfileShape::PseudoVoigt ? 0.4F : 1.8F;
    const std::vector<FitProfileRec> m_truth{Profile(GetParam(), 68.15F, 20000, 0.12F, m_shape, 0.2F),
                                             Profile(GetParam(), 68.45F, 9000, 0.15F, m_shape, -0.1F)};
    std::vector<FitProfileRec> Guesses() const
    {
        return {Profile(GetParam(), 68.12F, 14000, 0.1F, m_shape * 0.8F),
                Profile(GetParam(), 68.5F, 12000, 0.1F, m_shape * 1.2F)};
    }
};

TEST_P(OverlappingDoublets, ErrorsMatchTheStatedVariances)
{
    constexpr int Seeds = 200;
    std::array<ProfileValues, 2> sum{}, sumOfSquares{};
    for (unsigned seed = 1; seed <= Seeds; ++seed) {
        Measurement measurement(m_truth, seed);
        auto profiles = Guesses();
        ASSERT_EQ(measurement.Fit(profiles).Status, FitStatus::Done);
        for (int p = 0; p < 2; ++p) {
            for (int v = 0; v < 5; ++v) {
                // Esd holds variances, hence the root. z is the error in units of its stated
                // deviation, so over many seeds it should average 0 with a root mean square of 1.
                const double z = (ValuesOf(profiles[p])[v] - ValuesOf(m_truth[p])[v]) / std::sqrt(profiles[p].Esd[v]);
                sum[p][v] += z;
                sumOfSquares[p][v] += z * z;
            }
        }
    }
    for (int p = 0; p < 2; ++p) {
        for (int v = 0; v < 5; ++v) {
            // The mean of 200 such values scatters by about 1 / sqrt(200) = 0.07 and their root
            // mean square by about 0.05. Both limits leave room for chance, but variances wrong by
            // a factor of two would give 1.41 or 0.71 and fail.
            EXPECT_NEAR(sum[p][v] / Seeds, 0, 0.35) << "profile " << p << ", value " << v;
            EXPECT_NEAR(std::sqrt(sumOfSquares[p][v] / Seeds), 1, 0.17) << "profile " << p << ", value " << v;
        }
    }
}

TEST_P(OverlappingDoublets, SlopesAreThoseOfTheCurve)
{
    const ProfileValues values = ValuesOf(m_truth[0]);
    // Also a K-alpha-2 line that widens with its splitting.
    constexpr Doublet Widening{1.54056, 1.54439, 2, 0.4};
    for (const Doublet& doublet : {Copper, Widening}) {
        for (const double angle : {68.0, 68.13, 68.2, 68.36, 69.0}) {
            const ProfileValues slopes = ProfileCurve(GetParam(), values, doublet).SlopesAt(angle);
            for (int v = 0; v < 5; ++v) {
                const auto at = [&](double change) {
                    ProfileValues changed = values;
                    changed[v] += change;
                    return ProfileCurve(GetParam(), changed, doublet).At(angle);
                };
                EXPECT_NEAR(slopes[v], (at(1e-6) - at(-1e-6)) / 2e-6, 1e-5 * (1 + std::abs(slopes[v])))
                    << "value " << v << " at " << angle << ", extra width " << doublet.Extra;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MRQFit, OverlappingDoublets,
                         testing::Values(ProfileShape::PseudoVoigt, ProfileShape::PearsonVII));

constexpr ProfileShape Voigt = ProfileShape::PseudoVoigt;
const std::vector<FitProfileRec> Pair{Profile(Voigt, 67.8F, 8000, 0.12F, 0.5F),
                                      Profile(Voigt, 68.9F, 5000, 0.14F, 0.5F)};

std::vector<FitProfileRec> PairGuesses()
{
    return {Profile(Voigt, 67.82F, 6000, 0.1F, 0.3F), Profile(Voigt, 68.88F, 6000, 0.2F, 0.3F)};
}

TEST(MRQFit, HonoursFlagsLocksAndTheRange)
{
    Measurement measurement(Pair, 1);
    measurement.Setup.LockFlags[LockFwhm] = true;
    auto profiles = PairGuesses();
    profiles[0].Refine[RefineMixing] = false;
    // At 40 degrees this profile is outside the range of 67 to 70. The fit may only clear its
    // InRange flag, so the copy made next has that flag cleared and must equal the record
    // afterwards.
    profiles.push_back(Profile(Voigt, 40, 700, 0.3F, 0.5F));
    FitProfileRec outside = profiles[2];
    outside.InRange = false;

    measurement.Fit(profiles);

    EXPECT_EQ(profiles[0].Fwhm, profiles[1].Fwhm);
    // One width must serve both peaks, so it settles between their true widths of 0.12 and 0.14.
    EXPECT_NEAR(profiles[0].Fwhm, 0.13, 0.012);
    EXPECT_EQ(profiles[0].Mixing, 0.3F);
    EXPECT_EQ(profiles[0].Esd[EsdShape], 0);
    EXPECT_EQ(profiles[2], outside);
}

TEST(MRQFit, ConvergesAlongABound)
{
    // The counts are made with a mixing of -0.05, beyond the bound of the fit. The best value
    // allowed is then the bound itself, which must be reached exactly and without a long series of
    // small steps.
    Measurement measurement({Profile(Voigt, 67.8F, 8000, 0.12F, -0.05F)}, 1);
    std::vector profiles{PairGuesses()[0]};
    EXPECT_LT(measurement.Fit(profiles).Iterations, 20);
    EXPECT_EQ(profiles[0].Mixing, 0);
    EXPECT_NEAR(profiles[0].TwoTheta, 67.8, 0.002);
}

TEST(MRQFit, ProfilesThatCannotBeToldApartLeaveTheOthersTheirErrors)
{
    const FitProfileRec lone = Profile(Voigt, 67.6F, 8000, 0.1F, 0.3F);
    const FitProfileRec twin = Profile(Voigt, 69.2F, 2000, 0.1F, 0.3F);
    std::vector distinct{lone, Profile(Voigt, 69.2F, 4000, 0.1F, 0.3F)};
    // Two equal profiles of 2000 add up to the one of 4000 above, so with the same seed both
    // patterns have the same counts. Only the sum of the twins' heights is determined by them, not
    // how it is shared out.
    std::vector coincident{lone, twin, twin};
    Measurement(distinct, 1).Fit(distinct, {.OneIteration = true});
    Measurement(coincident, 1).Fit(coincident, {.StopRequested = [] { return true; }});

    EXPECT_NEAR(coincident[0].Esd[EsdHeight] / distinct[0].Esd[EsdHeight], 1, 0.1);
    // An uncertainty above the twin's whole height tells the user that this height is unknown.
    EXPECT_GT(std::sqrt(coincident[1].Esd[EsdHeight]), twin.TopCounts);
}

TEST(MRQFit, AWeakShoulderStaysOnItsPeakAndAnEmptyProfileIsReported)
{
    // A shoulder of 800 counts 0.8 widths beside one of 15,000.
    const std::vector truth{Profile(Voigt, 68.3F, 15000, 0.12F, 0.6F), Profile(Voigt, 68.4F, 800, 0.12F, 0.6F)};
    const auto starts = [] {
        std::vector profiles{Profile(Voigt, 68.305F, 13500, 0.156F, 0.5F), Profile(Voigt, 68.392F, 720, 0.156F, 0.5F),
                             Profile(Voigt, 69.6F, 500, 0.1F, 0.5F)}; // where there is no peak
        for (FitProfileRec& profile : profiles)
            profile.Refine[RefineSkewness] = profile.Refine[RefineExponent] = false;
        return profiles;
    };
    double worst = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Measurement measurement(truth, seed);
        auto profiles = starts();
        const FitOutcome outcome = measurement.Fit(profiles);
        ASSERT_EQ(outcome.Status, FitStatus::Done);
        worst = std::max(worst, std::abs(profiles[1].TwoTheta - 68.4));
        EXPECT_GT(profiles[1].NetHeight(), 400) << "seed " << seed;
        // Vanished holds indices into the list of profiles. With noise, the empty profile 2 may
        // find a little height to fit, so whether it is reported is tested only on the noiseless
        // counts below.
        EXPECT_THAT(outcome.Vanished, testing::Not(testing::Contains(1))) << "seed " << seed;
        EXPECT_NEAR(profiles[2].TwoTheta, 69.6, 0.1) << "seed " << seed;
    }
    EXPECT_LT(worst, 0.05);

    Measurement noiseless(truth, std::nullopt);
    auto profiles = starts();
    EXPECT_THAT(noiseless.Fit(profiles).Vanished, testing::ElementsAre(2));
    EXPECT_LE(profiles[2].NetHeight(), 2);
}

TEST(MRQFit, ALargePatternGivesTheSameFitOnEveryCoreAsOnOne)
{
    // Broad profiles over many points, so that their slopes are worked out on every core.
    constexpr int LargePoints = 24001;
    std::vector<FitProfileRec> truth;
    for (int i = 0; i < 60; ++i)
        truth.push_back(Profile(Voigt, 12 + 1.9F * float(i), 1000 + 97 * i, 0.8F, 0.4F));
    std::vector<int> counts(LargePoints);
    for (int p = 0; p < LargePoints; ++p) {
        const double angle = 10 + 0.005 * p;
        double mean = 300;
        for (const FitProfileRec& profile : truth) {
            const double t = std::pow(2 * (angle - profile.TwoTheta) / profile.Fwhm, 2);
            mean += profile.TopCounts * (0.6 * std::exp2(-t) + 0.4 / (1 + t));
        }
        counts[std::size_t(p)] = int(std::lround(mean));
    }
    const FitData data{10, 0.005, counts, {}, Copper};
    const auto fit = [&](unsigned threads) {
        // Each run gets a setup of its own, since the fit writes to it. FitKa2 is off because
        // these counts were made of single lines.
        FitSetupRec setup{.FitKa2 = false,
                          .BackTerms = 2,
                          .BackCoef = {250},
                          .RangeFrom = 10,
                          .RangeTo = 130,
                          .FirstPoint = 1,
                          .LastPoint = LargePoints,
                          .MaxCount = std::ranges::max(counts)};
        std::vector<FitProfileRec> profiles;
        for (const FitProfileRec& profile : truth)
            profiles.push_back(Profile(Voigt, profile.TwoTheta + 0.01F, profile.TopCounts * 9 / 10, 1.0F, 0.5F));
        for (FitProfileRec& profile : profiles)
            profile.Refine[RefineSkewness] = profile.Refine[RefineExponent] = false;
        MRQFit(setup, profiles, data, {.Threads = threads});
        return std::pair(setup.RValue, profiles);
    };
    const auto [oneR, one] = fit(1);
    const auto [allR, all] = fit(0);
    // The comparison is exact on purpose. A sum of floating-point numbers depends on the order of
    // adding, so the work must be split and gathered in a way that does not vary with the number
    // of threads.
    EXPECT_EQ(oneR, allR);
    EXPECT_EQ(one, all);
    EXPECT_NEAR(all[7].TwoTheta, truth[7].TwoTheta, 0.002);
}

TEST(MRQFit, AQuarticBackgroundSurvivesBeingStored)
{
    Measurement measurement(Pair, 1);
    measurement.Setup.BackTerms = 5;
    auto profiles = PairGuesses();
    measurement.Fit(profiles);
    const float refined = measurement.Setup.RValue;
    // CalcFit works out R again from the stored values and overwrites it, which is why the fit's
    // own R was copied first. Had the coefficients lost too much precision in storage, the
    // five-term polynomial would miss the counts and R would rise.
    CalcFit(measurement.Setup, profiles, measurement.Data());
    EXPECT_NEAR(measurement.Setup.RValue, refined, 0.02 * refined);
    EXPECT_NEAR(PFitBG(0, 68.5, measurement.Setup), 445, 15);
}

TEST(MRQFit, ReportsEachGainAndStopsWhenAsked)
{
    Measurement measurement(Pair, 1);
    auto profiles = PairGuesses();
    std::vector<float> rValues;
    // CalcFit reads the records in the middle of the fit, so they must already hold the improved
    // values when the callback runs. The fall of R from the first report to the second shows that
    // they do.
    const auto improved = [&] {
        CalcFit(measurement.Setup, profiles, measurement.Data());
        rValues.push_back(measurement.Setup.RValue);
    };
    const FitOutcome outcome = measurement.Fit(profiles, {false, improved, [&] { return rValues.size() == 2; }});
    EXPECT_EQ(outcome.Status, FitStatus::Stopped);
    ASSERT_EQ(rValues.size(), 2U);
    EXPECT_LT(rValues[1], rValues[0]);
    int calls = 0;
    EXPECT_EQ(measurement.Fit(profiles, {.OneIteration = true, .Improved = [&] { ++calls; }}).Iterations, 1);
    EXPECT_EQ(calls, 0) << "a fit of one iteration has no improvement after its first";
}

TEST(MRQFit, ProfilesStayNearWhereTheFitFoundThem)
{
    const std::vector truth{Profile(ProfileShape::PseudoVoigt, 68.5F, 20000, 0.1F, 0.5F)};
    // With a width of 0.1, an anchor of 68.3 holds the profile to 68.4, although the record starts
    // at 68.45 and the true peak is at 68.5.
    const auto fittedAt = [&](std::vector<float> anchors) {
        Measurement measurement(truth, std::nullopt);
        auto profiles = truth;
        profiles[0].TwoTheta = 68.45F;
        measurement.Fit(profiles, {.Anchors = anchors});
        return profiles[0].TwoTheta;
    };
    EXPECT_NEAR(fittedAt({}), 68.5, 1e-3);
    // A width from where the fit began, however far the record has moved since.
    EXPECT_LE(fittedAt({68.3F}), 68.4 + 1e-4);
}

TEST(MRQFit, AProfileStaysOnItsSideOfItsNeighbours)
{
    // A weak line between a strong one and a medium one, each 0.9 widths from the next, started beside the strong one.
    const std::vector truth{Profile(Voigt, 68.3F, 16000, 0.13F, 0.7F), Profile(Voigt, 68.42F, 1700, 0.13F, 0.3F),
                            Profile(Voigt, 68.54F, 8000, 0.13F, 0.5F)};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Measurement measurement(truth, seed);
        std::vector profiles{Profile(Voigt, 68.306F, 14400, 0.17F, 0.5F), Profile(Voigt, 68.33F, 1500, 0.17F, 0.5F),
                             Profile(Voigt, 68.536F, 7200, 0.17F, 0.5F)};
        for (FitProfileRec& profile : profiles)
            profile.Refine[RefineSkewness] = profile.Refine[RefineExponent] = false;
        ASSERT_EQ(measurement.Fit(profiles).Status, FitStatus::Done);
        EXPECT_GE(profiles[1].TwoTheta, 68.306F) << "seed " << seed;
        EXPECT_LE(profiles[1].TwoTheta, 68.536F) << "seed " << seed;
        EXPECT_NEAR(profiles[0].TwoTheta, 68.3, 0.01) << "seed " << seed;
    }
}

// A Pearson VII of a low exponent still has a hundredth of its height at the end of its reach, where a trial step of
// its width adds or drops a whole point. Two sets of values are compared over the points that either reaches: the
// step then moves the pattern smoothly, and a profile widened far beyond its old reach keeps the whole of its new one.
TEST(FitModel, TwoSetsOfValuesAreComparedOverThePointsThatEitherReaches)
{
    const std::vector truth{Profile(ProfileShape::PearsonVII, 68.5F, 10000, 0.05F, 0.6F)};
    Measurement measurement(truth, std::nullopt);
    measurement.Setup.FitKa2 = false;
    auto profiles = truth;
    const FitModel model(measurement.Setup, profiles, measurement.Data());
    constexpr std::size_t Width = 2;
    constexpr double EdgePoint = 67.5; // the reach ends 20 widths before the top
    const auto edge = static_cast<std::size_t>(std::lround((EdgePoint - Start) / Step));
    FitModel::Variables inside = model.Start();
    // Twenty of these widths end 1e-7 short of the point at 67.5, and twenty of those in the next
    // set end 1e-7 past it, although the two widths differ by only 1e-8.
    inside[Width] = (68.5 - EdgePoint - 1e-7) / 20;
    FitModel::Variables beyond = inside;
    beyond[Width] += 2e-7 / 20;

    ASSERT_FALSE(model.ReachesAlike(inside, beyond));
    // By the formula in Line, t is 1600 at 20 widths from the top and the shape is about 0.0075,
    // so one more point in reach adds some 75 counts at a stroke.
    EXPECT_GT(model.Pattern(beyond)[edge] - model.Pattern(inside)[edge], 50); // each over its own reach
    // The second argument contributes its points but not its values. Both patterns thus cover the
    // same points and differ only by the tiny change of width.
    const std::vector<double> before = model.Pattern(inside, beyond);
    const std::vector<double> after = model.Pattern(beyond, inside);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i], before[i], 1e-3) << i;

    FitModel::Variables wide = inside;
    wide[Width] *= 10;
    // The first point is 1.5 degrees from the top, only 3 widths of the widened profile, where its
    // shape is still about 0.07 of the height.
    EXPECT_GT(model.Pattern(wide, inside)[0] - model.Pattern(inside)[0], 500); // 30 old widths from the top
    EXPECT_TRUE(model.ReachesAlike(inside, inside));
}

// Profiles far apart, a common width, and one wide profile under all of them: the normal equations hold J'WJ and J'Wr
// of slopes taken from the pattern itself, every cell of them, so that none whose profiles share points is left out.
TEST(FitModel, TheNormalEquationsAreThoseOfThePatternsSlopes)
{
    std::vector truth{Profile(Voigt, 67.3F, 6000, 0.04F, 0.5F), Profile(Voigt, 68.0F, 9000, 0.04F, 0.5F),
                      Profile(Voigt, 68.8F, 4000, 0.04F, 0.5F), Profile(Voigt, 69.7F, 7000, 0.04F, 0.5F),
                      Profile(Voigt, 68.5F, 900, 1.6F, 0.5F)};
    truth.back().Amorphous = true; // keeps a width of its own
    Measurement measurement(truth, 5);
    // The narrow profiles now share one width variable, whose row of the matrix gathers slopes
    // from all four of them.
    measurement.Setup.LockFlags[LockFwhm] = true;
    auto profiles = truth;
    for (FitProfileRec& profile : profiles)
        profile.Refine[RefineSkewness] = profile.Refine[RefineExponent] = false;
    const FitModel model(measurement.Setup, profiles, measurement.Data());
    const FitModel::Variables at = model.Start();
    const std::vector<double> pattern = model.Pattern(at);
    const Linearisation normal = model.Linearise(at, pattern);
    const FitWindow& window = model.Window();

    std::vector<std::vector<double>> slopes;
    for (std::size_t v = 0; v < at.size(); ++v) {
        const double change = 1e-6 * std::max(std::abs(at[v]), 1.0);
        FitModel::Variables up = at;
        FitModel::Variables down = at;
        up[v] += change;
        down[v] -= change;
        // Each side is taken over the points that either reaches. A point gained on one side alone
        // would be divided by the tiny change and pass for a huge slope.
        const std::vector<double> high = model.Pattern(up, down);
        const std::vector<double> low = model.Pattern(down, up);
        std::vector<double>& column = slopes.emplace_back(pattern.size());
        for (std::size_t i = 0; i < pattern.size(); ++i)
            column[i] = (high[i] - low[i]) / (2 * change);
    }
    const auto sum = [&](const auto& term) {
        double total = 0;
        for (std::size_t i = 0; i < pattern.size(); ++i)
            total += term(i) / window.Variance(i);
        return total;
    };
    // The slopes of the pattern take in a little of the points where a change of width moves a profile's reach.
    constexpr double Within = 1e-3;
    const double chiSquare = sum([&](std::size_t i) { return std::pow(window.Count(i) - pattern[i], 2); });
    std::size_t apart = 0; // cells of variables whose profiles do not meet
    for (std::size_t a = 0; a < at.size(); ++a) {
        const double gradient = sum([&](std::size_t i) { return slopes[a][i] * (window.Count(i) - pattern[i]); });
        // By the Cauchy-Schwarz inequality no gradient can exceed this root, so the tolerance is a
        // fixed share of the largest possible value and suits variables of any unit. The scale of
        // the cells below works in the same way.
        EXPECT_NEAR(normal.Gradient[a], gradient, Within * std::sqrt(normal.Curvature(a, a) * chiSquare))
            << "variable " << a;
        for (std::size_t b = 0; b <= a; ++b) {
            const double cell = sum([&](std::size_t i) { return slopes[a][i] * slopes[b][i]; });
            const double scale = std::sqrt(normal.Curvature(a, a) * normal.Curvature(b, b));
            EXPECT_NEAR(normal.Curvature(a, b), cell, Within * scale) << "variables " << a << " and " << b;
            apart += std::abs(cell) < 1e-9 * scale;
        }
    }
    EXPECT_GT(apart, 0U); // the narrow profiles lie apart, so the matrix has cells that it need not keep
}

// Without the background under the counts, a profile started where there is no peak widens beyond the range, where
// it shows no flank and only lifts the background. It is no peak: it is reported, the records keep none of its
// values, and the peaks keep theirs.
TEST(MRQFit, AProfileThatSpreadsBeyondTheRangeIsNoPeak)
{
    Measurement measurement(Pair, 1);
    measurement.Setup.BackTerms = 0;
    auto profiles = PairGuesses();
    profiles.push_back(Profile(Voigt, 69.6F, 100, 0.1F, 0.3F));
    const FitOutcome outcome = measurement.Fit(profiles);
    ASSERT_EQ(outcome.Status, FitStatus::Done);
    EXPECT_THAT(outcome.Vanished, testing::Contains(2));
    EXPECT_LE(profiles[2].Fwhm, measurement.Setup.RangeTo - measurement.Setup.RangeFrom);
    // A profile that came to nothing is left one count above its background, with variances of
    // zero.
    EXPECT_EQ(profiles[2].TopCounts, profiles[2].BackCounts + 1);
    EXPECT_EQ(profiles[2].Esd, decltype(profiles[2].Esd){});
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(profiles[k].TwoTheta, Pair[k].TwoTheta, 0.01) << k;
        EXPECT_GT(profiles[k].NetHeight(), Pair[k].TopCounts / 2) << k;
    }
}

TEST(MRQFit, HeightsThatTheCountsCannotCarryAreReported)
{
    Measurement measurement(Pair, std::nullopt);
    auto profiles = PairGuesses();
    // The profile stands at three times the highest count and its height may not be refined. It
    // has to be reported all the same, although the fit was not free to bring it down.
    profiles[1].TopCounts = 3 * measurement.Setup.MaxCount;
    profiles[1].Refine[RefineHeight] = false;
    const FitOutcome outcome = measurement.Fit(profiles);
    EXPECT_THAT(outcome.Vanished, testing::ElementsAre(1));
    EXPECT_EQ(profiles[1].TopCounts, profiles[1].BackCounts + 1);
    EXPECT_NEAR(profiles[0].TwoTheta, Pair[0].TwoTheta, 0.01);
}

TEST(MRQFit, SurvivesAnyInput)
{
    // Each case spoils one part of the setup, the counts or the first profile. The functions after
    // the fit then run on the same spoilt data whatever the status, and all that is asked of them
    // is that they return.
    const auto fit = [](auto spoil) {
        Measurement measurement(Pair, 1);
        auto profiles = PairGuesses();
        spoil(measurement, profiles[0]);
        const FitStatus status = measurement.Fit(profiles).Status;
        ReplaceByFit(measurement.Setup, profiles, measurement.Data(), [] { return 0.5; });
        StripProfiles(profiles, StrippedLines::Both, measurement.Data());
        return status;
    };
    EXPECT_EQ(fit([](Measurement& m, auto&) { m.Counts.clear(); }), FitStatus::SolverFailed);
    EXPECT_EQ(fit([](Measurement& m, auto&) { m.Setup.FirstPoint = 9999; }), FitStatus::SolverFailed);
    // Five points are fewer than the twelve unknowns, two of the background and five for each of
    // the two peaks.
    EXPECT_EQ(fit([](Measurement& m, auto&) { m.Setup.LastPoint = 5; }), FitStatus::SolverFailed);
    EXPECT_EQ(fit([](Measurement& m, auto&) { m.Setup.BackCoef[1] = NAN; }), FitStatus::SolverFailed);
    EXPECT_EQ(fit([](auto&, FitProfileRec& p) { p.Mixing = NAN; }), FitStatus::SolverFailed);
    EXPECT_EQ(fit([](auto&, FitProfileRec& p) { p.Fwhm = NAN; }), FitStatus::SolverFailed);
    // Unlike NaN, these last three do not make the fit fail: a width of zero, two profiles with
    // the same values, and a last point and number of terms far beyond what there is.
    EXPECT_EQ(fit([](auto&, FitProfileRec& p) { p.Fwhm = 0; }), FitStatus::Done);
    EXPECT_EQ(fit([](auto&, FitProfileRec& p) { p = PairGuesses()[1]; }), FitStatus::Done);
    EXPECT_EQ(fit([](Measurement& m, auto&) { m.Setup.BackTerms = m.Setup.LastPoint = 9999; }), FitStatus::Done);
}

TEST(CalcFit, AreasAndStripping)
{
    const std::vector gaussian{Profile(Voigt, 68, 10000, 0.1F, 0)};
    Measurement measurement(gaussian, std::nullopt);
    auto profiles = gaussian;
    CalcFit(measurement.Setup, profiles, measurement.Data());
    // The area of a Gaussian is height x width x 1.064467, the factor being half the root of pi /
    // ln 2. Dividing by the step gives a sum of counts, here 106,447, without the second line.
    EXPECT_NEAR(profiles[0].AreaCounts, 10000 * 0.1 * 1.064467 / Step, 10);

    // Point 100 is the top of the first line, at 68.00, and point 119, at 68.19, is next to that
    // of the second. The background there is 430 and 436, so the first line keeps its 10,000
    // counts while the second loses its 5000.
    constexpr int Ka1Point = 100, Ka2Point = 119;
    const auto ka1Only = StripProfiles(profiles, StrippedLines::Ka2, measurement.Data());
    EXPECT_NEAR(ka1Only[Ka1Point], 10430, 1);
    EXPECT_NEAR(ka1Only[Ka2Point], 436, 2);

    // Twice the height takes away more than was counted, and the result stops at 0 instead of
    // turning negative.
    profiles[0].TopCounts *= 2;
    EXPECT_EQ(std::ranges::min(StripProfiles(profiles, StrippedLines::Both, measurement.Data())), 0);
}

TEST(PFitBG, ChoosesThePolynomial)
{
    FitSetupRec setup{.BackTerms = 2, .BackCoef = {100, 1000}, .RangeFrom = 20, .RangeTo = 30};
    // The groups have polynomials for ranges of their own, here constants: 70 from 40 to 50 and -5
    // from 45 to 60. At 25 the polynomial of the setup itself applies.
    setup.FitGroups[1] = {1, 40, 50, {70}};
    setup.FitGroups[2] = {1, 45, 60, {-5}};
    EXPECT_EQ(PFitBG(0, 25, setup), 350);
    EXPECT_EQ(PFitBG(0, 42, setup), 70);
    // Both groups cover 47. The answer of 1 is neither 70 nor the sum of 65: it comes from the
    // second group, whose -5 is raised to 1. Naming group 1 in the first argument gives 70
    // instead.
    EXPECT_EQ(PFitBG(0, 47, setup), 1);
    EXPECT_EQ(PFitBG(1, 47, setup), 70);
    EXPECT_EQ(PFitBG(0, 80, setup), 0);
}

} // namespace
} // namespace kelo
