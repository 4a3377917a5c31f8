// The structure list of a database: its records with their names, sorted by any column, and the searches that fill it.
#pragma once

#include "engine/model/cards.h"
#include "engine/structures/database/gcsd.h"

#include <functional>
#include <optional>
#include <vector>

namespace kelo {

struct CSDListEntry {
    int RecNo = 0; // from 1
    GcsdEntry Entry;
    QString PhaseId;
    QString Formula;
};

/// Every record with its phase ID and formula, once a save of the set that was killed is completed. Throws Error on a
/// damaged set.
std::vector<CSDListEntry> ListGcsd(const QString& gcsdPath);

/// The sort codes of the columns; stored with a window's choice, negative for descending.
enum class CSDSortCode {
    PhaseId = 1,
    Formula = 2,
    Number = 3,
    PearsonSymbol = 4,
    SpaceGroup = 5,
    A = 6,
    B = 7,
    C = 8,
    Alpha = 9,
    Beta = 10,
    Gamma = 11,
    Z = 12,
    Atoms = 13,
    Volume = 14,
    Density = 15,
    AxisRatio = 16,
    LaueClass = 17,
    Year = 18,
};

/// c/a, or what stands for it in the lower systems: the longest edge over the shortest in the orthorhombic and
/// triclinic ones, and in the monoclinic one c/a, b/a or c/b by the group's Laue class.
double CSDAxisRatio(const GcsdEntry& entry);

/// A list of some of a database's structures after a change of the database that moved no record: each listed record
/// as `now` holds it, in its place, then the records that the change added after the `countBefore` of before. Nothing
/// when a listed record no longer holds the structure of its number, as where another program compacted the database.
std::optional<std::vector<CSDListEntry>> RelistedAfterChange(const std::vector<CSDListEntry>& listed,
                                                             const std::vector<CSDListEntry>& now, int countBefore);

/// Sorts by `code`, descending when it is negative. Texts compare by character codes, so capitals come first.
void SortCSDList(std::vector<CSDListEntry>& list, int code);

/// The entry as the card filters see it: its cell, group and atoms, and its elements per formula unit.
CardSummary CSDCellSummary(const GcsdEntry& entry);
CardChemistry CSDElementCodes(const GcsdEntry& entry);

/// The entries of the list that a test accepts, in list order.
std::vector<CSDListEntry> FindInGcsd(const std::vector<CSDListEntry>& list,
                                     const std::function<bool(const GcsdEntry&)>& test);

/// The structures of a number, when `text` is all digits; else those with a text (the phase ID, formula, source or
/// note) in which a word begins with `text` capitalised, in lower case or in upper case. Throws Error on a damaged set.
std::vector<CSDListEntry> RecallInGcsd(const QString& gcsdPath, const QString& text);

/// The test of structures like `structure`: the unit-cell filter is set to its space group (and atoms per cell), the
/// stoichiometry filter to its element counts per formula unit (of a structure of six elements, those of its five
/// lightest, and the others' five heaviest must match its own too), and its c/a must be within 0.5.
std::function<bool(const GcsdEntry&)> SimilarStructureTest(const Structure& structure);

/// The structure that the list made the current one last. The structure window asks before it replaces one that differs
/// from it, which the user has edited or read from elsewhere.
inline Structure LastListedStructure;

/// The database and record that the structure shown was read from, with the number the list gave it; it holds only
/// while that structure is shown, edited or not.
struct ListedOrigin {
    QString Database;
    int RecNo = 0;
    int Number = 0;
    int Shown = -1; // the count of structures shown, when it was read
};
inline ListedOrigin ShownStructureOrigin;

/// Marks the structure just shown as the one of that entry of the database.
void NoteListedOrigin(const QString& gcsdPath, const CSDListEntry& item);

/// Whether the structure shown was read from that entry of the database and may be written in its place: a number
/// alone can name another structure after a renumbering, or in another database.
bool ShownStructureCameFrom(const QString& gcsdPath, const CSDListEntry& item);

/// Whether two structures have the same name, formula, cell, group and atoms; what a calculation derives from them
/// (multiplicities, scattering factors, dispersion, cell contents) does not count.
bool SameStructureContent(const Structure& a, const Structure& b);

/// The tests of the chemistry, stoichiometry and unit-cell filters of the reference patterns; the unit-cell filter also
/// keeps to the kind of displacement values chosen beside it. The chemistry of a structure of more elements than its
/// record keeps is read from its atoms in the database. Throws Error on a damaged record.
bool CSDChemistryOK(const QString& gcsdPath, const GcsdEntry& entry);
bool CSDStoichiometryOK(const GcsdEntry& entry);
bool CSDCellOK(const GcsdEntry& entry);

} // namespace kelo
