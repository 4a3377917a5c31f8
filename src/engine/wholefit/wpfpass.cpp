// A pass over the points: the terms of every line at the current values, the calculated pattern, its derivatives
// by every parameter and the normal equations, on all cores.

#include "engine/wholefit/wpfstate.h"
#include "numlib/maths/scalar.h"
#include "numlib/parallel.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kelo {

namespace {

constexpr double DegToRad = Scalar::Radian;
constexpr double ProfileReach = 15; // FWHMs beyond which a line adds nothing
constexpr double TaperStart = 0.8;  // share of the reach from which a line's profile falls to nothing
constexpr double LatticeJump = 1.0; // degrees: a line that moves further in one step means a broken lattice
constexpr double MaxLineFwhm = 30;  // degrees
constexpr double MaxSkew = 0.99;
constexpr double LineWindowMargin = 2; // degrees beyond the fitted range whose lines the profile holds
// How far inside its bounds a step that a bound cuts leaves a line's width, mixing or skewness, as a share of the
// bound or of the span of the bounds.
constexpr double BoundInset = 1e-4;
constexpr double LineMove = 0.5; // FWHMs: the farthest that one step of a phase's lattice moves a line of the window
constexpr std::size_t PointBatch = 128; // points of one batch of a pass

ProfileShape ShapeOf(WPFShape shape)
{
    return shape == WPFShape::PearsonVII ? ProfileShape::PearsonVII : ProfileShape::PseudoVoigt;
}

/// The index terms of a line by crystal system, so that 1/d^2 = A I1 + B I2 + C I3 + D I6 + E I5 + F I4.
std::array<int, 6> IndexTerms(const std::array<int, 3>& hkl, CrystalSystem system)
{
    const int h = hkl[0], k = hkl[1], l = hkl[2];
    switch (system) {
    case CrystalSystem::Cubic:
        return {h * h + k * k + l * l, 0, 0, 0, 0, 0};
    case CrystalSystem::Rhombohedral:
        return {h * h + k * k + l * l, 0, 0, 0, 0, h * k + h * l + k * l};
    case CrystalSystem::Hexagonal:
        return {h * h + k * k + h * k, 0, l * l, 0, 0, 0};
    case CrystalSystem::Tetragonal:
        return {h * h + k * k, 0, l * l, 0, 0, 0};
    default:
        return {h * h, k * k, l * l, h * k, h * l, k * l};
    }
}

int MetricTermsOf(CrystalSystem system)
{
    switch (system) {
    case CrystalSystem::Cubic:
        return 1;
    case CrystalSystem::Orthorhombic:
        return 3;
    case CrystalSystem::Monoclinic:
        return 4;
    case CrystalSystem::Triclinic:
        return 6;
    default:
        return 2;
    }
}

/// The instrument corrections of a line position.
struct Corrections {
    double Zero = 0, Cos = 0, Cot = 0, Linear = 0, Sin = 0;

    double At(double raw) const
    {
        const double x = raw * DegToRad;
        double p = raw + Zero + Cos * std::cos(x / 2) + Linear * raw + Sin * std::sin(x);
        if (raw != 0 && Cot != 0)
            p += Cot / std::tan(x);
        return p;
    }
    double Slope(double raw) const
    {
        const double x = raw * DegToRad;
        double slope = 1 - Cos * std::sin(x / 2) * DegToRad / 2 + Linear + Sin * std::cos(x) * DegToRad;
        if (raw != 0 && Cot != 0)
            slope -= Cot / (std::sin(x) * std::sin(x)) * DegToRad;
        return slope;
    }
};

std::array<double, 3> TrigOf(double raw)
{
    const double x = raw * DegToRad;
    return {std::cos(x / 2), x != 0 ? 1 / std::tan(x) : 0, std::sin(x)};
}

/// cos^2 of the angle between two reciprocal vectors, by the metric A..F.
double OrientationCos2(const double* m, const Miller& a, const std::array<int, 3>& b)
{
    auto dot = [m](double h1, double k1, double l1, double h2, double k2, double l2) {
        return m[0] * h1 * h2 + m[1] * k1 * k2 + m[2] * l1 * l2 + m[3] * (k1 * l2 + l1 * k2) / 2 +
               m[4] * (h1 * l2 + l1 * h2) / 2 + m[5] * (h1 * k2 + k1 * h2) / 2;
    };
    const double q1 = dot(a.H, a.K, a.L, a.H, a.K, a.L);
    const double q2 = dot(b[0], b[1], b[2], b[0], b[1], b[2]);
    if (q1 * q2 == 0)
        return 0;
    const double d = dot(a.H, a.K, a.L, b[0], b[1], b[2]);
    return std::min(1.0, d * d / (q1 * q2));
}

} // namespace

MarchTerms MarchFactor(const std::vector<Miller>& related, const double* metric, const StructRec& header, double r1,
                       double r2)
{
    double sum = 0, d1 = 0, d2 = 0;
    for (const Miller& hkl : related) {
        auto one = [&](const std::array<int, 3>& vector, double r, double& slope) {
            if (vector == std::array<int, 3>{})
                return 1.0;
            const double c = OrientationCos2(metric, hkl, vector);
            const double base = r * r * c + (1 - c) / r;
            slope = 1.5 * ((1 - c) / (r * r) - 2 * r * c) * std::pow(base, -2.5);
            return std::pow(base, -1.5);
        };
        double slope1 = 0, slope2 = 0;
        const double p1 = one(header.OrientVector1, r1, slope1);
        const double p2 = one(header.OrientVector2, r2, slope2);
        sum += p1 * p2;
        d1 += slope1 * p2;
        d2 += slope2 * p1;
    }
    if (sum == 0)
        return {};
    return {sum / static_cast<double>(related.size()), d1 / sum, d2 / sum};
}

namespace {

double Param(const std::vector<double>& p, int slot, bool used)
{
    return used ? p[slot] : 0;
}

/// The bounds of the mixing of a profile shape: the Lorentzian share of a pseudo-Voigt, the exponent of a Pearson VII.
std::pair<double, double> MixLimits(ProfileShape shape)
{
    return shape == ProfileShape::PseudoVoigt ? std::pair(0.0, 1.0) : std::pair(0.5, 5.0);
}

/// Whether a line at `pos` lies in the window of the fitted range whose lines the profile holds.
bool InLineWindow(const WPFGlobalRec& g, double pos)
{
    return pos >= g.From2T - LineWindowMargin && pos <= g.To2T + LineWindowMargin;
}

/// The global shape terms of a pass: mixing and skewness at 0 degrees and their slopes by the angle in radians.
struct ShapeTerms {
    ProfileShape Shape;
    double M0, M1, S0, S1;
};

/// A line's width, mixing and skewness at its place, and their slopes by 2-theta.
struct LineShape {
    double Fwhm = 0, FwhmByPos = 0;
    double Mix = 0;
    double Skew = 0, SkewByPos = 0;
    bool Skipped = false; ///< Beyond the window of the fitted range with a shape out of bounds: left out.
};

/// The 1/d and the raw 2-theta of a line: from the refined metric where the phase has a lattice, else as listed.
/// False where the metric gives no line, or moves it further than LatticeJump in one step.
bool LocateLine(LineTermRec& t, const WPFLineRec& line, const double* metric, bool lattice, bool first, double lambda)
{
    if (!lattice) {
        t.InvD = line.InvD;
        t.RawTwoTheta = line.TwoTheta;
        return true;
    }
    const double q = metric[0] * t.Index[0] + metric[1] * t.Index[1] + metric[2] * t.Index[2] + metric[3] * t.Index[5] +
                     metric[4] * t.Index[4] + metric[5] * t.Index[3];
    if (!(q > 0))
        return false;
    const double raw = Scalar::TwoThetaOfSine(std::sqrt(q) * lambda / 2);
    const double previous = first ? line.TwoTheta : t.RawTwoTheta;
    if (std::abs(raw - previous) > LatticeJump)
        return false;
    t.InvD = std::sqrt(q);
    t.RawTwoTheta = raw;
    return true;
}

/// The shape of a line of group `group` at `pos`. False where a line of the window of the fitted range has a shape out
/// of bounds; a line beyond it is left out, as the synthesis leaves it out, with its shape held at the bounds.
bool ShapeOfLine(const WPFState& state, const std::vector<double>& p, const PhaseWork& work, int group,
                 const ShapeTerms& terms, double pos, LineShape& out)
{
    const WPFGlobalRec& g = state.Model.Global;
    const double step = state.Data.Step;
    const int base = work.Base;
    const double T = pos * DegToRad;
    const double decay = terms.S1 == 0 ? 1 : std::exp(-terms.S1 * T * T);
    out.Skew = terms.S0 * decay;
    out.SkewByPos = terms.S1 == 0 ? 0 : out.Skew * -2 * terms.S1 * T * DegToRad;
    out.Mix = terms.M0 + terms.M1 * T;
    out.FwhmByPos = 0;
    if (work.FWCount > 0) {
        out.Fwhm = p[base + Slot::Block + 1 + group];
    } else {
        const double f0 = p[base + Slot::Fwhm], f1 = p[base + Slot::Fwhm + 1], f2 = p[base + Slot::Fwhm + 2];
        const double u = g.OptCaglioti ? std::tan(T / 2) : T;
        const double uByPos = g.OptCaglioti ? DegToRad / 2 / (std::cos(T / 2) * std::cos(T / 2)) : DegToRad;
        out.Fwhm = f0 + f1 * u + f2 * u * u;
        out.FwhmByPos = (f1 + 2 * f2 * u) * uByPos;
    }
    const std::pair<double, double> mixing = MixLimits(terms.Shape);
    const bool badShape = std::abs(out.Skew) > MaxSkew || out.Fwhm < step || out.Fwhm > MaxLineFwhm ||
                          out.Mix < mixing.first || out.Mix > mixing.second;
    out.Skipped = badShape && !InLineWindow(g, pos);
    if (badShape && !out.Skipped)
        return false;
    if (out.Skipped) {
        out.Skew = std::clamp(out.Skew, -MaxSkew, MaxSkew);
        out.Fwhm = std::clamp(out.Fwhm, step, MaxLineFwhm);
        out.Mix = std::clamp(out.Mix, mixing.first, mixing.second);
    }
    return true;
}

/// "Reflection at Peak Centroid": how far the profile moves so that its half-maximum interval is centred, with its
/// slopes by the width and the skewness in the terms; 0 without the option or the skewness.
double CentroidShift(bool centroid, const LineShape& shape, LineTermRec& t)
{
    t.ShiftByFwhm = 0;
    t.ShiftBySkew = 0;
    if (!centroid || shape.Skew == 0)
        return 0;
    const double plus = 1 / std::sqrt(1 + shape.Skew), minus = 1 / std::sqrt(1 - shape.Skew);
    t.ShiftByFwhm = (minus - plus) / 4;
    t.ShiftBySkew = shape.Fwhm / 8 * (minus * minus * minus + plus * plus * plus);
    return shape.Fwhm / 4 * (minus - plus);
}

/// The K-alpha-2 companion of a line at `theta` (radians), where it has one below 180 degrees; its distance from the
/// K-alpha-1 line, or 0 without one.
double PlaceKa2(LineTermRec& t, bool ka2, const Corrections& corr, double ratio2, double shift2, double theta,
                double centroidShift)
{
    t.Ka2Position = 180;
    t.Ka2TanRatio = 0;
    t.Ka2Shift = 0;
    t.Ka2Raw = 0;
    t.Trig2 = {};
    if (!ka2)
        return 0;
    const double sine2 = ratio2 * std::sin(theta);
    if (!(sine2 < 1))
        return 0;
    const double raw2 = Scalar::TwoThetaOfSine(sine2);
    t.Ka2TanRatio = std::tan(raw2 * DegToRad / 2) / t.TanTheta;
    // Both lines of the doublet move with the instrument's corrections.
    t.Ka2Raw = raw2;
    t.Ka2Position = corr.At(raw2) + centroidShift;
    t.PosSlope2 = corr.Slope(raw2);
    t.Trig2 = TrigOf(raw2);
    t.Ka2Shift = shift2 * t.TanTheta;
    return t.Ka2Position - t.Position;
}

/// The lines of a phase in the order of their places, and those places.
void SortByPosition(PhaseWork& work)
{
    const std::size_t count = work.Terms.size();
    work.Order.resize(count);
    std::iota(work.Order.begin(), work.Order.end(), 0);
    std::stable_sort(work.Order.begin(), work.Order.end(),
                     [&work](int a, int b) { return work.Terms[a].Position < work.Terms[b].Position; });
    work.Positions.resize(count);
    for (std::size_t j = 0; j < count; ++j)
        work.Positions[j] = work.Terms[work.Order[j]].Position;
}

} // namespace

void SetRange(WPFState& state)
{
    WPFGlobalRec& g = state.Model.Global;
    const WPFData& data = state.Data;
    const double start = data.Start, end = data.End();
    g.From2T = static_cast<float>(std::clamp<double>(g.From2T, start, end));
    g.To2T = static_cast<float>(std::clamp<double>(g.To2T == 0 ? end : g.To2T, start, end));
    if (g.To2T - g.From2T < 5) {
        g.To2T = static_cast<float>(std::min(end, g.From2T + 5.0));
        g.From2T = static_cast<float>(std::max(start, g.To2T - 5.0));
    }
    // A range that grows per round has its passes reach its last round's end from the first: the background and
    // the amorphous profiles are fitted there, the lines only up to To2T.
    const double upper = g.RangeStep > 1 ? std::max(g.To2T, state.RoundLimit) : g.To2T;
    state.First = std::max(0, Scalar::Truncate((g.From2T - start) / data.Step + 0.1));
    state.Last = std::min(data.Points() - 1, Scalar::Truncate((upper - start) / data.Step + 0.1));
    state.FitTo = std::min(state.Last, Scalar::Truncate((g.To2T - start) / data.Step + 0.1));
    // Early rounds thin the points of a fine step. The round that closes the refinement takes every point: its end is
    // the least-squares minimum of the whole pattern, which the final pass judges and whose ESDs it gives.
    const bool closing = state.CurrentRound >= state.LastRound || state.Options.OneRound;
    state.Stride = closing ? 1 : std::max(1, Scalar::Nearest(0.05 / data.Step - state.CurrentRound));
    state.Excluded.assign(data.Points(), 0);
    if (!state.Options.IgnoreExcluded)
        for (const ExclRegionRec& region : g.ExclRegion) {
            if (region.From == region.To)
                break;
            const int from = std::max(0, Scalar::Truncate((region.From - start) / data.Step + 0.1));
            const int to = std::min(data.Points() - 1, Scalar::Truncate((region.To - start) / data.Step + 0.1));
            for (int k = from; k <= to; ++k)
                state.Excluded[k] = 1;
        }
}

TermStatus PrepareLineTerms(WPFState& state, const std::vector<double>& p)
{
    const WPFGlobalRec& g = state.Model.Global;
    const WPFData& data = state.Data;
    const bool used = state.Used;
    Corrections corr{Param(p, Slot::Zero, used), Param(p, Slot::CosTheta, used), Param(p, Slot::CotTwoTheta, used),
                     Param(p, Slot::TwoTheta, used), Param(p, Slot::SinTwoTheta, used)};
    const ShapeTerms terms{ShapeOf(g.ShapeChoice), Param(p, Slot::Mix0, used), Param(p, Slot::Mix1, used),
                           Param(p, Slot::Skew0, used), Param(p, Slot::Skew1, used)};
    const double ratio2 = data.Lambda2 / data.Lambda1;
    const double shift2 = (data.Lambda2 - data.Lambda1) / data.Lambda1 / DegToRad;
    for (PhaseWork& work : state.Phases) {
        const WPFPhase& phase = state.Model.Phases[work.Index];
        const WPFPhaseRec& rec = phase.Rec;
        const int base = work.Base;
        const double scale = p[base + Slot::Scale];
        const double overallB = p[base + Slot::OverallB];
        const double thickness = p[base + Slot::Thickness];
        const CrystalSystem system = phase.Model.Cell.CrystalSystem;
        const double polarisation = g.LPKind != LPGeometry::None && rec.AtomCount > 0 ? p[Slot::Polarisation] : -1.0;
        work.Ka2 = data.Ka2Lines && !rec.NoKa2;
        if (work.SPCount > 0)
            RecalcStructureLines(state, work, p, base + Slot::Block + work.FWCount + work.LICount + 1);
        const std::size_t count = work.Lines.size();
        const bool first = work.Terms.size() != count;
        work.Terms.resize(count);
        work.StructDerivs.assign(count * static_cast<std::size_t>(work.SPCount), 0);
        const double* metric = &p[base + Slot::Metric];
        double widest = 0;
        double widestSep = 0;
        int inRange = 0;
        for (std::size_t j = 0; j < count; ++j) {
            const WPFLineRec& line = work.Lines[j];
            LineTermRec& t = work.Terms[j];
            t.Index = IndexTerms(line.Hkl, system);
            t.Group = work.FWCount > 0 ? FindFWSlot(rec, static_cast<int>(j) + 1) : 0;
            if (!LocateLine(t, line, metric, work.HasLattice, first, data.Lambda1))
                return TermStatus::BadLattice;
            const double theta = t.RawTwoTheta * DegToRad / 2;
            t.Trig1 = TrigOf(t.RawTwoTheta);
            t.TanTheta = std::tan(theta);
            t.DTwoThetaDQ = data.Lambda1 / 2 / std::cos(theta) / DegToRad / t.InvD;
            t.Position = corr.At(t.RawTwoTheta);
            t.PosSlope1 = corr.Slope(t.RawTwoTheta);
            const double pos = t.Position;
            t.ShapeAt = pos;
            if (pos > g.From2T && pos < g.To2T)
                ++inRange;
            LineShape shape;
            if (!ShapeOfLine(state, p, work, t.Group, terms, pos, shape))
                return TermStatus::BadProfile;
            const double centroidShift = CentroidShift(g.OptCentroid, shape, t);
            const AreaCorrection c = CorrectArea(state, pos, overallB, thickness, polarisation);
            MarchTerms march;
            if (!work.Related.empty())
                march =
                    MarchFactor(work.Related[j], metric, phase.Model.Header, p[base + Slot::R1], p[base + Slot::R2]);
            const double intensity = work.LICount > 0 ? p[base + Slot::Block + work.FWCount + 1 + j] : line.RawI;
            const double n = 1 / MeanFWHM(shape.Fwhm, shape.Skew);
            const double correction = shape.Skipped ? 0 : c.Factor * march.Factor;
            t.HeightPerIntensity = scale * correction * n;
            t.HeightPerScale = intensity * correction * n;
            const double height = t.HeightPerScale * scale;
            t.dHdB = height * c.ByB;
            t.dHdT = height * c.ByT;
            t.dHdP15 = height * c.ByP;
            t.dHdR1 = height * march.ByR1;
            t.dHdR2 = height * march.ByR2;
            t.LnHeightByPos = c.ByPos;
            t.FwhmByPos = shape.FwhmByPos;
            t.MixByPos = terms.M1 * DegToRad;
            t.SkewByPos = shape.SkewByPos;
            MiscProfile(terms.Shape, height, shape.Fwhm, shape.Mix, shape.Skew, t);
            t.Position += centroidShift;
            t.HeightByWidth = true;
            widestSep = std::max(widestSep, PlaceKa2(t, work.Ka2, corr, ratio2, shift2, theta, centroidShift));
            widest = std::max(widest, shape.Fwhm * (1 + std::abs(shape.Skew)));
            for (int k = 0; k < work.SPCount; ++k)
                work.StructDerivs[j * work.SPCount + k] =
                    work.RawStructDerivs[j * work.SPCount + k] * correction * n * scale;
        }
        work.WindowHigh = ProfileReach * widest + widestSep;
        work.WindowLow = ProfileReach * widest;
        SortByPosition(work);
        if (work.HasLattice && inRange < MetricTermsOf(system))
            return TermStatus::TooFewLines;
    }
    return TermStatus::Ok;
}

namespace {

/// The largest share of the move of a quantity from `x0` to `x1` that keeps it within [lo, hi]: 1 when `x1` is
/// within, 0 when `x0` is not.
double LinearShare(double x0, double x1, double lo, double hi)
{
    if (x1 >= lo && x1 <= hi)
        return 1;
    if (x0 < lo || x0 > hi)
        return 0;
    return ((x1 < lo ? lo : hi) - x0) / (x1 - x0);
}

} // namespace

std::vector<StepLimit> ProfileStepLimits(const WPFState& state, const std::vector<double>& from,
                                         const std::vector<double>& to)
{
    std::vector<StepLimit> limits;
    if (!state.Used)
        return limits;
    const WPFGlobalRec& g = state.Model.Global;
    const double step = state.Data.Step;
    const std::pair<double, double> mixing = MixLimits(ShapeOf(g.ShapeChoice));
    const double mixInset = BoundInset * (mixing.second - mixing.first);
    const double skewLimit = MaxSkew - BoundInset;
    // The positions at which the shapes of the window's lines are taken, in radians.
    std::vector<double> angles;
    for (const PhaseWork& work : state.Phases)
        for (const LineTermRec& t : work.Terms)
            if (InLineWindow(g, t.ShapeAt))
                angles.push_back(t.ShapeAt * DegToRad);
    // The bound of the line that the step takes furthest beyond it, as a limit on the step of the active slots.
    struct Binding {
        double Share = 1;
        double Change = 0;                                // that the bound allows
        std::vector<std::pair<int, double>> Coefficients; // d quantity / d slot
    };
    const auto add = [&state, &limits](const Binding& b) {
        StepLimit limit{{}, b.Change};
        for (const auto& [slot, c] : b.Coefficients)
            if (state.IsActive(slot) && c != 0)
                limit.Terms.emplace_back(slot, c);
        if (b.Share < 1 && !limit.Terms.empty())
            limits.push_back(std::move(limit));
    };
    // A quantity linear in the slots: its value at `from` and at `to`, and its bounds.
    const auto linear = [](Binding& b, double x0, double x1, double lo, double hi,
                           std::vector<std::pair<int, double>> coefficients) {
        const double share = LinearShare(x0, x1, lo, hi);
        if (share < b.Share) {
            b.Share = share;
            b.Change = (x1 < lo ? lo : hi) - x0;
            b.Coefficients = std::move(coefficients);
        }
    };
    Binding mix;
    for (const double T : angles)
        linear(mix, from[Slot::Mix0] + from[Slot::Mix1] * T, to[Slot::Mix0] + to[Slot::Mix1] * T,
               mixing.first + mixInset, mixing.second - mixInset, {{Slot::Mix0, 1}, {Slot::Mix1, T}});
    add(mix);
    // The skewness s0 exp(-s1 T^2), linearised at `from`.
    Binding skew;
    const double s0 = from[Slot::Skew0], s1 = from[Slot::Skew1];
    for (const double T : angles) {
        const double decay = s1 == 0 ? 1 : std::exp(-s1 * T * T);
        const double x1 = to[Slot::Skew1] == 0 ? to[Slot::Skew0] : to[Slot::Skew0] * std::exp(-to[Slot::Skew1] * T * T);
        linear(skew, s0 * decay, x1, -skewLimit, skewLimit, {{Slot::Skew0, decay}, {Slot::Skew1, -s0 * T * T * decay}});
    }
    add(skew);
    for (const PhaseWork& work : state.Phases) {
        if (work.FWCount > 0)
            continue;
        const int f = work.Base + Slot::Fwhm;
        Binding width;
        for (const LineTermRec& t : work.Terms) {
            if (!InLineWindow(g, t.ShapeAt))
                continue;
            const double T = t.ShapeAt * DegToRad;
            const double u = g.OptCaglioti ? std::tan(T / 2) : T;
            linear(width, from[f] + from[f + 1] * u + from[f + 2] * u * u, to[f] + to[f + 1] * u + to[f + 2] * u * u,
                   step * (1 + BoundInset), MaxLineFwhm * (1 - BoundInset), {{f, 1}, {f + 1, u}, {f + 2, u * u}});
        }
        add(width);
    }
    // The lattice of a phase moves each of its lines of the window by at most LineMove of its width in one step: beyond
    // that the equations, linear in the line's position, no longer foretell its profile.
    constexpr std::array<int, 6> indexOfTerm{0, 1, 2, 5, 4, 3}; // the line's index term of each metric term A..F
    for (const PhaseWork& work : state.Phases) {
        if (!work.HasLattice)
            continue;
        const int metric = work.Base + Slot::Metric;
        Binding move;
        for (const LineTermRec& t : work.Terms) {
            if (!InLineWindow(g, t.ShapeAt) || t.FWHM <= 0)
                continue;
            double shift = 0;
            std::vector<std::pair<int, double>> coefficients;
            for (std::size_t j = 0; j < indexOfTerm.size(); ++j) {
                const double c = t.DTwoThetaDQ * t.Index[static_cast<std::size_t>(indexOfTerm[j])];
                const int slot = metric + static_cast<int>(j);
                if (c == 0)
                    continue;
                shift += c * (to[slot] - from[slot]);
                coefficients.emplace_back(slot, c);
            }
            linear(move, 0, shift, -LineMove * t.FWHM, LineMove * t.FWHM, std::move(coefficients));
        }
        add(move);
    }
    return limits;
}

namespace {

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
    for (int s = 0; s < state.Model.OverlayPhases.Count(); ++s) {
        if (!state.Model.OverlayPhases[s].PatternScale.Flag)
            continue;
        ++k;
        const double counts = s < static_cast<int>(data.Overlays.size()) ? data.Overlays[s][i] : 0;
        v.Calc += counts * p[k];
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
        v.Calc += CalcIYC(shape, false, twoTheta, 0, 0, term, d != nullptr ? &slopes : nullptr);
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
    if (!state.Used || i > state.FitTo)
        return v;
    const ProfileShape shape = ShapeOf(g.ShapeChoice);
    const double ka2Ratio = 1 / data.Ka2Ratio;
    const double broad = p[Slot::Ka2Broad];
    const double s0 = p[Slot::Skew0], s1 = p[Slot::Skew1];
    for (const PhaseWork& work : state.Phases) {
        const int base = work.Base;
        LineSlots phaseSlots;
        phaseSlots.Scale = base + Slot::Scale;
        phaseSlots.Metric = work.HasLattice ? base + Slot::Metric : -1;
        phaseSlots.Fwhm = work.FWCount > 0 ? -1 : base + Slot::Fwhm;
        phaseSlots.Structure = work.SPCount > 0 ? base + Slot::Block + work.FWCount + work.LICount + 1 : -1;
        phaseSlots.Caglioti = g.OptCaglioti;
        phaseSlots.Skew0Value = s0;
        phaseSlots.Skew1Value = s1;
        const auto from = std::lower_bound(work.Positions.begin(), work.Positions.end(), twoTheta - work.WindowHigh);
        for (auto it = from; it != work.Positions.end() && *it <= twoTheta + work.WindowLow; ++it) {
            const int j = work.Order[static_cast<std::size_t>(it - work.Positions.begin())];
            const LineTermRec& t = work.Terms[j];
            LineSlopes sl;
            const Taper taper = TaperAt(twoTheta - t.Position, t.FWHM);
            if (taper.Value == 0)
                continue;
            const double y = CalcIYC(shape, work.Ka2, twoTheta, ka2Ratio, broad, t, d != nullptr ? &sl : nullptr);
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
            LineSlots at = phaseSlots;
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

} // namespace

bool BuildNormals(WPFState& state, const std::vector<double>& p, NormalSums* sums)
{
    const WPFData& data = state.Data;
    const WPFGlobalRec& g = state.Model.Global;
    const int npt = state.NPT();
    const int n = static_cast<int>(state.Active.size());
    const bool external = g.OptFileWeights && !data.Weights.empty();
    const double cap = external ? 1.0 : 5 / std::sqrt(static_cast<double>(data.Points()));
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
    std::vector<std::vector<double>> scratch(sums != nullptr ? batches : 0);
    for (std::size_t b = 0; b < parts.size(); ++b) {
        parts[b].Matrix.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0);
        parts[b].Rhs.assign(static_cast<std::size_t>(n), 0);
        derivs[b].assign(static_cast<std::size_t>(npt) + 1, 0);
        scratch[b].assign(2 * static_cast<std::size_t>(n), 0);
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
                const double y = data.Counts[i] < 1 ? 10 : data.Counts[i];
                double w = external ? weight : g.OptWeightSqrt ? weight / std::sqrt(y) : weight / y;
                w = std::min(w, cap);
                const double diff = y - value.Calc;
                NormalSums& part = parts[batch.Number];
                BuildMatrix(w, diff, state.Active, derivs[batch.Number], part.Rhs, part.Matrix, scratch[batch.Number]);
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
    const bool external = g.OptFileWeights && !data.Weights.empty();
    const double floor = std::sqrt(*std::max_element(data.Counts.begin(), data.Counts.end())) / 5;
    double sres = 0, snet = 0, sy = 0, sobs = 0, scalc = 0;
    int count = 0;
    for (int k = state.First; k <= state.Last; k += state.Stride) {
        if (state.Excluded[k])
            continue;
        const double yc = state.Calc[k];
        const double b = state.Options.BackgroundInR ? 0 : state.Background[k];
        const double y = std::max(data.Counts[k], 1.0);
        if (b + 2 * std::sqrt(y) < y) {
            ++count;
            sobs += y - b;
            double v = external ? 1 / data.Weights[k] : std::max(y, floor);
            if (!external && g.OptWeightSqrt)
                v = std::sqrt(v);
            if (g.OptWeightSin)
                v /= std::sin(data.TwoTheta(k) * DegToRad / 2);
            sres += (y - yc) * (y - yc) / v;
            snet += (y - b) * (y - b) / v;
            sy += y;
        }
        if (yc > b)
            scalc += yc - b;
    }
    auto one = [](double s) { return s == 0 ? 1.0 : s; };
    WPFAgreement a;
    a.R = std::sqrt(one(sres) / one(snet));
    a.ExpectedR = std::sqrt(std::max(count - CountRefinedParams(state.Model, 0), 0) / one(sy));
    a.NetCalcTotal = scalc != 0 ? scalc : -one(sobs);
    return a;
}

double GoodnessOfFit(const WPFState& state, int parameters)
{
    const WPFData& data = state.Data;
    const WPFGlobalRec& g = state.Model.Global;
    const bool external = g.OptFileWeights && !data.Weights.empty();
    double chi2 = 0;
    int points = 0;
    for (int i = state.First; i <= state.Last; i += state.Stride) {
        if (state.Excluded[i])
            continue;
        ++points;
        const double y = std::max(data.Counts[i], 1.0);
        double v = external ? 1 / data.Weights[i] : g.OptWeightSqrt ? std::sqrt(y) : y;
        if (g.OptWeightSin)
            v /= std::sin(data.TwoTheta(i) * DegToRad / 2);
        chi2 += (y - state.Calc[i]) * (y - state.Calc[i]) / v;
    }
    return chi2 / std::max(1, points - parameters);
}

} // namespace kelo
