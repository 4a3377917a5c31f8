// Weight fractions from the refined scales: structure phases directly, structureless phases and overlaid scans
// through their RIR, the amorphous part through its calibration, with an internal standard or summing to one,
// and with Brindley's correction for the absorption inside the particles.

#include "engine/model/elements.h"
#include "engine/structures/brindley.h"
#include "engine/structures/formula.h"
#include "engine/wholefit/wholefit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelo {

bool IsQuantPhase(const WPFPhaseRec& phase)
{
    return phase.Use != PhaseUse::Excluded && !phase.NoQuant;
}

float BrindleyParticleSize(const WPFGlobalRec& global, const WPFPhaseRec& phase)
{
    return global.GlobalParticleSize != 0 ? global.GlobalParticleSize : phase.ParticleSize;
}

namespace {

constexpr double OverlayBasis = 1000; // full scale of an overlaid scan's intensities

struct Amount {
    double Value = 0;
    double Variance = 0;
};

class Fractions {
public:
    Fractions(WPFModel& model, double amorphArea, double netCalcTotal, bool rirMode)
        : m_model(model), m_area(amorphArea), m_net(netCalcTotal), m_mode(rirMode)
    {
        // Structureless phases and scans are put on the basis of the structure phases' scales.
        for (const WPFPhase& phase : model.Phases)
            if (IsQuantPhase(phase.Rec) && phase.Rec.AtomCount > 0 && phase.Model.MaxLineI > 0) {
                m_basis = PhaseRIR(phase.Rec) / phase.Model.MaxLineI;
                break;
            }
    }

    /// With Brindley's correction the factors of the last update weigh the first pass; the fractions that it gives
    /// set the specimen's absorption for the new factors, and the second pass takes those. Over the syntheses of a
    /// refinement the factors thus come to agree with the fractions that they correct.
    void Run()
    {
        Compute();
        if (m_model.Global.Brindley && UpdateBrindleyFactors())
            Compute();
    }

private:
    double PhaseRIR(const WPFPhaseRec& phase) const { return m_mode ? phase.WtFraction : phase.RIR; }
    bool IsStandardPhase(const WPFPhaseRec& phase) const { return phase.IsStandard || (m_mode && phase.AtomCount > 0); }

    Amount PhaseAmount(int i) const
    {
        const WPFPhase& phase = m_model.Phases[i];
        const WPFParamRec& scale = phase.Rec.PhaseParam[ScaleFactor];
        Amount a{scale.Value, scale.Variance};
        // A variance is capped at the size of the amount: that of a scale refined below zero too, which as the amount
        // itself would be a variance below zero and take the doubt off every share.
        if (const double size = std::abs(a.Value); a.Variance < 0 || a.Variance > size)
            a.Variance = size;
        const double tau = m_model.Global.Brindley ? phase.Model.Tau : 0;
        if (tau != 0) {
            a.Value /= tau;
            a.Variance /= tau * tau;
        }
        if (phase.Rec.AtomCount > 0)
            return a;
        const double r = PhaseRIR(phase.Rec);
        if (r <= 0)
            return {};
        double f = phase.Model.MaxLineI / r;
        if (m_basis != 0)
            f *= m_basis;
        a.Value *= f;
        a.Variance *= f * f;
        if (!m_mode && phase.Rec.RIRErrPct != 0)
            a.Variance += std::pow(phase.Rec.RIRErrPct / 100.0, 2) * a.Value * a.Value;
        return a;
    }

    Amount OverlayAmount(const OverlayPhaseRec& scan) const
    {
        const double r = m_mode ? scan.WtFraction : scan.RIR;
        if (scan.PatternScale.Value <= 0 || r <= 0)
            return {};
        double f = OverlayBasis / r;
        if (m_basis != 0)
            f *= m_basis;
        return {scan.PatternScale.Value * f, scan.PatternScale.Variance * f * f};
    }

    double AmorphousAmount() const
    {
        const double rir = m_model.Global.AmorphRIR;
        if (m_area <= 0 || rir <= 0)
            return 0;
        return m_area / rir * (m_basis != 0 ? m_basis : 1);
    }

    void Compute()
    {
        WPFGlobalRec& g = m_model.Global;
        double factor = 0, sum = 0, var = 0;
        int standard = -1;
        // The amorphous part and its ESD are those of this calculation: an ESD that a standard gave stays with it.
        if (!m_mode)
            g.AmorphFraction = g.AmorphVariance = 0;
        for (int i = 0; i < m_model.Phases.Count(); ++i) {
            const WPFPhaseRec& rec = m_model.Phases[i].Rec;
            if (!IsQuantPhase(rec))
                continue;
            const Amount a = PhaseAmount(i);
            sum += a.Value;
            double known = m_mode ? rec.RIR : rec.WtFraction;
            if (known > 0 && a.Value > 0 && IsStandardPhase(rec)) {
                if (!m_mode && !g.StdOfMixture)
                    known = known / (1 + known);
                factor = known / a.Value;
                sum = known;
                var = a.Variance * std::pow(factor / a.Value, 2);
                standard = i;
                break;
            }
            if (!m_mode)
                var += a.Variance;
        }
        if (factor == 0) {
            for (const OverlayPhaseRec& scan : m_model.OverlayPhases)
                if (scan.PatternScale.Flag) {
                    const Amount a = OverlayAmount(scan);
                    sum += a.Value;
                    if (!m_mode)
                        var += a.Variance;
                }
            if (!m_mode)
                sum += AmorphousAmount();
        }
        if (sum == 0)
            return;
        if (factor != 0)
            WithStandard(standard, factor, sum, var);
        else
            Normalised(sum, var);
    }

    void WithStandard(int standard, double factor, double sum, double var)
    {
        WPFGlobalRec& g = m_model.Global;
        const double total = sum;
        // Every fraction is its amount times the one factor of the standard, so that the standard's doubt moves them
        // all together: the amorphous part, one minus their sum, takes the doubt of the sum of their amounts, not the
        // sum of each one's share of it.
        double ownVariance = 0;
        double amounts = 0;
        // A phase or scan of the amount `a`, on the standard's scale.
        const auto weigh = [&](auto& item, const Amount& a) {
            const double w = a.Value * factor;
            if (m_mode) {
                item.RIR = static_cast<float>(w);
                return;
            }
            item.WtFraction = static_cast<float>(w);
            sum += w;
            item.WtVariance = static_cast<float>(a.Variance * factor * factor + var * a.Value * a.Value);
            ownVariance += a.Variance * factor * factor;
            amounts += a.Value;
        };
        for (int i = 0; i < m_model.Phases.Count(); ++i) {
            WPFPhaseRec& rec = m_model.Phases[i].Rec;
            if (IsQuantPhase(rec) && !IsStandardPhase(rec))
                weigh(rec, PhaseAmount(i));
        }
        for (OverlayPhaseRec& scan : m_model.OverlayPhases)
            if (scan.PatternScale.Flag)
                weigh(scan, OverlayAmount(scan));
        if (m_mode)
            return;
        const double variance = ownVariance + var * amounts * amounts;
        g.AmorphFraction = static_cast<float>(1 - sum);
        g.AmorphVariance = static_cast<float>(variance);
        const WPFPhase& std = m_model.Phases[standard];
        if (m_area > 0 && m_net > 0 && g.AmorphFraction > 0) {
            double ws = std.Rec.WtFraction;
            if (!g.StdOfMixture)
                ws = ws / (1 + ws);
            const double stdScale = std.Rec.PhaseParam[ScaleFactor].Value;
            if (stdScale > 0 && std.Model.MaxLineI > 0)
                g.AmorphRIR =
                    static_cast<float>(ws / (stdScale * std.Model.MaxLineI) * m_area * std.Rec.RIR / g.AmorphFraction);
        }
        if (!g.StdOfMixture) {
            // Referred to the sample without the standard that was added to it: every fraction, the amorphous part's
            // among them, is divided by the sample's share of the mixture, which the typed ratio fixes, and its ESD
            // with it.
            const double rest = 1 - total;
            double fractions = 0;
            const auto refer = [rest, &fractions](auto& item) {
                item.WtFraction = static_cast<float>(item.WtFraction / rest);
                item.WtVariance = static_cast<float>(item.WtVariance / (rest * rest));
                fractions += item.WtFraction;
            };
            for (WPFPhase& phase : m_model.Phases)
                if (IsQuantPhase(phase.Rec) && !phase.Rec.IsStandard)
                    refer(phase.Rec);
            for (OverlayPhaseRec& scan : m_model.OverlayPhases)
                if (scan.PatternScale.Flag)
                    refer(scan);
            g.AmorphFraction = static_cast<float>(1 - fractions);
            g.AmorphVariance = static_cast<float>(variance / (rest * rest));
        }
    }

    /// The variance of a share w = amount / sum of independent amounts: its own variance counts (1 - w)^2 and every
    /// other amount's w^2, so that a phase alone has a share of 1 without doubt.
    static double ShareVariance(double share, double ownVariance, double sumVariance, double sum)
    {
        return ((1 - share) * (1 - share) * ownVariance + share * share * (sumVariance - ownVariance)) / (sum * sum);
    }

    void Normalised(double sum, double var)
    {
        WPFGlobalRec& g = m_model.Global;
        // A phase or scan of the amount `a`, as a share of the sum.
        const auto share = [&](auto& item, const Amount& a) {
            if (m_mode) {
                item.RIR = static_cast<float>(a.Value / sum);
                return;
            }
            item.WtFraction = static_cast<float>(a.Value / sum);
            item.WtVariance = static_cast<float>(ShareVariance(a.Value / sum, a.Variance, var, sum));
        };
        double largest = 0;
        for (int i = 0; i < m_model.Phases.Count(); ++i) {
            WPFPhaseRec& rec = m_model.Phases[i].Rec;
            if (!IsQuantPhase(rec))
                continue;
            share(rec, PhaseAmount(i));
            if (m_mode)
                largest = std::max<double>(largest, rec.RIR);
        }
        for (OverlayPhaseRec& scan : m_model.OverlayPhases)
            if (scan.PatternScale.Flag)
                share(scan, OverlayAmount(scan));
        // The humps' amount, calibrated beside a standard before, is known without doubt: its share moves with the
        // others' amounts.
        if (!m_mode && m_area != 0) {
            const double share = AmorphousAmount() / sum;
            g.AmorphFraction = static_cast<float>(share);
            g.AmorphVariance = static_cast<float>(ShareVariance(share, 0, var, sum));
        }
        if (m_mode && largest > 0) {
            for (WPFPhase& phase : m_model.Phases)
                if (IsQuantPhase(phase.Rec))
                    phase.Rec.RIR = static_cast<float>(phase.Rec.RIR / largest);
            for (OverlayPhaseRec& scan : m_model.OverlayPhases)
                if (scan.PatternScale.Flag)
                    scan.RIR = static_cast<float>(scan.RIR / largest);
        }
    }

    /// The particle-absorption factors from the fractions just computed; false when they cannot be had.
    bool UpdateBrindleyFactors()
    {
        const WPFGlobalRec& g = m_model.Global;
        if (CountUsedPhases(m_model, false) < 2)
            return false;
        for (const WPFPhase& phase : m_model.Phases)
            if (IsQuantPhase(phase.Rec) && BrindleyParticleSize(g, phase.Rec) == 0)
                return false;
        const double mu = SpecimenDensityLac(m_model).Lac;
        if (mu <= 0 || !BrindleyTableReadable())
            return false;
        for (WPFPhase& phase : m_model.Phases) {
            if (!IsQuantPhase(phase.Rec))
                continue;
            const double muPhase = phase.Model.Header.MassAbsorption * phase.Model.Header.Density;
            const float tau = BrindleyFactor(static_cast<float>(muPhase), static_cast<float>(mu),
                                             static_cast<float>(BrindleyRadius(BrindleyParticleSize(g, phase.Rec))));
            phase.Model.Tau = tau > 0 ? tau : 1;
        }
        return true;
    }

    WPFModel& m_model;
    double m_area;
    double m_net;
    bool m_mode;
    double m_basis = 0;
};

/// Whether the phase's atoms, or for a phase without them its formula, hold an element beyond the tables.
bool HoldsHeavyElement(const WPFModel& model, const WPFPhase& phase)
{
    if (phase.Rec.AtomCount <= 0) {
        const PerElement<float> amounts = ParseFormula(phase.Model.Formula);
        for (int z = Bismuth + 1; z <= ElementEntries; ++z)
            if (BeyondBismuth(z) && amounts[z] != 0)
                return true;
        return false;
    }
    for (int j = 1; j <= phase.Rec.AtomCount; ++j)
        if (const int at = phase.Rec.FirstAtom + j;
            at <= model.LastAtom() && BeyondBismuth(std::abs(model.Atoms[at].AtomicNumber)))
            return true;
    return false;
}

} // namespace

void CalcWeightPercent(WPFModel& model, double amorphArea, double netCalcTotal, bool rirMode)
{
    Fractions(model, amorphArea, netCalcTotal, rirMode).Run();
}

SpecimenDensity SpecimenDensityLac(const WPFModel& model)
{
    SpecimenDensity s;
    // Before any phase has a weight, the phases count alike; once some have, one without a weight weighs nothing.
    const bool weighed = std::ranges::any_of(model.Phases, [](const WPFPhase& phase) {
        return IsQuantPhase(phase.Rec) && phase.Model.Header.Density != 0 && phase.Rec.WtFraction != 0;
    });
    double weights = 0, invDensity = 0, massAbsorption = 0;
    for (const WPFPhase& phase : model.Phases) {
        const float rho = phase.Model.Header.Density;
        if (!IsQuantPhase(phase.Rec))
            continue;
        s.HeavyElements = s.HeavyElements || HoldsHeavyElement(model, phase);
        const bool weighs = !weighed || phase.Rec.WtFraction != 0;
        if (rho == 0) {
            s.DensityPartial = s.DensityPartial || weighs;
            s.LacPartial = s.LacPartial || weighs;
            continue;
        }
        s.LacPartial = s.LacPartial || (weighs && !(phase.Model.Header.MassAbsorption > 0));
        const double w = weighed ? phase.Rec.WtFraction : 1;
        weights += w;
        invDensity += w / rho;
        massAbsorption += w * phase.Model.Header.MassAbsorption;
    }
    // The density of the phases' mixture, whatever part of the sample they make up together.
    s.Density = invDensity != 0 ? weights / invDensity : 0;
    s.Lac = invDensity != 0 ? massAbsorption / invDensity : massAbsorption;
    s.Valid = s.Lac > 0;
    return s;
}

} // namespace kelo
