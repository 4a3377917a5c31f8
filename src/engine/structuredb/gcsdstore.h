// Keeping a database of the user's own structures: adding, replacing, marking, renumbering, compacting and merging,
// each logged beside the database.
#pragma once

#include "engine/structures/database/gcsd.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace kelo {

struct GcsdCounts {
    int RecordCount = 0;
    int LastNumber = 0; // the highest number given so far
};

/// Nothing when the directory part is no database's.
std::optional<GcsdCounts> ReadGcsdCounts(const QString& gcsdPath);

/// The notice of a database's header; empty when it has none or cannot be read.
QString ReadGcsdNotice(const QString& gcsdPath);
/// Writes the notice, trimmed and cut after 400 characters, into the header. Throws Error.
void SaveGcsdNotice(const QString& gcsdPath, const QString& notice);

/// Makes an empty database whose first structure takes `firstNumber`. Throws Error.
void CreateGcsd(const QString& gcsdPath, int firstNumber);

/// The databases of the structure-database folder but `gcsdPath`, by full path and name, that hold structures: where a
/// structure recalled by its number from outside the database window is looked for when the current database lacks it.
QStringList OtherGcsdFiles(const QString& gcsdPath);

/// Nothing when the records agree with their keys and blocks; else what to tell of those that do not. Throws Error.
std::optional<QString> GcsdDamageText(const QString& gcsdPath, const std::vector<GcsdEntry>& entries);

/// Whether a set was built from the ICSD, as its path says by holding "icsd" in any case.
bool IsIcsdPath(const QString& gcsdPath);
/// "FIZ" and the number in a set built from the ICSD; else "GCS" and the number.
QString CSDNumberLabel(const QString& gcsdPath, int number);
/// The folder of a database's structure files: its path without the extension, as a folder.
QString CSDStructFolder(const QString& gcsdPath);
/// "GCS1234_NaCl - Na Cl.csf": the label, the short name and the formula.
QString CSDStructFileName(const QString& label, const QString& phaseId, const QString& formula);

/// "12/29/26 10:07 - text", or with the year first where the system puts it first.
QString GcsdLogLine(const QDateTime& when, const QString& text);
/// Appends "date - text" to the database's log, which must be a regular file and no link; a fault goes to the error
/// routine, and the event is lost.
void LogGcsdEvent(const QString& gcsdPath, const QString& text);
/// Shows the text on the status line and logs it with "!!! " in front: a structure that was not added, or what was
/// done to the database as a whole.
void AnnounceGcsdEvent(const QString& gcsdPath, const QString& text);

/// The record of a structure already in the database: equal key, name and formula (in the same case), atom count,
/// displacement kind, and each atom's species, multiplicity and position. `except` is a record not to compare.
std::optional<int> FindDuplicateCSD(const QString& gcsdPath, const Structure& structure, const GcsdTexts& texts,
                                    std::optional<int> except = std::nullopt);

enum class GcsdAddOutcome { Added, Replaced, Duplicate, NoPhaseId, Full };

struct GcsdAddResult {
    GcsdAddOutcome Outcome = GcsdAddOutcome::Added;
    int Record = 0;
    int Number = 0;
};

/// Adds a structure, or writes it in place of record `replace`, with its structure file beside the database. The
/// texts are the phase ID, the formula (made plain), the source and the note; an empty phase ID takes the formula.
/// `label` names where a structure of no database of the program came from, "FIZ#" and its ICSD number or its file:
/// the note gets it in brackets unless it holds it, and so does the log. `listedNumber`, the number that a list showed
/// for the record replaced, is refused where the record no longer holds it. A new record belongs to the categories of
/// `categories`; one written in place keeps its own. Throws Error.
GcsdAddResult AddCSDPhase(const QString& gcsdPath, const Structure& structure, GcsdTexts texts,
                          std::optional<int> replace = std::nullopt, const QString& label = {},
                          std::optional<int> listedNumber = std::nullopt, int categories = 0);

/// The label of a structure for AddCSDPhase: none for one of the program's database, else "FIZ#" and its ICSD number,
/// else the name of the file that it was read from.
QString AddedStructureLabel(const StructRec& header, const QString& file);

/// Gives the four parts the base name of `newPath`, and the structure folder too unless one of the new name is there,
/// all together: a fault leaves them all under their old names. Throws Error, before anything moves when a part of
/// the new name exists.
void RenameGcsd(const QString& gcsdPath, const QString& newPath);

/// Deletes the four parts, the log and the structure folder, all with `toTrash` into the desktop's trash where it has
/// one, else for good. Returns where they are in the trash. Throws Error.
QStringList DeleteGcsd(const QString& gcsdPath, bool toTrash = false);

// The changes of listed records take the numbers that the list showed for them, where it has them: another copy of
// the program may have compacted, renumbered or added to the database since the list was read, and a record that no
// longer holds its listed number, or a list that no longer holds every record where it must, is refused before
// anything is written, so that no other structure is changed in its stead.

/// Marks a record deleted or present again. Throws Error.
void MarkGcsdDeleted(const QString& gcsdPath, int record, bool deleted, std::optional<int> listedNumber = std::nullopt);

/// Gives the records the category mask `mask`. Throws Error, before anything is written where a record is refused.
void SetGcsdCategories(const QString& gcsdPath, const std::vector<int>& records, int mask,
                       const std::vector<int>& listedNumbers = {});

/// Gives the records, in the order listed, the numbers from `first` on; the structure files follow their numbers.
/// Throws Error.
void RenumberGcsd(const QString& gcsdPath, const std::vector<int>& records, int first,
                  const std::vector<int>& listedNumbers = {});

/// Whether the drive of the database lacks `factor` times the size of its parts and 100 KB, which it then says.
bool GcsdDiskTooFull(const QString& gcsdPath, int factor);

/// Copies every record that is not marked deleted into new parts, and swaps them in all together. Numbers stay;
/// the structure files of the dropped records get the extension "del". Returns the records kept. Throws Error.
int CompactGcsd(const QString& gcsdPath);

/// A new database of `target`: the one of the two with the lower last number, then the present records of the other
/// with numbers that go on from there, never lower than their own. Throws Error, "Unable to Merge GCSD - " and why,
/// and then makes nothing.
void MergeGcsd(const QString& first, const QString& second, const QString& target);

} // namespace kelo
