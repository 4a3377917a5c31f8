#include "engine/structures/calculation/powder.h"

#include "engine/model/anodes.h"
#include "engine/structures/calculation/atomarrays.h"
#include "engine/structures/geometry/splitatoms.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/laueclasses.h"
#include "numlib/cell/axisswap.h"
#include "numlib/cell/laue.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "numlib/crystal/phasesums.h"
#include "numlib/parallel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <span>

namespace kelo {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;
constexpr int GridPoints = 29;  // of the scattering-factor table: sin(theta)/lambda = 0, 0.05 ... 1.40
constexpr double GridStep = 20; // grid points per 1/angstrom of sin(theta)/lambda
constexpr double OnGridPoint = 0.01;
constexpr int BatchSize = 16; // reflections
constexpr int LastBuiltInAnode = 6;
constexpr double AbsorptionDivisor = 5; // mu t of twice the thickness, in cm, from a thickness in mm

/// The mu t of the specimen that the structure describes; 0 where its coefficient is not known.
double SpecimenMuT(const StructRec& h)
{
    return double(h.MassAbsorption) * h.Density * h.Thinness / AbsorptionDivisor;
}

/// f0 of a species at sin(theta)/lambda = s, interpolated between grid points; 0 when the table has none there.
double ScatFactorAt(const ScatFactorRec& factor, double s)
{
    const double x = GridStep * s;
    int i = int(std::floor(x + OnGridPoint));
    int j = i + 1;
    if (i >= GridPoints - 1)
        i = j = GridPoints - 1;
    else if (std::abs(x - i) <= OnGridPoint)
        j = i;
    i = std::max(i, 0);
    const double f = factor.F[i];
    if (f == 0 || j <= i)
        return f;
    return f + (x - i) * (factor.F[j] - f);
}

/// What does not change from one reflection to the next.
struct Setup {
    const Structure* Standard = nullptr;
    const SymmetryOps* Ops = nullptr;
    AtomArrays Atoms;
    CalcOptions Options;
    LpSettings Lp;
    double Wavelength = 0;
    std::vector<FracXyz> Centring; // the lattice translations, of the group and those that the atoms repeat
    int CentringFactor = 1;
    bool Anomalous = false;
    bool AbsorptionOn = false;
    double MuT = 0;
    bool OrientationOn = false;
    std::array<MarchDirection, 2> Directions;
    double OverallB = 0;
    double Scale = 1;
    bool Fitting = false;
    bool Derivatives = false;
    int Setting = 0;
};

bool AllowedByCentring(std::span<const FracXyz> centring, Miller m)
{
    return std::ranges::all_of(centring, [m](const FracXyz& t) {
        const double phase = m.H * double(t[0]) + m.K * double(t[1]) + m.L * double(t[2]);
        return std::abs(phase - std::nearbyint(phase)) < 1e-3;
    });
}

/// Reflection `index` (from 0) of the list: its structure factor, its factors and its intensity.
/// The working space of one thread.
struct Scratch {
    explicit Scratch(const Setup& su)
        : Cosines(su.Atoms.Padded), Sines(su.Atoms.Padded), OpCosines(su.Atoms.Padded), OpSines(su.Atoms.Padded),
          Terms(su.Derivatives ? su.Atoms.Padded : 0), F0(su.Atoms.KindAtom.size()),
          Temperature(su.Atoms.KindAtom.size()), AnisotropicCosines(su.Atoms.AnisotropicAtoms.size()),
          AnisotropicSines(su.Atoms.AnisotropicAtoms.size())
    {
    }

    std::vector<double> Cosines, Sines;                       // of each atom, summed over the operators
    std::vector<double> OpCosines, OpSines;                   // of each atom, for one operator
    std::vector<std::array<double, 6>> Terms;                 // of the derivatives, of each atom
    std::vector<double> F0, Temperature;                      // of each kind of atom
    std::vector<double> AnisotropicCosines, AnisotropicSines; // of each anisotropic atom, summed
};

/// The anisotropic temperature factor of an atom for rotated indices; where its quadratic form is negative, that of
/// `fallback` (the default B times s^2), and the atom is marked invalid.
double AnisotropicFactor(const std::array<double, 6>& b, double rh, double rk, double rl, double fallback,
                         std::atomic<bool>& invalid)
{
    double q = b[0] * rh * rh + b[1] * rk * rk + b[2] * rl * rl + b[3] * rh * rk + b[4] * rh * rl + b[5] * rk * rl;
    if (q < 0) {
        q = fallback;
        invalid = true;
    }
    return std::exp(-q);
}

/// `mateOfLast`: the reflection is the Friedel mate of the one that the scratch holds the sums of. The phases of the
/// operators are then those of the last reflection negated, so that the cosines stay and the sines change sign.
void CalcReflection(const Setup& su, CalcReflRec& refl, int index, StructureDerivatives* derivs, Scratch& scratch,
                    std::vector<std::atomic<bool>>& invalid, bool mateOfLast)
{
    std::vector<double>& ca = scratch.Cosines;
    std::vector<double>& sa = scratch.Sines;
    std::vector<std::array<double, 6>>& dterm = scratch.Terms;
    const AtomArrays& atoms = su.Atoms;
    const std::size_t n = atoms.Weight.size();
    const StructRec& h = su.Standard->Header;
    const double dStar = 1 / double(refl.D);
    const double s = dStar / 2;
    const double s2 = s * s;
    const bool centric = su.Ops->Centric;

    // The lattice translations add up to their number, or cancel for a reflection that the centring forbids.
    const bool allowed = AllowedByCentring(su.Centring, refl.Hkl());
    if (mateOfLast) {
        // The derivatives by x, y and z of the cosine sums stay, those of the sine sums change sign.
        std::ranges::transform(sa, sa.begin(), std::negate());
        for (auto& d : dterm)
            for (int k = 3; k < 6; ++k)
                d[k] = -d[k];
    } else {
        std::fill(ca.begin(), ca.end(), 0.0);
        std::fill(sa.begin(), sa.end(), 0.0);
        if (su.Derivatives)
            std::fill(dterm.begin(), dterm.end(), std::array<double, 6>{});
    }
    const bool sums = !mateOfLast && allowed;
    // A few anisotropic atoms are summed apart from the others, which the vectorised loop then takes all at once.
    const bool apart = !su.Derivatives && atoms.AnisotropicAtoms.size() * 4 <= n;
    if (sums && apart) {
        std::ranges::fill(scratch.AnisotropicCosines, 0.0);
        std::ranges::fill(scratch.AnisotropicSines, 0.0);
    }
    for (const SymOpRec& op : sums ? std::span(su.Ops->Ops) : std::span<const SymOpRec>()) {
        const TransformedHkl r = TransformHKL(op, refl.Hkl());
        const double rh = r.Hkl.H;
        const double rk = r.Hkl.K;
        const double rl = r.Hkl.L;
        if (apart) {
            // Every atom at once as though isotropic; each anisotropic one then on its own, with its factor.
            AddPhaseSums(atoms.Padded, atoms.X.data(), atoms.Y.data(), atoms.Z.data(), rh, rk, rl, r.Phase, ca.data(),
                         centric ? nullptr : sa.data());
            for (std::size_t i = 0; i < atoms.AnisotropicAtoms.size(); ++i) {
                const std::size_t a = atoms.AnisotropicAtoms[i];
                const double t = rh * atoms.X[a] + rk * atoms.Y[a] + rl * atoms.Z[a] + r.Phase;
                const double factor = AnisotropicFactor(atoms.Beta[a], rh, rk, rl, h.DefaultB * s2, invalid[a]);
                scratch.AnisotropicCosines[i] += CosTurn(t) * factor;
                scratch.AnisotropicSines[i] += SinTurn(t) * factor;
            }
            continue;
        }
        PhasesOf(atoms.Padded, atoms.X.data(), atoms.Y.data(), atoms.Z.data(), rh, rk, rl, r.Phase,
                 scratch.OpCosines.data(), scratch.OpSines.data());
        for (std::size_t a = 0; a < n; ++a) {
            double c = scratch.OpCosines[a];
            double sn = scratch.OpSines[a];
            if (atoms.Anisotropic[a]) {
                const double t = AnisotropicFactor(atoms.Beta[a], rh, rk, rl, h.DefaultB * s2, invalid[a]);
                c *= t;
                sn *= t;
            }
            ca[a] += c;
            sa[a] += sn;
            if (su.Derivatives) {
                auto& d = dterm[a];
                d[0] -= sn * rh;
                d[1] -= sn * rk;
                d[2] -= sn * rl;
                if (!centric) {
                    d[3] += c * rh;
                    d[4] += c * rk;
                    d[5] += c * rl;
                }
            }
        }
    }
    if (sums && apart)
        for (std::size_t i = 0; i < atoms.AnisotropicAtoms.size(); ++i) {
            ca[atoms.AnisotropicAtoms[i]] = scratch.AnisotropicCosines[i];
            sa[atoms.AnisotropicAtoms[i]] = scratch.AnisotropicSines[i];
        }

    double A = 0;
    double B = 0;
    float* buffer = derivs ? &derivs->Terms[std::size_t(index) * (derivs->AtomCount + 1) * DerivKinds * 2] : nullptr;
    for (std::size_t kind = 0; kind < (allowed ? atoms.KindAtom.size() : 0); ++kind) {
        const std::size_t a = atoms.KindAtom[kind];
        const std::size_t species = atoms.KindSpecies[kind];
        scratch.F0[kind] = species < kind ? scratch.F0[species] : ScatFactorAt(*atoms.Factor[a], s);
        scratch.Temperature[kind] = atoms.Anisotropic[a] ? 1 : std::exp(-atoms.Biso[a] * s2);
    }
    for (std::size_t a = 0; a < (allowed ? n : 0); ++a) {
        const double f0 = scratch.F0[atoms.Kind[a]];
        if (f0 == 0)
            continue;
        const double f = su.Anomalous ? f0 + atoms.FPrime[a] : f0;
        const double f2 = su.Anomalous ? atoms.FDoublePrime[a] : 0;
        const double ta = scratch.Temperature[atoms.Kind[a]];
        const double w = ta * atoms.Weight[a];
        const double aa = w * ca[a];
        const double ba = centric ? 0 : w * sa[a];
        double pa = f * aa;
        double pb = f * ba;
        if (f2 != 0) {
            pa -= f2 * ba;
            pb += f2 * aa;
        }
        A += pa;
        B += pb;
        if (buffer) {
            // x, y, z: 2 pi w (f, f2) times the sums; B: -s2 times the contribution; occupancy: it over occupancy.
            float* atomTerms = buffer + std::size_t(atoms.Number[a]) * DerivKinds * 2;
            const auto& d = dterm[a];
            for (int k = 0; k < 3; ++k) {
                const double re = TwoPi * w * d[k];
                const double im = TwoPi * w * d[3 + k];
                atomTerms[2 * k] = float(f * re - f2 * im);
                atomTerms[2 * k + 1] = float(f * im + f2 * re);
            }
            atomTerms[2 * int(DerivKind::B)] = float(-s2 * pa);
            atomTerms[2 * int(DerivKind::B) + 1] = float(-s2 * pb);
            const double occupancy = su.Standard->Atoms[atoms.Number[a]].Occupancy;
            atomTerms[2 * int(DerivKind::Occupancy)] = occupancy != 0 ? float(pa / occupancy) : 0;
            atomTerms[2 * int(DerivKind::Occupancy) + 1] = occupancy != 0 ? float(pb / occupancy) : 0;
        }
    }
    const int centring = allowed ? su.CentringFactor : 0;
    A *= centring;
    B *= centring;

    const double sinTheta = su.Wavelength / 2 * dStar;
    const float twoTheta = SinToTwoTheta(sinTheta);
    float corrected = twoTheta;
    double s2Corrected = s2;
    if (su.Fitting) {
        corrected = Corrected2Theta(twoTheta, su.Options.ZeroTerms);
        const double sc = std::sin(corrected * std::numbers::pi / 360);
        s2Corrected = sc * sc / (su.Wavelength * su.Wavelength);
    }

    double tb = su.OverallB != 0 ? std::exp(-su.OverallB * s2Corrected) : 1;
    // Where the factor has no value, as at the Guinier camera's singular angle, the reflection has no intensity: an
    // unbounded one would leave the other lines none.
    refl.Lp = h.GeometryKind == 0               ? 1
              : LPUndefinedAt(su.Lp, corrected) ? 0
                                                : LPFactor(su.Lp, corrected, float(sinTheta));
    tb *= refl.Lp;
    const double mw = su.Scale * refl.Multiplicity;
    refl.Absorption = 1;
    if (su.AbsorptionOn) {
        refl.Absorption = float(1 - std::exp(-su.MuT / sinTheta));
        tb *= refl.Absorption;
    }
    refl.Orientation = 1;
    if (su.OrientationOn) {
        refl.Orientation = MarchCorrection(su.Standard->Cell, su.Directions[0], su.Directions[1], refl.Hkl());
        tb *= refl.Orientation;
    }

    refl.TwoTheta = twoTheta;
    refl.A = float(A);
    refl.B = float(B);
    const double f2sum = A * A + B * B;
    refl.F = float(su.Fitting ? f2sum * mw : std::sqrt(f2sum));
    refl.Intensity = float(f2sum * mw * tb);
    if (derivs)
        derivs->Factor[std::size_t(index)] = float(2 * centring * tb * mw);
}

/// The structure in the standard axes of its group, with its cell's metric.
Structure InStandardSetting(const Structure& structure, const SymmetryOps& ops)
{
    Structure standard = structure;
    standard.Cell.AxisSetting = ops.AxisSetting;
    SwapABC(standard.Cell);
    standard.Cell.AxisSetting = 0;
    for (AtomRec& atom : standard.Atoms) {
        SwapXYZ(ops.AxisSetting, atom.Xyz);
        SwapBIJ(ops.AxisSetting, atom.Aniso);
    }
    if (SpaceGroupTable.Has(ops.Entry)) {
        const SpaceGroupRec& group = SpaceGroupTable[ops.Entry];
        standard.Cell.LaueCode = group.LaueCode;
        standard.Cell.ReflConditions = group.Conditions;
    }
    CalcVolume(standard.Cell);
    return standard;
}

Setup MakeSetup(const Structure& standard, const SymmetryOps& ops, const Radiation& radiation,
                const CalcOptions& options, CalcResult& result)
{
    const StructRec& h = standard.Header;
    Setup su;
    su.Standard = &standard;
    su.Ops = &ops;
    su.Options = options;
    su.Fitting = int(options.Purpose) < 0;
    su.Derivatives = options.Derivatives;
    su.Atoms = PrepareAtoms(standard, ops, result);
    su.Centring = ops.Centring;
    // The derivatives are those of each atom, repeated or not.
    if (!su.Derivatives) {
        const std::vector<FracXyz> repeated = RepeatedCentring(su.Atoms, ops);
        if (std::optional<AtomArrays> once = repeated.empty() ? std::nullopt : OneOfEachRepeat(su.Atoms, repeated)) {
            su.Atoms = std::move(*once);
            su.Centring.insert(su.Centring.end(), repeated.begin(), repeated.end());
        }
    }
    AssignKinds(su.Atoms);
    su.Lp = LpSettingsOf(h, options.BeamInclination);
    su.Wavelength = radiation.Wavelength;
    su.CentringFactor = int(su.Centring.size() + 1) * (ops.Centric ? 2 : 1);
    su.Anomalous = h.AnomalousCorr;
    su.Setting = ops.AxisSetting;
    if (su.Fitting) {
        su.AbsorptionOn = options.FittingMuT != 0;
        su.MuT = options.FittingMuT;
        su.OverallB = h.OverallB;
    } else {
        su.MuT = SpecimenMuT(h);
        su.AbsorptionOn = AbsorptionApplies(h, radiation.Anode);
        su.OverallB = h.OverallBOn ? h.OverallB : 0;
    }
    su.Directions = MarchDirections(h);
    for (MarchDirection& d : su.Directions) {
        const Miller standardHkl = SwapHKL(ops.AxisSetting, d.Hkl);
        d.Hkl = standardHkl;
    }
    su.OrientationOn = (su.Fitting || h.OrientationCorr) && (su.Directions[0].Used() || su.Directions[1].Used());
    const double volume = standard.Cell.Volume;
    su.Scale = h.Density != 0 ? 1 / (double(h.Density) * volume * volume) : 1;
    return su;
}

/// Returns how many reflections, from the first, were calculated.
std::size_t RunReflections(const Setup& su, std::span<CalcReflRec> reflections, CalcResult& result)
{
    StructureDerivatives* derivs = su.Derivatives ? &result.Derivatives : nullptr;
    if (derivs) {
        derivs->AtomCount = su.Standard->AtomCount();
        derivs->Factor.assign(reflections.size(), 0);
        derivs->Terms.assign(reflections.size() * std::size_t(derivs->AtomCount + 1) * DerivKinds * 2, 0);
    }
    // The atoms whose quadratic form went negative at some reflection.
    std::vector<std::atomic<bool>> invalid(su.Atoms.Weight.size());
    std::vector<std::atomic<bool>> finishedBatch(BatchCount(reflections.size(), BatchSize));
    const auto work = [&](Batch batch) {
        Scratch scratch(su);
        std::optional<Miller> last; // of the reflection whose sums the scratch holds, in the standard axes
        for (std::size_t i = batch.First; i < batch.End; ++i) {
            const Miller hkl = reflections[i].Hkl();
            CalcReflection(su, reflections[i], int(i), derivs, scratch, invalid, last == FriedelMate(hkl));
            last = hkl;
            if (su.Setting == 0)
                continue;
            const Miller user = SwapHKL(-su.Setting, reflections[i].Hkl());
            reflections[i].H = user.H;
            reflections[i].K = user.K;
            reflections[i].L = user.L;
        }
        finishedBatch[batch.Number] = true;
    };
    // Small jobs stay on the calling thread: starting threads would cost more than they save.
    const double cost = double(reflections.size()) * double(su.Atoms.Padded) * double(su.Ops->Ops.size());
    const unsigned threads = cost < 2e5 ? 1 : su.Options.Threads;
    const bool finished = InParallel(reflections.size(), BatchSize, threads, work,
                                     [&su](double share) { return !su.Options.Proceed || su.Options.Proceed(share); });
    for (std::size_t a = 0; a < invalid.size(); ++a) {
        if (!invalid[a])
            continue;
        result.InvalidTemperature = true;
        if (std::ranges::find(result.InvalidAtoms, su.Atoms.Number[a]) == result.InvalidAtoms.end())
            result.InvalidAtoms.push_back(su.Atoms.Number[a]);
    }
    if (finished)
        return reflections.size();
    result.Stopped = true;
    std::size_t batches = 0;
    while (batches < finishedBatch.size() && finishedBatch[batches])
        ++batches;
    return std::min(batches * BatchSize, reflections.size());
}

} // namespace

float StructureDerivatives::Term(int reflection, int atom, DerivKind kind, int part) const
{
    const std::size_t at =
        ((std::size_t(reflection - 1) * (AtomCount + 1) + std::size_t(atom)) * DerivKinds + int(kind)) * 2 + part;
    return Terms.at(at);
}

float StructureDerivatives::DerivativeTerm(int reflection, const CalcReflRec& refl, int atom, DerivKind kind) const
{
    return refl.A * Term(reflection, atom, kind, 0) + refl.B * Term(reflection, atom, kind, 1);
}

float PhaseAngle(const CalcReflRec& refl)
{
    if (refl.A == 0 && refl.B == 0)
        return 0;
    double angle = std::atan2(double(refl.B), double(refl.A)) * 180 / std::numbers::pi;
    if (angle < 0)
        angle += 360;
    return float(angle);
}

void CalcIntensities(const Structure& structure, const SymmetryOps& ops, const Radiation& radiation,
                     const CalcOptions& options, std::span<CalcReflRec> reflections, CalcResult& result)
{
    const Structure standard = InStandardSetting(structure, ops);
    for (CalcReflRec& refl : reflections) {
        const Miller m = SwapHKL(ops.AxisSetting, refl.Hkl());
        refl.H = m.H;
        refl.K = m.K;
        refl.L = m.L;
    }
    const Setup su = MakeSetup(standard, ops, radiation, options, result);
    RunReflections(su, reflections, result);
}

namespace {

/// The lines of CalcHKL, in the standard axes, as reflections to calculate.
void ExpandReflections(const Structure& standard, const SymmetryOps& ops, const std::vector<LineRec>& lines,
                       const CalcOptions& options, ReflectionList& out)
{
    const bool friedel = standard.Header.AnomalousCorr && !ops.Centric;
    if (options.IndividualRefl) {
        for (const LineRec& line : lines) {
            const LaueEquivalents related = LaueRelatedSet(standard.Cell.LaueCode, line.Hkl());
            for (const Miller& m : related.View()) {
                out.Add({.H = m.H, .K = m.K, .L = m.L, .Multiplicity = 1, .D = line.D});
                out.Add({.H = -m.H, .K = -m.K, .L = -m.L, .Multiplicity = 1, .D = line.D});
            }
        }
        return;
    }
    // Sized at once: a list grown step by step would touch twice its memory, each page of it for the first time.
    const int each = friedel ? 2 : 1;
    out.Resize(int(lines.size()) * each);
    std::span<CalcReflRec> stored = out.Items();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineRec& line = lines[i];
        const int multiplicity = friedel ? line.Intensity / 2 : line.Intensity;
        stored[i * each] = {.H = line.H, .K = line.K, .L = line.L, .Multiplicity = multiplicity, .D = line.D};
        if (friedel)
            stored[i * each + 1] = {
                .H = -line.H, .K = -line.K, .L = -line.L, .Multiplicity = multiplicity, .D = line.D};
    }
}

/// I/Ic compares the strongest line with corundum's, both of thick, randomly oriented specimens on the diffractometer,
/// which its constants assume. A pattern calculated for another geometry, a texture or a thin specimen gets its I/Ic
/// from the intensities without them; none where they are those of the pattern.
std::optional<float> RandomPowderRIR(const Setup& su, const ReflectionList& reflections, const MergeSettings& merge)
{
    constexpr int Diffractometer = 1;
    if (su.Fitting || (su.Lp.Geometry == Diffractometer && !su.AbsorptionOn && !su.OrientationOn))
        return std::nullopt;
    LpSettings lp = su.Lp;
    lp.Geometry = Diffractometer;
    lp.ThetaCompSlit = merge.ThetaCompSlit;
    lp.BeamInclination = 0;
    ReflectionList random = reflections;
    for (CalcReflRec& r : random.Items()) {
        const double dStar = 1 / double(r.D);
        const double s2 = dStar * dStar / 4;
        const double temperature = su.OverallB != 0 ? std::exp(-su.OverallB * s2) : 1;
        const double f2 = double(r.F) * r.F;
        r.Intensity = float(f2 * su.Scale * r.Multiplicity * temperature *
                            LPFactor(lp, r.TwoTheta, float(su.Wavelength / 2 * dStar)));
    }
    MergeSettings mergeOnly = merge;
    mergeOnly.Kind = -1;
    mergeOnly.MinIntensityPct = 0;
    MergedLineList lines;
    return MergeReflections(mergeOnly, random, lines);
}

} // namespace

bool AbsorptionApplies(const StructRec& header, int anode)
{
    return header.AbsorptionCorr && header.Thinness > 0 && anode <= LastBuiltInAnode && SpecimenMuT(header) > 0;
}

std::vector<int> AtomsOfInvalidTensors(const Structure& structure, const SymmetryOps& ops)
{
    CalcResult result;
    PrepareAtoms(InStandardSetting(structure, ops), ops, result);
    return result.InvalidAtoms;
}

CalcResult CalcPowderPattern(const Structure& structure, const SymmetryOps& ops, const Radiation& radiation,
                             const CalcOptions& options)
{
    CalcResult result;
    const Structure standard = InStandardSetting(structure, ops);
    const StructRec& h = structure.Header;
    const auto dStar = [&radiation](float twoTheta) {
        return 2 * std::sin(double(twoTheta) * std::numbers::pi / 360) / radiation.Wavelength;
    };
    const bool friedel = h.AnomalousCorr && !ops.Centric;
    HklLimits limits;
    limits.LowDStar = dStar(h.TwoThetaFrom);
    limits.HighDStar = dStar(std::min(h.TwoThetaTo, 180.0F));
    const int most = friedel ? options.MaxReflections / 2 : options.MaxReflections;
    limits.MaxLines = most + 1; // the one beyond tells that the range holds more
    std::vector<LineRec> lines =
        h.TwoThetaTo > h.TwoThetaFrom ? CalcHKL(standard.Cell, limits) : std::vector<LineRec>{};
    if (lines.empty()) {
        result.NoReflections = true;
        return result;
    }
    if (lines.size() > std::size_t(most)) {
        // Those of the largest spacings are kept, so that the pattern ends short of the range.
        lines.resize(std::size_t(most));
        result.CutAtTwoTheta =
            float(2 * std::asin(radiation.Wavelength / (2 * double(lines.back().D))) * 180 / std::numbers::pi);
    }
    ExpandReflections(standard, ops, lines, options, result.Reflections);
    if (options.Counted)
        options.Counted(result.Reflections.Count());

    const Setup su = MakeSetup(standard, ops, radiation, options, result);
    const std::size_t done = RunReflections(su, result.Reflections.Items(), result);
    result.Reflections.Resize(int(done));
    if (h.GeometryKind != 0)
        for (const CalcReflRec& r : result.Reflections)
            if (r.Lp == 0)
                ++result.UndefinedLp;

    MergeSettings merge;
    merge.Kind = options.Purpose == CalcPurpose::Fitting ? -1 : int(options.Purpose);
    // Whole pattern fitting keeps every reflection: its derivatives are numbered as the reflections were calculated,
    // and it makes its own cut.
    merge.MinIntensityPct = options.Purpose == CalcPurpose::Fitting ? 0 : MinIntensityPct(h, ops.Entry);
    merge.Wavelength = radiation.Wavelength;
    merge.Anode = radiation.Anode;
    merge.ThetaCompSlit = h.SlitCorr;
    const std::optional<float> randomRIR = RandomPowderRIR(su, result.Reflections, merge);
    result.RIR = MergeReflections(merge, result.Reflections, result.Lines);
    if (randomRIR)
        result.RIR = *randomRIR;
    // Without a density, as of atoms whose elements are unknown, the intensities are not those of a gram and give no
    // I/Ic; 0 stands for none, as on a card without one.
    if (!(h.Density > 0))
        result.RIR = 0;
    return result;
}

} // namespace kelo
