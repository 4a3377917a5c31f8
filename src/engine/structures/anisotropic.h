// The anisotropic displacement values of atoms in their three kinds: beta, B(i,j) and U(i,j).
#pragma once

#include "engine/model/structure.h"

#include <array>

namespace kelo {

/// 8 pi squared, in single precision as the structure files have it.
constexpr float UToB = 2 * 6.283186F * 6.283186F;

/// "b(i,j) -> U(i,j) by Kelo".
QString KindChangeText(ThermalKind from, ThermalKind to);

struct AnisoValues {
    std::array<float, 6> Values{};
    std::array<float, 6> Esds{};
    float BEquivalent = 0; // the mean of the diagonal B values; minus the default B unless all three are positive
};

/// The atom's values, of the structure's kind, converted to `target`. The cell's RecipSq must be set (CalcVolume).
AnisoValues ConvertAniso(const Structure& structure, const AtomRec& atom, ThermalKind target);

/// For the atom `atom`, or every atom for 0, whose 11 value is not 0: Biso becomes the B-equivalent, and with `store`
/// the values become those of `target`. ThermalKind is not changed.
void ConvertAtomsAniso(Structure& structure, bool store, int atom, ThermalKind target);

/// The structure takes another kind of anisotropic values. Between two anisotropic kinds each anisotropic atom's Biso
/// becomes its B-equivalent: with `convert` its values are converted into the new kind, otherwise they stay as typed
/// and are read in the new kind. False when the kind is the structure's already.
bool ChangeThermalKind(Structure& structure, ThermalKind kind, bool convert);

/// Gives the values another kind without converting them, and says so in the notes.
void RelabelThermalKind(Structure& structure, ThermalKind kind);

/// After a read: values too large for beta or U are taken as B, equal diagonal betas outside a cubic or rhombohedral
/// cell as U; then every anisotropic atom's Biso becomes its B-equivalent.
void CheckThermalKind(Structure& structure);

} // namespace kelo
