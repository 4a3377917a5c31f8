// The operators that a Hermann-Mauguin symbol names by itself, where the space-group table's entry would not tell
// them: a full monoclinic symbol, whose 1s tell the unique axis, and a centring letter before a primitive group of the
// table; and whether two lists of operators give the same positions.
#pragma once

#include "engine/structures/equivalentpositions.h"

#include <QString>

#include <optional>
#include <vector>

namespace kelo {

/// The operators that a symbol such as C-1, A1 or F4/mmm names when the table holds only its primitive group: those
/// of the primitive group, each also with the centring's translations. None for another symbol.
std::optional<std::vector<SymOperator>> CentredOperators(const QString& key);

/// The operators of a full monoclinic symbol such as "C 1 1 2", "P 1 21/c 1" or "A2/m11", whose 1s tell the unique
/// axis, with those of its centring; none for another symbol.
std::optional<std::vector<SymOperator>> MonoclinicOperators(const QString& text);

/// The unique axis of MonoclinicOperators: the one whose sign its twofold axis or plane keeps apart.
int UniqueAxisOf(const std::vector<SymOperator>& operators);

/// Whether two lists of operators take a general point to the same positions.
bool SamePositions(const std::vector<SymOperator>& one, const std::vector<SymOperator>& other);

} // namespace kelo
