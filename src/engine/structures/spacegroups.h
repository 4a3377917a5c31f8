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
int AppendUserSpaceGroup(const SpaceGroupRec& group, const std::vector<SymOpRec>& operators);

/// The user groups after it move down by one.
void DeleteUserSpaceGroup(int entry);

/// The entry of a group after entry `deleted` was deleted: one after it has moved down by one, and the deleted one
/// is no entry (0).
int EntryAfterDeletion(int entry, int deleted);

} // namespace kelo
