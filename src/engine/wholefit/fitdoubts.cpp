#include "engine/wholefit/fitdoubts.h"

#include "engine/structures/brindley.h"
#include "engine/wholefit/atomties.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfrun.h"
#include "engine/wholefit/wpfstate.h"
#include "platform/numbertext.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kelo {

namespace {

// The bounds that the cell's fields take: a, b, c from 1 up to 1000 angstrom, the angles within 70 degrees of 90.
constexpr float LeastEdge = 1;
constexpr float EdgeBound = 1000;
constexpr float MostAngleFrom90 = 70;
// A weight that Brindley's correction moves by less than this share of itself is no sign of absorption inside the
// particles that the user must correct for: the fits of the open round-robin mixtures stray from the weighed amounts
// by as much (fluorite at 1.36 wt% in cpd-1c). The share, not the wt% of the whole: the correction scales a phase's
// weight, and the more absorption has taken of it, the fewer wt% the correction moves.
constexpr double BrindleyShare = 0.1;
constexpr double Unbounded = std::numeric_limits<double>::infinity();

double Esd(const WPFParamRec& p)
{
    return p.Variance > 0 ? std::sqrt(p.Variance) : 0;
}

/// Whether the fit refined the parameter: flagged, and of a round that it reached. One of a later round than the last
/// that it refined, as in a refinement of one round, keeps the value that it came with.
bool Refined(const WPFParamRec& p, int lastRound)
{
    return p.Flag && p.Round <= lastRound && p.Round < NeverRound;
}

/// Whether the fit refined the parameter of phase `r`; none of a phase included but not refined moves.
bool Refined(const WPFPhaseRec& r, const WPFParamRec& p, int lastRound)
{
    return r.Use == PhaseUse::Refined && Refined(p, lastRound);
}

QString Number(double value)
{
    return FormatNum(value, 2);
}

/// The overall B weakens a phase's intensities by exp(-B s^2), where an atom's B weakens its scattering so and its
/// intensities by the square: on the atoms' scale the overall B counts half.
constexpr double OverallBOnAtoms = 0.5;

/// The temperature factors of a structure phase's atoms with its overall B: the lowest of any atom and the mean.
struct AtomBs {
    double Lowest = 0;
    double Mean = 0;
    double LowestEsd = 0;
    QString LowestAtom; // its label
    int Atoms = 0;
};

/// With `keptEsds`, the ESDs that the parameters keep from the fit that refined them last count also where this fit did
/// not refine them.
AtomBs TemperatureFactors(const WPFModel& model, const WPFPhaseRec& r, int lastRound, bool keptEsds = false)
{
    const WPFParamRec& overall = r.PhaseParam[OverallB];
    AtomBs bs;
    double sum = 0;
    for (int j = 1; j <= r.AtomCount; ++j) {
        const int at = r.FirstAtom + j;
        if (at > model.LastAtom() || !model.AtomRefine[at].Refinable)
            continue;
        const double b = model.Atoms[at].Biso + OverallBOnAtoms * overall.Value;
        const WPFParamRec& own = model.AtomRefine[at].AtomParam[3];
        const double esd = std::hypot(keptEsds || Refined(r, overall, lastRound) ? OverallBOnAtoms * Esd(overall) : 0.0,
                                      keptEsds || Refined(r, own, lastRound) ? Esd(own) : 0.0);
        if (bs.Atoms == 0 || b < bs.Lowest) {
            bs.Lowest = b;
            bs.LowestEsd = esd;
            bs.LowestAtom = model.Atoms[at].Label;
        }
        sum += b;
        ++bs.Atoms;
    }
    bs.Mean = bs.Atoms > 0 ? sum / bs.Atoms : 0;
    return bs;
}

/// Whether the phase's atoms' temperature factors were refined, overall or one by one.
bool RefinesB(const WPFModel& model, const WPFPhaseRec& r, int lastRound)
{
    if (Refined(r, r.PhaseParam[OverallB], lastRound))
        return true;
    for (int j = 1; j <= r.AtomCount; ++j)
        if (const int at = r.FirstAtom + j;
            at <= model.LastAtom() && Refined(r, model.AtomRefine[at].AtomParam[3], lastRound))
            return true;
    return false;
}

/// The model with the temperature factors of phase `i` that a bound held at zero where the equations of the final
/// pass would take them, with their ESDs; none when no bound held one of them.
std::optional<WPFModel> WithHeldBs(const WPFModel& model, int i, std::span<const WPFHeldValue> held)
{
    std::optional<WPFModel> freed;
    for (const WPFHeldValue& h : held) {
        const ParamDescRec& d = h.Desc;
        const bool overall = d.Owner >= 1 && d.Owner <= MaxWPFPhases && d.Owner - 1 == i && d.Code == OverallB;
        const bool atom = d.Owner < 0 && d.Phase == i && d.Code == 3;
        if (!overall && !atom)
            continue;
        if (!freed)
            freed = model;
        WPFParamRec& p = ParamOf(*freed, d);
        p.Value = static_cast<float>(h.Value);
        p.Variance = static_cast<float>(h.Esd * h.Esd);
        if (atom)
            freed->Atoms[freed->Phases[i].Rec.FirstAtom - d.Owner].Biso = p.Value;
    }
    return freed;
}

/// The doubt on the temperature factors of phase `i`, when they lie outside what a crystal can have, or when a bound
/// held them at zero where the counts would take an atom's below it: the bound hides what weakens the phase's lines,
/// and its weight stays as far off.
QString TemperatureDoubt(const WPFModel& model, int i, std::span<const WPFHeldValue> held, int lastRound)
{
    const WPFPhase& phase = model.Phases[i];
    const WPFPhaseRec& r = phase.Rec;
    if (r.AtomCount <= 0)
        return {};
    // Not refined, a B below zero is one typed in, as negative B's are allowed, or one that an earlier fit refined,
    // with the ESD that it gave: the phase's lines are calculated with it all the same.
    if (!RefinesB(model, r, lastRound)) {
        const AtomBs kept = TemperatureFactors(model, r, lastRound, true);
        return kept.Atoms > 0 && IsBeyond(kept.Lowest, kept.LowestEsd, 0, Unbounded)
                   ? ResTextSub(Str::DoubtNegativeBNotRefined, PhaseTitle(phase), kept.LowestAtom, Number(kept.Lowest))
                   : QString();
    }
    const AtomBs bs = TemperatureFactors(model, r, lastRound);
    if (bs.Atoms == 0)
        return {};
    const double meanEsd =
        Refined(r, r.PhaseParam[OverallB], lastRound) ? OverallBOnAtoms * Esd(r.PhaseParam[OverallB]) : bs.LowestEsd;
    if (IsBeyond(bs.Lowest, bs.LowestEsd, 0, Unbounded))
        return ResTextSub(Str::DoubtNegativeB, PhaseTitle(phase), bs.LowestAtom, Number(bs.Lowest));
    if (IsBeyond(bs.Mean, meanEsd, -Unbounded, MostCrystalB))
        return ResTextSub(Str::DoubtHighB, PhaseTitle(phase), Number(bs.Mean));
    if (const std::optional<WPFModel> freed = WithHeldBs(model, i, held)) {
        const AtomBs free = TemperatureFactors(*freed, freed->Phases[i].Rec, lastRound);
        if (free.Atoms > 0 && IsBeyond(free.Lowest, free.LowestEsd, 0, Unbounded))
            return ResTextSub(Str::DoubtHeldB, PhaseTitle(phase), free.LowestAtom, Number(free.Lowest));
    }
    return {};
}

/// The doubts on the goniometer's terms and the monochromator's that their bounds, which refuse the values beyond
/// them, held there in the final pass where the counts would take them beyond by more than three ESDs: a zero of
/// more than a degree is no instrument's, and the cell, widths and background make up for the rest of it. A phase's
/// constant width term held at its least is none of these: the width's other terms keep the lines as broad as the
/// counts say, and of the open single phases gibbsite, biotite, kaolinite and zabuyelite would take it to -0.09 to
/// -0.05, gibbsite in a fit that misses no more than the sound ones.
QStringList HeldBeyondDoubts(const WPFModel& model, std::span<const WPFHeldValue> held)
{
    QStringList doubts;
    for (const WPFHeldValue& h : held) {
        if (h.Desc.Owner != 0 || h.Desc.Code < ParamCode::GlobalFirst + ZeroOffset ||
            h.Desc.Code > ParamCode::GlobalFirst + Monochromator)
            continue;
        const std::optional<std::pair<double, double>> range = RefusedBeyond(model.Global, h.Desc);
        if (!range || !IsBeyond(h.Value, h.Esd, range->first, range->second))
            continue;
        // The bound that the counts would take it past, which the value may not have reached at the fit's end.
        const double bound = h.Value < range->first ? range->first : range->second;
        doubts << ResTextSub(Str::DoubtHeldAtRefusedBound, ParamLabel(model, h.Desc, 0), FormatAuto(bound),
                             FormatAuto(h.Value));
    }
    return doubts;
}

/// The doubts on the March coefficients of preferred orientation that their bounds held in the final pass where the
/// counts would take them beyond by more than three ESDs: the texture is stronger than the coefficient may say, and
/// the phase's lines along the vector and across it, and so its weight, stay where the bound leaves them. Plates of
/// brucite calculated with a coefficient of 7 and fitted with it held at 5 weigh 62 % for 50.
QStringList HeldOrientationDoubts(const WPFModel& model, std::span<const WPFHeldValue> held)
{
    QStringList doubts;
    for (const WPFHeldValue& h : held) {
        const ParamDescRec& d = h.Desc;
        if (d.Owner < 1 || d.Owner > model.Phases.Count() || (d.Code != MarchR1 && d.Code != MarchR2) ||
            !IsBeyond(h.Value, h.Esd, LeastMarch, MostMarch))
            continue;
        doubts << ResTextSub(Str::DoubtHeldOrientation, PhaseTitle(model.Phases[d.Owner - 1]), ParamLabel(model, d, 0),
                             Number(h.Value));
    }
    return doubts;
}

/// The doubts on the occupancies that were refined outside 0 to 1, and on those below 0 that the fit did not refine,
/// beyond the ESD that an earlier fit gave them.
/// One above 1 that the fit did not refine is the structure's, as the structure window and its files take it. One that
/// an equation gives from occupancies that the fit refined, directly or through other equations, moved with them and
/// is judged as a refined one, by the ESD that theirs give it (taken as independent): 1 - n1 of an n1 refined to
/// 1.02(3) is as sound as n1, and 1 - n1 - n2 of two refined to 0.6 each lies outside 0 to 1 as neither does. Where one
/// that it follows is doubted itself, that doubt says it.
QStringList OccupancyDoubts(const WPFModel& model, const WPFPhase& phase, int lastRound)
{
    QStringList doubts;
    const WPFPhaseRec& r = phase.Rec;
    const int count = std::min(r.AtomCount, model.LastAtom() - r.FirstAtom);
    if (count <= 0)
        return doubts;
    const PhaseTies ties = PhaseTies::Of(model, r);
    std::vector<double> values(static_cast<std::size_t>(r.AtomCount) + 1);
    for (int j = 1; j <= count; ++j)
        values[j] = model.AtomRefine[r.FirstAtom + j].AtomParam[4].Value;
    struct Moved {
        bool Moves = false;
        double Esd = 0;
        bool Doubted = false; // itself or through one that it follows
    };
    std::vector<Moved> moved(values.size());
    std::vector<int> state(values.size()); // 0 not judged yet, 1 being judged, 2 judged
    const auto judge = [&](auto&& self, int j) -> const Moved& {
        Moved& m = moved[j];
        if (state[j] != 0)
            return m;
        state[j] = 1;
        const WPFParamRec& occ = model.AtomRefine[r.FirstAtom + j].AtomParam[4];
        if (Refined(r, occ, lastRound)) {
            m = {true, Esd(occ), IsBeyond(occ.Value, Esd(occ), 0, 1)};
        } else if (const std::optional<ConstraintForm>& form = ties.OccForm[j]) {
            double variance = 0;
            bool leaderDoubted = false;
            for (const int a : form->Atoms()) {
                if (a > count || state[a] == 1)
                    continue; // an equation that comes back to itself moves with nothing through that atom
                const Moved& leader = self(self, a);
                if (!leader.Moves)
                    continue;
                m.Moves = true;
                const double share = form->Slope(values, a) * leader.Esd;
                variance += share * share;
                leaderDoubted = leaderDoubted || leader.Doubted;
            }
            m.Esd = std::sqrt(variance);
            m.Doubted = m.Moves && (leaderDoubted || IsBeyond(occ.Value, m.Esd, 0, 1));
        }
        state[j] = 2;
        return m;
    };
    for (int j = 1; j <= count; ++j) {
        const int at = r.FirstAtom + j;
        const WPFParamRec& occ = model.AtomRefine[at].AtomParam[4];
        const Moved& m = judge(judge, j);
        if (Refined(r, occ, lastRound)) {
            if (m.Doubted)
                doubts << ResTextSub(Str::DoubtOccupancy, PhaseTitle(phase), model.Atoms[at].Label, Number(occ.Value));
        } else if (m.Moves) {
            // Its leaders' doubt says it where they have one.
            const std::vector<int> leaders = ties.OccForm[j]->Atoms();
            const bool saidByLeader =
                std::ranges::any_of(leaders, [&](int a) { return a <= count && moved[a].Doubted; });
            if (m.Doubted && !saidByLeader)
                doubts << ResTextSub(Str::DoubtOccupancy, PhaseTitle(phase), model.Atoms[at].Label, Number(occ.Value));
        } else if (IsBeyond(occ.Value, Esd(occ), 0, Unbounded)) {
            // Below 0, by more than the ESD that an earlier fit gave it where one refined it.
            doubts << ResTextSub(Str::DoubtOccupancyNotRefined, PhaseTitle(phase), model.Atoms[at].Label,
                                 Number(occ.Value));
        }
    }
    return doubts;
}

/// The doubts on the sites that atoms of the phase share, as a mixed site's do (the same coordinates, as the phase's
/// set-up finds them), whose occupancies, one of them refined at least, add up to more than 1 by more than three
/// ESDs: each may lie within 0 to 1 while together they hold more than an atom. The ESD of the sum takes theirs as
/// independent: an occupancy tied to another's by an equation, as 1 - n1, keeps the sum where it is. The set-up ties
/// one partner to an atom; a third free atom at the same coordinates fills the site too.
QStringList SiteOccupancyDoubts(const WPFModel& model, const WPFPhase& phase, int lastRound)
{
    QStringList doubts;
    const WPFPhaseRec& r = phase.Rec;
    const int count = std::min(r.AtomCount, model.LastAtom() - r.FirstAtom);
    // Whether atom m of the phase sits on the site of atom j, an atom of the set-up's that no other follows.
    const auto onSiteOf = [&model, &r](int m, int j) {
        const WPFAtomRec& atom = model.AtomRefine[r.FirstAtom + m];
        return atom.SameSiteOf == j ||
               (atom.SameSiteOf == 0 && atom.Refinable && model.AtomRefine[r.FirstAtom + j].Refinable &&
                model.Atoms[r.FirstAtom + m].Xyz == model.Atoms[r.FirstAtom + j].Xyz);
    };
    for (int j = 1; j <= count; ++j) {
        if (model.AtomRefine[r.FirstAtom + j].SameSiteOf != 0)
            continue;
        // A free atom at the site of an earlier one counts with that one.
        bool counted = false;
        for (int i = 1; i < j && !counted; ++i)
            counted = model.AtomRefine[r.FirstAtom + i].SameSiteOf == 0 && onSiteOf(j, i);
        if (counted)
            continue;
        double sum = 0, variance = 0;
        bool refined = false;
        QStringList labels;
        for (int m = j; m <= count; ++m) {
            if (m != j && !onSiteOf(m, j))
                continue;
            const WPFAtomRec& atom = model.AtomRefine[r.FirstAtom + m];
            const WPFParamRec& occ = atom.AtomParam[4];
            sum += occ.Value;
            variance += occ.Variance > 0 ? occ.Variance : 0;
            refined = refined || Refined(r, occ, lastRound);
            labels << model.Atoms[r.FirstAtom + m].Label.trimmed();
        }
        // The occupancies are kept in single precision: a site that a structure gives as 0.6 and 0.4 adds up to
        // 1 + 3e-8, which an occupancy that the fit has given no ESD, as one of a later round than a single round
        // refines, would take for more than the site holds.
        const double full = 1 + static_cast<double>(labels.size()) * std::numeric_limits<float>::epsilon();
        if (labels.size() > 1 && refined && IsBeyond(sum, std::sqrt(variance), -Unbounded, full))
            doubts << ResTextSub(Str::DoubtSiteOccupancy, PhaseTitle(phase), labels.join(" + "), Number(sum));
    }
    return doubts;
}

/// The doubt on a cell outside the bounds of its fields.
QString CellDoubt(const WPFPhase& phase)
{
    const WPFPhaseRec& r = phase.Rec;
    if (!phase.Model.HasLattice)
        return {};
    bool outside = false;
    for (const WPFParamRec& edge : r.CellLengths)
        outside = outside || edge.Value < LeastEdge || edge.Value >= EdgeBound;
    for (const WPFParamRec& angle : r.CellAngles)
        outside = outside || std::abs(angle.Value - 90) > MostAngleFrom90;
    if (!outside)
        return {};
    QStringList cell;
    for (const WPFParamRec& edge : r.CellLengths)
        cell << FormatNum(edge.Value, 4);
    for (const WPFParamRec& angle : r.CellAngles)
        cell << FormatNum(angle.Value, 2);
    return ResTextSub(Str::DoubtCell, PhaseTitle(phase), cell.join(' '));
}

/// The doubt on a phase's scale refined below zero, which only the option that allows negative scales leaves it: the
/// amount of a phase, and so its weight, cannot be negative.
QString ScaleDoubt(const WPFPhase& phase, int lastRound)
{
    const WPFParamRec& scale = phase.Rec.PhaseParam[ScaleFactor];
    if (!Refined(phase.Rec, scale, lastRound) || !IsBeyond(scale.Value, Esd(scale), 0, Unbounded))
        return {};
    return ResTextSub(Str::DoubtNegativeScale, PhaseTitle(phase), FormatAuto(scale.Value));
}

/// The doubts on phases whose weights have no basis beside components that are weighed, and so share out the sample
/// as if the phase were absent or its lines those of a gram: a phase without a structure that takes part with a scale
/// but has no RIR, which weighs nothing; and a structure phase without a density, whose intensities are those of its
/// cell. A phase alone, as a cell to refine, is weighed against nothing. Where the RIRs are computed from known
/// weights, a phase without one only has no RIR, and the others' are those of their own weights.
QStringList UnweighableDoubts(const WPFModel& model, bool rirMode)
{
    const auto weighedBeside = [&model](int i) {
        for (int j = 0; j <= model.LastPhase(); ++j)
            if (j != i && IsQuantPhase(model.Phases[j].Rec) && model.Phases[j].Rec.WtFraction > 0)
                return true;
        return std::ranges::any_of(model.OverlayPhases,
                                   [](const OverlayPhaseRec& s) { return s.PatternScale.Flag && s.WtFraction > 0; });
    };
    QStringList doubts;
    for (int i = 0; i <= model.LastPhase(); ++i) {
        const WPFPhase& phase = model.Phases[i];
        const WPFPhaseRec& r = phase.Rec;
        if (!IsQuantPhase(r) || r.PhaseParam[ScaleFactor].Value <= 0 || !weighedBeside(i))
            continue;
        if (r.AtomCount <= 0 && r.RIR <= 0 && r.WtFraction <= 0 && !rirMode)
            doubts << ResTextSub(Str::DoubtNoRir, PhaseTitle(phase));
        else if (r.AtomCount > 0 && !(phase.Model.Header.Density > 0))
            doubts << ResTextSub(Str::DoubtNoDensity, PhaseTitle(phase));
    }
    // An overlaid scan that takes part stands for a phase without a structure.
    const bool phaseWeighed = std::ranges::any_of(
        model.Phases, [](const WPFPhase& phase) { return IsQuantPhase(phase.Rec) && phase.Rec.WtFraction > 0; });
    for (int k = 0; k < model.OverlayPhases.Count(); ++k) {
        const OverlayPhaseRec& scan = model.OverlayPhases[k];
        if (rirMode || !scan.PatternScale.Flag || scan.PatternScale.Value <= 0 || scan.RIR > 0)
            continue;
        bool scanWeighed = false;
        for (int j = 0; j < model.OverlayPhases.Count(); ++j)
            scanWeighed = scanWeighed ||
                          (j != k && model.OverlayPhases[j].PatternScale.Flag && model.OverlayPhases[j].WtFraction > 0);
        if (phaseWeighed || scanWeighed)
            doubts << ResTextSub(Str::DoubtScanNoRir, QString::number(k + 1));
    }
    return doubts;
}

/// The doubts on the scales of overlaid scans refined below zero, as only the option that allows negative scales
/// leaves them: a scan stands for a phase whose amount cannot be negative, and the fit took its counts off the pattern.
QStringList ScanScaleDoubts(const WPFModel& model, int lastRound)
{
    QStringList doubts;
    for (int k = 0; k < model.OverlayPhases.Count(); ++k)
        if (const WPFParamRec& scale = model.OverlayPhases[k].PatternScale;
            Refined(scale, lastRound) && IsBeyond(scale.Value, Esd(scale), 0, Unbounded))
            doubts << ResTextSub(Str::DoubtNegativeScanScale, QString::number(k + 1), FormatAuto(scale.Value));
    return doubts;
}

/// The doubt on the part besides the phases that an internal standard gives as 1 less the phases' weights: below zero,
/// the phases weigh more than the sample that holds them.
QString AmorphousDoubt(const WPFModel& model)
{
    const WPFGlobalRec& g = model.Global;
    const double esd = g.AmorphVariance > 0 ? std::sqrt(double(g.AmorphVariance)) : 0.0;
    if (!IsBeyond(g.AmorphFraction, esd, 0, Unbounded))
        return {};
    return ResTextSub(Str::DoubtNegativeAmorphous, Format(g.AmorphFraction, u"0.0%"));
}

/// The weights of the phases under Brindley's correction at the default particle size, by phase; none where the fit
/// has the correction already.
std::vector<float> BrindleyWeights(const WPFModel& model, double amorphousArea, double netCalcTotal)
{
    if (model.Global.Brindley)
        return {};
    WPFModel corrected = model;
    corrected.Global.Brindley = true;
    corrected.Global.GlobalParticleSize = static_cast<float>(DoubtParticleSize);
    CalcWeightPercent(corrected, amorphousArea, netCalcTotal);
    std::vector<float> weights;
    for (int i = 0; i <= model.LastPhase(); ++i)
        weights.push_back(corrected.Phases[i].Rec.WtFraction);
    return weights;
}

/// Brindley's correction named for a doubted phase that absorbs more than the specimen and whose weight the
/// correction moves by more than BrindleyShare of itself: the sign of absorption inside its particles.
QString BrindleyDoubt(const WPFModel& model, int i, const std::vector<float>& corrected, double specimenLac)
{
    const WPFPhase& phase = model.Phases[i];
    if (std::size_t(i) >= corrected.size() || !IsQuantPhase(phase.Rec))
        return {};
    const double lac = phase.Model.Header.MassAbsorption * phase.Model.Header.Density;
    const double weight = phase.Rec.WtFraction;
    const double moved = corrected[std::size_t(i)];
    if (lac <= specimenLac || weight <= 0 || std::abs(moved - weight) <= BrindleyShare * weight)
        return {};
    return ResTextSub(Str::DoubtBrindley, PhaseTitle(phase), QString::number(DoubtParticleSize),
                      Format(weight, u"0.0%") + " to " + Format(moved, u"0.0%"));
}

/// The doubts on the phases that Brindley's correction, which the fit applies, cannot correct as they need: one without
/// a particle size, where none is given for all, which leaves the correction of every phase as it was; one without
/// a mass absorption coefficient or density, as the user's own wavelength or a cell without atoms leaves it, which it
/// takes as absorbing nothing; one whose absorption lies so far from the specimen's that the correction reaches beyond
/// its table, whose end corrects it less than it needs; and the want of the table, which leaves every phase
/// uncorrected.
QStringList AppliedBrindleyDoubts(const WPFModel& model)
{
    QStringList doubts;
    const WPFGlobalRec& g = model.Global;
    if (!g.Brindley || CountUsedPhases(model, false) < 2)
        return doubts;
    // One phase that counts without a size leaves the factors of all as they were.
    for (const WPFPhase& phase : model.Phases)
        if (IsQuantPhase(phase.Rec) && BrindleyParticleSize(g, phase.Rec) == 0)
            doubts << ResTextSub(Str::DoubtBrindleyNoSize, PhaseTitle(phase));
    if (!doubts.isEmpty())
        return doubts;
    if (const QString missing = BrindleyTableMissing(); !missing.isEmpty())
        return {missing};
    const double mu = SpecimenDensityLac(model).Lac;
    for (const WPFPhase& phase : model.Phases) {
        const WPFPhaseRec& r = phase.Rec;
        if (!IsQuantPhase(r) || r.WtFraction <= 0)
            continue;
        const double lac = phase.Model.Header.MassAbsorption * phase.Model.Header.Density;
        if (!(lac > 0))
            doubts << ResTextSub(Str::DoubtBrindleyNoAbsorption, PhaseTitle(phase));
        else if (mu > 0)
            if (const QString beyond = BrindleyTableDoubt(PhaseTitle(phase), static_cast<float>(lac),
                                                          static_cast<float>(mu), BrindleyParticleSize(g, r));
                !beyond.isEmpty())
                doubts << beyond;
    }
    return doubts;
}

} // namespace

QStringList FitDoubts(const WPFModel& model, const WPFAgreement& agreement, double amorphousArea, bool rirMode,
                      std::span<const WPFHeldValue> held, int lastRound)
{
    QStringList doubts;
    std::vector<int> doubtful;
    for (int i = 0; i <= model.LastPhase(); ++i) {
        const WPFPhase& phase = model.Phases[i];
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        const qsizetype before = doubts.size();
        if (const QString b = TemperatureDoubt(model, i, held, lastRound); !b.isEmpty())
            doubts << b;
        doubts << OccupancyDoubts(model, phase, lastRound);
        doubts << SiteOccupancyDoubts(model, phase, lastRound);
        if (const QString scale = ScaleDoubt(phase, lastRound); !scale.isEmpty())
            doubts << scale;
        if (const QString cell = CellDoubt(phase); !cell.isEmpty())
            doubts << cell;
        if (doubts.size() > before)
            doubtful.push_back(i);
    }
    doubts << HeldBeyondDoubts(model, held);
    doubts << HeldOrientationDoubts(model, held);
    doubts << UnweighableDoubts(model, rirMode);
    doubts << AppliedBrindleyDoubts(model);
    doubts << ScanScaleDoubts(model, lastRound);
    if (const QString amorphous = AmorphousDoubt(model); !amorphous.isEmpty())
        doubts << amorphous;
    if (agreement.Excess > MostExcess)
        doubts << ResTextSub(Str::DoubtAgreement, Format(agreement.R, u"#0.0#%"),
                             Format(agreement.ExpectedR, u"#0.0#%"), Format(agreement.Excess, u"0%"));
    // Counts that are no counts of quanta, as a pattern scaled to a largest value of 1 or in counts per second, are
    // raised to one each: no point stands above the background, and the fit has no signal to be judged on.
    if (agreement.Refined > 0 && agreement.Standing <= agreement.Refined)
        doubts << ResTextSub(Str::DoubtNoSignal, QString::number(agreement.Standing),
                             QString::number(agreement.Refined));
    if (doubts.isEmpty())
        return doubts;
    // Absorption inside the particles weakens an absorbing phase's lines as a whole, and the rough surface of its
    // grains its low-angle lines the more: its scale and so its weight come out low, and its temperature factor takes
    // up what a scale cannot. A pattern that the model misses is no such sign: the absorption scales lines alike.
    const std::vector<float> corrected = BrindleyWeights(model, amorphousArea, agreement.NetCalcTotal);
    const double specimenLac = SpecimenDensityLac(model).Lac;
    for (const int i : doubtful)
        if (const QString brindley = BrindleyDoubt(model, i, corrected, specimenLac); !brindley.isEmpty())
            doubts << brindley;
    return doubts;
}

} // namespace kelo
