#pragma once

#include <QStringList>

#include <optional>
#include <vector>

// The lists from which minerals are picked: the groups of a .grp file and the names of a .who file.

namespace kelo {

/// The group file that goes with the current database; empty when no database has mineral groups.
QString GroupFileName();
/// Group 1 comes first. Throws Error.
QStringList ReadGroupNames(const QString& path);

struct MineralName {
    QString Name;
    QString Formula;
    QString Number; ///< Of its card.
};

/// The name list of NameIndexDB; empty when there is no such database.
QString NameListFile();
/// The user's name list of that name, in the index folder or the user's; empty when neither has one with entries.
QString FindOwnNameList(const QString& name);
/// The list of a linked database `db` is thinned by RefDbOptions.RdbPhaseMask. Throws Error.
std::vector<MineralName> ReadNameList(const QString& path, std::optional<int> db);

} // namespace kelo
