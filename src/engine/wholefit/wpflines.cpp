// The reflection lines of the phases, their intensity corrections and the starting scale of a new phase.

#include "engine/wholefit/fitlayers.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfstate.h"
#include "numlib/cell/laue.h"
#include "numlib/cell/metric.h"
#include "numlib/crystal/lorentz.h"
#include "numlib/maths/scalar.h"
#include "platform/error.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kelo {

namespace {

constexpr double DegToRad = Scalar::Radian;
// An individual width group of lines weaker than the strongest / this, or a reference line weaker than the full
// scale / this, is held.
constexpr double WeakLineShare = 500;
constexpr double Ka2ScaleShare = 0.7; // of a doublet's top that K-alpha-1 gives

} // namespace

AreaCorrection CorrectArea(const WPFState& state, double twoTheta, double b, double thickness, double polarisation)
{
    AreaCorrection c;
    const double theta = twoTheta * DegToRad / 2;
    const double s = std::sin(theta);
    const double cosTheta = std::cos(theta);
    const double perDegree = DegToRad / 2; // d(theta)/d(2-theta in degrees)
    const double lambda = state.Lambda();
    c.ByB = -(s / lambda) * (s / lambda);
    c.Factor = std::exp(b * c.ByB);
    c.ByPos = b * (-2 * s * cosTheta / (lambda * lambda)) * perDegree;
    if (state.Absorption) {
        // 1/transmission, relative to 90 degrees, interpolated linearly between the table's 10-degree points.
        const AbsTable& table = *state.Absorption;
        // In double precision, unlike AbsTableAt, so that the derivative by the position is that of the value.
        const double at = std::clamp(twoTheta, 0.0, 180.0) / 10;
        const int i = std::min(static_cast<int>(at), 17);
        const double value = table[i] + (table[i + 1] - table[i]) * (at - i);
        c.Factor *= table[9] / value;
        c.ByPos -= (table[i + 1] - table[i]) / 10 / value;
    } else if (thickness > 0 && s > 0) {
        const double e = std::exp(-thickness / s);
        const double f = 1 - e;
        c.Factor *= f;
        c.ByT = e / s / f;
        c.ByPos += -e * thickness * cosTheta / (s * s * f) * perDegree;
    }
    if (polarisation >= 0) {
        LPTerms lp{.Kind = LorentzKind::SinTheta, .Polarisation = polarisation};
        if (state.Model.Global.LPKind == LPGeometry::Diffractometer)
            lp.Kind = state.Options.ThetaSlit ? LorentzKind::SlitCompensated : LorentzKind::Diffractometer;
        else if (state.Model.Global.LPKind == LPGeometry::Guinier)
            lp = {.Kind = LorentzKind::Guinier,
                  .Polarisation = polarisation,
                  .BeamInclination = state.Options.GuinierAngle};
        LPSlopes slopes;
        c.Factor *= LPFactor(lp, twoTheta, 0, &slopes);
        c.ByP = slopes.ByPolarisation;
        c.ByPos += slopes.ByTwoTheta;
    }
    return c;
}

namespace {

CellRec PhaseCell(const WPFPhase& phase)
{
    CellRec cell = phase.Model.Cell;
    for (int i = 0; i < 3; ++i) {
        cell.Lengths[i] = phase.Rec.CellLengths[i].Value;
        cell.Angles[i] = phase.Rec.CellAngles[i].Value;
    }
    CalcVolume(cell);
    return cell;
}

/// Whether a structureless phase takes its reference's column of a variable slit, which not every reference has.
bool TakesVariableSlitColumn(const WPFModel& model, const WPFPhaseRec& rec, bool thetaSlit)
{
    if (!thetaSlit)
        return false;
    for (int j = 1; j <= -rec.AtomCount; ++j)
        if (model.RefLines[rec.FirstAtom + j].RefI2 > 0)
            return true;
    return false;
}

/// The reference lines of a structureless phase, from its cell. A line without an intensity of its own takes the
/// reference one (ReferenceIntensity); the individual intensity of a weak one is then held.
std::vector<WPFLineRec> CellPhaseLines(WPFState& state, WPFPhase& phase)
{
    const CellRec cell = PhaseCell(phase);
    std::vector<WPFLineRec> lines;
    const WPFPhaseRec& rec = phase.Rec;
    const bool variableSlit = TakesVariableSlitColumn(state.Model, rec, state.Options.ThetaSlit);
    const double weak = phase.Model.IScale / WeakLineShare;
    for (int j = 1; j <= -rec.AtomCount; ++j) {
        PhaseRefLineRec& ref = state.Model.RefLines[rec.FirstAtom + j];
        WPFLineRec line;
        line.Hkl = ref.Hkl;
        line.InvD = CalcDsp(cell, ref.Hkl[0], ref.Hkl[1], ref.Hkl[2]);
        line.TwoTheta = Scalar::TwoThetaOfSine(state.Lambda() / 2 * line.InvD);
        if (ref.RefinedI != 0) {
            line.RawI = ref.RefinedI;
        } else {
            ref.RefinedIEsd = 0;
            line.RawI = variableSlit ? ref.RefI2 : ref.RefI;
            if (line.RawI < weak)
                ref.FixedI = true;
        }
        lines.push_back(line);
    }
    return lines;
}

Structure PhaseStructure(const WPFModel& model, const WPFPhase& phase)
{
    Structure structure;
    structure.Header = phase.Model.Header;
    // "Use Isotropic B Value Only": the atoms' B values, which the fit refines, in place of their anisotropic ones.
    if (model.Global.OptIsoBOnly)
        structure.Header.ThermalKind = ThermalKind::Biso;
    structure.Header.MinIntensity = phase.Rec.QuantAux;
    structure.Cell = PhaseCell(phase);
    for (int j = 1; j <= phase.Rec.AtomCount; ++j)
        structure.Atoms.Add(model.Atoms[phase.Rec.FirstAtom + j]);
    structure.Name = phase.Model.Name;
    structure.Formula = phase.Model.Formula;
    return structure;
}

/// The corrected intensities, the strongest line and the groups of the individual widths.
void FinishLines(WPFState& state, PhaseWork& work)
{
    WPFPhase& phase = state.Model.Phases[work.Index];
    WPFPhaseRec& rec = phase.Rec;
    const bool structure = rec.AtomCount > 0;
    const double polarisation = structure && state.Model.Global.LPKind != LPGeometry::None
                                    ? state.Model.Global.GlobalParam[Monochromator].Value
                                    : -1;
    work.Related.clear();
    if (HasOrientationVector(phase.Model, MarchR1) || HasOrientationVector(phase.Model, MarchR2))
        for (const WPFLineRec& line : work.Lines)
            work.Related.push_back(LaueRelated(phase.Model.Cell.LaueCode, {line.Hkl[0], line.Hkl[1], line.Hkl[2]}));
    // The texture is part of the corrected intensity: the strongest line, the weak lines and the listing go by it.
    const auto coefficient = [&rec](int k) { return rec.PhaseParam[k].Value > 0 ? rec.PhaseParam[k].Value : 1.0; };
    const double r1 = coefficient(MarchR1), r2 = coefficient(MarchR2);
    const bool textured = !work.Related.empty() && (r1 != 1 || r2 != 1);
    const std::array<double, 6> metric =
        textured ? PhaseMetric(rec, phase.Model.Cell.CrystalSystem) : std::array<double, 6>{};
    double strongest = 0;
    int strongLine = 0;
    for (int j = 0; j < static_cast<int>(work.Lines.size()); ++j) {
        WPFLineRec& line = work.Lines[j];
        const AreaCorrection c = CorrectArea(state, line.TwoTheta, rec.PhaseParam[OverallB].Value,
                                             rec.PhaseParam[Thickness].Value, polarisation);
        line.CorrI = line.RawI * c.Factor;
        if (textured)
            line.CorrI *= MarchFactor(work.Related[j], metric.data(), phase.Model.Header, r1, r2).Factor;
        if (line.CorrI > strongest) {
            strongest = line.CorrI;
            strongLine = j + 1;
            phase.Model.MaxLineI = static_cast<float>(line.CorrI);
            phase.Model.MaxLine2T = static_cast<float>(line.TwoTheta);
        }
    }
    // The scale carries the strongest reference line: its individual intensity is held.
    if (!structure) {
        phase.Model.StrongLine = strongLine;
        if (strongLine > 0) {
            PhaseRefLineRec& ref = state.Model.RefLines[rec.FirstAtom + strongLine];
            if (ref.RefinedI == 0)
                ref.FixedI = true;
        }
    }
    phase.Model.LineCount = static_cast<int>(work.Lines.size());
    work.Order.resize(work.Lines.size());
    std::iota(work.Order.begin(), work.Order.end(), 0);
    std::stable_sort(work.Order.begin(), work.Order.end(),
                     [&work](int a, int b) { return work.Lines[a].TwoTheta < work.Lines[b].TwoTheta; });
    if (static_cast<int>(work.Lines.size()) > MaxLineIntensities)
        rec.LineIntensityOn = false;
    // A structure's Friedel mates, listed apart under anomalous scattering, are one reflection.
    if (ReflectionCount(state.Model, work.Index) > IFWMax) {
        rec.WidthMode = false;
        rec.IFWCount = 0;
    } else if (rec.IFWCount == 0 && !work.Lines.empty()) {
        // A line further from the group's first line than one step starts a new group.
        double groupStart = -1000;
        for (int j = 0; j < static_cast<int>(work.Lines.size()) && rec.IFWCount < IFWMax; ++j) {
            const WPFLineRec& line = work.Lines[j];
            if (std::abs(line.TwoTheta - groupStart) > state.Data.Step) {
                WPFParamRec& entry = rec.IFW[rec.IFWCount++];
                entry.Round = j + 1;
                entry.Start = static_cast<float>(line.TwoTheta);
                entry.Flag = line.CorrI < strongest / WeakLineShare;
                if (entry.Value == 0)
                    entry.Value = rec.FWHMParam[0].Value;
                groupStart = line.TwoTheta;
            }
        }
    }
}

StructureCalculator Calculator(const WPFState& state)
{
    return state.Options.Structures ? state.Options.Structures : StructureCalculator(CalculateStructureLines);
}

/// The least net peak, in counted photons, that a new phase's scale is taken from.
constexpr double LeastNet = 50;

/// The scale at which the strongest line of a new phase reaches the observed peak there.
void InitPhaseScale(WPFState& state, const PhaseWork& work)
{
    WPFPhase& phase = state.Model.Phases[work.Index];
    const double top = phase.Model.MaxLine2T;
    const double intensity = phase.Model.MaxLineI;
    const WPFData& data = state.Data;
    if (intensity <= 0 || data.Points() == 0)
        return;
    const auto pointOf = [&data](double twoTheta) { return Scalar::Nearest((twoTheta - data.Start) / data.Step); };
    const int centre = pointOf(top);
    const double largest = *std::max_element(data.Counts.begin(), data.Counts.end());
    double net = largest;
    if (centre >= 0 && centre < data.Points()) {
        // The peak is looked for within the error window of matching lines to peaks, over the background and the
        // amorphous humps under it.
        const double window = state.Options.PeakWindow;
        const int from = std::clamp(pointOf(top - window), 0, data.Points() - 1);
        const int to = std::clamp(pointOf(top + window), 0, data.Points() - 1);
        const double peak = *std::max_element(data.Counts.begin() + from, data.Counts.begin() + to + 1);
        const double background = BackgroundWithAmorphous(state.Model.Global, data, centre);
        net = peak - background;
        // No peak above the noise of the background where the phase has its strongest line, in counted photons.
        const double t = data.CountingTime;
        const bool found = (background + 6 * std::sqrt(std::max(peak, 0.0) / t) <= peak) && net * t >= LeastNet;
        net = std::max(net, LeastNet / t);
        // A weak phase cannot tell its temperature factor, nor the shape of its widths unless an instrument curve
        // gives them.
        const int strongest = Scalar::Nearest(largest);
        const int weak = Scalar::Nearest(net);
        if (weak < strongest / 10)
            phase.Rec.PhaseParam[OverallB].Flag = false;
        if (!state.Options.WidthsFollowCurve) {
            if (weak < strongest / 10)
                phase.Rec.FWHMParam[2].Flag = false;
            if (weak < strongest / 20)
                phase.Rec.FWHMParam[1].Flag = false;
        }
        if (!found && phase.Rec.Use != PhaseUse::Excluded) {
            state.Warnings << ResTextSub(Str::NoMatch, PhaseTitle(phase));
            state.Log << state.Warnings.back();
        }
    }
    const double share = data.Ka2Lines && !phase.Rec.NoKa2 ? Ka2ScaleShare : 1;
    // The mean width of a skewed line, by which its height falls.
    const WPFGlobalRec& g = state.Model.Global;
    const double fwhm = MeanFWHM(PhaseFwhm(g, phase.Rec, top), SkewAt(top, g.SkewParam[0].Value, g.SkewParam[1].Value));
    SetParam(phase.Rec.PhaseParam[ScaleFactor], static_cast<float>(share * net * fwhm / intensity));
}

/// A phase that still has the widths it joined with takes f0 from the peak nearest its strongest line, and its
/// individual widths from the peaks nearest theirs; its scale is then estimated again.
void SeedPhaseWidths(WPFState& state, const PhaseWork& work)
{
    WPFPhase& phase = state.Model.Phases[work.Index];
    WPFPhaseRec& rec = phase.Rec;
    if (!HasStartWidths(rec))
        return;
    const std::vector<PeakWidth>& peaks = state.Options.SeedPeaks;
    const bool ka2 = state.Data.Ka2Lines;
    if (const auto fwhm = NearestPeakFwhm(peaks, phase.Model.MaxLine2T, ka2)) {
        SetParam(rec.FWHMParam[0], static_cast<float>(*fwhm));
        SetParam(rec.PhaseParam[ScaleFactor], 0);
    }
    if (ReflectionCount(state.Model, work.Index) > IFWMax)
        return;
    for (int g = 0; g < rec.IFWCount; ++g)
        if (const auto fwhm = NearestPeakFwhm(peaks, rec.IFW[g].Start, ka2))
            rec.IFW[g].Value = static_cast<float>(*fwhm);
}

} // namespace

namespace {

/// The structure of a phase at the refined values of `p` (from `firstSlot`), or of the model, with its ties applied.
Structure TiedStructure(const WPFState& state, const PhaseWork& work, const std::vector<double>* p, int firstSlot)
{
    const WPFPhase& phase = state.Model.Phases[work.Index];
    Structure structure = PhaseStructure(state.Model, phase);
    const int n = structure.AtomCount();
    std::vector<std::array<double, 3>> xyz(static_cast<std::size_t>(n + 1));
    std::vector<double> b(xyz.size()), occ(xyz.size());
    for (int a = 1; a <= n; ++a) {
        const AtomRec& atom = structure.Atoms[a];
        xyz[a] = {atom.Xyz[0], atom.Xyz[1], atom.Xyz[2]};
        b[a] = atom.Biso;
        occ[a] = atom.Occupancy;
    }
    if (p != nullptr)
        for (std::size_t s = 0; s < work.StructParams.size(); ++s) {
            const ParamDescRec& d = work.StructParams[s];
            const double value = (*p)[firstSlot + static_cast<int>(s)];
            if (d.Code < 3)
                xyz[-d.Owner][d.Code] = value;
            else if (d.Code == 3)
                b[-d.Owner] = value;
            else
                occ[-d.Owner] = value;
        }
    work.Ties.Apply(xyz, b, occ);
    for (int a = 1; a <= n; ++a) {
        AtomRec& atom = structure.Atoms[a];
        for (int c = 0; c < 3; ++c)
            atom.Xyz[c] = static_cast<float>(xyz[a][c]);
        atom.Biso = static_cast<float>(b[a]);
        atom.Occupancy = static_cast<float>(occ[a]);
    }
    return structure;
}

/// The values that the calculator must differentiate by, and how each refined parameter moves them.
void ChainStructureParams(PhaseWork& work, const Structure& structure)
{
    const int n = structure.AtomCount();
    std::vector<double> b(static_cast<std::size_t>(n + 1)), occ(b.size());
    for (int a = 1; a <= n; ++a) {
        b[a] = structure.Atoms[a].Biso;
        occ[a] = structure.Atoms[a].Occupancy;
    }
    work.CalcParams.clear();
    work.Chain.assign(work.StructParams.size(), {});
    for (std::size_t s = 0; s < work.StructParams.size(); ++s) {
        const ParamDescRec& d = work.StructParams[s];
        for (const PhaseTies::Follower& f : work.Ties.Followers(-d.Owner, d.Code, b, occ)) {
            const ParamDescRec wanted{-f.Atom, f.Kind, d.Phase};
            auto found = std::find(work.CalcParams.begin(), work.CalcParams.end(), wanted);
            if (found == work.CalcParams.end())
                found = work.CalcParams.insert(work.CalcParams.end(), wanted);
            work.Chain[s].emplace_back(static_cast<int>(found - work.CalcParams.begin()), f.Factor);
        }
    }
}

/// The derivatives by the refined parameters from those by the values that the calculator was asked for.
std::vector<double> ChainedDerivs(const PhaseWork& work, const StructureLines& lines)
{
    const std::size_t wanted = work.CalcParams.size();
    const std::size_t count = work.StructParams.size();
    std::vector<double> derivs(lines.Lines.size() * count, 0);
    if (lines.Derivs.size() != lines.Lines.size() * wanted)
        return derivs;
    for (std::size_t j = 0; j < lines.Lines.size(); ++j)
        for (std::size_t s = 0; s < count; ++s)
            for (auto [index, factor] : work.Chain[s])
                derivs[j * count + s] += factor * lines.Derivs[j * wanted + static_cast<std::size_t>(index)];
    return derivs;
}

std::pair<double, double> StructureRange(const WPFState& state)
{
    const WPFGlobalRec& g = state.Model.Global;
    return {std::max(0.001, g.From2T - 2.0), std::min(179.9, std::max<double>(g.To2T, state.Data.End()) + 2.0)};
}

} // namespace

void RecalcStructureLines(const WPFState& state, PhaseWork& work, const std::vector<double>& p, int firstSlot)
{
    const Structure structure = TiedStructure(state, work, &p, firstSlot);
    ChainStructureParams(work, structure);
    const auto [from, to] = StructureRange(state);
    const StructureLines fresh = Calculator(state)(structure, state.Lambda(), from, to, work.CalcParams);
    // A pass must not go on with the intensities or derivatives of an earlier one.
    if (fresh.Lines.empty() || fresh.Derivs.size() != fresh.Lines.size() * work.CalcParams.size())
        throw Error(ErrorNumber::InvalidArgument, ResTextSub(Str::NoStructureLines, structure.Name));
    const std::vector<double> derivs = ChainedDerivs(work, fresh);
    const std::size_t count = work.StructParams.size();
    // The same reflections, found by their indices; a line that the calculator no longer gives keeps its values.
    std::size_t next = 0;
    for (std::size_t j = 0; j < work.Lines.size(); ++j) {
        WPFLineRec& line = work.Lines[j];
        for (std::size_t tries = 0; tries < fresh.Lines.size(); ++tries, next = (next + 1) % fresh.Lines.size()) {
            if (fresh.Lines[next].Hkl != line.Hkl)
                continue;
            line.RawI = fresh.Lines[next].RawI;
            for (std::size_t s = 0; s < count; ++s)
                work.RawStructDerivs[j * count + s] = derivs[next * count + s];
            break;
        }
    }
}

void SetupAbsorptionTable(WPFState& state)
{
    state.Absorption.reset();
    const WPFGlobalRec& g = state.Model.Global;
    if (!g.SampleShape[0] && !g.SampleShape[1])
        return;
    const double mu = MeanLinearAbsorption(state.Model); // 1/cm
    const int shape = g.SampleShape[0] ? 0 : 1;
    const double muR = mu * g.SampleRadius[shape] / 10; // the radius in mm
    if (muR != 0)
        state.Absorption =
            shape == 0 ? LoadCylinderTable(static_cast<float>(muR)) : LoadSphereTable(static_cast<float>(muR));
}

QString CutLinesNote(const WPFPhase& phase, double cutAtTwoTheta)
{
    return QStringLiteral("%1: %2").arg(PhaseTitle(phase),
                                        ResTextSub(Str::ReflectionsCut, FormatNum(cutAtTwoTheta, 2)));
}

void BuildPhaseLines(WPFState& state)
{
    state.Phases.clear();
    const bool seeding = !state.Options.SeedPeaks.empty();
    if (seeding && state.Model.Global.MaxFWHM == 0)
        state.Model.Global.MaxFWHM = MaxFwhmFromPeaks(state.Options.SeedPeaks);
    for (int i = 0; i < state.Model.Phases.Count(); ++i) {
        WPFPhase& phase = state.Model.Phases[i];
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        PhaseWork work;
        work.Index = i;
        if (phase.Rec.AtomCount < 0) {
            work.Lines = CellPhaseLines(state, phase);
        } else if (phase.Rec.AtomCount > 0) {
            work.Ties = PhaseTies::Of(state.Model, phase.Rec);
            if (phase.Rec.Use == PhaseUse::Refined)
                for (int j = 1; j <= phase.Rec.AtomCount; ++j)
                    for (int c = 0; c < AtomParamsEach; ++c)
                        if (state.Model.AtomRefine[phase.Rec.FirstAtom + j].AtomParam[c].Flag)
                            work.StructParams.push_back({-j, c, i});
            const Structure structure = TiedStructure(state, work, nullptr, 0);
            // Told to the user in the first fit of a new phase, which has no scale yet; logged in every one.
            if (const QString note = InvalidTemperatureNote(phase, structure); !note.isEmpty()) {
                if (phase.Rec.PhaseParam[ScaleFactor].Value == 0)
                    state.Warnings << note;
                state.Log << note;
            }
            ChainStructureParams(work, structure);
            const auto [from, to] = StructureRange(state);
            StructureLines calculated = Calculator(state)(structure, state.Lambda(), from, to, work.CalcParams);
            work.RawStructDerivs = ChainedDerivs(work, calculated);
            work.Lines = std::move(calculated.Lines);
            work.CutAtTwoTheta = calculated.CutAtTwoTheta;
            if (work.CutAtTwoTheta > 0)
                state.Log << CutLinesNote(phase, work.CutAtTwoTheta);
            if (calculated.RIR > 0)
                phase.Rec.RIR = static_cast<float>(calculated.RIR);
        }
        state.Phases.push_back(std::move(work));
        FinishLines(state, state.Phases.back());
        if (seeding)
            SeedPhaseWidths(state, state.Phases.back());
        if (phase.Rec.PhaseParam[ScaleFactor].Value == 0)
            InitPhaseScale(state, state.Phases.back());
    }
}

double PhaseFwhm(const WPFGlobalRec& global, const WPFPhaseRec& phase, double twoTheta)
{
    const auto& f = phase.FWHMParam;
    return FwhmAt(twoTheta, f[0].Value, f[1].Value, f[2].Value, global.OptCaglioti);
}

double ModelBackground(const WPFGlobalRec& g, const WPFData& data, int point)
{
    if (!g.BackPoly)
        return data.FixedCurve.empty() ? 0 : data.FixedCurve[static_cast<std::size_t>(point)];
    return PolynomialBackgroundAt(g, data.Start, data.End(), data.TwoTheta(point));
}

int ReferenceIntensity(const WPFModel& model, const WPFPhaseRec& phase, int line, bool thetaSlit)
{
    const PhaseRefLineRec& ref = model.RefLines[phase.FirstAtom + line];
    return TakesVariableSlitColumn(model, phase, thetaSlit) ? ref.RefI2 : ref.RefI;
}

double BackgroundWithAmorphous(const WPFGlobalRec& global, const WPFData& data, int point)
{
    double counts = ModelBackground(global, data, point);
    for (int a = 0; a < AmorphProfileCount; ++a)
        counts += AmorphousProfileAt(global, a, data.TwoTheta(point));
    return counts;
}

} // namespace kelo
