// The table of space groups: the shipped settings, followed by the groups that the user has defined.
#pragma once

#include "engine/structures/tablerecords.h"
#include "platform/list.h"

namespace kelo {

/// Cells and structures name their group by its number here; 0 stands for none. Empty until ReadSGTable.
inline NumberedList<SpaceGroupRec> SpaceGroupTable;

inline int SpaceGroupCount()
{
    return SpaceGroupTable.Count();
}

/// Reads the table unless it is loaded. A missing or damaged file leaves it empty.
void ReadSGTable();

/// "P21/c (14)", or with the setting "P21/c (14) <b-unique>"; "(Unknown)" for entry 0.
QString SpaceGroupName(bool withSetting, int entry);

/// Gives `cell` the entry's system, Laue class, axis setting and reflection conditions.
void SetSpaceGroup(CellRec& cell, int entry);

/// The stored operators of an entry, the identity first. Throws Error.
std::vector<SymOpRec> ReadSymOps(int entry);

QString UserSGFile(const QString& extension);

/// Returns the new entry. Throws Error.
///
/// Both rewrite the user file, with what other running copies have changed in it, and read the table again; the
/// current structure keeps its group at the group's new place, and has none (0) when its group was deleted.
int AppendUserSpaceGroup(const SpaceGroupRec& group, const std::vector<SymOpRec>& operators);

/// The user groups after it move down by one.
void DeleteUserSpaceGroup(int entry);

} // namespace kelo
