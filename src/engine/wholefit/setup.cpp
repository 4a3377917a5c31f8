// The set-up rules of whole pattern fitting: range, excluded regions, background, instrument terms, profile shape.

#include "engine/wholefit/setup.h"

#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/spacegroups.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wholefit.h"
#include "numlib/maths/scalar.h"
#include "numlib/maths/weightedfit.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace kelo {

ScanSpan SpanOf(const WPFData& data)
{
    return {data.Start, data.End(), data.Step};
}

namespace {

constexpr double DefaultRangeEnd = 120; // degrees, for a range that starts below 90
constexpr double MinRegionWidth = 1;
constexpr double MaxZoomRegion = 45;
// These are places in BackCoef. A polynomial whose order reaches a place uses it for its own
// coefficient, which is why both are compared with BackOrder before they serve as inverse terms.
constexpr int InverseSquare = 8; // c-2
constexpr int Inverse = 9;       // c-1
constexpr double Rad = Scalar::Radian;

/// The start, the middle and the end of the range, limited to the pattern first.
std::array<double, 3> RangeAngles(WPFGlobalRec& g, ScanSpan scan)
{
    // This changes the caller's record, so the validity checks that ask for these angles also
    // limit its fitting range.
    ClampRange2T(g, scan);
    return {g.From2T, (double(g.From2T) + g.To2T) / 2, g.To2T};
}

} // namespace

// Only phases in use that are made of reference lines (negative AtomCount) limit the range, as
// their lists end somewhere. The 0.1 degree keeps the last line inside: a list up to 89.9 in a
// scan to 140 gives 90.
float UpperLimit2T(const WPFModel& model, ScanSpan scan)
{
    double e = scan.Last;
    for (const WPFPhase& phase : model.Phases)
        if (phase.Rec.Use != PhaseUse::Excluded && phase.Rec.AtomCount < 0)
            e = std::min(e, double(phase.Model.MaxRef2T) + 0.1);
    return float(e);
}

float RoundLimit2T(const WPFModel& model, ScanSpan scan)
{
    const WPFGlobalRec& g = model.Global;
    const float hi = UpperLimit2T(model, scan);
    // The range may grow from round to round. With To2T 60, a RangeStep of 10, a last round of 5
    // and a limit of 120 the result is 60 + 10 * 3 = 90. A step of 1 or less, or too little room
    // for one more step, leaves To2T.
    if (g.RangeStep > 1 && hi - g.RangeStep > g.To2T)
        return std::min(hi, g.To2T + g.RangeStep * float(LastRoundOf(model) - 2));
    return g.To2T;
}

void InitRange2T(WPFModel& model, ScanSpan scan, bool reset)
{
    WPFGlobalRec& g = model.Global;
    const float e = UpperLimit2T(model, scan);
    if (reset) {
        g.ExclRegion = {};
        g.From2T = float(scan.First);
        g.To2T = e;
        g.RangeStep = 0;
        // A scan from 5 to 140 is fitted to 120, while one from 95 to 140 keeps its end.
        if (g.From2T < 90 && g.To2T > DefaultRangeEnd)
            g.To2T = float(DefaultRangeEnd);
    } else {
        g.From2T = std::max(g.From2T, float(scan.First));
        g.To2T = std::min(g.To2T, e);
    }
    // Applies after either branch, so a scan that starts at 0.5 is fitted from 1.
    g.From2T = std::max(g.From2T, 1.0F);
}

void ClampRange2T(WPFGlobalRec& g, ScanSpan scan)
{
    ClampRange2T(g.From2T, g.To2T, float(scan.First), float(scan.Last));
}

bool RangeBeyondLineLists(const WPFModel& model, ScanSpan scan)
{
    return model.Global.To2T > UpperLimit2T(model, scan);
}

QString LineListLimitWarning(const WPFModel& model, ScanSpan scan)
{
    if (!RangeBeyondLineLists(model, scan))
        return {};
    return ResTextSub(Str::LineListLimit, FormatNum(UpperLimit2T(model, scan), 1));
}

int ExclRegionsInUse(const WPFGlobalRec& g)
{
    // The regions in use stand at the front without gaps, and the first entry with equal ends
    // closes the list. Code that removes a region has to keep them packed, or those behind the gap
    // are no longer seen.
    int n = 0;
    while (n < ExclRegionCount && g.ExclRegion[n].From != g.ExclRegion[n].To)
        ++n;
    return n;
}

QStringList ExclRegionItems(const WPFGlobalRec& g)
{
    QStringList items;
    for (int i = 0; i < ExclRegionsInUse(g); ++i)
        items << QStringLiteral("%1: %2_%3")
                     .arg(i + 1, 2, 10, QChar('0'))
                     .arg(FormatNum(g.ExclRegion[i].From, 1), FormatNum(g.ExclRegion[i].To, 1));
    return items;
}

namespace {

bool InsideRegion(const WPFGlobalRec& g, int n, double from, double to)
{
    // Only full containment counts: a region from 20 to 30 holds 22 to 25 but not 25 to 35, so
    // overlapping regions can stand side by side.
    for (int j = 0; j < n; ++j)
        if (g.ExclRegion[j].From <= from && to <= g.ExclRegion[j].To)
            return true;
    return false;
}

} // namespace

bool AddExcludedRegions(WPFGlobalRec& g, QString text, ScanSpan scan)
{
    int n = ExclRegionsInUse(g);
    const int before = n;
    // Each pass takes two values off the front of the text, so the text shrinks until it is used
    // up or the list is full. A pair that is too narrow, beyond the scan or inside an earlier
    // region is passed over without ending the loop.
    while (!text.trimmed().isEmpty() && n < ExclRegionCount) {
        const double a = NextListVal(text);
        const double b = NextListVal(text);
        if (a + MinRegionWidth <= b && a >= scan.First && b <= scan.Last && !InsideRegion(g, n, a, b))
            g.ExclRegion[n++] = {float(a), float(b)};
    }
    return n > before;
}

bool AddZoomRegion(WPFGlobalRec& g, double from, double to, ScanSpan scan)
{
    // Unlike a typed region, one from a zoom may be narrower than a degree, but it has to stay
    // below 45.
    if (to - from >= MaxZoomRegion || from < scan.First || to > scan.Last || from >= to)
        return false;
    const int n = ExclRegionsInUse(g);
    if (n >= ExclRegionCount || InsideRegion(g, n, from, to))
        return false;
    g.ExclRegion[n] = {float(from), float(to)};
    return true;
}

void EraseExclRegion(WPFGlobalRec& g, int k)
{
    if (k < 0 || k >= ExclRegionCount)
        return;
    // The later regions move down one place and the last entry is blanked, which keeps the list
    // packed and gives a full one an end again.
    std::move(g.ExclRegion.begin() + k + 1, g.ExclRegion.end(), g.ExclRegion.begin() + k);
    g.ExclRegion.back() = {};
}

void ChooseBackgroundModel(WPFGlobalRec& g, bool hasCurve, bool locked, ScanSpan scan, BackgroundSample points)
{
    g.BackPoly = !hasCurve;
    if (g.BackPoly && !locked) {
        const double w = g.To2T - g.From2T;
        // The order depends on the width of the range, so the range must be set before: 10 to 80
        // is 70 degrees wide and gives order 2, and exactly 120 still gives 3.
        g.BackOrder = w > 120 ? 4 : w > 90 ? 3 : w > 45 ? 2 : 1;
    }
    InitBackgroundModel(g, locked, scan, points, g.To2T);
}

void InitBackgroundModel(WPFGlobalRec& g, bool locked, ScanSpan scan, BackgroundSample points, float fitTo)
{
    for (WPFParamRec& p : g.BackCoef)
        p = {.Flag = false, .Round = 1, .Value = 0, .Start = p.Start, .Variance = 0};
    ClampRange2T(g, scan);
    if (g.BackPoly) {
        if (!locked) {
            // A range from 5 degrees switches on both inverse terms, one from 10 only the second,
            // one from 20 neither. A locked background gets neither here.
            if (g.BackOrder < InverseSquare && g.From2T < 7)
                g.BackCoef[InverseSquare].Flag = true;
            if (g.BackOrder < Inverse && g.From2T < 15)
                g.BackCoef[Inverse].Flag = true;
        }
        for (int i = 0; i <= std::min(g.BackOrder, BackCoefCount - 1); ++i)
            g.BackCoef[i].Flag = true;
        // This constant term remains when the fit below finds no solution, as a failed fit leaves
        // the coefficients alone.
        g.BackCoef[0].Value = 1;
        FitStartBackground(g, scan, points, fitTo);
    }
    MarkBackgroundStart(g);
}

bool FitStartBackground(WPFGlobalRec& g, ScanSpan scan, BackgroundSample points, float fitTo)
{
    // The fit may reach past To2T, so that the start background also covers the angles that a
    // growing range takes in later.
    const double to = std::max(g.To2T, fitTo);
    std::vector<double> x;
    std::vector<double> y;
    for (const auto& [twoTheta, counts] : points)
        if (twoTheta >= g.From2T && twoTheta <= to && scan.Last > scan.First) {
            // The angle is mapped to -1 to 1 over the whole scan, not the fitting range: in a scan
            // from 10 to 90, 50 becomes 0 and 30 becomes -0.5. Coefficients therefore keep their
            // meaning when the range changes.
            x.push_back(2 * (twoTheta - scan.First) / (scan.Last - scan.First) - 1);
            y.push_back(counts);
        }
    const std::vector<double> weights(x.size(), 1.0);
    const int order = std::clamp(g.BackOrder, 0, BackCoefCount - 1);
    const auto fit = FitWeightedPolynomial(x, y, weights, order);
    if (!fit)
        return false;
    // The entries above the order are cleared too, among them the inverse terms, so no earlier
    // value adds to the new polynomial.
    for (int i = 0; i < BackCoefCount; ++i)
        g.BackCoef[i].Value = i <= order ? float(fit->Coefficients[i]) : 0.0F;
    return true;
}

void MarkBackgroundStart(WPFGlobalRec& g)
{
    for (WPFParamRec& p : g.BackCoef)
        SetParam(p, p.Value);
}

void FitLoadedBackground(WPFGlobalRec& g, bool earlierLayout, bool forThisPattern, bool locked, ScanSpan scan,
                         BackgroundSample points, float fitTo)
{
    if (!g.BackPoly)
        return;
    // An earlier layout has its terms and flags set up afresh. A model from another pattern keeps
    // its flags and rounds and gets new values only, and one that belongs to this pattern stays as
    // it was loaded.
    if (earlierLayout) {
        InitBackgroundModel(g, locked, scan, points, fitTo);
    } else if (!forThisPattern) {
        FitStartBackground(g, scan, points, fitTo);
        MarkBackgroundStart(g);
    }
}

void SetBackgroundFlag(WPFGlobalRec& g, int entry, bool on)
{
    // Entry 0 stands for the whole polynomial and takes the terms up to the order with it. Of the
    // other entries only an inverse term can be switched alone; the rest are ignored.
    if (entry == 0)
        for (int i = 1; i <= std::min(g.BackOrder, BackCoefCount - 1); ++i)
            g.BackCoef[i].Flag = on;
    else if (!HasInverseTerm(g, entry))
        return;
    g.BackCoef[entry].Flag = on;
}

bool HasInverseTerm(const WPFGlobalRec& g, int entry)
{
    // With order 8, entry 8 belongs to the polynomial while entry 9 is still an inverse term.
    return g.BackPoly && ((entry == Inverse && g.BackOrder < 9) || (entry == InverseSquare && g.BackOrder < 8));
}

void ClearPhases(WPFModel& model, const QString& note)
{
    model.Phases.clear();
    // Phases point into these shared lists by position, so they are emptied together with them.
    // The zero in MaxFWHM makes WidthsToSeed ask for peak widths again.
    model.Atoms.Clear();
    model.AtomRefine.Clear();
    model.RefLines.Clear();
    model.Global.MaxFWHM = 0;
    if (!note.isEmpty())
        AddNoteLine(model.Notes, note);
}

void AddNoteLine(QString& notes, const QString& line)
{
    // The line is compared with whole lines, on a copy without carriage returns, so a repeated
    // warning is noted once and the notes themselves are not altered by the test.
    if (line.isEmpty() || QString(notes).remove('\r').split('\n').contains(line))
        return;
    if (!notes.isEmpty() && !notes.endsWith('\n'))
        notes += '\n';
    notes += line + '\n';
}

void InitInstrumentTerms(WPFModel& model, float monochromator, const LockStore* locked)
{
    WPFGlobalRec& g = model.Global;
    // The start values stay: they are what the last refinement started from.
    for (int i = 0; i < RefinableGlobals; ++i)
        g.GlobalParam[i] = {.Flag = false,
                            .Round = i == Monochromator || i == Ka2Broadening ? 4 : 2,
                            .Value = i == Monochromator ? monochromator : 0,
                            .Start = g.GlobalParam[i].Start};
    // The displacement is refined from the start only when there are phases; otherwise
    // InitPhaseParams switches it on with the first one.
    if (model.LastPhase() >= 0)
        g.GlobalParam[Displacement].Flag = true;
    // The lock comes last, so that what it holds prevails over the defaults above.
    if (locked)
        ApplyInstrumentLock(g, *locked);
}

void InitProfileShape(WPFGlobalRec& g, float mixing, float skewness, ScanSpan scan)
{
    const bool gaussian = g.ShapeChoice == WPFShape::Gaussian;
    // Entry 0 is the value itself, refined from round 3, and entry 1 its change with the angle,
    // from round 4. A Gaussian has no mixing, so both of its mixing terms are zero and held.
    for (int i = 0; i < 2; ++i) {
        SetParam(g.MixParam[i], i > 0 || gaussian ? 0 : mixing);
        SetParam(g.SkewParam[i], i == 0 ? skewness : 0);
        g.SkewParam[i].Flag = true;
        g.SkewParam[i].Round = i + 3;
        g.MixParam[i].Flag = !gaussian;
        g.MixParam[i].Round = gaussian ? 0 : i + 3;
    }
    // Below 45 degrees of range the change of the mixing with the angle is not refined.
    if (g.To2T - g.From2T < 45)
        g.MixParam[1].Flag = false;
    g.OptCaglioti = scan.Last > 130;
}

void InitPhaseParams(WPFModel& model, int phase, bool followsCurve)
{
    // The index is not checked here, so the phase must already be in the model.
    WPFPhaseRec& r = model.Phases[phase].Rec;
    constexpr std::array<int, 5> termRounds{1, 4, 4, 3, 3};
    for (int k = 0; k < 5; ++k) {
        r.PhaseParam[k].Round = termRounds[k];
        r.PhaseParam[k].Flag = k == ScaleFactor;
    }
    for (int i = 0; i < 3; ++i) {
        r.CellLengths[i].Round = 2;
        r.CellAngles[i].Round = 2;
        // With a followed curve f0 to f2 start in rounds 2, 3 and 3, as InitPhaseProfile sets
        // them; otherwise in 2, 3 and 4.
        r.FWHMParam[i].Round = followsCurve ? std::min(2 + i, 3) : 2 + i;
    }
    r.FWHMParam[0].Flag = r.FWHMParam[1].Flag = true;
    r.FWHMParam[2].Flag = followsCurve || model.Global.To2T - model.Global.From2T > 45;
    if (phase == 0)
        model.Global.GlobalParam[Displacement].Flag = true;
}

WPFModel DefaultWPFModel(ScanSpan scan, bool hasCurve, BackgroundSample points, WPFShape shape, float mixing,
                         float skewness)
{
    WPFModel model = NewWPFModel();
    model.Global.ShapeChoice = shape;
    // The range comes first because the order of the background and the flag of the second mixing
    // term are chosen from its width.
    InitRange2T(model, scan, true);
    InitInstrumentTerms(model, model.Global.GlobalParam[Monochromator].Value);
    ChooseBackgroundModel(model.Global, hasCurve, false, scan, points);
    InitProfileShape(model.Global, mixing, skewness, scan);
    return model;
}

float ShapeAt(double x, float p0, float p1)
{
    // With p0 0.5 and p1 0.1 the value at 90 degrees is 0.5 + 0.1 * 1.571, about 0.657.
    return p1 == 0 ? p0 : float(p0 + p1 * x * Rad);
}

float SkewAt(double x, float s0, float s1)
{
    // A positive s1 lets the skewness fade with the square of the angle: 0.4 with s1 = 1 falls to
    // about 0.147 at 57.3 degrees, which is one radian.
    return s1 == 0 ? s0 : float(s0 * std::exp(-s1 * (x * Rad) * (x * Rad)));
}

float FwhmAt(double x, float f0, float f1, float f2, bool caglioti)
{
    // The terms give the width itself, not its square. At 90 degrees tan(theta) is 1, so 0.1 and
    // 0.05 give 0.15; in the polynomial form t is 1.571 and they give about 0.179. The result can
    // be negative, which FwhmOK turns down.
    const double t = caglioti ? std::tan(x * Rad / 2) : x * Rad;
    double w = f0;
    if (f1 != 0)
        w += f1 * t;
    if (f2 != 0)
        w += f2 * t * t;
    return float(w);
}

bool ShapeOK(const WPFGlobalRec& g, double x, float p0, float p1)
{
    const float s = ShapeAt(x, p0, p1);
    return g.ShapeChoice == WPFShape::PearsonVII ? s >= 0.5F && s <= 4.0F : s >= 0 && s <= 1;
}

bool SkewOK(double x, float s0, float s1)
{
    return std::abs(SkewAt(x, s0, s1)) <= 0.9F;
}

bool FwhmOK(const WPFGlobalRec& g, double x, const std::array<float, 3>& f, double step)
{
    const float w = FwhmAt(x, f[0], f[1], f[2], g.OptCaglioti);
    return w <= 30 && w >= float(step);
}

bool RaiseNarrowWidths(WPFModel& model, ScanSpan scan)
{
    WPFGlobalRec& g = model.Global;
    const double from = std::max<double>(g.From2T, scan.First);
    const double to = std::min<double>(std::max(g.To2T, UpperLimit2T(model, scan)), scan.Last);
    bool raised = false;
    for (WPFPhase& phase : model.Phases) {
        WPFPhaseRec& r = phase.Rec;
        if (r.Use == PhaseUse::Excluded || r.WidthMode)
            continue;
        // The narrowest width over the range, a degree apart and at its ends.
        double narrowest = std::numeric_limits<double>::max();
        // The loop runs one step past the end and limits the angle, so the end itself is sampled:
        // 10 to 12.5 is tried at 10, 11, 12 and 12.5.
        for (double x = from; x < to + 1; x += 1)
            narrowest = std::min<double>(narrowest, FwhmAt(std::min(x, to), r.FWHMParam[0].Value, r.FWHMParam[1].Value,
                                                           r.FWHMParam[2].Value, g.OptCaglioti));
        // A hundredth above the step, so that the lines of the range keep a width that the pattern can show.
        if (narrowest < scan.Step) {
            // Raising f0 alone lifts the whole curve and keeps its form. With a step of 0.02 and a
            // narrowest width of 0.015, f0 grows by 0.0052 and the narrowest becomes 0.0202.
            r.FWHMParam[0].Value += static_cast<float>(1.01 * scan.Step - narrowest);
            raised = true;
        }
    }
    return raised;
}

bool MixValid(WPFGlobalRec& g, ScanSpan scan, int i, double v)
{
    const float p0 = i == 0 ? float(v) : g.MixParam[0].Value;
    const float p1 = i == 0 ? g.MixParam[1].Value : float(v);
    const auto angles = RangeAngles(g, scan);
    // The shape is linear in the angle, so limits that hold at both ends hold between them. A zero
    // second term is accepted in any case, so that it can be cleared even while the first is out
    // of its limits.
    return std::ranges::all_of(angles, [&](double x) { return ShapeOK(g, x, p0, p1); }) || (v == 0 && i > 0);
}

bool SkewValid(WPFGlobalRec& g, ScanSpan scan, int i, double v)
{
    const float s0 = i == 0 ? float(v) : g.SkewParam[0].Value;
    const float s1 = i == 0 ? g.SkewParam[1].Value : float(v);
    const auto angles = RangeAngles(g, scan);
    return std::ranges::all_of(angles, [&](double x) { return SkewOK(x, s0, s1); });
}

bool UvwValid(WPFGlobalRec& g, ScanSpan scan, int i, const std::array<float, 3>& f)
{
    const auto angles = RangeAngles(g, scan);
    // The array holds all three terms with the new one in place; the index only tells which was
    // changed, so that f1 or f2 can be cleared to zero at any time.
    return std::ranges::all_of(angles, [&](double x) { return FwhmOK(g, x, f, scan.Step); }) ||
           (f[std::size_t(i)] == 0 && i > 0);
}

bool InstrumentTermValid(int term, double v)
{
    // These two terms run from 0 to 1 with both ends allowed; the others may have either sign but
    // must stay below 1 in size.
    return term == Monochromator || term == Ka2Broadening ? v >= 0 && v <= 1 : std::abs(v) < 1;
}

bool PhaseTermValid(int term, double v, bool negativeB)
{
    // The limits are reciprocals of each other, 1/5 and 5, so they lie equally far from 1 as
    // factors.
    if (term == MarchR1 || term == MarchR2)
        return v >= 0.2 && v <= 5.0;
    return v >= 0 || (term == OverallB && negativeB);
}

bool CellEdgeValid(double v)
{
    return v >= 1 && v < 1000;
}

bool CellAngleValid(double v)
{
    // This allows 20 to 160 degrees, both included.
    return std::abs(v - 90) <= 70;
}

int ReflectionCount(const WPFModel& model, int phase)
{
    const WPFPhase& p = model.Phases[phase];
    const int n = p.Model.LineCount;
    const int group = p.Model.Cell.SpaceGroup;
    // With anomalous scattering and a group that is not centric, a phase with atoms counts half of
    // its lines.
    if (p.Rec.AtomCount > 0 && model.Global.OptAnomalous && SpaceGroupTable.Has(group) &&
        !SpaceGroupTable[group].CentricFlag)
        return ToInt(n / 2.0);
    // A phase of reference lines whose line count is still zero is counted by its stored lines,
    // which the negative AtomCount gives.
    return n == 0 && p.Rec.AtomCount < 0 ? -p.Rec.AtomCount : n;
}

void SetCellConstant(WPFPhase& phase, int index, float v)
{
    CellRec& cell = phase.Model.Cell;
    const bool edge = index < 3;
    const int i = edge ? index : index - 3;
    auto& values = edge ? cell.Lengths : cell.Angles;
    auto& params = edge ? phase.Rec.CellLengths : phase.Rec.CellAngles;
    int last = i; // the tied constants run from i + 1 to last
    // Only the first edge or the first angle carries others with it: index 0 sets all three edges
    // of a cubic cell and two of a tetragonal one, and index 3 all three angles of a rhombohedral
    // one. Any other index changes its own constant alone.
    if (i == 0) {
        switch (cell.CrystalSystem) {
        case CrystalSystem::Cubic:
            last = edge ? 2 : 0;
            break;
        case CrystalSystem::Rhombohedral:
            last = 2;
            break;
        case CrystalSystem::Hexagonal:
        case CrystalSystem::Tetragonal:
            last = edge ? 1 : 0;
            break;
        default:
            break;
        }
    }
    for (int k = i; k <= last; ++k) {
        // The cell and the refined parameter are set together, so that the two do not drift apart.
        values[std::size_t(k)] = v;
        SetParam(params[std::size_t(k)], v);
    }
}

} // namespace kelo
