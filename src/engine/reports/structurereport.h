// The printed report of a crystal structure: its group, cell, texts and the table of its atoms with their
// uncertainties, or one of the structure window's lists under the same head; and the atom table on the clipboard.
#pragma once

#include "engine/model/structure.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/tabulator.h"

namespace kelo {

/// The atoms as the atom grid shows them, each followed by a row of its uncertainties where it has one to print.
/// Columns: number, label, type, site, occupancy, x, y, z, and B or the six anisotropic values.
Table AtomTable(const Structure& structure);

/// Several reports in one print job: each begins below the one before when its page has room for it.
struct StructureSeries {
    double ContinueY = 0;  ///< Where the next report begins on the page; 0 for a fresh page.
    bool Last = true;      ///< The report ends the job; otherwise the next one may follow below it.
    bool PageUsed = false; ///< A report of the series is on the page.
    bool Stopped = false;  ///< Esc ended a report after one of its pages.
};

/// The widths of the printed atom table, in twips.
struct AtomColumnWidths {
    double Gap = 0; ///< between the number column and the label
    double Label = 0;
    double Multiplicity = 0;
    double Occupancy = 0;
    double Number = 0;
    double Minus = 0; ///< by which a negative number moves left, so that the digits line up
};

/// From sample texts in the report font, scaled to the room from the number column to `right` when there are
/// anisotropic columns. The label columns are as wide as the widest of `labels` when that is wider than their sample.
AtomColumnWidths AtomTableColumns(const ReportPage& page, bool anisotropic, double numberRight, double right,
                                  const QStringList& labels = {});

/// The pages of the structure: the title bar with its name and `title` (the label that the structure window shows,
/// else "Crystal Structure"), the head lines of formula, group, cell and Pearson symbol, the reference and the notes
/// with the editorial text on the first page, and the atom table; each page is stamped when the next begins. Esc
/// ends it after the current page.
void DrawStructureReport(ReportPage& page, const Structure& structure, StructureSeries& series,
                         const QString& title = {});

/// Returns whether it was printed.
bool PrintStructure(const Structure& structure, const QString& title = {});

/// The lists of the structure window that print with the structure's head lines.
enum class StructureList { Reflections, Lines, Bonds };

/// The pages of one of those lists, under a heading of `caption` with the calculation options or the bond limits;
/// the title bar as that of the structure.
TableReport StructureListPages(const Structure& structure, const Table& list, StructureList kind,
                               const QString& caption, const QString& title = {});

/// The lists one after the other under the structure's head lines and their headings, each from a new page; the
/// reference and the notes stand on the first page of each.
void DrawStructureLists(ReportPage& page, const Structure& structure, const std::vector<TableReport>& lists);

/// Prints them. Returns whether they were printed.
bool PrintStructureLists(const Structure& structure, StructureList kind, const std::vector<TableReport>& lists);

/// `header`, then the atom grid's titles and rows, their cells joined by tabs and each line ending in CR LF but the
/// last, which ends in CR.
void CopyAtomTable(const Structure& structure, const QString& header);

} // namespace kelo
