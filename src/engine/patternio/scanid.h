#pragma once

// The scan (sample) ID in a pattern file.

#include "engine/patternio/readers/reader.h"

namespace kelo {

/// The ID; "(Unable to Read Scan ID)" for a file that cannot be read.
QString ReadScanID(const QString& path, PatternFormat format = PatternFormat::All);

/// Changes the bytes of the ID alone, and replaces the file in one step. Tells the user of a failure.
bool WriteScanID(const QString& path, IdField field, const QString& id);

} // namespace kelo
