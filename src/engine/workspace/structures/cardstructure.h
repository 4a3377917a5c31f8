// The crystal structure behind a reference card that was calculated from an entry of a structure database.
#pragma once

#include "engine/model/cards.h"

#include <QString>

namespace kelo {

/// The structure database that holds the entries of a card's set: that of the first database of the program's own
/// calculated patterns (or, for sets 60 to 69, of the user file of that set) whose file lies in the structure-database
/// folder; empty for none.
QString StructureFileForSet(int set);

/// Makes the structure of the card the current one and calculates it; false, with the structure as it was, when the
/// card has none or its database lacks it.
bool ReadCardStructure(const CardEntry& card);

} // namespace kelo
