#pragma once

#include "engine/core/command.h"
#include "engine/model/structure.h"

#include <optional>

class QString;

namespace kelo {

struct Structure;

namespace Command {

/// Writes the 3D page of the current structure and shows the structure in 3D; with true, opens the page in the web
/// browser instead.
inline Action<bool> Show3DView{"Show3DView"};

/// Shows a structure other than the current one in 3D, in a view of its own that stays as it is, under a title; with
/// true, opens its page in the web browser instead.
inline Action<const Structure&, const QString&, bool> ShowStructureIn3D{"ShowStructureIn3D"};

/// Whether the structure shown may be replaced by another; the structure window asks the user when it shows one that
/// was edited.
inline Query<bool> MayReplaceStructure{"MayReplaceStructure"};

/// Makes the listed structure of that record of the current structure database the current structure, when the
/// structure window agrees, and calculates its pattern: an entry of the list dropped on the main window.
inline Action<int> CalcListedStructure{"CalcListedStructure"};

/// The listed structure of that record of the current structure database, read from the database with the structure
/// window's options of the calculation, as the database window hands it to whole pattern fitting; none when the list
/// no longer holds the record.
inline Query<std::optional<Structure>, int> ListedStructureOf{"ListedStructureOf"};

} // namespace Command
} // namespace kelo
