// Saving what the structure window shows: the structure in each of its file kinds, the calculated reflections and
// lines as listings, and the bonds; each as a file of its own or as a phase of an XML document, or on the clipboard.
#pragma once

#include "engine/structures/geometry/bonds.h"

#include <QStringList>

namespace kelo {

/// The pages of the structure window, by which its save chooses what it writes.
enum class StructurePage { Phase, Atoms, Reflections, Lines, Bonds, Calc };

/// The entries of the save dialog of a page, the first numbered 1: the structure and its cell contents on the
/// structure pages, the listings on the reflection and line pages, the bond listing on the bond page; XML first.
QStringList StructureSaveFilters(StructurePage page);

/// The extension of an entry, such as "*.cif".
QString StructureSaveMask(StructurePage page, int index);

/// Saves what the page shows as entry `index` of its dialog, or as XML when the path ends in "xml". The bonds are
/// those of the bond page. Says what went wrong; false then, and also when there is nothing to save.
bool SaveStructurePage(const QString& path, StructurePage page, int index, const BondTables& bonds);

/// Puts what the page shows on the clipboard: the structure as its own structure file on the phase page, every atom
/// position of the cell on the atom page, and the rows of the list under the structure's title on the list pages.
/// False when the page has nothing to copy.
bool CopyStructurePage(StructurePage page, const BondTables& bonds);

} // namespace kelo
