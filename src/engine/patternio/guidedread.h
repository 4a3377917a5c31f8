#pragma once

// Reading a pattern file for the user: with a busy text, with warnings, and with the trial of other formats.

#include "engine/patternio/patternfile.h"

namespace kelo {

enum class ReadPurpose { Silent, Loading, Adding };

/// ReadPatternFile with "Reading [name]" or "Adding [name]" on the status line, the choice among several measurements,
/// and the message about too many points.
PatternFile ReadForUser(const QString& path, PatternFormat format, ReadPurpose purpose);

/// The messages of a read that left out points or scans, or whose scan takes a wavelength other than the one its file
/// states, each with the file's name, as ReadForUser shows them.
QStringList ReadOmissions(const QString& path, const PatternFile& file);

/// The note of a read whose uneven steps were made even; empty for none.
QString ReadStepNote(const QString& path, const PatternFile& file);

/// The note of a read whose file names an anode that its wavelength is not of; empty for none.
QString ReadAnodeNote(const QString& path, const PatternFile& file);

/// The note of a read whose header gives the scan an end other than where its points end; empty for none.
QString ReadRangeNote(const QString& path, const PatternFile& file);

/// The note of a read whose scan gives no count time for the options of counting that are on; empty for none.
QString ReadCountingNote(const QString& path, const PatternFile& file);

/// Tries the formats that are not in `tried`, and adds the one that read the file. When none does, offers to show the
/// file.
PatternFile AutoTestFileTypes(const QString& path, QList<PatternFormat>& tried);

/// Asks whether the automatic trial has read the file correctly.
bool ConfirmFileType(PatternFormat format);

/// Warns on the status line of multipliers that were applied, of an anode other than copper that the file named, and of
/// counts below 0 that the current pattern takes as 0.
void ShowImportWarnings(const Pattern& scan, bool fileNamesAnode, qint64 countsBelowZero);

} // namespace kelo
