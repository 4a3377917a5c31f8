// The flat parameter vector of a refinement: gathering it from the model, bounding trial values, and writing
// refined values, variances and cells back into the model.

#include "engine/structures/geometry/structuretext.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wpfstate.h"
#include "numlib/maths/scalar.h"
#include "platform/error.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <cmath>

namespace kelo {

namespace {

constexpr double DegToRad = Scalar::Radian;
constexpr double ThicknessStart = 2.0;
constexpr double MarchLow = 0.2;
constexpr double MarchHigh = 5.0;
constexpr double OccupancyStart = 0.001;

bool Outside(const WPFGlobalRec& g, double twoTheta)
{
    return twoTheta < g.From2T || twoTheta > g.To2T;
}

} // namespace

std::array<double, 6> PhaseMetric(const WPFPhaseRec& phase, CrystalSystem system)
{
    const double a = phase.CellLengths[0].Value;
    const double b = phase.CellLengths[1].Value;
    const double c = phase.CellLengths[2].Value;
    if (a <= 0 || b <= 0 || c <= 0)
        throw Error(ErrorNumber::DivisionByZero, QStringLiteral("cell length 0"));
    double ra = 1 / a, rb = 1 / b, rc = 1 / c, ca = 0, cb = 0, cg = 0;
    if (system != CrystalSystem::Cubic && system != CrystalSystem::Tetragonal &&
        system != CrystalSystem::Orthorhombic) {
        auto angle = [](float degrees) { return (degrees == 0 ? 90.0 : degrees) * DegToRad; };
        const double al = angle(phase.CellAngles[0].Value);
        const double be = angle(phase.CellAngles[1].Value);
        const double ga = angle(phase.CellAngles[2].Value);
        const double root = 1 - std::cos(al) * std::cos(al) - std::cos(be) * std::cos(be) -
                            std::cos(ga) * std::cos(ga) + 2 * std::cos(al) * std::cos(be) * std::cos(ga);
        if (root <= 0)
            throw Error(ErrorNumber::InvalidArgument, QStringLiteral("cell angles make no cell"));
        const double volume = a * b * c * std::sqrt(root);
        ra = b * c * std::sin(al) / volume;
        rb = a * c * std::sin(be) / volume;
        rc = a * b * std::sin(ga) / volume;
        ca = (std::cos(be) * std::cos(ga) - std::cos(al)) / (std::sin(be) * std::sin(ga));
        cb = (std::cos(al) * std::cos(ga) - std::cos(be)) / (std::sin(al) * std::sin(ga));
        cg = (std::cos(al) * std::cos(be) - std::cos(ga)) / (std::sin(al) * std::sin(be));
    }
    return {ra * ra, rb * rb, rc * rc, 2 * rb * rc * ca, 2 * ra * rc * cb, 2 * ra * rb * cg};
}

namespace {

/// Fills the slots of the parameter list in their order, from 1: each parameter's value, and its round where it is
/// refined.
struct SlotFiller {
    WPFState& State;
    int K = 0; // the last slot filled

    void Add(const WPFParamRec& entry, bool refinable)
    {
        ++K;
        State.Value[K] = entry.Value;
        if (refinable && entry.Flag)
            State.Round[K] = entry.Round;
    }
};

/// The background, the global terms and the profile shape, the scales of the overlaid patterns and the amorphous
/// profiles.
void CollectGlobalParams(SlotFiller& slots)
{
    WPFState& state = slots.State;
    const WPFModel& model = state.Model;
    const WPFGlobalRec& g = model.Global;
    for (int c = 0; c < BackCoefCount; ++c)
        slots.Add(g.BackCoef[c], g.BackPoly);
    bool hasAtoms = false;
    for (const PhaseWork& work : state.Phases)
        hasAtoms = hasAtoms || model.Phases[work.Index].Rec.AtomCount > 0;
    if (state.Used) {
        for (int c = 0; c < RefinableGlobals; ++c)
            slots.Add(g.GlobalParam[c], true);
        if (!state.Data.Ka2Lines)
            state.Round[Slot::Ka2Broad] = NeverRound;
        if (!hasAtoms || g.LPKind == LPGeometry::None)
            state.Round[Slot::Polarisation] = NeverRound;
        for (int c = 0; c < 2; ++c)
            slots.Add(g.MixParam[c], true);
        for (int c = 0; c < 2; ++c)
            slots.Add(g.SkewParam[c], true);
        if (state.Value[Slot::Skew0] == 0)
            state.Round[Slot::Skew1] = NeverRound;
    }
    for (const OverlayPhaseRec& scan : model.OverlayPhases)
        if (scan.PatternScale.Flag)
            slots.Add(scan.PatternScale, true);
    for (int a = 0; a < AmorphProfileCount; ++a)
        if (g.AmorphShape[a] != AmorphKind::Off)
            for (int c = 0; c < AmorphParamsEach; ++c)
                slots.Add(g.AmorphParam[a * AmorphParamsEach + c], true);
}

/// A phase's block: its terms, cell and widths with the metric they give, then its individual widths, its line
/// intensities and its refined atom parameters.
void CollectPhaseParams(SlotFiller& slots, PhaseWork& work)
{
    WPFState& state = slots.State;
    WPFModel& model = state.Model;
    const WPFGlobalRec& g = model.Global;
    WPFPhase& phase = model.Phases[work.Index];
    WPFPhaseRec& rec = phase.Rec;
    const bool refined = rec.Use == PhaseUse::Refined;
    int& k = slots.K;
    work.Base = k;
    for (int c = 0; c < 5; ++c)
        slots.Add(rec.PhaseParam[c], refined);
    if (state.Value[k + Slot::Thickness] == 0 && state.IsActive(k + Slot::Thickness))
        state.Value[k + Slot::Thickness] = ThicknessStart;
    for (int term : {MarchR1, MarchR2}) {
        const int slot = k + Slot::Scale + term;
        if (!HasOrientationVector(phase.Model, term))
            state.Round[slot] = NeverRound;
        else if (state.Value[slot] < MarchLow || state.Value[slot] > MarchHigh)
            state.Value[slot] = 1;
    }
    for (int c = 0; c < 3; ++c)
        slots.Add(rec.CellLengths[c], refined);
    for (int c = 0; c < 3; ++c)
        slots.Add(rec.CellAngles[c], refined);
    for (int c = 0; c < 3; ++c)
        slots.Add(rec.FWHMParam[c], refined && !rec.WidthMode);
    work.HasLattice = state.IsActive(work.Base + Slot::Metric);
    const std::array<double, 6> metric = PhaseMetric(rec, phase.Model.Cell.CrystalSystem);
    for (int c = 0; c < 6; ++c)
        state.Value[work.Base + Slot::Metric + c] = metric[c];
    work.FWCount = IndividualFWHMCount(rec);
    for (int j = 0; j < work.FWCount; ++j) {
        const WPFParamRec& entry = rec.IFW[j];
        ++k;
        state.Value[k] = entry.Value;
        if (refined && !entry.Flag && !Outside(g, entry.Start))
            state.Round[k] = rec.FWHMParam[0].Round;
    }
    work.LICount = rec.LineIntensityOn && rec.AtomCount < 0 ? -rec.AtomCount : 0;
    for (int m = 1; m <= work.LICount; ++m) {
        ++k;
        const WPFLineRec& line = work.Lines[m - 1];
        state.Value[k] = line.RawI;
        if (refined && !model.RefLines[rec.FirstAtom + m].FixedI && !Outside(g, line.TwoTheta))
            state.Round[k] = rec.FWHMParam[0].Round;
    }
    work.SPCount = 0;
    if (refined && rec.AtomCount > 0)
        for (int j = 1; j <= rec.AtomCount; ++j)
            for (int c = 0; c < AtomParamsEach; ++c) {
                const WPFParamRec& entry = model.AtomRefine[rec.FirstAtom + j].AtomParam[c];
                if (!entry.Flag)
                    continue;
                slots.Add(entry, true);
                if (c == 4 && state.Value[k] == 0)
                    state.Value[k] = OccupancyStart;
                ++work.SPCount;
            }
}

} // namespace

int CollectParams(WPFState& state)
{
    const int npt = state.NPT();
    state.Value.assign(npt + 1, 0);
    state.Round.assign(npt + 1, NeverRound);
    SlotFiller slots{state};
    CollectGlobalParams(slots);
    for (PhaseWork& work : state.Phases)
        CollectPhaseParams(slots, work);
    const int k = slots.K;
    if (k != npt)
        throw Error(ErrorNumber::Internal, QStringLiteral("parameter list of %1 slots for %2").arg(k).arg(npt));
    state.Active.clear();
    for (int i = 1; i <= npt; ++i)
        if (state.IsActive(i))
            state.Active.push_back(i);
    return static_cast<int>(state.Active.size());
}

namespace {

void ClampShift(double& v, double limit, double old)
{
    v = std::clamp(v, old - limit, old + limit);
}

/// The phase work and the phase of a slot; nullptr for a global slot.
const PhaseWork* PhaseOfSlot(const WPFState& state, int slot)
{
    const PhaseWork* found = nullptr;
    for (const PhaseWork& work : state.Phases)
        if (slot > work.Base)
            found = &work;
    return found;
}

/// "SF(2)=12%", or "PH(2)<1%" and "GPS<1%" for a slot whose shifts round to 0 %.
QString ShiftSlotText(const WPFState& state, int slot, const std::pair<int, int>& track)
{
    const int used = static_cast<int>(state.Phases.size());
    if (track.second != 0)
        return ParamLabel(state.Model, state.Numbering.Desc[track.first], used) +
               QStringLiteral("=%1%").arg(track.second);
    if (slot > 0)
        return QStringLiteral("PH(%1)<1%").arg(slot);
    return QStringLiteral("GPS<1%");
}

} // namespace

namespace {

/// The lines of the values and shifts of the active parameters but the background coefficients.
void LogValuesAndShifts(const WPFState& state, std::span<const double> shift, QStringList& log)
{
    const int used = CountUsedPhases(state.Model, false);
    for (std::size_t j = 0; j < state.Active.size(); ++j) {
        const int i = state.Active[j];
        const ParamDescRec& d = state.Numbering.Desc[i];
        if (d.Owner == 0 && d.Code < ParamCode::GlobalFirst)
            continue;
        log << QStringLiteral("    ") + PadEnd(ParamLabel(state.Model, d, used), 7) + "= " +
                   PadLeft(FormatAuto(state.Value[i]), 10) + " <" + SignPad(FormatAuto(shift[j])) + ">";
    }
}

/// The bounds and step limit of a global parameter.
void GlobalRule(const WPFGlobalRec& g, int c, double& v, double& limit)
{
    if (c >= 10 && c <= 13) {
        v = std::clamp(v, -1.0, 1.0);
        limit = 0.2;
    } else if (c == 14 || c == 15) {
        v = std::clamp(v, 0.0, 1.0);
    } else if (c == 17) {
        v = std::clamp(v, 1.0, 5.0);
    } else if (c == 20 || c == 21) {
        limit = 0.5;
    } else if (c == 30) {
        v = std::clamp(v, -0.99, 0.99);
        limit = 0.5;
    } else if (c == 31) {
        v = std::max(v, -1.0);
        limit = 1.0;
    } else if (c >= ParamCode::ScanFirst && v < 0 && !g.OptNegScale) {
        v = 0;
    }
}

/// The bounds and step limit of a parameter of amorphous profile `a`.
void AmorphousRule(const WPFGlobalRec& g, int a, int c, double& v, double& limit)
{
    switch (c) {
    case 0:
        v = std::clamp(v, 0.0, 180.0);
        limit = 1;
        break;
    case 1:
        v = std::max(v, 0.0);
        break;
    case 2:
        v = std::max(v, 0.1);
        limit = 1;
        break;
    case 3:
        v = g.AmorphShape[a] == AmorphKind::PearsonVII ? std::clamp(v, 0.1, 5.0) : std::clamp(v, 0.0, 1.0);
        limit = 0.5;
        break;
    default:
        v = std::clamp(v, -0.99, 0.99);
        limit = 0.5;
    }
}

/// The bounds and step limit of an atom parameter; none rejects.
void AtomRule(const WPFGlobalRec& g, int c, double& v, double& limit)
{
    if (c < 3) {
        limit = 0.05;
    } else if (c == 3) {
        if (v < 0 && !g.OptNegB)
            v = 0;
        limit = 0.5;
    } else {
        if (v < 0 && !g.OptNegOcc)
            v = 0;
        if (v == 0)
            v = OccupancyStart;
        limit = 0.2;
    }
}

/// The bounds and step limit of a parameter of a phase block at `slot`. The metric terms A and D carry the linked
/// terms of the cell's system with them into `trial`.
void PhaseRule(const WPFState& state, int slot, double old, double& v, double& limit, std::vector<double>& trial)
{
    const WPFGlobalRec& g = state.Model.Global;
    const PhaseWork* work = PhaseOfSlot(state, slot);
    const WPFPhase& phase = state.Model.Phases[work->Index];
    const CrystalSystem system = phase.Model.Cell.CrystalSystem;
    const int c = state.Numbering.Desc[slot].Code;
    switch (c) {
    case 0:
        if (v <= 0 && !g.OptNegScale)
            v = 0.001;
        break;
    case 1:
        if (v < 0 && !g.OptNegB)
            v = 0;
        limit = 0.5;
        break;
    case 2:
        v = std::clamp(v, 0.001, 100.0);
        limit = 0.1;
        break;
    case 3:
    case 4:
        v = std::clamp(v, 0.1, 5.0);
        limit = 0.25;
        break;
    case 5:
    case 8:
        if (g.OptDampShifts)
            ClampShift(v, 0.001, old);
        if ((c == 5 && (system == CrystalSystem::Cubic || system == CrystalSystem::Rhombohedral)) ||
            (c == 8 && system == CrystalSystem::Rhombohedral)) {
            trial[slot + 1] = v;
            trial[slot + 2] = v;
        } else if (c == 5 && (system == CrystalSystem::Hexagonal || system == CrystalSystem::Tetragonal)) {
            trial[slot + 1] = v;
        }
        break;
    case 6:
    case 7:
    case 9:
    case 10:
        limit = 0.001;
        break;
    case 11:
        v = std::clamp(v, 0.001, 20.0);
        limit = 0.5;
        break;
    case 12:
    case 13:
        limit = 0.1;
        break;
    default:
        if (c < ParamCode::LineFirst) {
            v = std::max(v, 2 * state.Data.Step);
            if (g.MaxFWHM > 0)
                v = std::min(v, static_cast<double>(g.MaxFWHM));
            limit = 0.5;
        } else {
            v = std::max(v, phase.Model.MaxLineI / 1000.0);
            limit = phase.Model.MaxLineI / 10.0;
        }
    }
}

/// The trial value of `slot` within the bounds and step limit of its kind; true when a bound, not a step limit, moved
/// it.
bool BoundTrialValue(const WPFState& state, int slot, double& v, std::vector<double>& trial)
{
    const ParamDescRec& d = state.Numbering.Desc[slot];
    const WPFGlobalRec& g = state.Model.Global;
    const double old = state.Value[slot];
    const double sum = v;
    double limit = 0;
    if (d.Owner == 0)
        GlobalRule(g, d.Code, v, limit);
    else if (d.Owner >= ParamCode::AmorphOwnerFirst)
        AmorphousRule(g, d.Owner - ParamCode::AmorphOwnerFirst, d.Code, v, limit);
    else if (d.Owner < 0)
        AtomRule(g, d.Code, v, limit);
    else
        PhaseRule(state, slot, old, v, limit, trial);
    // The metric terms A and D take a step limit of their own inside the rule.
    const bool metric = d.Owner > 0 && d.Owner < ParamCode::AmorphOwnerFirst && (d.Code == 5 || d.Code == 8);
    const bool bounded = v != sum && !(metric && g.OptDampShifts);
    if (limit != 0 && g.OptDampShifts)
        ClampShift(v, limit, old);
    return bounded;
}

/// The largest relative shift of an iteration per report slot: 0 the global parameters, p + 1 the used phase p.
using ShiftTracks = std::vector<std::pair<int, int>>;

/// Records the relative shift of `slot` to `v`; a shift above 100 % late in a later round is halved.
void TrackShift(const WPFState& state, int iteration, int slot, double& v, ShiftTracks& tracks)
{
    const double old = state.Value[slot];
    if (old == 0)
        return;
    const ParamDescRec& d = state.Numbering.Desc[slot];
    const double rel = std::min(std::abs((v - old) / old), 9.99);
    const int pct = Scalar::Nearest(rel * 100);
    const PhaseWork* work = PhaseOfSlot(state, slot);
    auto& largest = tracks[work != nullptr && d.Owner != 0 && d.Owner < ParamCode::AmorphOwnerFirst
                               ? static_cast<std::size_t>(work - state.Phases.data()) + 1
                               : 0];
    if (pct > largest.second)
        largest = {slot, pct};
    if (rel > 1 && iteration > 4 && state.CurrentRound > 3)
        v = old + (v - old) / 2;
}

/// The report of the largest shifts, into the log and the labels.
void ReportLargestShifts(const WPFState& state, const ShiftTracks& tracks, QStringList* log, QStringList* largest)
{
    for (std::size_t slot = 0; slot < tracks.size(); ++slot) {
        const QString text = ShiftSlotText(state, static_cast<int>(slot), tracks[slot]);
        if (log != nullptr)
            log->push_back(QStringLiteral("    ") + QString(Str::LargestShift) + text);
        if (largest != nullptr)
            largest->push_back(text);
    }
}

} // namespace

std::vector<int> TrialValues(const WPFState& state, int iteration, std::span<const double> shift,
                             std::vector<double>& trial, QStringList* log, QStringList* largest)
{
    if (state.Options.LogValues && log != nullptr)
        LogValuesAndShifts(state, shift, *log);
    trial = state.Value;
    for (std::size_t j = 0; j < state.Active.size(); ++j)
        trial[state.Active[j]] += shift[j];
    ShiftTracks tracks(state.Phases.size() + 1, {0, 0});
    std::vector<int> bounded;
    for (const int i : state.Active) {
        double v = trial[i];
        if (BoundTrialValue(state, i, v, trial))
            bounded.push_back(i);
        if (state.Options.ShowShifts)
            TrackShift(state, iteration, i, v, tracks);
        trial[i] = v;
    }
    // The report of the largest shifts, unless the window shows a graph that has no room for it.
    if (state.Options.ShowShifts && !(state.Options.ReportShifts && !state.Options.ReportShifts()))
        ReportLargestShifts(state, tracks, log, largest);
    return bounded;
}

namespace {

/// A refined cell from the six reciprocal-metric terms, with the variances of its constants.
struct MetricCell {
    std::array<double, 3> Lengths{};
    std::array<double, 3> Angles{90, 90, 90};
    std::array<double, 6> Variance{};
};

MetricCell CellFromMetric(const std::array<double, 6>& m, const std::array<double, 6>& v, CrystalSystem system,
                          LaueClass laue)
{
    const double A = m[0], B = m[1], C = m[2], D = m[3], E = m[4], F = m[5];
    const double ra = std::sqrt(A), rb = std::sqrt(B), rc = std::sqrt(C);
    const double ca = D / (rb * rc) / 2, cb = E / (ra * rc) / 2, cg = F / (ra * rb) / 2;
    const double qa = v[0] / A / 4, qb = v[1] / B / 4, qc = v[2] / C / 4;
    const double qca = v[3] / (B * C) / 4 + ca * ca * (qb / B + qc / C);
    const double qcb = v[4] / (A * C) / 4 + cb * cb * (qa / A + qc / C);
    const double qcg = v[5] / (A * B) / 4 + cg * cg * (qa / A + qb / B);
    MetricCell cell;
    switch (system) {
    case CrystalSystem::Cubic:
        cell.Lengths = {1 / ra, 1 / ra, 1 / ra};
        cell.Variance[0] = cell.Variance[1] = cell.Variance[2] = qa / (A * A);
        return cell;
    case CrystalSystem::Hexagonal: {
        const double a = 2 / (ra * std::sqrt(3.0));
        cell.Lengths = {a, a, 1 / rc};
        cell.Angles[2] = 120;
        cell.Variance[0] = cell.Variance[1] = qa * a * a / A;
        cell.Variance[2] = qc / (C * C);
        return cell;
    }
    case CrystalSystem::Tetragonal:
        cell.Lengths = {1 / ra, 1 / ra, 1 / rc};
        cell.Variance[0] = cell.Variance[1] = qa / (A * A);
        cell.Variance[2] = qc / (C * C);
        return cell;
    case CrystalSystem::Orthorhombic:
        cell.Lengths = {1 / ra, 1 / rb, 1 / rc};
        cell.Variance[0] = qa / (A * A);
        cell.Variance[1] = qb / (B * B);
        cell.Variance[2] = qc / (C * C);
        return cell;
    default:
        break;
    }
    const double sa = std::sqrt(1 - ca * ca), sb = std::sqrt(1 - cb * cb), sg = std::sqrt(1 - cg * cg);
    const double qsa = qca * ca * ca / (1 - ca * ca), qsb = qcb * cb * cb / (1 - cb * cb);
    const double qsg = qcg * cg * cg / (1 - cg * cg);
    const double ua = cb * cg - ca, ub = ca * cg - cb, ug = ca * cb - cg;
    const double cosA = ua / (sb * sg), cosB = ub / (sa * sg), cosG = ug / (sa * sb);
    const double qua = qcb * cg * cg + qcg * cb * cb + qca;
    const double qub = qca * cg * cg + qcg * ca * ca + qcb;
    const double qug = qca * cb * cb + qcb * ca * ca + qcg;
    // cosA / ua is 1 / (sb sg): written so, a monoclinic cell, whose ua is 0 but for rounding, divides by no 0.
    const double vCosA =
        qua / Scalar::Square(sb * sg) + qsb * Scalar::Square(cosA / sb) + qsg * Scalar::Square(cosA / sg);
    const double vCosB =
        qub / Scalar::Square(sa * sg) + qsa * Scalar::Square(cosB / sa) + qsg * Scalar::Square(cosB / sg);
    const double vCosG =
        qug / Scalar::Square(sa * sb) + qsa * Scalar::Square(cosG / sa) + qsb * Scalar::Square(cosG / sb);
    const double t = 2 * ca * cb * cg, p = ra * rb * rc;
    const double s = std::sqrt(1 - ca * ca - cb * cb - cg * cg + t);
    const double vstar = p * s;
    // (t / ca)^2 and its kind, again without the cosines in a denominator.
    const double qt =
        qca * Scalar::Square(2 * cb * cg) + qcb * Scalar::Square(2 * ca * cg) + qcg * Scalar::Square(2 * ca * cb);
    const double qp = qa * Scalar::Square(rb * rc) + qb * Scalar::Square(ra * rc) + qc * Scalar::Square(ra * rb);
    const double qs = (4 * (ca * ca * qca + cb * cb * qcb + cg * cg * qcg) + qt) / (s * s) / 4;
    const double qV = qp * s * s + qs * p * p;
    const double a = rb * rc * sa / vstar, b = ra * rc * sb / vstar, c = ra * rb * sg / vstar;
    cell.Lengths = {a, b, c};
    cell.Variance[0] = qb * Scalar::Square(a / rb) + qc * Scalar::Square(a / rc) + qsa * Scalar::Square(a / sa) +
                       qV * Scalar::Square(a / vstar);
    cell.Variance[1] = qa * Scalar::Square(b / ra) + qc * Scalar::Square(b / rc) + qsb * Scalar::Square(b / sb) +
                       qV * Scalar::Square(b / vstar);
    cell.Variance[2] = qa * Scalar::Square(c / ra) + qb * Scalar::Square(c / rb) + qsg * Scalar::Square(c / sg) +
                       qV * Scalar::Square(c / vstar);
    const std::array<double, 3> cosines{cosA, cosB, cosG};
    const std::array<double, 3> vCos{vCosA, vCosB, vCosG};
    for (int i = 0; i < 3; ++i) {
        cell.Angles[i] = std::acos(std::clamp(cosines[i], -1.0, 1.0)) / DegToRad;
        cell.Variance[3 + i] = vCos[i] / (1 - cosines[i] * cosines[i]) / (DegToRad * DegToRad);
    }
    if (system == CrystalSystem::Rhombohedral) {
        cell.Lengths[1] = cell.Lengths[2] = cell.Lengths[0];
        cell.Angles[1] = cell.Angles[2] = cell.Angles[0];
        cell.Variance[1] = cell.Variance[2] = cell.Variance[4] = cell.Variance[5] = 0;
    } else if (system == CrystalSystem::Monoclinic) {
        const int free = laue == LaueClass::MonoclinicC ? 2 : laue == LaueClass::MonoclinicA ? 0 : 1;
        for (int i = 0; i < 3; ++i)
            if (i != free) {
                cell.Angles[i] = 90;
                cell.Variance[3 + i] = 0;
            }
    }
    return cell;
}

/// The tied coordinates, shared sites and constrained B and occupancies of a phase's atoms in the model.
void ApplyTies(WPFModel& model, const WPFPhaseRec& phase, const PhaseTies& ties)
{
    const int n = ties.AtomCount;
    std::vector<std::array<double, 3>> xyz(static_cast<std::size_t>(n + 1));
    std::vector<double> b(xyz.size()), occ(xyz.size());
    for (int a = 1; a <= n; ++a) {
        const AtomRec& atom = model.Atoms[phase.FirstAtom + a];
        xyz[a] = {atom.Xyz[0], atom.Xyz[1], atom.Xyz[2]};
        b[a] = atom.Biso;
        occ[a] = atom.Occupancy;
    }
    ties.Apply(xyz, b, occ);
    for (int a = 1; a <= n; ++a) {
        AtomRec& atom = model.Atoms[phase.FirstAtom + a];
        WPFAtomRec& refine = model.AtomRefine[phase.FirstAtom + a];
        const int site = refine.SameSiteOf;
        for (int c = 0; c < 3; ++c) {
            if (atom.Xyz[c] == static_cast<float>(xyz[a][c]))
                continue;
            atom.Xyz[c] = static_cast<float>(xyz[a][c]);
            refine.AtomParam[c].Value = atom.Xyz[c];
            if (site >= 1 && site < a) {
                // The partner takes the site with its ESDs, and is not refined itself.
                const WPFAtomRec& leader = model.AtomRefine[phase.FirstAtom + site];
                atom.XyzEsd[c] = model.Atoms[phase.FirstAtom + site].XyzEsd[c];
                refine.AtomParam[c] = leader.AtomParam[c];
                refine.AtomParam[c].Value = atom.Xyz[c];
                refine.AtomParam[c].Flag = false;
            }
        }
        if (ties.BForm[a]) {
            atom.Biso = static_cast<float>(b[a]);
            refine.AtomParam[3].Value = atom.Biso;
        }
        if (ties.OccForm[a]) {
            atom.Occupancy = static_cast<float>(occ[a]);
            refine.AtomParam[4].Value = atom.Occupancy;
        }
    }
}

/// The place of the variance of parameter k in the covariance square of NPT+1 sides.
std::size_t VarianceAt(int npt, int k)
{
    return static_cast<std::size_t>(k) * (static_cast<std::size_t>(npt) + 2);
}

void SetEntry(WPFParamRec& entry, double value, const std::vector<double>* covariance, int npt, int k)
{
    entry.Value = static_cast<float>(value);
    if (covariance != nullptr)
        entry.Variance = static_cast<float>((*covariance)[VarianceAt(npt, k)]);
}

} // namespace

void WriteBack(WPFState& state, const std::vector<double>* covariance)
{
    state.Log << GetResText(Str::UpdatingParameters);
    WPFModel& model = state.Model;
    const int npt = state.NPT();
    auto variance = [&](int k) { return covariance != nullptr ? (*covariance)[VarianceAt(npt, k)] : 0.0; };
    for (int k = 1; k <= npt; ++k) {
        if (!state.IsActive(k))
            continue;
        const ParamDescRec& d = state.Numbering.Desc[k];
        const bool phaseOwner = d.Owner >= 1 && d.Owner <= MaxWPFPhases;
        if (phaseOwner && d.Code >= ParamCode::CellLengthFirst && d.Code < ParamCode::FWHMFirst)
            continue; // below, from the metric
        if (IsLineIntensity(d)) {
            PhaseRefLineRec& line = RefLineOf(model, d);
            line.RefinedI = static_cast<float>(state.Value[k]);
            if (covariance != nullptr && variance(k) > 0) {
                line.RefinedIEsd = static_cast<float>(std::sqrt(variance(k)));
                if (line.RefinedIEsd >= line.RefinedI)
                    line.FixedI = true;
            }
            continue;
        }
        if (d.Owner < 0) {
            const WPFPhaseRec& rec = model.Phases[d.Phase].Rec;
            const int atom = rec.FirstAtom - d.Owner;
            WPFAtomRec& refine = model.AtomRefine[atom];
            SetEntry(refine.AtomParam[d.Code], state.Value[k], covariance, npt, k);
            const double esd = variance(k) > 0 ? std::sqrt(variance(k)) : 0;
            AtomRec& a = model.Atoms[atom];
            const auto value = static_cast<float>(state.Value[k]);
            if (d.Code < 3) {
                a.Xyz[d.Code] = value;
                a.XyzEsd[d.Code] = static_cast<float>(esd);
            } else if (d.Code == 3) {
                a.Biso = value;
                a.BisoEsd = static_cast<float>(esd);
            } else {
                a.Occupancy = value;
                a.OccEsd = static_cast<float>(esd);
            }
            continue;
        }
        WPFParamRec& entry = ParamOf(model, d);
        SetEntry(entry, state.Value[k], covariance, npt, k);
        if (covariance != nullptr && phaseOwner && d.Code >= ParamCode::IFWFirst && variance(k) > 0 &&
            std::sqrt(variance(k)) > entry.Value)
            entry.Flag = true; // an individual width whose ESD exceeds it is held from now on
    }
    for (const PhaseWork& work : state.Phases)
        if (work.Ties.AtomCount > 0)
            ApplyTies(model, model.Phases[work.Index].Rec, work.Ties);
    for (const PhaseWork& work : state.Phases) {
        const int first = work.Base + Slot::Metric;
        if (!state.IsActive(first))
            continue;
        WPFPhase& phase = model.Phases[work.Index];
        std::array<double, 6> metric{};
        std::array<double, 6> variances{};
        for (int c = 0; c < 6; ++c) {
            metric[c] = state.Value[first + c];
            variances[c] = state.IsActive(first + c) ? variance(first + c) : 0;
        }
        const MetricCell cell =
            CellFromMetric(metric, variances, phase.Model.Cell.CrystalSystem, phase.Model.Cell.LaueCode);
        for (int i = 0; i < 3; ++i) {
            phase.Rec.CellLengths[i].Value = static_cast<float>(cell.Lengths[i]);
            phase.Rec.CellAngles[i].Value = static_cast<float>(cell.Angles[i]);
            phase.Model.Cell.Lengths[i] = static_cast<float>(cell.Lengths[i]);
            phase.Model.Cell.Angles[i] = static_cast<float>(cell.Angles[i]);
            if (covariance != nullptr) {
                phase.Rec.CellLengths[i].Variance = static_cast<float>(cell.Variance[i]);
                phase.Rec.CellAngles[i].Variance = static_cast<float>(cell.Variance[3 + i]);
                phase.Model.Cell.Esd[i] = static_cast<float>(std::sqrt(cell.Variance[i]));
                phase.Model.Cell.Esd[3 + i] = static_cast<float>(std::sqrt(cell.Variance[3 + i]));
            }
        }
    }
}

} // namespace kelo
