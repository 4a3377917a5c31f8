#include "engine/quant/rir.h"

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/registration.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/profiles.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/quantsetup.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/quant/march.h"
#include "engine/quant/phaseprofiles.h"
#include "engine/quant/strings.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/peakassignment.h"
#include "engine/services/formats/checks.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/workfile/workchunk.h"
#include "engine/structures/brindley.h"
#include "engine/structures/massabsorption.h"
#include "numlib/maths/doubt.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <array>
#include <cmath>
#include <numeric>

namespace kelo {
namespace {

constexpr float LeastRir = 0.01F;
constexpr float LeastWeight = 0.001F;
constexpr int BrindleyPasses = 3;
constexpr std::pair MarchLimits{0.5F, 2.0F};

using Intensities = std::vector<MeasuredIntensity>; // phase p at p; entry 0 stays empty

/// The relative variance of the standard's intensity in the last calculation of weights under a standard, which every
/// weight that it gave shares; 0 after one without a standard.
double StandardSpread = 0;

/// The intensity measured for a phase; none where nothing above zero was measured.
const MeasuredIntensity* PositiveIntensity(const std::optional<MeasuredIntensity>& measured)
{
    return measured && measured->I > 0 ? &*measured : nullptr;
}

bool Qualifies(const OverlayRec& phase, QuantMode mode)
{
    return phase.FitLines >= 1 && (mode == QuantMode::Rirs ? phase.WtPct >= LeastWeight : phase.RIR >= LeastRir);
}

/// Whether a calculation of that kind takes the phase in: it qualifies, and some of its profiles count.
bool Weighable(int p, QuantMode mode, const std::vector<std::optional<MeasuredIntensity>>& measured)
{
    return Qualifies(RefOverlay[p], mode) && PositiveIntensity(measured[std::size_t(p)]);
}

bool AllQualify(QuantMode mode)
{
    const int n = std::min(OverlayCount(), MaxQuantPhases);
    for (int p = 1; p <= n; ++p)
        if (!Qualifies(RefOverlay[p], mode))
            return false;
    return n >= 2;
}

/// The phases that have fitted lines and an RIR.
int WeighablePhases()
{
    int count = 0;
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        count += Qualifies(RefOverlay[p], QuantMode::Weights) ? 1 : 0;
    return count;
}

/// The mean linear absorption of the sample, from the current weight fractions; nothing when the correction does
/// not apply.
std::optional<double> MeanAbsorption(int n)
{
    if (!BrindleyApplies())
        return {};
    double absorbed = 0;
    double volume = 0;
    for (int p = 1; p <= n; ++p) {
        const OverlayRec& phase = RefOverlay[p];
        if (phase.MAC == 0 || phase.Density == 0)
            return {};
        absorbed += phase.WtPct * phase.MAC;
        volume += phase.WtPct / phase.Density;
    }
    if (volume <= 0)
        return {};
    return absorbed / volume;
}

/// The phases that keep Brindley's correction, asked for, from being applied: those without a mass absorption
/// coefficient or a density.
QStringList WithoutAbsorption(int n)
{
    QStringList names;
    if (!BrindleyApplies())
        return names;
    for (int p = 1; p <= n; ++p)
        if (RefOverlay[p].MAC == 0 || RefOverlay[p].Density == 0)
            names << RefOverlay[p].Name.trimmed();
    return names;
}

/// The phases whose preferred orientation, asked for with a coefficient and a direction, is not corrected: those
/// whose card gives no cell to find the angles of their reflections to the direction in.
QStringList WithoutOrientation(int n)
{
    QStringList names;
    for (int p = 1; p <= n; ++p)
        if (const PhaseOrientation march = PhaseMarch(p); march.Direction.Used() && !march.Active)
            names << RefOverlay[p].Name.trimmed();
    return names;
}

/// Whether the phase's preferred orientation, asked for, with a cell to find its reflections' angles to the direction
/// in, is not corrected all the same: none of its lines, nor of the profiles given to it, has the indices of its
/// reflection.
bool OrientedWithoutIndices(int p)
{
    const auto indexed = [](const auto& line) { return line.H != 0 || line.K != 0 || line.L != 0; };
    return PhaseMarch(p).Active && std::ranges::none_of(LinesOfOverlays(std::array{p}), indexed) &&
           std::ranges::none_of(FitProfile, [p](const FitProfileRec& f) { return f.Phase == p && HasIndices(f); });
}

QStringList WithoutIndices(int n)
{
    QStringList names;
    for (int p = 1; p <= n; ++p)
        if (OrientedWithoutIndices(p))
            names << RefOverlay[p].Name.trimmed();
    return names;
}

/// The other phases whose preferred orientation is corrected with profiles that stand for a line without its indices,
/// each with the share of its profiles: a profile's line is corrected by the profile's own indices, so that those keep
/// their lines' intensities uncorrected beside the others' corrected ones, as when a phase's lines have indices and the
/// profiles given to it none.
QStringList UnindexedProfiles(int n)
{
    QStringList doubts;
    for (int p = 1; p <= n; ++p) {
        if (!PhaseMarch(p).Active || OrientedWithoutIndices(p))
            continue;
        int lined = 0;
        int unindexed = 0;
        for (const FitProfileRec* profile : PhaseProfiles(p)) {
            if (profile->RefIntensity <= 0)
                continue;
            ++lined;
            unindexed += HasIndices(*profile) ? 0 : 1;
        }
        if (unindexed > 0)
            doubts << ResTextSub(Str::ProfilesWithoutIndices, RefOverlay[p].Name.trimmed(),
                                 QString("%1/%2").arg(unindexed).arg(lined));
    }
    return doubts;
}

/// The phases given a March coefficient other than 1 without a direction to correct along.
QStringList WithoutDirection(int n)
{
    QStringList names;
    for (int p = 1; p <= n; ++p)
        if (const OverlayRec& phase = RefOverlay[p];
            phase.MarchCoef != 1 && std::ranges::all_of(phase.MarchHKL, [](int index) { return index == 0; }))
            names << phase.Name.trimmed();
    return names;
}

/// The weighed phases whose absorption lies so far from the sample's that Brindley's correction of them reaches beyond
/// its table, with the table's argument: they are corrected by the factor at its end, less than they need.
QStringList BeyondBrindleyTable(int n)
{
    QStringList doubts;
    const std::optional<double> mu = MeanAbsorption(n);
    if (!mu)
        return doubts;
    for (int p = 1; p <= n; ++p) {
        const OverlayRec& phase = RefOverlay[p];
        if (phase.WtPct > 0)
            if (const QString doubt = BrindleyTableDoubt(phase.Name.trimmed(), phase.MAC * phase.Density, float(*mu),
                                                         QuantSetup.ParticleSize);
                !doubt.isEmpty())
                doubts << doubt;
    }
    return doubts;
}

/// That a correction asked for was not applied, for want of a particle size or of its table, or naming the phases that
/// kept it, or not as far as it was needed; that the pattern is of another radiation than copper's: weights are then
/// worked out with RIRs of copper's, and RIRs worked out from it, though of its own radiation, are measured against the
/// cards' lines, whose intensities are copper's; and that the lines' intensities are those of a variable slit,
/// which the preference shows them as: each phase's lines are then scaled to its strongest by the sine of their angles,
/// which the RIRs, of a fixed slit, do not share. The window asks before it opens on such data; a macro cannot.
QStringList CorrectionDoubts(QuantMode mode)
{
    QStringList doubts;
    if (PlotState.AnodeIndex != CopperAnode)
        doubts << ResTextSub(mode == QuantMode::Weights ? Str::OtherRadiation : Str::OtherRadiationRirs,
                             FormatNum(Lambda(), 5));
    if (Prefs.OverlayVariableSlit)
        doubts << GetResText(Str::VariableSlitLines);
    if (QuantSetup.Brindley && QuantSetup.ParticleSize == 0)
        doubts << GetResText(Str::BrindleyWithoutSize);
    else if (QuantSetup.Brindley)
        if (const QString missing = BrindleyTableMissing(); !missing.isEmpty())
            doubts << missing;
    doubts << BeyondBrindleyTable(QuantPhaseCount());
    if (const QStringList without = WithoutAbsorption(QuantPhaseCount()); !without.isEmpty())
        doubts << ResTextSub(Str::BrindleyNotApplied, without.join(", "));
    if (const QStringList without = WithoutOrientation(QuantPhaseCount()); !without.isEmpty())
        doubts << ResTextSub(Str::OrientationNotCorrected, without.join(", "));
    if (const QStringList without = WithoutIndices(QuantPhaseCount()); !without.isEmpty())
        doubts << ResTextSub(Str::OrientationWithoutIndices, without.join(", "));
    doubts << UnindexedProfiles(QuantPhaseCount());
    if (const QStringList without = WithoutDirection(QuantPhaseCount()); !without.isEmpty())
        doubts << ResTextSub(Str::OrientationWithoutDirection, without.join(", "));
    return doubts;
}

/// Divides the intensities of the phases by Brindley's factor for their absorption against the sample's mean.
bool BrindleyCorrect(int n, Intensities& table, QuantMode mode)
{
    const std::optional<double> mu = MeanAbsorption(n);
    if (!mu)
        return false;
    const double radius = BrindleyRadius(QuantSetup.ParticleSize);
    const std::vector<std::optional<MeasuredIntensity>> measured = PhaseIntensities();
    for (int p = 1; p <= n; ++p) {
        const OverlayRec& phase = RefOverlay[p];
        const MeasuredIntensity* intensity = PositiveIntensity(measured[p]);
        if (!intensity || !Qualifies(phase, mode) || table[p].I <= 0)
            continue;
        const double tau = BrindleyFactor(phase.MAC * phase.Density, float(*mu), float(radius));
        table[p] = {intensity->I / tau, intensity->V / (tau * tau)};
    }
    return true;
}

void NormaliseRir(int reference)
{
    const float rir = RefOverlay[reference].RIR;
    if (rir <= 0)
        return;
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        RefOverlay[p].RIR /= rir;
}

/// `without` gets the phases other than the standard that the calculation left as they were.
bool InternalStdCalc(QuantMode mode, QStringList& without)
{
    const int n = QuantPhaseCount();
    Intensities table(n + 1);
    // The standard is the one that can serve as one: another phase marked as standard without a weight fraction or an
    // RIR would scale every result to nothing, its own typed weight among them.
    const int standard = FindInternalStandard();
    const std::vector<std::optional<MeasuredIntensity>> measured = PhaseIntensities();
    for (int p = 1; p <= n; ++p) {
        if (!Qualifies(RefOverlay[p], mode))
            continue;
        if (const MeasuredIntensity* intensity = PositiveIntensity(measured[p]))
            table[p] = *intensity;
    }
    if (standard == 0 || table[standard].I == 0)
        return false;

    const auto pass = [&] {
        const OverlayRec& s = RefOverlay[standard];
        const double k = s.WtPct * s.RIR / table[standard].I;
        const double vs = table[standard].V / (table[standard].I * table[standard].I);
        for (int p = 1; p <= n; ++p) {
            OverlayRec& phase = RefOverlay[p];
            if (p == standard || table[p].I <= 0)
                continue;
            const double t = k * table[p].I;
            if (mode == QuantMode::Rirs) {
                phase.RIR = float(t / phase.WtPct);
            } else {
                phase.WtPct = float(t / phase.RIR);
                phase.WtVar = float((table[p].V / (table[p].I * table[p].I) + vs) * phase.WtPct * phase.WtPct);
                phase.WtComputed = true;
            }
        }
    };
    for (int p = 1; p <= n; ++p)
        if (p != standard && table[p].I <= 0)
            without << RefOverlay[p].Name.trimmed();
    if (mode == QuantMode::Rirs) {
        BrindleyCorrect(n, table, mode);
        pass();
        NormaliseRir(standard);
        return true;
    }
    pass();
    for (int i = 0; i < BrindleyPasses && BrindleyCorrect(n, table, mode); ++i)
        pass();
    StandardSpread = table[standard].V / (table[standard].I * table[standard].I);
    for (int p = 1; p <= n; ++p) {
        OverlayRec& phase = RefOverlay[p];
        if (p == standard || table[p].I > 0)
            continue;
        // A weight that it had stays; one that it never had is not one of 0.
        if (phase.WtPct <= 0) {
            phase.WtVar = 0;
            phase.WtComputed = true;
        }
    }
    return true;
}

/// `without` gets the phases that could not be weighed: they take no part, and weights that sum to 1 go to the
/// others.
bool NormalisedCalc(QuantMode mode, QStringList& without)
{
    const int n = QuantPhaseCount();
    Intensities table(n + 1);
    const std::vector<std::optional<MeasuredIntensity>> measured = PhaseIntensities();
    for (int p = 1; p <= n; ++p) {
        const MeasuredIntensity* intensity = PositiveIntensity(measured[p]);
        if (Qualifies(RefOverlay[p], mode) && intensity)
            table[p] = *intensity;
        else if (mode == QuantMode::Rirs)
            return false;
        else
            without << RefOverlay[p].Name.trimmed();
    }
    if (std::ranges::none_of(table, [](const MeasuredIntensity& m) { return m.I > 0; }))
        return false;
    // The fractions sum to 1, and each is proportional to I / K, K being the RIR or the weight fraction.
    const auto solve = [&] {
        std::vector<double> x(n + 1);
        double sum = 0;
        for (int p = 1; p <= n; ++p) {
            const OverlayRec& phase = RefOverlay[p];
            x[p] = table[p].I > 0 ? table[p].I / (mode == QuantMode::Weights ? phase.RIR : phase.WtPct) : 0;
            sum += x[p];
        }
        for (int p = 1; p <= n; ++p) {
            OverlayRec& phase = RefOverlay[p];
            // The weight known of a standard that could not serve, for want of an RIR or of lines, is the user's.
            if (table[p].I <= 0 && HasKnownStandardWeight(phase) && mode == QuantMode::Weights)
                continue;
            (mode == QuantMode::Weights ? phase.WtPct : phase.RIR) = float(x[p] / sum);
            phase.WtComputed = phase.WtComputed || mode == QuantMode::Weights;
        }
    };
    if (mode == QuantMode::Rirs) {
        BrindleyCorrect(n, table, mode);
        solve();
        int reference = 1;
        for (int p = 1; p <= n; ++p)
            reference = RefOverlay[p].IntStd ? p : reference;
        NormaliseRir(reference);
        return true;
    }
    solve();
    for (int i = 0; i < BrindleyPasses && BrindleyCorrect(n, table, mode); ++i)
        solve();
    StandardSpread = 0;
    // A share I(p) / K(p) / S, S the sum of all, moves with its own intensity by 1 - w(p) and with each other's by
    // w(k), each as that intensity's relative deviation: a phase weighed alone is 100 % whatever it measured.
    const auto relative = [&table](int k) { return table[k].I > 0 ? table[k].V / (table[k].I * table[k].I) : 0; };
    for (int p = 1; p <= n; ++p) {
        const double w = RefOverlay[p].WtPct;
        double variance = 0;
        for (int k = 1; k <= n && table[p].I > 0; ++k) {
            const double moves = k == p ? 1 - w : RefOverlay[k].WtPct;
            variance += moves * moves * relative(k);
        }
        RefOverlay[p].WtVar = float(w * w * variance);
    }
    return true;
}

/// Under a standard each weight is a phase's own share of the sample, and together they can hold no more than all of
/// it: weights beyond that say that an RIR or the standard's weight is wrong.
QStringList WeightsBeyondWhole()
{
    double sum = 0;
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        sum += RefOverlay[p].WtPct;
    const double esd = std::sqrt(WeightSumVariance());
    if (!IsBeyond(sum, esd, 0, 1))
        return {};
    return {ResTextSub(Str::WeightsBeyondWhole, FormatPercent(float(sum)) + AddParen(FormatPercent(float(esd))))};
}

/// The first phase marked as internal standard, whether it can serve as one or not; 0 for none.
int MarkedStandard()
{
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        if (RefOverlay[p].IntStd)
            return p;
    return 0;
}

/// Phases kept from another pattern, which were weighed as this one's.
QStringList KeptPhaseDoubts()
{
    if (const QStringList kept = KeptPhaseCaptions(QuantPhaseCount()); !kept.isEmpty())
        return {ResTextSub(Str::WeighedKeptPhases, kept.join(", "))};
    return {};
}

/// The overlays beyond those that an assay weighs: their peaks weigh nothing, and without a standard the others share
/// 100 % among themselves as if the sample held nothing else.
QStringList OverlaysBeyondPhases()
{
    if (OverlayCount() <= MaxQuantPhases)
        return {};
    return {ResTextSub(Str::OverlaysNotWeighed, QString::number(MaxQuantPhases),
                       QString::number(OverlayCount() - MaxQuantPhases),
                       RefOverlay[MaxQuantPhases + 1].Name.trimmed())};
}

/// What a calculation of weights could not weigh: the phases other than the standard that it left out, which under a
/// standard keep the weights that they had and without one have none, the others weighed to 100 % without them; and a
/// phase marked as standard that could not serve as one, weighed to 100 % with the others, or, where it could not be
/// weighed either, keeping the weight known of it. `measured`: the phases' intensities as they stand.
QStringList WeighingDoubts(const std::vector<std::optional<MeasuredIntensity>>& measured)
{
    QStringList doubts;
    const int standard = FindInternalStandard();
    QStringList without;
    QStringList kept; // without a standard that serves, one marked that cannot keeps the weight known of it
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        if (p != standard && !Weighable(p, QuantMode::Weights, measured))
            (standard == 0 && HasKnownStandardWeight(RefOverlay[p]) ? kept : without) << RefOverlay[p].Name.trimmed();
    if (!without.isEmpty())
        doubts << ResTextSub(standard > 0 ? Str::NoWeightFractionOf : Str::WeighedWithout, without.join(", "));
    if (!kept.isEmpty())
        doubts << ResTextSub(Str::NoWeightFractionOf, kept.join(", "));
    if (const int marked = MarkedStandard(); standard == 0 && marked > 0)
        doubts << ResTextSub(Str::StandardCannotServe, RefOverlay[marked].Name.trimmed());
    return doubts;
}

/// The phase that kept a calculation from giving results: the standard, or the first that does not qualify or has no
/// profile that counts.
int PhaseWithoutResult(QuantMode mode)
{
    if (const int standard = FindInternalStandard(); standard > 0)
        return standard;
    const std::vector<std::optional<MeasuredIntensity>> measured = PhaseIntensities();
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        if (!Weighable(p, mode, measured))
            return p;
    }
    return QuantPhaseCount() > 0 ? 1 : 0;
}

/// Whether a phase that a calculation weighed has no profile left with an area that a fit gave it.
bool WeighedWithoutFits()
{
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        const OverlayRec& phase = RefOverlay[p];
        if (phase.WtComputed && phase.WtPct > 0 && !HasFittedArea(p))
            return true;
    }
    return false;
}

/// Weights that a calculation gave go with the profiles that they came from: when those are erased, as when another
/// pattern is loaded, or started again, so that a phase has none that a fit measured, the phases keep no weights that
/// nothing on screen supports. The weights were shared out among all of the phases, so all of them go.
void ForgetWeightsWithoutFits()
{
    if (std::ranges::none_of(RefOverlay, [](const OverlayRec& p) { return p.WtComputed; }) ||
        (HasFits() && !WeighedWithoutFits()))
        return;
    ForgetComputedWeights();
    Notify(Changed::Overlays);
}

const Registration registration{
    [] { static const Subscription erased(Changed::Fits | Changed::Scans, ForgetWeightsWithoutFits); }};

/// The weights that a calculation gave, by phase, the lines of the profiles that they came from, and what its note
/// said of the corrections, by the settings and weights that it used.
struct WeighedMatch {
    std::vector<std::tuple<int, float, float>> Weights; // phase, weight fraction, its variance
    std::vector<ProfileAssignment> Lines;
    QStringList Corrections;
};

std::vector<std::tuple<int, float, float>> ComputedWeights()
{
    std::vector<std::tuple<int, float, float>> weights;
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        if (const OverlayRec& phase = RefOverlay[p]; phase.WtComputed)
            weights.emplace_back(p, phase.WtPct, phase.WtVar);
    return weights;
}

/// Of the last calculation; nothing before the first.
std::optional<WeighedMatch> LastWeighed;

/// The RIRs that a calculation gave, by phase, the lines of the profiles that they came from, the phases that it
/// could give none, and what its note said of the corrections, by the settings and weights that it used; nothing of
/// those for one that a work file brings, whose corrections are doubted as the settings stand.
struct RirCalculation {
    std::vector<float> Rirs;
    std::vector<ProfileAssignment> Lines;
    QStringList Without;
    std::optional<QStringList> Corrections;
};

std::vector<float> CurrentRirs()
{
    std::vector<float> rirs;
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        rirs.push_back(RefOverlay[p].RIR);
    return rirs;
}

/// Of the last calculation of RIRs; nothing before the first, nor after a calculation of weights.
std::optional<RirCalculation> LastRirs;

/// The calculation is of the profiles that it weighed: once they are erased, as when another pattern is loaded, the
/// RIRs that the phases keep are of none that profiles fitted anew, even to the same lines, can stand for.
const Registration rirsOfTheseFits{[] {
    static const Subscription erased(Changed::Fits | Changed::Scans, [] {
        if (!HasFits())
            LastRirs.reset();
    });
}};

/// Whether the RIRs are still those of the last calculation of them, worked out from the lines that the profiles stand
/// for now.
bool RirsStand()
{
    return LastRirs && LastRirs->Rirs == CurrentRirs() && LastRirs->Lines == ProfileAssignments();
}

/// The doubts of the calculation that gave the RIRs: the phases that it gave none, kept from another pattern, and the
/// corrections that it could not make. None once the RIRs or the lines are others.
QStringList ComputedRirDoubts()
{
    if (!RirsStand())
        return {};
    QStringList doubts;
    if (!LastRirs->Without.isEmpty())
        doubts << ResTextSub(Str::NoRirOf, LastRirs->Without.join(", "));
    return doubts << KeptPhaseDoubts()
                  << (LastRirs->Corrections ? *LastRirs->Corrections : CorrectionDoubts(QuantMode::Rirs));
}

/// A work file keeps the last calculation of RIRs while its RIRs and lines stand, so that, read again, the RIRs keep
/// its doubts; one without it, or written before, leaves none.
const WorkChunk rirsOfTheWork{"QRIR",
                              [](WorkCodec& c) {
                                  std::optional<RirCalculation>& last = c.Use(LastRirs);
                                  bool kept = !c.Reading() && RirsStand();
                                  if (!c.Reading() || !c.AtEnd())
                                      c.Bits16(kept);
                                  if (c.Reading())
                                      last = kept ? std::optional(RirCalculation{}) : std::nullopt;
                                  if (!kept)
                                      return;
                                  c.Counted<std::int32_t>(last->Rirs, [&](float& rir) { c.F32(rir); });
                                  c.Counted<std::int32_t>(last->Lines, [&](ProfileAssignment& line) {
                                      auto& [phase, intensity, h, k, l] = line;
                                      c.I32(phase, intensity, h, k, l);
                                  });
                                  std::vector<QString> without(last->Without.begin(), last->Without.end());
                                  c.Counted<std::int32_t>(without, [&](QString& name) { c.Utf8(name); });
                                  last->Without = QStringList(without.begin(), without.end());
                              },
                              WorkChunk::Since::Later};

/// A work file keeps the deviation that the weights worked out under a standard share, so that, read again, the rest
/// beside them keeps the deviation that the calculation gave it. A file written before holds none: its weights' own
/// deviations are taken as independent, as they were when it was written, not with the share of other work.
const WorkChunk spreadOfTheWork{"QSTD",
                                [](WorkCodec& c) {
                                    double& spread = c.Use(StandardSpread);
                                    if (c.Reading())
                                        spread = 0;
                                    if (!c.Reading() || !c.AtEnd())
                                        c.F64(spread);
                                    Require(c, std::isfinite(spread) && spread >= 0);
                                },
                                WorkChunk::Since::Later};

/// Whether the coefficient is the one that the phase's formula gives at another anode than the one in use: one that
/// was worked out before the anode changed, and would absorb as other radiation does. One typed is none of them.
bool AbsorptionOfAnotherAnode(const OverlayRec& phase)
{
    for (int anode = 0; anode < UserAnode; ++anode)
        if (anode != PlotState.AnodeIndex && phase.MAC == FormulaMAC(phase.Formula, anode))
            return phase.MAC != FormulaMAC(phase.Formula);
    return false;
}

} // namespace

double WeightSumVariance()
{
    double variance = 0;
    double shared = 0;
    double sharedSquares = 0;
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        const OverlayRec& phase = RefOverlay[p];
        if (HasKnownStandardWeight(phase))
            continue;
        variance += phase.WtVar;
        if (phase.WtComputed && phase.WtPct > 0) {
            shared += phase.WtPct;
            sharedSquares += double(phase.WtPct) * phase.WtPct;
        }
    }
    return variance + StandardSpread * (shared * shared - sharedSquares);
}

void ForgetComputedWeights()
{
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        OverlayRec& phase = RefOverlay[p];
        if (phase.WtComputed) {
            phase.WtPct = phase.WtVar = 0;
            phase.WtComputed = false;
        }
    }
}

std::vector<ProfileAssignment> ProfileAssignments()
{
    std::vector<ProfileAssignment> assignments;
    for (const FitProfileRec& profile : FitProfile)
        if (profile.Phase != 0)
            assignments.emplace_back(profile.Phase, profile.RefIntensity, profile.H, profile.K, profile.L);
    return assignments;
}

LineMatchBasis CurrentLineMatchBasis()
{
    LineMatchBasis basis{.Window = CalibSet.ErrorWindow};
    for (const FitProfileRec& profile : FitProfile)
        basis.Profiles.push_back(ZeroShiftedAngle(profile));
    std::vector<int> phases(static_cast<std::size_t>(QuantPhaseCount()));
    std::iota(phases.begin(), phases.end(), 1);
    for (const LineRec& line : LinesOfOverlays(phases))
        basis.Lines.emplace_back(line.Tag, line.TwoTheta, line.Intensity);
    return basis;
}

bool ForgetWeightsOfAnotherMatch()
{
    const std::vector<std::tuple<int, float, float>> weights = ComputedWeights();
    if (weights.empty() || !LastWeighed || LastWeighed->Weights != weights ||
        LastWeighed->Lines == ProfileAssignments())
        return false;
    ForgetComputedWeights();
    return true;
}

bool LeftUnweighed(const OverlayRec& phase)
{
    return phase.WtComputed && phase.WtPct <= 0;
}

bool BrindleyApplies()
{
    return QuantSetup.Brindley && QuantSetup.ParticleSize != 0 && BrindleyTableReadable();
}

int QuantPhaseCount()
{
    return std::min(OverlayCount(), MaxQuantPhases);
}

bool PrepareQuantPhases()
{
    bool changed = false;
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        OverlayRec& phase = RefOverlay[p];
        const OverlayRec before = phase;
        if ((phase.MAC == 0 || AbsorptionOfAnotherAnode(phase)) && phase.LineCount() > 0)
            phase.MAC = FormulaMAC(phase.Formula);
        if (phase.MarchCoef < MarchLimits.first || phase.MarchCoef > MarchLimits.second)
            phase.MarchCoef = 1;
        changed = changed || phase.MAC != before.MAC || phase.MarchCoef != before.MarchCoef;
    }
    return changed;
}

float RefIntensity(int phase, const FitProfileRec& profile)
{
    return RefIntensity(PhaseMarch(phase), phase, profile);
}

bool HasKnownStandardWeight(const OverlayRec& phase)
{
    return phase.IntStd && !phase.WtComputed;
}

int FindInternalStandard()
{
    const int n = QuantPhaseCount();
    for (int p = 1; n >= 2 && p <= n; ++p) {
        const OverlayRec& phase = RefOverlay[p];
        if (HasKnownStandardWeight(phase) && phase.FitLines >= 1 && phase.WtPct > LeastWeight && phase.RIR > LeastRir)
            return p;
    }
    return 0;
}

bool AllWtKnown()
{
    return AllQualify(QuantMode::Rirs);
}

bool CanCalculate(QuantMode mode)
{
    if (FitCount() <= 1)
        return false;
    // Weights that sum to 1 go to the phases that can be weighed, and the calculation names those that cannot; RIRs
    // need every weight.
    return FindInternalStandard() > 0 || (mode == QuantMode::Weights ? WeighablePhases() >= 2 : AllWtKnown());
}

bool CalculateQuant(QuantMode mode)
{
    if (RefitCanMeasure())
        RefineQuantProfiles();
    // A phase without fits is left out of the weights, as one without a peak that counts, and the others are weighed
    // all the same; RIRs need them all.
    const bool missing = MissingFits();
    const int standard = FindInternalStandard();
    if (missing && mode == QuantMode::Rirs) {
        MsgNote(Str::UnableToRefine);
        return false;
    }
    QStringList without;
    const bool done = standard > 0 ? InternalStdCalc(mode, without) : NormalisedCalc(mode, without);
    QuantSetup.ResultSource = QuantSource::Rir;
    ResetSliceLabels();
    Notify(Changed::Overlays);
    const QString refined = missing ? GetResText(Str::UnableToRefine) + "\n" : QString();
    if (!done) {
        if (mode == QuantMode::Weights)
            ForgetComputedWeights();
        // Weights shared to 100 % fail only where no phase can be weighed: naming the first would read as if the others
        // had been. The overlays beyond those weighed are said too, as their lines may be what the phases share.
        QStringList said{refined};
        if (mode == QuantMode::Weights && standard == 0 && QuantPhaseCount() > 1) {
            said.back() += ResTextSub(Str::NoPhaseWeighable, QString::number(QuantPhaseCount()));
        } else {
            const int phase = PhaseWithoutResult(mode);
            const QString name = RefOverlay.Has(phase) ? RefOverlay[phase].Name.trimmed() : QString();
            said.back() += ResTextSub(mode == QuantMode::Weights ? Str::NoWeightFractions : Str::NoRirs, name);
        }
        MsgNote((said + OverlaysBeyondPhases()).join('\n'));
        return false;
    }
    // The corrections as this calculation made them: the doubts beside its results say the same after the settings
    // or the weights typed change.
    const QStringList corrections = CorrectionDoubts(mode);
    QStringList notes;
    if (mode == QuantMode::Weights) {
        LastRirs.reset();
        if (missing && !without.isEmpty())
            notes << GetResText(Str::UnableToRefine);
        notes << AssayDoubts(corrections);
    } else {
        // Under a standard they keep the RIRs that they had, on the standard's scale as the others.
        LastRirs = RirCalculation{
            .Rirs = CurrentRirs(), .Lines = ProfileAssignments(), .Without = without, .Corrections = corrections};
        notes << ComputedRirDoubts();
    }
    PatternNote(notes);
    // Weights that stand through a calculation of RIRs keep the doubts of the calculation that gave them.
    const std::vector<std::tuple<int, float, float>> weights = ComputedWeights();
    QStringList weighed = corrections;
    if (mode == QuantMode::Rirs)
        weighed = LastWeighed && LastWeighed->Weights == weights ? LastWeighed->Corrections
                                                                 : CorrectionDoubts(QuantMode::Weights);
    LastWeighed = WeighedMatch{.Weights = weights, .Lines = ProfileAssignments(), .Corrections = weighed};
    return true;
}

QStringList AssayDoubts()
{
    return AssayDoubts(CorrectionDoubts(QuantMode::Weights));
}

QStringList AssayDoubts(const QStringList& corrections)
{
    const std::vector<std::optional<MeasuredIntensity>> measured = PhaseIntensities();
    QStringList doubts = WeighingDoubts(measured);
    doubts << OverlaysBeyondPhases() << KeptPhaseDoubts() << corrections;
    if (FindInternalStandard() > 0)
        doubts << WeightsBeyondWhole();
    QStringList cards;
    QStringList phases;
    std::optional<std::pair<bool, QString>> weakStandard; // whether the counts alone leave it in the noise; the doubt
    const int standard = FindInternalStandard();
    for (int p = 1; p < int(measured.size()); ++p) {
        const std::optional<MeasuredIntensity>& intensity = measured[std::size_t(p)];
        if (!intensity)
            continue;
        if (intensity->Miss > MostLineMiss)
            cards << ResTextSub(Str::LinesMissCard, RefOverlay[p].Name.trimmed(), Format(intensity->Miss, u"0%"));
        const auto sigmas = [&](double variance) { return variance > 0 ? intensity->I / std::sqrt(variance) : 0.0; };
        const bool counted = intensity->CountedV > 0 && sigmas(intensity->CountedV) < LeastDetectedSigmas;
        if (p == standard && intensity->V > 0 && sigmas(intensity->V) < LeastDetectedSigmas)
            weakStandard = {counted, ResTextSub(Str::StandardInNoise, RefOverlay[p].Name.trimmed(),
                                                FormatNum(float(sigmas(intensity->V)), 1))};
        else if (p != standard && counted)
            phases << ResTextSub(Str::PhaseInNoise, RefOverlay[p].Name.trimmed(),
                                 FormatNum(float(sigmas(intensity->CountedV)), 1));
    }
    // Whether a phase is there at all is a question of its counts: the misfit of the cards, which every deviation takes
    // in alike, makes each weight uncertain but hides no line that stands out. Every weight stands on the standard's
    // intensity, and so on its whole deviation; where a card misses its own lines, that doubt says why, and the
    // standard is said not to stand out only where its counts alone leave it so.
    doubts << cards << phases;
    if (weakStandard && (weakStandard->first || cards.isEmpty()))
        doubts << weakStandard->second;
    return doubts << ProfileFitDoubts();
}

QStringList ComputedResultDoubts()
{
    // The RIRs, when they stand, are of a calculation after any that gave weights.
    if (RirsStand())
        return ComputedRirDoubts();
    const std::vector<std::tuple<int, float, float>> weights = ComputedWeights();
    if (weights.empty())
        return {};
    // Those of the last calculation are doubted as it made its corrections; others, as a work file brings them, as
    // the settings stand.
    return LastWeighed && LastWeighed->Weights == weights ? AssayDoubts(LastWeighed->Corrections) : AssayDoubts();
}

} // namespace kelo
