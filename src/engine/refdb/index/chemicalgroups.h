#pragma once

#include "engine/model/elements.h"

#include <cstdint>

namespace kelo {

/// The chemical groups of a compound, for CardChemistry::GroupBits: those that its formula spells out or its name
/// gives, and for a bare sum formula such as "Ca S O6 H4" those that its proportions imply.
std::uint32_t ChemicalGroupBits(const QString& formula, const QString& name, const PerElement<float>& amounts);

} // namespace kelo
