// The terms of every line at the current values of a pass: its place with the instrument's corrections, its width,
// mixing and skewness, its height with the intensity corrections, their slopes, and its K-alpha-2 companion.

#include "engine/wholefit/wpfstate.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kelo {

namespace {

constexpr double DegToRad = Scalar::Radian;
constexpr double LatticeJump = 1.0; // degrees: a line that moves further in one step means a broken lattice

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
    const double ka2Ratio = 1 / data.Ka2Ratio;
    const double ka2Broad = Param(p, Slot::Ka2Broad, used);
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
            MiscProfile(terms.Shape, height, shape.Fwhm, shape.Mix, shape.Skew, t, true);
            t.Position += centroidShift;
            widestSep = std::max(widestSep, PlaceKa2(t, work.Ka2, corr, ratio2, shift2, theta, centroidShift));
            PreparePass(t, ka2Ratio, ka2Broad, terms.S0, terms.S1, g.OptCaglioti);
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

} // namespace kelo
