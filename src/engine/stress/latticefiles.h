#pragma once

// The peaks of the lattice table: filled from the fitted profiles and the peak list, kept in presets (*.p6c), and the
// texts of the table that the window, the report, the clipboard and the page share.

#include "engine/core/table.h"
#include "engine/model/latticeset.h"

#include <QStringList>

#include <optional>

namespace kelo {

class Codec;

/// The 46 bytes of a row.
void Xfer(Codec& c, LatticeRowRec& row);
/// The 316 bytes of the record.
void Xfer(Codec& c, LatticeRec& lattice);

/// A cell type or an error window that the window cannot be set to becomes its default: cubic and 1 degree.
void ClampLatticeSet(LatticeRec& lattice);

/// Takes the record, then finds its rows' peaks in the current pattern again. A cell type or an error window out of
/// range becomes its default, and rows that no peak can have are left out. Gives nothing when the file cannot be read,
/// else what of it so gave way, which the status line shows.
std::optional<QStringList> ReadLatticePreset(const QString& path);
bool WriteLatticePreset(const QString& path);

/// Rebuilds the rows from the fitted profiles and the peak list: a candidate at the internal standard's line becomes
/// that line, and the others take the indices of the nearest line of the selected overlay. A row that the user typed
/// stays, with its indices, unless a peak now stands for it.
void CollectLatticePeaks();

/// Profile-fits the rows' peaks over their range, widened on both sides to the lowest counts nearby, and takes the
/// fitted positions. Returns whether there were rows to fit.
bool FitLatticePeaks();

/// The table as the window shows it: 2-theta, d, h, k, l and the row's a, b and c, as the system has them.
Table LatticeTable();

/// "Average Lattice Constants =" and the means joined by " x ", with the angles in angle brackets when oblique.
QString LatticeMeansLine();

/// The observed 2-theta of the internal standard's line, with its ESD unless the window hides them; empty while it has
/// not been observed.
QString StandardObservedText();

/// The internal standard's line of the reports; empty while it has not been observed.
QString IntStdLine();

/// The line of the procedure in the reports and on the page: the preset in use, or the entry that stands for none,
/// and the crystal system in brackets.
QString LatticeProcedure(const QString& preset);

/// The report file (*.lcc), or the XML document when the name asks for one. `preset` is the name of the preset in
/// use; empty when none is.
bool SaveLatticeReport(const QString& path, const QString& preset);

/// The table, tab-separated, for the clipboard.
QString LatticeClipboardText();

} // namespace kelo
