// The structures that the structure database window lists, which the main window's side list can show as well.
#pragma once

#include "engine/core/commands/hitlists.h"
#include "engine/core/table.h"
#include "engine/model/structure.h"
#include "engine/reports/page/tablereport.h"
#include "engine/structuredb/gcsdlist.h"

#include <functional>
#include <vector>

class QObject;

namespace kelo {

constexpr int MostListedStructures = 9999;

/// The structures listed, which the window and the main window's side list show alike.
struct StructureListing {
    std::vector<CSDListEntry> Entries;
    int SortKey = int(CSDSortCode::PhaseId);
    QString SortCaption; // of the column sorted by; empty for the phase ID
    int Selected = 0;    // the row, from 1; 0 with none
    bool ShowYear = false;
};
inline StructureListing Listing;

/// The path of the current database.
QString CurrentGcsd();
/// Whether the current database was built from the ICSD, whose entries have years.
bool HasYears();
bool YearShown();
bool HasListedStructures();
/// Null when no row is selected.
const CSDListEntry* SelectedEntry();

/// The list in its columns; docked in the main window, the first caption stands back.
Table StructureTable(bool docked);

/// The printed list under `title`: the rows alone, without the scan's lines or its graph.
TableReport StructureListReport(const QString& title);
/// The numeric columns of the list for the scatter plot; a picked point selects its entry, from 1, through `select`.
XYSource StructureXYSource(std::function<void(bool erase, int entry)> select);
/// The caption of the database window: the database, the structures listed and the column sorted by.
QString ListingCaption();
/// Sorts by a column, the other way round when it is sorted by it already; the selected structure stays selected.
void SortListed(int column);
void ClearListed();
/// Every structure of the current database, in the order of the last sort.
void LoadListed();
/// The listed structures as the current database now holds them, in their places, and after them those that a change
/// added after the `countBefore` records of before; for a change that moved no record.
void RelistAfterChange(int countBefore);
/// Appends the structures that are not listed yet, up to the most that a list holds; says so when none was new.
void AppendFound(std::vector<CSDListEntry> found);
/// The same for the structures of the current database that pass `test`.
void AppendFound(const std::function<bool(const GcsdEntry&)>& test);
/// Appends the structures of a number or with a word; says so when there is none.
void RecallStructures(const QString& text);
/// The editorial note of a list entry of the current database: in a database of the user's own, that of its
/// structure file.
QString ListedEditorial(const CSDListEntry& item);
/// The structure of a list entry of the current database as the structure window takes it: with the window's options
/// of the calculation, as a structure read from a file. Throws Error for a damaged entry.
Structure ListedStructure(const CSDListEntry& item);
/// Makes the structure of a list entry the current structure, and, with `bringUp`, brings up the structure window
/// where the program has one.
bool ReadListedStructure(const CSDListEntry& item, bool bringUp = true);
/// A click on a row: the open structure window shows its structure, unless it shows one that the user edited or read
/// from elsewhere.
void ShowListedStructure(int row);
/// Enter or a double click on a row: its structure becomes the current one, when the structure window agrees. Returns
/// whether it did.
bool OpenListedStructure(int row);
/// Drags a listed structure out of `source`: as the text of its structure exchange file, and as its record for the
/// drop targets of this running copy.
void DragListedStructure(QObject& source, int row);

} // namespace kelo
