// The refined values of a refinement written back into the model: the values, their variances, the cells that the
// metric terms give and the tied atom parameters.

#include "engine/wholefit/strings.h"
#include "engine/wholefit/wpfstate.h"
#include "numlib/cell/metric.h"
#include "numlib/maths/scalar.h"

#include <cmath>

namespace kelo {

namespace {

constexpr double DegToRad = Scalar::Radian;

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

/// The b(i,j) terms of a structure phase's atoms stand for displacements over the reciprocal axes: as the cell moves
/// from the metric `from` to `to`, each term follows the product of its two axes, so that the displacements stay.
void RescaleAnisoTerms(WPFModel& model, const WPFPhaseRec& phase, const std::array<double, 6>& from,
                       const std::array<double, 6>& to)
{
    const std::array<double, 3> ratio{to[0] / from[0], to[1] / from[1], to[2] / from[2]};
    const std::array<double, 6> factor{ratio[0],
                                       ratio[1],
                                       ratio[2],
                                       std::sqrt(ratio[0] * ratio[1]),
                                       std::sqrt(ratio[0] * ratio[2]),
                                       std::sqrt(ratio[1] * ratio[2])};
    for (int a = 1; a <= phase.AtomCount; ++a) {
        AtomRec& atom = model.Atoms[phase.FirstAtom + a];
        if (atom.Aniso[0] == 0)
            continue;
        for (std::size_t t = 0; t < factor.size(); ++t)
            atom.Aniso[t] = static_cast<float>(atom.Aniso[t] * factor[t]);
    }
}

/// The tied coordinates, shared sites and constrained B and occupancies of a phase's atoms in the model. A constrained
/// B or occupancy has no ESD of its own, whatever it had before, as the fit ends or is stopped.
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
            const bool moved = atom.Xyz[c] != static_cast<float>(xyz[a][c]);
            if (site >= 1 && site < a && (moved || model.AtomRefine[phase.FirstAtom + site].AtomParam[c].Flag)) {
                // The partner takes the site with its ESDs, and is not refined itself: also when the site has not
                // moved since the last step, as the final values come with the ESDs that the steps had not.
                const WPFAtomRec& leader = model.AtomRefine[phase.FirstAtom + site];
                atom.Xyz[c] = static_cast<float>(xyz[a][c]);
                atom.XyzEsd[c] = model.Atoms[phase.FirstAtom + site].XyzEsd[c];
                refine.AtomParam[c] = leader.AtomParam[c];
                refine.AtomParam[c].Value = atom.Xyz[c];
                refine.AtomParam[c].Flag = false;
                continue;
            }
            if (!moved)
                continue;
            atom.Xyz[c] = static_cast<float>(xyz[a][c]);
            refine.AtomParam[c].Value = atom.Xyz[c];
        }
        if (ties.BForm[a]) {
            atom.Biso = static_cast<float>(b[a]);
            atom.BisoGiven = true;
            refine.AtomParam[3].Value = atom.Biso;
            atom.BisoEsd = refine.AtomParam[3].Variance = 0;
        }
        if (ties.OccForm[a]) {
            atom.Occupancy = static_cast<float>(occ[a]);
            refine.AtomParam[4].Value = atom.Occupancy;
            atom.OccEsd = refine.AtomParam[4].Variance = 0;
        }
    }
}

/// The place of the variance of parameter k in the covariance square of NPT+1 sides.
std::size_t VarianceAt(int npt, int k)
{
    return static_cast<std::size_t>(k) * (static_cast<std::size_t>(npt) + 2);
}

/// The value and its variance; without the covariance of a final pass the value has none yet, whatever the value it
/// replaces had.
void SetEntry(WPFParamRec& entry, double value, const std::vector<double>* covariance, int npt, int k)
{
    entry.Value = static_cast<float>(value);
    entry.Variance = covariance != nullptr ? static_cast<float>((*covariance)[VarianceAt(npt, k)]) : 0.0F;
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
                // A refined B is the atom's own, also one below zero or one that started from the default B: left
                // unmarked it would read as not given, and the structure window would give it its default B.
                a.Biso = value;
                a.BisoGiven = true;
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
        if (phase.Rec.AtomCount > 0 && phase.Model.Header.ThermalKind == ThermalKind::Beta)
            RescaleAnisoTerms(model, phase.Rec, PhaseMetric(phase.Rec, phase.Model.Cell.CrystalSystem), metric);
        CellRec before = phase.Model.Cell;
        CalcVolume(before);
        for (int i = 0; i < 3; ++i) {
            phase.Rec.CellLengths[i].Value = static_cast<float>(cell.Lengths[i]);
            phase.Rec.CellAngles[i].Value = static_cast<float>(cell.Angles[i]);
            phase.Model.Cell.Lengths[i] = static_cast<float>(cell.Lengths[i]);
            phase.Model.Cell.Angles[i] = static_cast<float>(cell.Angles[i]);
            // Without the covariance the variances are 0: the new cell has no ESDs yet.
            phase.Rec.CellLengths[i].Variance = static_cast<float>(cell.Variance[i]);
            phase.Rec.CellAngles[i].Variance = static_cast<float>(cell.Variance[3 + i]);
            // A variance that rounding left below zero, of a term that the pattern does not determine, has no ESD.
            phase.Model.Cell.Esd[i] = static_cast<float>(std::sqrt(std::max(cell.Variance[i], 0.0)));
            phase.Model.Cell.Esd[3 + i] = static_cast<float>(std::sqrt(std::max(cell.Variance[3 + i], 0.0)));
        }
        // The same contents in the refined cell: the density of the phase, and with it the specimen's density and
        // absorption, follow its volume, as the reports' Dx does.
        CalcVolume(phase.Model.Cell);
        if (before.Volume > 0 && phase.Model.Cell.Volume > 0)
            phase.Model.Header.Density *= static_cast<float>(before.Volume / phase.Model.Cell.Volume);
    }
}

} // namespace kelo
