// The trial values of a step: each kept within the bounds and step limit of its kind, with the report of the largest
// shifts.

#include "engine/structures/geometry/structuretext.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wpfstate.h"
#include "numlib/maths/scalar.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <cmath>
#include <limits>

namespace kelo {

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
        limit = 0.2;
    } else if (c == 15) {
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

/// The bounds and step limit of a parameter of an amorphous profile, beside the range that RefusedBeyond gives.
void AmorphousRule(int c, double& v, double& limit)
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
        limit = 1;
        break;
    default:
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
            v = LeastScale;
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
        v = std::clamp(v, LeastMarch, MostMarch);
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
    if (const auto bounds = RefusedBeyond(g, d))
        v = std::clamp(v, bounds->first, bounds->second);
    if (d.Owner == 0)
        GlobalRule(g, d.Code, v, limit);
    else if (d.Owner >= ParamCode::AmorphOwnerFirst)
        AmorphousRule(d.Code, v, limit);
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

std::optional<std::pair<double, double>> RefusedBeyond(const WPFGlobalRec& g, const ParamDescRec& d)
{
    const int c = d.Code;
    if (d.Owner == 0 && c >= ParamCode::GlobalFirst + ZeroOffset && c <= ParamCode::GlobalFirst + FilmShrink)
        return std::pair(-1.0, 1.0);
    if (d.Owner == 0 && c == ParamCode::GlobalFirst + Monochromator)
        return std::pair(0.0, 1.0);
    if (d.Owner >= 1 && d.Owner <= MaxWPFPhases && c == ParamCode::FWHMFirst)
        return std::pair(0.001, 20.0);
    if (d.Owner < ParamCode::AmorphOwnerFirst || d.Owner >= ParamCode::AmorphOwnerFirst + AmorphProfileCount)
        return std::nullopt;
    switch (c) {
    case 2:
        return std::pair(0.1, std::numeric_limits<double>::infinity());
    case 3:
        return g.AmorphShape[d.Owner - ParamCode::AmorphOwnerFirst] == AmorphKind::PearsonVII ? std::pair(0.1, 5.0)
                                                                                              : std::pair(0.0, 1.0);
    case 4:
        return std::pair(-0.99, 0.99);
    default:
        return std::nullopt;
    }
}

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

} // namespace kelo
