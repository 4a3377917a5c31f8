// The crystal structure behind a reference card that was calculated from an entry of a structure database.
#pragma once

#include "engine/model/cards.h"
#include "engine/model/structure.h"

#include <QString>

#include <functional>
#include <optional>

namespace kelo {

/// The structure database that holds the entries of a card's set: that of the first database of the program's own
/// calculated patterns (or, for sets 60 to 69, of the user file of that set) whose file lies in the structure-database
/// folder; empty for none.
QString StructureFileForSet(int set);

/// Makes the structure of the card the current one and calculates it: for a set of the ICSD, from the ICSD when it
/// has the entry, else from the structure database of its set. False, with the structure as it was, when the card has
/// none or neither holds it.
bool ReadCardStructure(const CardEntry& card);

/// The structure of the card as ReadCardStructure gives it, calculated, while the structure window keeps its own
/// structure, file, calculated pattern and lines; none when the card has none or neither database holds it.
std::optional<Structure> CardStructure(const CardEntry& card);

/// The structure of the structure file `path` as OpenStructureFile reads it, not calculated, while the structure
/// window keeps its own structure, file, calculated pattern and lines; none when the file cannot be read.
std::optional<Structure> FileStructure(const QString& path);

/// The structure of number `number` in the structure database for `set` (0: the current one), whose name or formula
/// begins with `text` when one is given, as the current structure, calculated. A number that the current database
/// lacks is looked for in the other databases of the folder, and the first that has it becomes the current database.
/// False, with the structure and the current database as they were, when none has it.
bool RecallFromCsd(int number, int set, const QString& text);

/// The ICSD entry of collection code `code` as the current structure, calculated; false when the ICSD lacks it or,
/// outside interactive use, when the entry has an error.
bool ReadIcsdStructure(int code);

/// The ICSD collection code of a pattern file named after its entry: a name (without folder and extension) that
/// begins with "fiz" or "icsd" in any case, and the number from its first digit on; 0 for none.
int IcsdCodeOfPatternName(const QString& fileName);

/// The ICSD entry of the current pattern's file name, calculated and simulated over the pattern, and the agreement
/// R% of the two in the ICSD conversion log. False when the name gives no code or the entry no pattern.
bool CompareIcsdPattern();

/// A structure of the current structure database by its number or phase identifier, calculated and overlaid on the
/// pattern: what a macro recalls. A number that the current database lacks is looked for in the other databases of
/// the folder, and the first that has it becomes the current database. False when it is not found or gives no pattern.
bool RecallCsdStructure(const QString& id);

/// The recall of the number typed in a box of the structure window: the GCS number in the current structure
/// database, or the FIZ number in the ICSD and then in the compact database of the ICSD's set. Says when the number
/// is no number or, for a GCS number, not found; the number and the structure's short title then head the box's list.
/// `mayReplace` is asked before the structure shown is replaced.
bool RecallByNumber(bool fiz, const QString& typed, const std::function<bool()>& mayReplace);

} // namespace kelo
