#pragma once

// Commands of analyses that this edition does not have. Their menu items and buttons stay disabled until a folder
// handles them.

#include "engine/core/command.h"

namespace kelo::Command {

/// Opens a crystal structure file. Answers whether the file held one.
inline Query<bool, const QString&> ReadStructureFile{"ReadStructureFile"};

/// The XML browser on a document, at the element of that name under the pattern of that title.
inline Action<const QString&, const QString&, const QString&> BrowseXmlReport{"BrowseXmlReport"};
/// The XML browser on a document. Without it the file viewer shows the document's text.
inline Action<const QString&> BrowseXmlFile{"BrowseXmlFile"};

/// The crystal structure of the current card, which is an entry of a structure database. Answers whether it opened.
inline Query<bool> ShowCardStructure{"ShowCardStructure"};

/// Adds the structures of the listed cards of these rows (of PhaseIdList, from 1) to the structure database of that
/// name, which becomes the current one.
inline Action<const QString&, QList<int>> AddCardsToStructureFile{"AddCardsToStructureFile"};
/// Asks whether the quantitative analysis is to go on with data that its method does not assume.
inline Query<bool> ConfirmQuantData{"ConfirmQuantData"};

} // namespace kelo::Command
