// The space-group table as the picker lists it: by crystal system, the settings of a cubic group in one row, the
// unique axes of a monoclinic number together.
#pragma once

#include "engine/model/structure.h"

#include <QString>

#include <vector>

namespace kelo {

/// "Cubic (195-230=36)": the system with the lowest and highest number of its entries and their count.
QString SystemRangeText(CrystalSystem system);

struct SpaceGroupRow {
    int Entry = 0;  // of SpaceGroupTable
    QString Symbol; // with that of the next setting, for a cubic group of two
    QString Number; // with "*" for a user group
    QString Tag;    // a blank when there is none
};

/// The rows of a system, in the order of their numbers. A cubic row stands for the entry `current` when that is its
/// second setting.
std::vector<SpaceGroupRow> SpaceGroupRows(CrystalSystem system, int current);

/// The row of `current`, else 0.
int RowOfEntry(const std::vector<SpaceGroupRow>& rows, int current);

/// The first row whose symbol begins with the typed one (blanks dropped, the first letter upper case and the rest lower
/// case); -1 for none.
int RowStartingWith(const std::vector<SpaceGroupRow>& rows, const QString& typed);

/// Gives the structure the entry of a system; a cell of another system first takes that system's angles and edges.
void PickSpaceGroupOf(Structure& structure, CrystalSystem system, int entry);

/// The stored structures that name the user group `entry` or a later one: of the databases of the structure-database
/// folder, which keep a structure's group as its place in the table, and of `types`, the structure types. Deleting
/// the group moves every later one down a place, so that each of them would silently take a neighbouring group.
/// Throws Error when a database cannot be read.
int StructuresOfUserGroupsFrom(int entry, const std::vector<Structure>& types);

} // namespace kelo
