// A pass over the points: the calculated pattern at the line terms of the current values, its derivatives by every
// parameter and the normal equations, on all cores; the agreement of the pattern that it leaves.

#include "engine/wholefit/setup.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfstate.h"
#include "numlib/maths/doubt.h"
#include "numlib/maths/scalar.h"
#include "numlib/parallel.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kelo {

namespace {

constexpr double DegToRad = Scalar::Radian;
constexpr double TaperStart = 0.8;      // share of the reach from which a line's profile falls to nothing
constexpr std::size_t PointBatch = 128; // points of one batch of a pass

/// The weight of a line's profile at `x` degrees from its position, for the FWHM `fwhm`: 1 over the most of its reach
/// of ProfileReach FWHMs, falling smoothly to 0 at its end, so that no point's counts jump when a line's position or
/// width takes its reach across the point. With its derivatives by the position and by the FWHM.
struct Taper {
    double Value = 1;
    double ByPosition = 0;
    double ByFwhm = 0;
};

Taper TaperAt(double x, double fwhm)
{
    const double reach = ProfileReach * fwhm;
    const double u = std::abs(x) / reach;
    if (u <= TaperStart)
        return {};
    if (u >= 1)
        return {0, 0, 0};
    const double s = (u - TaperStart) / (1 - TaperStart);
    // 1 - (6 s^5 - 15 s^4 + 10 s^3), whose first and second derivatives vanish at both ends.
    const double value = 1 - s * s * s * (s * (6 * s - 15) + 10);
    const double byU = -30 * s * s * (s - 1) * (s - 1) / (1 - TaperStart);
    // du/dPosition = -sign(x) / reach, du/dFWHM = -u / FWHM.
    return {value, byU * (x > 0 ? -1 : 1) / reach, byU * -u / fwhm};
}

/// The calculated counts at point `i` and the background under them; with `d` also the derivatives.
struct PointValue {
    double Calc = 0;
    double Background = 0;
};

PointValue EvaluatePoint(const WPFState& state, const std::vector<double>& p, int i, double* d)
{
    const WPFGlobalRec& g = state.Model.Global;
    const WPFData& data = state.Data;
    const double twoTheta = data.TwoTheta(i);
    PointValue v;
    if (g.BackPoly) {
        const double x = 2 * (twoTheta - data.Start) / (data.End() - data.Start) - 1;
        std::array<double, BackCoefCount> slopes{};
        v.Calc = BGYCDV(g.BackOrder, x, twoTheta * DegToRad, std::span(p).subspan(1, BackCoefCount), slopes);
        if (v.Calc < 0)
            v.Calc = 0;
        else if (d != nullptr)
            for (int c = 0; c < BackCoefCount; ++c)
                d[1 + c] = slopes[c];
    } else if (!data.FixedCurve.empty()) {
        v.Calc = data.FixedCurve[i];
    }
    int k = state.Used ? Slot::GlobalsEnd : Slot::BackgroundEnd;
    // The overlaid scans are components of the sample like the phases: the background under the lines is the
    // polynomial or curve with the amorphous profiles alone.
    double scans = 0;
    for (int s = 0; s < state.Model.OverlayPhases.Count(); ++s) {
        if (!state.Model.OverlayPhases[s].PatternScale.Flag)
            continue;
        ++k;
        const double counts = s < static_cast<int>(data.Overlays.size()) ? data.Overlays[s][i] : 0;
        scans += counts * p[k];
        if (d != nullptr)
            d[k] = counts;
    }
    for (int a = 0; a < AmorphProfileCount; ++a) {
        if (g.AmorphShape[a] == AmorphKind::Off)
            continue;
        const ProfileShape shape =
            g.AmorphShape[a] == AmorphKind::PearsonVII ? ProfileShape::PearsonVII : ProfileShape::PseudoVoigt;
        LineTermRec term;
        MiscProfile(shape, p[k + 2], p[k + 3], p[k + 4], p[k + 5], term);
        term.Position = p[k + 1];
        LineSlopes slopes;
        v.Calc += CalcIYC(shape, false, twoTheta, term, d != nullptr ? &slopes : nullptr);
        if (d != nullptr) {
            d[k + 1] = slopes.ByPos1;
            d[k + 2] = slopes.ByHeight;
            d[k + 3] = slopes.ByFwhm;
            d[k + 4] = slopes.ByMix;
            d[k + 5] = slopes.BySkew;
        }
        k += AmorphParamsEach;
    }
    v.Background = v.Calc;
    v.Calc += scans;
    if (!state.Used || i > state.FitTo)
        return v;
    const ProfileShape shape = ShapeOf(g.ShapeChoice);
    for (const PhaseWork& work : state.Phases) {
        const int base = work.Base;
        LineSlots at;
        at.Scale = base + Slot::Scale;
        at.Metric = work.HasLattice ? base + Slot::Metric : -1;
        at.Fwhm = work.FWCount > 0 ? -1 : base + Slot::Fwhm;
        at.Structure = work.SPCount > 0 ? base + Slot::Block + work.FWCount + work.LICount + 1 : -1;
        const auto from = std::lower_bound(work.Positions.begin(), work.Positions.end(), twoTheta - work.WindowHigh);
        for (auto it = from; it != work.Positions.end() && *it <= twoTheta + work.WindowLow; ++it) {
            const int j = work.Order[static_cast<std::size_t>(it - work.Positions.begin())];
            const LineTermRec& t = work.Terms[j];
            LineSlopes sl;
            const Taper taper = TaperAt(twoTheta - t.Position, t.FWHM);
            if (taper.Value == 0)
                continue;
            const double y = CalcIYC(shape, work.Ka2, twoTheta, t, d != nullptr ? &sl : nullptr);
            v.Calc += y * taper.Value;
            if (d == nullptr)
                continue;
            if (taper.Value != 1) {
                for (double* slope :
                     {&sl.ByPos1, &sl.ByPos2, &sl.ByHeight, &sl.ByFwhm, &sl.ByMix, &sl.BySkew, &sl.ByKa2Broad})
                    *slope *= taper.Value;
                sl.ByPos1 += y * taper.ByPosition;
                sl.ByFwhm += y * taper.ByFwhm;
            }
            if (work.FWCount > 0)
                at.Width = base + Slot::Block + 1 + t.Group;
            if (work.LICount > 0)
                at.Intensity = base + Slot::Block + work.FWCount + 1 + j;
            const auto sp = static_cast<std::size_t>(work.SPCount);
            Add2DV(t, sl, at, std::span(work.StructDerivs).subspan(static_cast<std::size_t>(j) * sp, sp), d);
        }
    }
    return v;
}

/// The point at or just above an angle.
int PointOfAngle(const WPFData& data, double twoTheta)
{
    return Scalar::Truncate((twoTheta - data.Start) / data.Step + 0.1);
}

std::pair<int, int> PointRange(const WPFGlobalRec& g, const WPFData& data, double roundLimit)
{
    const double upper = g.RangeStep > 1 ? std::max<double>(g.To2T, roundLimit) : g.To2T;
    return {std::max(0, PointOfAngle(data, g.From2T)), std::min(data.Points() - 1, PointOfAngle(data, upper))};
}

} // namespace

std::pair<int, int> FitPointRange(const WPFModel& model, const WPFData& data)
{
    return PointRange(model.Global, data, RoundLimit2T(model, SpanOf(data)));
}

void SetRange(WPFState& state)
{
    WPFGlobalRec& g = state.Model.Global;
    const WPFData& data = state.Data;
    // A range that ends at 0 ends with the pattern; one that the pattern holds less than 5 degrees of is the whole
    // pattern, as the set-up takes it.
    if (g.To2T == 0)
        g.To2T = static_cast<float>(data.End());
    ClampRange2T(g, SpanOf(data));
    // A range that grows per round has its passes reach its last round's end from the first: the background and
    // the amorphous profiles are fitted there, the lines only up to To2T.
    std::tie(state.First, state.Last) = PointRange(g, data, state.RoundLimit);
    state.FitTo = std::min(state.Last, PointOfAngle(data, g.To2T));
    // Early rounds thin the points of a fine step. The round that closes the refinement takes every point: its end is
    // the least-squares minimum of the whole pattern, which the final pass judges and whose ESDs it gives.
    const bool closing = state.CurrentRound >= state.LastRound || state.Options.OneRound;
    state.Stride = closing ? 1 : std::max(1, Scalar::Nearest(0.05 / data.Step - state.CurrentRound));
    state.Excluded.assign(data.Points(), 0);
    if (!state.Options.IgnoreExcluded)
        for (const ExclRegionRec& region : g.ExclRegion) {
            if (region.From == region.To)
                break;
            const int from = std::max(0, PointOfAngle(data, region.From));
            const int to = std::min(data.Points() - 1, PointOfAngle(data, region.To));
            for (int k = from; k <= to; ++k)
                state.Excluded[k] = 1;
        }
}

bool BuildNormals(WPFState& state, const std::vector<double>& p, NormalSums* sums)
{
    const WPFData& data = state.Data;
    const WPFGlobalRec& g = state.Model.Global;
    const int npt = state.NPT();
    const int n = static_cast<int>(state.Active.size());
    const bool external = data.UsesWeights(g.OptFileWeights);
    // No point weighs more than a variance of a fifth of the root of the point count, in counted photons.
    const double t = data.CountingTime;
    const double cap =
        external ? 1.0 : 5 / std::sqrt(static_cast<double>(data.Points())) * (g.OptWeightSqrt ? t : t * t);
    const bool sine = state.CurrentRound > 2 && g.OptWeightSin;
    state.Calc.assign(data.Points(), 0);
    state.Background.assign(data.Points(), 0);
    for (int i = 0; i < data.Points(); ++i)
        state.Calc[i] = data.Counts[i];
    const std::size_t visits = static_cast<std::size_t>((state.Last - state.First) / state.Stride) + 1;
    const std::size_t batches = BatchCount(visits, PointBatch);
    // Each batch sums into its own equations; they are added in batch order, so every run gives the same sums.
    std::vector<NormalSums> parts(sums != nullptr ? batches : 0);
    std::vector<std::vector<double>> derivs(sums != nullptr ? batches : 0);
    std::vector<std::vector<std::size_t>> columns(sums != nullptr ? batches : 0);
    std::vector<std::vector<double>> values(sums != nullptr ? batches : 0);
    for (std::size_t b = 0; b < parts.size(); ++b) {
        parts[b].Matrix.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0);
        parts[b].Rhs.assign(static_cast<std::size_t>(n), 0);
        derivs[b].assign(static_cast<std::size_t>(npt) + 1, 0);
        columns[b].assign(static_cast<std::size_t>(n), 0);
        values[b].assign(static_cast<std::size_t>(n), 0);
    }
    const bool done = InParallel(
        visits, PointBatch, state.Options.Threads,
        [&](Batch batch) {
            for (std::size_t v = batch.First; v < batch.End; ++v) {
                const int i = state.First + static_cast<int>(v) * state.Stride;
                if (state.Excluded[i])
                    continue;
                double* d = sums != nullptr ? derivs[batch.Number].data() : nullptr;
                if (d != nullptr)
                    std::fill(derivs[batch.Number].begin(), derivs[batch.Number].end(), 0.0);
                const PointValue value = EvaluatePoint(state, p, i, d);
                state.Calc[i] = value.Calc;
                state.Background[i] = value.Background;
                if (sums == nullptr)
                    continue;
                double weight = external ? data.Weights[i] : 1;
                if (sine)
                    weight *= std::sin(data.TwoTheta(i) * DegToRad / 2);
                const double y = data.Counts[i];
                const double variance = data.CountingVariance(i);
                double w = external ? weight : g.OptWeightSqrt ? weight / std::sqrt(variance) : weight / variance;
                w = std::min(w, cap);
                const double diff = y - value.Calc;
                NormalSums& part = parts[batch.Number];
                BuildMatrix(w, diff, state.Active, derivs[batch.Number], part.Rhs, part.Matrix, columns[batch.Number],
                            values[batch.Number]);
                part.S1 += diff * diff * w;
                part.S2 += y * y * w;
            }
        },
        [&](double share) { return !state.Progress || state.Progress({}, share); });
    if (!done) {
        state.Stopped = true;
        return false;
    }
    if (sums != nullptr) {
        sums->Matrix.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0);
        sums->Rhs.assign(static_cast<std::size_t>(n), 0);
        sums->S1 = sums->S2 = 0;
        for (const NormalSums& part : parts) {
            for (std::size_t e = 0; e < part.Matrix.size(); ++e)
                sums->Matrix[e] += part.Matrix[e];
            for (int e = 0; e < n; ++e)
                sums->Rhs[e] += part.Rhs[e];
            sums->S1 += part.S1;
            sums->S2 += part.S2;
        }
        for (int r = 0; r < n; ++r)
            for (int c = r + 1; c < n; ++c)
                sums->Matrix[r * n + c] = sums->Matrix[c * n + r];
    }
    return true;
}

double PointDerivatives(const WPFState& state, const std::vector<double>& p, int i, std::vector<double>& d)
{
    d.assign(static_cast<std::size_t>(state.NPT()) + 1, 0);
    return EvaluatePoint(state, p, i, d.data()).Calc;
}

WPFAgreement AgreementFactor(const WPFState& state)
{
    const WPFData& data = state.Data;
    const WPFGlobalRec& g = state.Model.Global;
    const bool external = data.UsesWeights(g.OptFileWeights);
    // Counting's figures are those of the photons counted: the counts times the counting time.
    const double t = data.CountingTime;
    const double floor = std::sqrt(*std::max_element(data.Counts.begin(), data.Counts.end()) * t) / 5 / (t * t);
    double sres = 0, snet = 0, sy = 0, sobs = 0, scalc = 0;
    MissedSignal missed;
    int count = 0;
    for (int k = state.First; k <= state.Last; k += state.Stride) {
        if (state.Excluded[k])
            continue;
        const double yc = state.Calc[k];
        const double background = state.Background[k];
        const double b = state.Options.BackgroundInR ? 0 : background;
        const double y = std::max(data.Counts[k], 1 / t);
        // The counting variance, whatever the weighting makes of it.
        const double counting = data.CountingVariance(k);
        const double variance = external ? 1 / data.Weights[k] : std::max(counting, floor);
        double v = variance;
        if (!external && g.OptWeightSqrt)
            v = std::sqrt(v);
        if (g.OptWeightSin)
            v /= std::sin(data.TwoTheta(k) * DegToRad / 2);
        // What the model misses is a share of the diffracted counts, whether or not R% counts the background.
        if (MissedSignal::Stands(y * t, background * t))
            missed.Add(y, yc, background, v, variance);
        if (MissedSignal::Stands(y * t, b * t)) {
            ++count;
            sobs += y - b;
            sres += (y - yc) * (y - yc) / v;
            snet += (y - b) * (y - b) / v;
            // y^2 over its variance: the count itself where that is the variance, as the expected R takes it.
            sy += y * y * (external ? data.Weights[k] : 1 / counting);
        }
        if (yc > b)
            scalc += yc - b;
    }
    auto one = [](double s) { return s == 0 ? 1.0 : s; };
    WPFAgreement a;
    a.R = std::sqrt(one(sres) / one(snet));
    a.Standing = count;
    a.Refined = CountRefinedParams(state.Model, 0);
    a.ExpectedR = std::sqrt(std::max(count - a.Refined, 0) / one(sy));
    a.NetCalcTotal = scalc != 0 ? scalc : -one(sobs);
    // Counting alone leaves each point a squared residual of its variance, over its weighting's variance, in 1 /
    // sqrt(I) or over the sine of theta where they weight it: what lies beyond that is the model's.
    a.Excess = missed.Share();
    return a;
}

double GoodnessOfFit(const WPFState& state, int parameters)
{
    const WPFData& data = state.Data;
    const WPFGlobalRec& g = state.Model.Global;
    const bool external = data.UsesWeights(g.OptFileWeights);
    double chi2 = 0;
    int points = 0;
    for (int i = state.First; i <= state.Last; i += state.Stride) {
        if (state.Excluded[i])
            continue;
        ++points;
        const double y = data.Counts[i];
        const double variance = data.CountingVariance(i);
        double v = external ? 1 / data.Weights[i] : g.OptWeightSqrt ? std::sqrt(variance) : variance;
        if (g.OptWeightSin)
            v /= std::sin(data.TwoTheta(i) * DegToRad / 2);
        chi2 += (y - state.Calc[i]) * (y - state.Calc[i]) / v;
    }
    return chi2 / std::max(1, points - parameters);
}

} // namespace kelo
