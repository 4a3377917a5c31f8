/*
 * Converts anisotropic values between beta, B and U, always by way of B, and derives each
 * anisotropic atom's isotropic B from them. The kind in the structure's header says how the stored
 * numbers are read, so values and header have to change together and in the right order.
 * Conversions from or to beta also need the cell's RecipSq.
 */
#include "engine/structures/anisotropic.h"

#include "engine/structures/reflections/merging.h"
#include "engine/structures/strings.h"
#include "numlib/cell/metric.h"
#include "platform/text.h"

#include <cmath>

namespace kelo {

namespace {

constexpr float LargestBetaOrU = 0.5F;

// The 11 value alone decides; an atom with 0 there is passed over by the conversion whatever its
// other values are.
bool IsAnisotropic(const AtomRec& atom)
{
    return atom.Aniso[0] != 0;
}

/// The factors that turn the values of beta into B; all 1 for the other kinds.
std::array<float, 6> BetaToB(const Structure& structure)
{
    // Scale calls this for beta alone. With r[0] = 0.04 the first factor is 4 / 0.04 = 100, so a
    // beta of 0.01 is a B of 1. A RecipSq still at 0 would mean dividing by zero.
    const auto& r = structure.Cell.RecipSq;
    // With BetaFactor2 the cross betas already contain the 2 of the term 2 beta12 h k, so their
    // factor is half as large.
    const float cross = structure.Header.BetaFactor2 ? 2 : 4;
    return {4 / r[0],
            4 / r[1],
            4 / r[2],
            cross / std::sqrt(r[0] * r[1]),
            cross / std::sqrt(r[0] * r[2]),
            cross / std::sqrt(r[1] * r[2])};
}

// B values pass through unchanged. The conversion is linear, so the esds take the same factors as
// the values.
void Scale(AnisoValues& v, ThermalKind kind, const Structure& structure, bool toB)
{
    if (kind == ThermalKind::Beta) {
        const std::array<float, 6> f = BetaToB(structure);
        for (int j = 0; j < 6; ++j) {
            v.Values[j] = toB ? v.Values[j] * f[j] : v.Values[j] / f[j];
            v.Esds[j] = toB ? v.Esds[j] * f[j] : v.Esds[j] / f[j];
        }
    } else if (kind == ThermalKind::UAniso) {
        for (int j = 0; j < 6; ++j) {
            v.Values[j] = toB ? v.Values[j] * UToB : v.Values[j] / UToB;
            v.Esds[j] = toB ? v.Esds[j] * UToB : v.Esds[j] / UToB;
        }
    }
}

} // namespace

QString KindChangeText(ThermalKind from, ThermalKind to)
{
    return ResTextSub(Str::KindChangedByKelo, ThermalLabel(from), ThermalLabel(to));
}

AnisoValues ConvertAniso(const Structure& structure, const AtomRec& atom, ThermalKind target)
{
    AnisoValues v{atom.Aniso, atom.AnisoEsd};
    Scale(v, structure.Header.ThermalKind, structure, true);
    // Has to stand between the two calls of Scale, while the values are B: 0.6, 0.9 and 1.2 give
    // 0.9. The minus sign marks a default, which ConvertAtomsAniso turns into BisoGiven = false
    // and a positive Biso.
    v.BEquivalent = v.Values[0] > 0 && v.Values[1] > 0 && v.Values[2] > 0
                        ? (v.Values[0] + v.Values[1] + v.Values[2]) / 3
                        : -structure.Header.DefaultB;
    Scale(v, target, structure, false);
    return v;
}

// The values are read in the header's kind, so a caller that stores them must change the header
// afterwards; otherwise the next call would convert them a second time.
void ConvertAtomsAniso(Structure& structure, bool store, int atom, ThermalKind target)
{
    for (int i = 1; i <= structure.AtomCount(); ++i) {
        AtomRec& a = structure.Atoms[i];
        if ((atom != 0 && i != atom) || !IsAnisotropic(a))
            continue;
        const AnisoValues v = ConvertAniso(structure, a, target);
        a.BisoGiven = v.BEquivalent > 0;
        a.Biso = std::abs(v.BEquivalent);
        if (store) {
            a.Aniso = v.Values;
            a.AnisoEsd = v.Esds;
        }
    }
}

bool ChangeThermalKind(Structure& structure, ThermalKind kind, bool convert)
{
    const ThermalKind old = structure.Header.ThermalKind;
    if (kind == old)
        return false;
    // Where either kind is Biso there is nothing to convert, and only the header changes.
    if (old != ThermalKind::Biso && kind != ThermalKind::Biso) {
        // Without conversion the numbers are read in the new kind, which must then be the structure's.
        if (!convert)
            structure.Header.ThermalKind = kind;
        ConvertAtomsAniso(structure, convert, 0, kind);
    }
    structure.Header.ThermalKind = kind;
    return true;
}

void RelabelThermalKind(Structure& structure, ThermalKind kind)
{
    // The note names the old kind, so it is written before the header changes.
    AppendNote(structure, InBrackets(KindChangeText(structure.Header.ThermalKind, kind)));
    structure.Header.ThermalKind = kind;
}

void CheckThermalKind(Structure& structure)
{
    const ThermalKind kind = structure.Header.ThermalKind;
    if (kind == ThermalKind::Beta || kind == ThermalKind::UAniso) {
        int anisotropic = 0;
        int large = 0;
        for (const AtomRec& atom : structure.Atoms.Items()) {
            anisotropic += IsAnisotropic(atom);
            large += atom.Aniso[0] > LargestBetaOrU || atom.Aniso[1] > LargestBetaOrU || atom.Aniso[2] > LargestBetaOrU;
        }
        // More than half must be large: of 4 anisotropic atoms 3, of 5 atoms 4. Dividing by 2.0
        // keeps the half that integer division would lose.
        if (large >= anisotropic / 2.0 + 1)
            RelabelThermalKind(structure, ThermalKind::BAniso);
    }
    const CrystalSystem system = structure.Cell.CrystalSystem;
    // Equal betas along unequal axes would mean unequal B values, so equal numbers point to U.
    // Atoms whose values are all 0 count as equal.
    if (structure.Header.ThermalKind == ThermalKind::Beta && system != CrystalSystem::Cubic &&
        system != CrystalSystem::Rhombohedral && std::ranges::all_of(structure.Atoms.Items(), [](const AtomRec& atom) {
            return atom.Aniso[0] == atom.Aniso[1] && atom.Aniso[1] == atom.Aniso[2];
        }))
        RelabelThermalKind(structure, ThermalKind::UAniso);
    if (structure.Header.ThermalKind != ThermalKind::Biso) {
        // Sets RecipSq, by which the conversion of betas divides.
        CalcVolume(structure.Cell);
        ConvertAtomsAniso(structure, false, 0, structure.Header.ThermalKind);
    }
}

} // namespace kelo
