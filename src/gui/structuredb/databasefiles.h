// The databases of the structure-database folder, and what the structure database window asks about them.
#pragma once

#include "engine/model/cards.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace kelo {

/// A database of the structure-database folder, or of the program's folder for every user, with its structure count.
struct DatabaseFile {
    QString Path; // the GCSD path that names it: the name alone in the structure-database folder
    QString Description;
    int Count = 0;
    bool Shared = false; // of the program's folder, which the user cannot change
};

/// The databases of the structure-database folder, and after them those of the program's folder for every user that
/// hold structures, where they are offered.
std::vector<DatabaseFile> DatabaseFiles();

/// Makes the current database, with its structure folder, when it is named by its name alone and is not there yet.
bool MakeNamedDatabase();

/// Whether the current database is a built-in one, or one of the program's folder for every user, which must not be
/// changed: the status line and the log then say so.
bool RefusedAsBuiltIn();

/// The first number of a new database, or of a renumbering: the proposal when the question is cancelled.
int AskStartNumber(int proposal);
/// A name, with the extension "csd", that neither a file of the folder nor a built-in database has. `current` is the
/// proposal, and is no answer.
std::optional<QString> AskDatabaseName(const QString& current);
/// The set number of a new user file: the free one that is offered, or another valid one.
int AskUserSetNumber();

/// Adds the structures of dropped files to the current database, as members of the categories of `categories`; what
/// cannot be added is logged. Stops when the database is full.
void AddStructureFiles(const QStringList& paths, int categories);

/// Whether dropped files are a structure-type list: one file named "typix.srt", in any case.
bool IsStructureTypeList(const QStringList& paths);

/// Adds a structure for each line of a structure-type list to the current database; a line that gives none is logged.
/// Stops when the database is full. The structures belong to the categories of `categories`.
void AddStructureTypeList(const QString& file, int categories);

/// Adds the structures of those reference cards that were calculated from a structure database, unless the current
/// database is a built-in one, which is said. A card whose structure cannot be read is logged. Stops when the database
/// is full, or on ESC. Returns how many were added, as members of the categories of `categories`.
int AddCardStructures(const std::vector<CardEntry>& cards, int categories);

} // namespace kelo
