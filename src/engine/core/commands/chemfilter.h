// The chemistry filter window.
#pragma once

#include "engine/core/command.h"

namespace kelo {

/// What the filter is wanted for.
enum class ChemMode {
    Search,     ///< Search/match.
    Trimming,   ///< Trimming a list. The caller has made its elements possible and filled ElemAffinity.
    CardList,   ///< The periodic-table filter of the card list.
    Retrieval,  ///< Retrieval by chemistry: the user also chooses the database.
    Structures, ///< A search of the structure database.
};

namespace Command {
/// Lets the user edit ChemFilter, and answers whether it is to be used.
inline Query<bool, ChemMode> ShowChemFilter{"ShowChemFilter"};
} // namespace Command

} // namespace kelo
