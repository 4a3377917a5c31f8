// The operators of a space group from its Hall symbol, such as "-P 2ybc" or "F 4d 2 3 -1d".
#pragma once

#include "engine/structures/equivalentpositions.h"

namespace kelo {

/// All operators of the group, with the centring translations, the inversion of a leading "-" and the origin shift of
/// a final "(0 0 1)" in twelfths. None when the text is no Hall symbol that this reads.
std::optional<std::vector<SymOperator>> HallOperators(QStringView symbol);

/// The group that the operators generate, translations taken modulo 1; none when it grows beyond 192 operators.
std::optional<std::vector<SymOperator>> GroupClosure(const std::vector<SymOperator>& generators);

} // namespace kelo
