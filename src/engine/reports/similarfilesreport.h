#pragma once

// The hit list of the similar-file search: as a list, a text file, on the clipboard and on paper.

#include "engine/graphics/page/printing.h"
#include "engine/refdb/similar/similarsearch.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/tabulator.h"

namespace kelo {

/// The list's columns; the folder only where a whole volume was searched and the list goes on paper.
Table SimilarFilesTable(const FindSession& session, TableUse use = TableUse::List);

/// The report file's lines after its head: the rows and, if wanted, the unmatched peaks of each hit; then the doubts
/// of the search.
QStringList SimilarFilesLines(const FindSession& session, bool withMismatches);

/// "  Mismatch (n1): 12.34(56) 23.45(7)".
QString MismatchLine(const QString& label, std::span<const PeakPair> peaks);

bool SaveSimilarFiles(const QString& path, const FindSession& session, bool withMismatches);
void CopySimilarFiles(const FindSession& session);
/// The printout: the rows, and under them the doubts of the search.
TableReport SimilarFilesPages(const FindSession& session);
/// With `dialog` shown, the printer's dialog comes first.
bool PrintSimilarFiles(const FindSession& session, PrinterDialog dialog = PrinterDialog::Skipped);

} // namespace kelo
