#pragma once

// The scan (sample) ID in a pattern file.

#include "engine/patternio/patternfile.h"
#include "engine/patternio/readers/reader.h"

#include <optional>

namespace kelo {

/// The ID; "(Unable to Read Scan ID)" for a file that cannot be read.
QString ReadScanID(const QString& path, PatternFormat format = PatternFormat::All);
/// The same of a summary that was read, or none.
QString ScanIDOf(const std::optional<ScanSummary>& summary);

/// Changes the bytes of the ID alone, and replaces the file in one step. Tells the user of a failure.
bool WriteScanID(const QString& path, IdField field, const QString& id);

} // namespace kelo
