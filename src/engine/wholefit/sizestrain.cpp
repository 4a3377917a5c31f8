/*
 * Turns the reflections of one phase into a crystallite size and a microstrain, by fitting a
 * straight line to their breadths against angle. PhaseReflections builds the phase's lines in a
 * state of its own and hands them over sorted by angle; SizeStrainFit picks usable lines, takes
 * the instrument's breadth out of each and fits intercept and slope. The text functions and
 * SizeDoubts work from the resulting SizeStrainResult, where a size of 0 means one too large to
 * tell. Sizes are computed in angstrom and leave the fit in the unit of the setup.
 */
#include "engine/wholefit/sizestrain.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/model/fits.h"
#include "engine/model/prefs.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfstate.h"
#include "numlib/maths/doubt.h"
#include "numlib/maths/scalar.h"
#include "numlib/maths/weightedfit.h"
#include "platform/numbertext.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace kelo {

namespace {

constexpr double StrongShare = 0.05; // of the strongest line
constexpr double LineGap = 2;        // degrees between the lines used
constexpr double LargestSize = 1000; // angstrom; a larger size or ESD is not told

} // namespace

// Variance of the FWHM at one angle. `line` counts from 1; 0 asks for the phase's curve even when
// it has individual widths. The curve is f0 + f1 x + f2 x^2, so the variances of its terms enter
// with 1, x^2 and x^4, and covariances are left out. A result of 0 means that none is known, and
// SizeStrainFit then gives the line weight 1.
double FwhmVariance(const WPFGlobalRec& g, const WPFPhaseRec& r, int line, double twoTheta)
{
    if (line != 0 && r.WidthMode && r.IFWCount > 0) {
        const int slot = FindFWSlot(r, line);
        return slot >= 0 && slot < r.IFWCount ? std::max(0.0F, r.IFW[slot].Variance) : 0;
    }
    const double x = g.OptCaglioti ? std::tan(Scalar::Theta(twoTheta)) : twoTheta * Scalar::Radian;
    const double v =
        r.FWHMParam[0].Variance + r.FWHMParam[1].Variance * x * x + r.FWHMParam[2].Variance * x * x * x * x;
    return std::max(0.0, v);
}

std::vector<PhaseReflection> PhaseReflections(const WPFModel& model, const WPFData& data, const WPFOptions& options,
                                              int phase)
{
    std::vector<PhaseReflection> out;
    if (phase < 0 || phase > model.LastPhase() || model.Phases[phase].Rec.Use == PhaseUse::Excluded)
        return out;
    WPFState state(model, data, options, {});
    SetRange(state);
    SetupAbsorptionTable(state);
    BuildPhaseLines(state);
    const WPFGlobalRec& g = model.Global;
    // The groups of individual widths as the lines made them.
    const WPFPhaseRec& rec = state.Model.Phases[phase].Rec;
    const bool individual = rec.WidthMode && rec.IFWCount > 0;
    // Entries are matched by Index, not by their position in state.Phases.
    for (const PhaseWork& work : state.Phases) {
        if (work.Index != phase)
            continue;
        for (int j = 0; j < static_cast<int>(work.Lines.size()); ++j) {
            const WPFLineRec& line = work.Lines[j];
            // Lines outside the pattern are left out but still counted, so j + 1 remains the
            // number by which FindFWSlot knows a line.
            if (line.TwoTheta < data.Start || line.TwoTheta > data.End())
                continue;
            const WPFParamRec* own = individual ? &rec.IFW[FindFWSlot(rec, j + 1)] : nullptr;
            out.push_back({j + 1, line.Hkl, line.Mult, line.TwoTheta, line.InvD > 0 ? 1 / line.InvD : 0, line.RawI,
                           line.CorrI, own ? own->Value : PhaseFwhm(g, rec, line.TwoTheta),
                           FwhmVariance(g, rec, j + 1, line.TwoTheta)});
        }
    }
    // SizeStrainFit needs ascending angles: it spaces its lines by comparing each with the one
    // taken before.
    std::stable_sort(out.begin(), out.end(),
                     [](const PhaseReflection& a, const PhaseReflection& b) { return a.TwoTheta < b.TwoTheta; });
    return out;
}

SizeStrainSetup ProgramSizeStrainSetup(SizeStrainMode mode, double lambda)
{
    return {.Mode = mode,
            .Lambda = lambda,
            .ScherrerK = Prefs.ScherrerK,
            .Exponent = FitSetup.FwhmExponent,
            .Nanometre = Prefs.SizeUnit == LengthUnit::Nanometre,
            .InstrumentFwhm = [](double t) { return double(InstrumentFWHM(float(t))); },
            .NoInstrumentWidth = [](double t) { return CurveGivesNoWidth(float(t)); }};
}

SizeStrainResult SizeStrainFit(const std::vector<PhaseReflection>& lines, const WPFGlobalRec& g,
                               const SizeStrainSetup& setup)
{
    double strongest = 0;
    // The strongest line is sought among all lines given, those outside the refined range
    // included. With a strongest intensity of 2000 the threshold is 100, and a line of exactly 100
    // is not used.
    for (const PhaseReflection& line : lines)
        strongest = std::max(strongest, line.Intensity);
    const double threshold = StrongShare * strongest;
    // An exponent outside 1..3 is replaced by 2, the subtraction of squares.
    const double p = setup.Exponent >= 1 && setup.Exponent <= 3 ? setup.Exponent : 2;
    std::vector<double> xs, ys, ws;
    std::vector<double> noWidth;
    double last = 0;
    double only = 0; // the 2-theta of the last line taken
    for (const PhaseReflection& line : lines) {
        const double t = line.TwoTheta;
        // After a line taken at 30 degrees `last` is 32, so the next must lie above 32. Lines
        // turned down here or for their width do not move `last`, so a weak line cannot block a
        // strong neighbour.
        if (t <= last || t <= g.From2T || t >= g.To2T || line.Intensity <= threshold)
            continue;
        const double fi = setup.InstrumentFwhm ? setup.InstrumentFwhm(t) : 0;
        // A line no broader than the instrument has no breadth left to interpret; going on would
        // give a zero breadth, or a root of a negative number.
        if (line.Fwhm <= fi)
            continue;
        last = t + LineGap;
        const double theta = Scalar::Theta(t);
        // With p = 2, a FWHM of 0.5 and an instrument width of 0.3 leave sqrt(0.25 - 0.09) = 0.4
        // degrees.
        const double beta = std::pow(std::pow(line.Fwhm, p) - std::pow(fi, p), 1 / p);
        // The line fitted is beta cos(theta) = K lambda / size + strain * 4 sin(theta), beta in
        // radians: the intercept carries the size, the slope the strain.
        const double x = 4 * std::sin(theta);
        const double y = beta * Scalar::Radian * std::cos(theta);
        // beta / y is 1 / (radian * cos(theta)), so this is the inverse variance of y when beta is
        // given the variance of the FWHM.
        const double w = line.FwhmVariance != 0 ? (beta / y) * (beta / y) / line.FwhmVariance : 1;
        xs.push_back(x);
        ys.push_back(y);
        ws.push_back(w);
        if (setup.NoInstrumentWidth && setup.NoInstrumentWidth(t))
            noWidth.push_back(t);
        only = t;
    }
    SizeStrainResult out;
    out.NoWidthAngles = noWidth;
    out.Lines = int(xs.size());
    out.OnlyLine = xs.size() == 1 ? only : 0;
    const double sw = std::accumulate(ws.begin(), ws.end(), 0.0);
    // Without a usable line the sum is 0, and the result goes back with no size or strain.
    if (sw <= 0)
        return out;
    // Two points always lie on a line, so a correlation says something only from three on.
    if (xs.size() > 2)
        out.Correlation = WeightedCorrelation(xs, ys, ws);
    // With all weights 1 no variance was known, and no deviations follow.
    const bool weighted = double(xs.size()) != sw;
    const std::array<std::optional<double>, 2> throughOrigin{0.0, std::nullopt};
    // Size alone is the weighted mean of y, strain alone a line held through the origin, and both
    // together a free line. Without a fit, a and b stay 0.
    const std::optional<PolynomialFit> fit =
        setup.Mode == SizeStrainMode::SizeOnly     ? FitWeightedPolynomial(xs, ys, ws, 0)
        : setup.Mode == SizeStrainMode::StrainOnly ? FitWeightedPolynomial(xs, ys, ws, 1, throughOrigin)
                                                   : FitWeightedPolynomial(xs, ys, ws, 1);
    double a = 0, b = 0, sa = 0, sb = 0;
    if (fit) {
        a = fit->Coefficients[0];
        sa = weighted ? std::sqrt(fit->Variance(0, 0)) : 0;
        if (setup.Mode != SizeStrainMode::SizeOnly) {
            b = fit->Coefficients[1];
            sb = weighted ? std::sqrt(fit->Variance(1, 1)) : 0;
        }
    }
    if (b != 0) {
        out.Strain = 100 * b;
        out.StrainEsd = 100 * sb;
    }
    out.Intercept = a;
    out.InterceptEsd = sa;
    // An intercept below zero within its ESDs is one of a breadth of size too small to tell from none: the size is
    // too large to tell, as one above LargestSize.
    if (a < 0 && !IsBeyond(a, sa, 0, std::numeric_limits<double>::infinity()))
        return out;
    if (a != 0) {
        // With K = 0.9, lambda = 1.54 and a = 0.0077 the size is 180 angstrom; an ESD of 0.00077
        // in a gives 18. An intercept negative beyond its ESDs gives a negative size, which
        // SizeDoubts reports.
        double size = setup.ScherrerK * setup.Lambda / a;
        double esd = weighted ? size * sa / a : 0;
        // The limit applies in angstrom, before the change to nanometres; SizeText therefore
        // writes ">1000" or ">100" for the 0 set here.
        if (size > LargestSize)
            size = 0;
        if (esd > LargestSize)
            esd = 0;
        if (setup.Nanometre)
            size /= 10, esd /= 10;
        out.Size = Scalar::Nearest(size);
        out.SizeEsd = Scalar::Nearest(esd);
        // A known deviation that rounds to 0 would read as unknown, so it becomes 1.
        if (esd > 0 && out.SizeEsd == 0)
            out.SizeEsd = 1;
    }
    return out;
}

SizeStrainResult SizeStrainFit(const WPFModel& model, const WPFData& data, int phase, const WPFOptions& options)
{
    return SizeStrainFit(PhaseReflections(model, data, options, phase), model.Global,
                         ProgramSizeStrainSetup(model.Global.SizeMode, data.Lambda1));
}

// `r.Size` is already in the unit told by `nanometre`, which only selects the text for a size of
// 0. A size of 180 gives "180 (18)" with a deviation of 18, and "180 (?)" with one of 0 or 200.
QString SizeText(const SizeStrainResult& r, bool nanometre)
{
    QString size = r.Size != 0 ? QString::number(r.Size) : QString(nanometre ? ">100" : ">1000");
    // A deviation of 0 is none known, or one beyond 1000 Å: the size is no better known than its own value.
    if (r.SizeEsd > 0 && r.SizeEsd < std::abs(r.Size))
        size += " (" + QString::number(r.SizeEsd) + ")";
    else if (r.Size > 0)
        size += " (?)";
    return size;
}

// A strain of 0.2 with a deviation of 0.0004 gives "0.200 (0.001)"; a deviation as large as the
// strain gives "0.200 (?)".
QString StrainText(const SizeStrainResult& r)
{
    // A deviation below the last decimal shown is shown as one of it: "(0.000)" would say the strain is known exactly.
    constexpr double LeastStrainEsd = 0.001; // percent
    QString strain = Format(r.Strain, "#0.000");
    if (r.StrainEsd > 0 && std::abs(r.Strain) > r.StrainEsd)
        strain += " (" + Format(std::max(r.StrainEsd, LeastStrainEsd), "#0.000") + ")";
    else if (r.Strain > 0)
        strain += " (?)";
    return strain;
}

QString SizeStrainText(const SizeStrainResult& r, SizeStrainMode mode, bool nanometre, const QString& unit)
{
    QString s;
    if (mode != SizeStrainMode::StrainOnly)
        s = "XS" + unit + "=" + SizeText(r, nanometre);
    if (mode != SizeStrainMode::SizeOnly)
        s += (s.isEmpty() ? "" : ", ") + QString("ST(%)=") + StrainText(r);
    // A correlation of 0 is what the fit leaves for fewer than three lines, and is not shown.
    if (r.Correlation != 0)
        s += ", LC=" + FormatNum(r.Correlation, 3);
    return s;
}

QString SizeStrainText(const WPFModel& model, const WPFData& data, int phase, const WPFOptions& options)
{
    // The same preference sets the unit in ProgramSizeStrainSetup, so number and caption agree.
    const bool nanometre = Prefs.SizeUnit == LengthUnit::Nanometre;
    return SizeStrainText(SizeStrainFit(model, data, phase, options), model.Global.SizeMode, nanometre,
                          SizeUnitCaption());
}

QStringList SizeDoubts(const WPFModel& model, const WPFData& data, const WPFOptions& options)
{
    QStringList doubts;
    const bool nanometre = Prefs.SizeUnit == LengthUnit::Nanometre;
    for (int p = 0; p <= model.LastPhase(); ++p) {
        const WPFPhase& phase = model.Phases[p];
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        const SizeStrainResult fit = SizeStrainFit(model, data, p, options);
        // These lines did take part in the fit, with whatever width the instrument function
        // returned for them.
        if (!fit.NoWidthAngles.empty()) {
            QStringList angles;
            for (const double t : fit.NoWidthAngles)
                angles << Format(t, "#0.00");
            doubts << ResTextSub(Str::DoubtNoInstrumentWidth, PhaseTitle(phase), QString::number(angles.size()),
                                 angles.join(", "));
        }
        // Size and strain take a line through two lines or more: of one, no line was fitted, and the size too large
        // to tell and the strain of 0 that the texts give are no result.
        if (fit.Lines == 1 && model.Global.SizeMode == SizeStrainMode::SizeAndStrain)
            doubts << ResTextSub(Str::DoubtSizeStrainOfOneLine, PhaseTitle(phase), Format(fit.OnlyLine, "#0.00"));
        if (fit.Size < 0 && model.Global.SizeMode != SizeStrainMode::StrainOnly)
            doubts << ResTextSub(Str::DoubtNegativeSize, PhaseTitle(phase),
                                 "XS" + SizeUnitCaption() + "=" + SizeText(fit, nanometre));
    }
    return doubts;
}

} // namespace kelo
