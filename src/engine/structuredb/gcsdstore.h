// Keeping a database of the user's own structures: adding, replacing, marking, renumbering, compacting and merging,
// each logged beside the database.
#pragma once

#include "engine/structuredb/gcsdfiles.h"
#include "engine/structures/database/gcsd.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace kelo {

/// Nothing when the records agree with their keys and blocks; else what to tell of those that do not. Throws Error.
std::optional<QString> GcsdDamageText(const QString& gcsdPath, const std::vector<GcsdEntry>& entries);

enum class GcsdAddOutcome { Added, Replaced, Duplicate, NoPhaseId, Full, Unkept };

struct GcsdAddResult {
    GcsdAddOutcome Outcome = GcsdAddOutcome::Added;
    int Record = 0;
    int Number = 0;
    QString Told; // why a structure that its record could not keep was not stored, as the log has it
};

/// Adds a structure, or writes it in place of record `replace`, with its structure file beside the database. The
/// texts are the phase ID, the formula (made plain), the source and the note; an empty phase ID takes the formula.
/// `label` names where a structure of no database of the program came from, "FIZ#" and its ICSD number or its file:
/// the note gets it in brackets unless it holds it, and so does the log. `listedNumber`, the number that a list showed
/// for the record replaced, is refused where the record no longer holds it. A new record belongs to the categories of
/// `categories`; one written in place keeps its own. A structure with a figure that its record could not keep, which
/// would read back as damage, is told and logged, and nothing is written. Throws Error.
GcsdAddResult AddCSDPhase(const QString& gcsdPath, const Structure& structure, GcsdTexts texts,
                          std::optional<int> replace = std::nullopt, const QString& label = {},
                          std::optional<int> listedNumber = std::nullopt, int categories = 0);

/// The label of a structure for AddCSDPhase: none for one of the program's database, else "FIZ#" and its ICSD number,
/// else the name of the file that it was read from.
QString AddedStructureLabel(const StructRec& header, const QString& file);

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
