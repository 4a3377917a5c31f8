/*
 * Evaluates profiles as they stand against the measured counts, without refining anything. Each
 * calculation builds a FitWindow for its points, turns the profiles that contribute into
 * ProfileCurves and sums them over their reach. The fitted pattern and the missed counts start
 * from the same background, whereas stripping covers the scan and needs none. CalcFit writes into
 * the set-up and the profiles, and ReplaceByFit does so through it.
 */
#include "numlib/fit/calcfit.h"

#include "numlib/fit/fitbackground.h"
#include "numlib/maths/doubt.h"
#include "numlib/maths/scalar.h"
#include "numlib/vectorregisters.h"

namespace kelo {

using Scalar::Nearest;

namespace {

constexpr double LeastNetHeight = 2;

std::vector<double> BackgroundOf(const FitSetupRec& setup, const FitWindow& window)
{
    std::vector<double> background(window.Size());
    for (std::size_t i = 0; i < background.size(); ++i) {
        // The polynomial takes the place of the fixed background curve; the two are not added.
        background[i] = setup.BackTerms > 0 ? BackPolynomial(setup.BackCoef, setup.BackTerms, window.Angle(i))
                                            : window.FixedBackground(i);
    }
    return background;
}

} // namespace

bool Contributes(const FitProfileRec& profile)
{
    return ValuesOf(profile)[EsdHeight] >= LeastNetHeight;
}

std::vector<double> CalcFit(FitSetupRec& setup, std::span<FitProfileRec> profiles, const FitData& data)
{
    ReadyVectorRegisters();
    const FitWindow window(setup, data);
    std::vector<double> pattern = BackgroundOf(setup, window);
    for (FitProfileRec& profile : profiles) {
        if (!InFitRange(setup, profile))
            continue;
        // Cleared before the height is tested, so that a profile too low to contribute does not
        // keep an area from an earlier call. One outside the range keeps its old value.
        profile.AreaCounts = 0;
        if (Contributes(profile)) {
            const ProfileCurve curve(profile, window.Ka2());
            profile.AreaCounts = Nearest(window.AddWithArea(curve, pattern));
        }
    }
    const double r = window.RValue(pattern);
    // An R that is not finite is stored as 0, so 0 does not by itself mean a perfect match.
    setup.RValue = std::isfinite(r) ? float(r) : 0;
    return pattern;
}

MissedSignal MissedCounts(const FitSetupRec& setup, std::span<const FitProfileRec> profiles, const FitData& data)
{
    const FitWindow window(setup, data);
    const std::vector<double> background = BackgroundOf(setup, window);
    // A copy, because the comparison below needs the bare background as well as the full pattern.
    std::vector<double> pattern = background;
    for (const FitProfileRec& profile : profiles)
        if (InFitRange(setup, profile) && Contributes(profile))
            window.Add(ProfileCurve(profile, window.Ka2()), pattern);
    MissedSignal missed;
    for (std::size_t i = 0; i < window.Size(); ++i)
        missed.Add(window.Count(i), pattern[i], background[i], window.Variance(i), window.CountingVariance(i));
    return missed;
}

std::vector<int> ReplaceByFit(FitSetupRec& setup, std::span<FitProfileRec> profiles, const FitData& data,
                              const UniformSource& random)
{
    const std::vector<double> pattern = CalcFit(setup, profiles, data);
    std::vector<float> noisy(pattern.begin(), pattern.end());
    PoissonNoise(noisy, 0, std::max(setup.NoiseFactor, 0.0F), random);

    std::vector<int> counts(data.Counts.begin(), data.Counts.end());
    // The pattern begins at the window's first point, so it is written from the window's offset:
    // with FirstPoint 11, from index 10. Counts outside the window stay as measured.
    std::ranges::transform(noisy, std::span(counts).subspan(FitWindow(setup, data).Offset()).begin(), Nearest);
    return counts;
}

std::vector<int> StripProfiles(std::span<const FitProfileRec> profiles, StrippedLines lines, const FitData& data)
{
    FitSetupRec wholeScan;
    wholeScan.LastPoint = static_cast<int>(data.Counts.size());
    // Without the doublet the curves hold K-alpha-1 alone, which is what At must give when only
    // that line is stripped.
    wholeScan.FitKa2 = lines != StrippedLines::Ka1;
    const FitWindow window(wholeScan, data);

    // The profiles are summed before rounding, so that faint overlapping tails still count: three
    // of 0.4 take away 1, where rounding each would take away nothing.
    std::vector<double> stripped(data.Counts.size());
    for (const FitProfileRec& profile : profiles) {
        if (!Contributes(profile))
            continue;
        const ProfileCurve curve(profile, window.Ka2());
        const auto [begin, end] = window.Reach(curve);
        for (std::size_t i = begin; i < end; ++i)
            stripped[i] += lines == StrippedLines::Ka2 ? curve.Ka2At(window.Angle(i)) : curve.At(window.Angle(i));
    }

    std::vector<int> counts(data.Counts.begin(), data.Counts.end());
    // A count of 5 less 7 becomes 0, not -2; an amount that rounds to 0 or less leaves the count
    // alone.
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (const int amount = Nearest(stripped[i]); amount > 0)
            counts[i] = counts[i] > amount ? counts[i] - amount : 0;
    return counts;
}

} // namespace kelo
