#include "engine/structures/calculation/atomarrays.h"

#include "engine/structures/elementsymbols.h"
#include "engine/structures/scattering.h"
#include "numlib/crystal/phasesums.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelo {
namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

/// The entry that the atom scatters with: its own, or where that is none of the table, as a structure kept with
/// another table or a user curve since deleted can hold, the one of its element and charge that a read would choose;
/// -1 for an atom of neither element nor label, or of an element that the table lacks.
int ScatEntryOf(const AtomRec& atom)
{
    if (ScatFactorTable.Has(atom.ScatIndex))
        return atom.ScatIndex;
    AtomRec named = atom;
    const ScatFactorFit fit = AssignScatFactors(named);
    return fit != ScatFactorFit::OtherElement && ScatFactorTable.Has(named.ScatIndex) ? named.ScatIndex : -1;
}

/// The six factors that turn anisotropic values of a kind into the terms of h'^2 ... k'l'.
std::array<double, 6> AnisoScales(const CellRec& cell, const StructRec& header)
{
    std::array<double, 6> c{1, 1, 1, 1, 1, 1};
    double k = 0;
    switch (header.ThermalKind) {
    case ThermalKind::Beta:
        if (!header.BetaFactor2)
            c[3] = c[4] = c[5] = 2;
        return c;
    case ThermalKind::BAniso:
        k = 0.25;
        break;
    case ThermalKind::UAniso:
        k = TwoPi * TwoPi / 2;
        break;
    case ThermalKind::Biso:
        return c;
    }
    const auto& s = cell.RecipSq;
    return {s[0] * k,
            s[1] * k,
            s[2] * k,
            2 * std::sqrt(double(s[0]) * s[1]) * k,
            2 * std::sqrt(double(s[0]) * s[2]) * k,
            2 * std::sqrt(double(s[1]) * s[2]) * k};
}

bool PositiveDefinite(const std::array<double, 6>& b, double divisor)
{
    if (b[0] <= 0 || b[1] <= 0 || b[2] <= 0)
        return false;
    const double m12 = b[3] / divisor;
    const double m13 = b[4] / divisor;
    const double m23 = b[5] / divisor;
    if (m12 == 0 && m13 == 0 && m23 == 0)
        return true;
    return b[0] * b[1] - m12 * m12 > 0 &&
           b[0] * b[1] * b[2] + 2 * m12 * m13 * m23 - b[0] * m23 * m23 - b[1] * m13 * m13 - b[2] * m12 * m12 > 0;
}

/// Whether an atom of a hexagonal cell lies on a three-fold axis as its displacement terms hold it: h'^2 and k'^2
/// alike, h'k' as large as they (b(1,2) half of b(1,1)), and no h'l' or k'l'. b(i,j) whose cross terms were written
/// with the factor 2 give h'k' twice that, so such an atom says that they were not.
bool OnThreeFoldAxis(const CellRec& cell, const std::array<double, 6>& b)
{
    constexpr double Rounding = 0.02; // of the files' few digits
    const auto near = [](double u, double v) { return std::abs(u - v) <= Rounding * std::abs(v); };
    return cell.Lengths[0] == cell.Lengths[1] && cell.Angles[2] == 120 && b[0] > 0 && near(b[1], b[0]) &&
           near(b[3], b[0]) && std::abs(b[4]) <= Rounding * b[0] && std::abs(b[5]) <= Rounding * b[0];
}

/// Whether b(i,j) of the structure may carry cross terms halved: none of its atoms shows that they do not.
bool MayCarryHalvedCrossTerms(const Structure& structure, const std::array<double, 6>& scales)
{
    for (int i = 1; i <= structure.AtomCount(); ++i) {
        const AtomRec& atom = structure.Atoms[i];
        if (atom.Aniso[0] == 0 || atom.Multiplicity <= 0 || atom.Excluded)
            continue;
        std::array<double, 6> b{};
        for (int k = 0; k < 6; ++k)
            b[k] = scales[k] * atom.Aniso[k];
        if (OnThreeFoldAxis(structure.Cell, b))
            return false;
    }
    return true;
}

} // namespace

AtomArrays PrepareAtoms(const Structure& structure, const SymmetryOps& ops, CalcResult& result)
{
    const StructRec& h = structure.Header;
    const bool aniso = h.ThermalKind != ThermalKind::Biso && h.ThermalMode == ThermalMode::AsRead;
    const std::array<double, 6> scales = AnisoScales(structure.Cell, h);
    const double g = std::max(ops.GeneralMultiplicity, 1);

    AtomArrays a;
    double divisor = 2;
    for (int i = 1; i <= structure.AtomCount(); ++i) {
        const AtomRec& atom = structure.Atoms[i];
        const int entry = atom.Multiplicity <= 0 || atom.Excluded ? -1 : ScatEntryOf(atom);
        if (entry < 0)
            continue;
        a.Number.push_back(i);
        a.X.push_back(atom.Xyz[0]);
        a.Y.push_back(atom.Xyz[1]);
        a.Z.push_back(atom.Xyz[2]);
        a.Weight.push_back(atom.Multiplicity * double(atom.Occupancy) / g);
        a.Factor.push_back(&ScatFactorTable[entry]);
        a.FPrime.push_back(atom.FPrime);
        a.FDoublePrime.push_back(atom.FDoublePrime);
        // A B that was not given holds the default; one below zero was given so, as a refinement allowed negative B's
        // hands its phases over, and is calculated as it is, so that the pattern is the one that was refined.
        a.Biso.push_back(h.ThermalMode == ThermalMode::DefaultB ? h.DefaultB : atom.Biso);
        std::array<double, 6> beta{};
        bool anisotropic = aniso && atom.Aniso[0] != 0;
        if (anisotropic) {
            for (int k = 0; k < 6; ++k)
                beta[k] = scales[k] * atom.Aniso[k];
            // Tested in every calculation, also in the recalculation after a step, so that an atom whose values are
            // no ellipsoid gives the pattern of its Biso however the calculation was started.
            result.CheckedAtoms.push_back(i);
            if (!PositiveDefinite(beta, divisor)) {
                // b(i,j) written with the factor 2 of the cross terms already in them pass with it taken out.
                // An atom on a three-fold axis shows how they were written, as b(i,j) converted from U or B show it.
                if (h.ThermalKind == ThermalKind::Beta && divisor == 2 && PositiveDefinite(beta, 4) &&
                    MayCarryHalvedCrossTerms(structure, scales)) {
                    divisor = 4;
                    result.HalvedCrossTerms = true;
                } else {
                    anisotropic = false;
                    result.InvalidTemperature = true;
                    result.InvalidAtoms.push_back(i);
                }
            }
        }
        a.Beta.push_back(beta);
        a.Anisotropic.push_back(anisotropic);
        if (!anisotropic && a.Biso.back() < 0)
            result.NegativeBAtoms.push_back(i);
    }
    a.Padded = (a.X.size() + PhaseBlock - 1) / PhaseBlock * PhaseBlock;
    for (auto* coordinate : {&a.X, &a.Y, &a.Z})
        coordinate->resize(a.Padded, 0);
    if (result.HalvedCrossTerms)
        for (auto& beta : a.Beta)
            for (int k = 3; k < 6; ++k)
                beta[k] /= 2;
    return a;
}

namespace {

/// The position of a coordinate within the cell, 0 to 1.
double InCell(double u)
{
    return u - std::floor(u);
}

bool SameSite(double u, double v)
{
    constexpr double Tolerance = 1e-4; // of a cell edge
    const double d = InCell(u - v);
    return d < Tolerance || d > 1 - Tolerance;
}

/// The atom that lies where atom `a` moved by `t` lies, with the same scattering, weight and displacements.
std::optional<std::size_t> TranslatedAtom(const AtomArrays& atoms, std::size_t a, const FracXyz& t)
{
    const std::size_t n = atoms.Weight.size();
    for (std::size_t b = 0; b < n; ++b)
        if (SameSite(atoms.X[a] + t[0], atoms.X[b]) && SameSite(atoms.Y[a] + t[1], atoms.Y[b]) &&
            SameSite(atoms.Z[a] + t[2], atoms.Z[b]) && atoms.Factor[a] == atoms.Factor[b] &&
            atoms.FPrime[a] == atoms.FPrime[b] && atoms.FDoublePrime[a] == atoms.FDoublePrime[b] &&
            atoms.Biso[a] == atoms.Biso[b] && atoms.Anisotropic[a] == atoms.Anisotropic[b] &&
            atoms.Beta[a] == atoms.Beta[b] && std::abs(atoms.Weight[a] - atoms.Weight[b]) <= 1e-6 * atoms.Weight[a])
            return b;
    return std::nullopt;
}

bool SameTranslation(const FracXyz& t, const FracXyz& u)
{
    return SameSite(t[0], u[0]) && SameSite(t[1], u[1]) && SameSite(t[2], u[2]);
}

} // namespace

/// The lattice translations that the operators leave out but the atoms repeat: a structure of a centred cell whose
/// group the table lacks (C-1) is kept as the group of its rotations with each atom repeated at the centring
/// translations. Every atom moved by one of them lands on a like atom, the operators' rotations carry them onto
/// each other, and together they form a group; else none.
std::vector<FracXyz> RepeatedCentring(const AtomArrays& atoms, const SymmetryOps& ops)
{
    std::vector<FracXyz> found;
    const std::size_t n = atoms.Weight.size();
    if (n < 2)
        return found;
    for (int code = 1; code <= 7; ++code)
        for (const FracXyz& t : CentringOf(code)) {
            const bool known =
                std::ranges::any_of(found, [&](const FracXyz& u) { return SameTranslation(t, u); }) ||
                std::ranges::any_of(ops.Centring, [&](const FracXyz& u) { return SameTranslation(t, u); });
            bool repeated = !known;
            for (std::size_t a = 0; a < n && repeated; ++a)
                repeated = TranslatedAtom(atoms, a, t).has_value();
            if (repeated)
                found.push_back(t);
        }
    const auto member = [&](const FracXyz& t) {
        return SameTranslation(t, {0, 0, 0}) ||
               std::ranges::any_of(found, [&](const FracXyz& u) { return SameTranslation(t, u); });
    };
    for (const FracXyz& t : found) {
        for (const FracXyz& u : found)
            if (!member({t[0] + u[0], t[1] + u[1], t[2] + u[2]}))
                return {};
        for (const SymOpRec& op : ops.Ops) {
            FracXyz rotated{};
            for (int row = 0; row < 3; ++row)
                rotated[row] = float(op[row].Cx * double(t[0]) + op[row].Cy * double(t[1]) + op[row].Cz * double(t[2]));
            if (!member(rotated))
                return {};
        }
    }
    return found;
}

/// Keeps one atom of each set that the translations repeat; nothing where the sets overlap, as they do where an atom
/// is listed twice, so that its repeats cannot be told from its copies.
std::optional<AtomArrays> OneOfEachRepeat(const AtomArrays& atoms, const std::vector<FracXyz>& translations)
{
    const std::size_t n = atoms.Weight.size();
    std::vector<bool> taken(n, false); // kept, or the repeat of one kept
    AtomArrays kept;
    for (std::size_t a = 0; a < n; ++a) {
        if (taken[a])
            continue;
        taken[a] = true;
        for (const FracXyz& t : translations) {
            const std::size_t repeat = *TranslatedAtom(atoms, a, t);
            if (taken[repeat])
                return std::nullopt;
            taken[repeat] = true;
        }
        kept.Number.push_back(atoms.Number[a]);
        kept.X.push_back(atoms.X[a]);
        kept.Y.push_back(atoms.Y[a]);
        kept.Z.push_back(atoms.Z[a]);
        kept.Weight.push_back(atoms.Weight[a]);
        kept.Factor.push_back(atoms.Factor[a]);
        kept.FPrime.push_back(atoms.FPrime[a]);
        kept.FDoublePrime.push_back(atoms.FDoublePrime[a]);
        kept.Biso.push_back(atoms.Biso[a]);
        kept.Beta.push_back(atoms.Beta[a]);
        kept.Anisotropic.push_back(atoms.Anisotropic[a]);
    }
    kept.Padded = (kept.X.size() + PhaseBlock - 1) / PhaseBlock * PhaseBlock;
    for (auto* coordinate : {&kept.X, &kept.Y, &kept.Z})
        coordinate->resize(kept.Padded, 0);
    return kept;
}

void AssignKinds(AtomArrays& atoms)
{
    atoms.Kind.clear();
    atoms.KindAtom.clear();
    atoms.KindSpecies.clear();
    atoms.AnisotropicAtoms.clear();
    for (std::size_t a = 0; a < atoms.Weight.size(); ++a) {
        if (atoms.Anisotropic[a])
            atoms.AnisotropicAtoms.push_back(a);
        const auto alike = [&](std::size_t b) {
            return atoms.Factor[a] == atoms.Factor[b] && atoms.Anisotropic[a] == atoms.Anisotropic[b] &&
                   (atoms.Anisotropic[a] || atoms.Biso[a] == atoms.Biso[b]);
        };
        const auto kind = std::ranges::find_if(atoms.KindAtom, alike);
        atoms.Kind.push_back(std::size_t(kind - atoms.KindAtom.begin()));
        if (kind != atoms.KindAtom.end())
            continue;
        const auto species =
            std::ranges::find_if(atoms.KindAtom, [&](std::size_t b) { return atoms.Factor[a] == atoms.Factor[b]; });
        atoms.KindSpecies.push_back(std::size_t(species - atoms.KindAtom.begin()));
        atoms.KindAtom.push_back(a);
    }
}

} // namespace kelo
