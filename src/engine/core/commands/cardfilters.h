#pragma once

#include "engine/core/command.h"
#include "engine/core/windows.h"

// The stoichiometry, unit-cell, miscellaneous and colour filter dialogs.

namespace kelo {

/// What a filter is wanted for.
enum class FilterMode {
    Structures = -9, ///< A retrieval from the structure database.
    Retrieval = -2,  ///< A retrieval for which the user also chooses the database. ShowWindow opens a dialog so.
    CardList = -1,   ///< A retrieval from the database that the retrieval window names.
    Trimming = 0,    ///< Trimming a list: the dialog starts blank.
    Search = 1,      ///< Search/match: the dialog cannot be cancelled.
};

namespace Command {

/// Shows xForm, xUnit, xMisc or xCPDF. Answers whether the user accepted it with a criterion to apply.
inline Query<bool, WindowId, FilterMode> ShowCardFilter{"ShowCardFilter"};

} // namespace Command

} // namespace kelo
