#pragma once

// From a scan as its file has it to the scan that the program works with: the steps that all formats share.

#include "engine/patternio/readers/reader.h"
#include "engine/services/formats/scanfiles.h"

namespace kelo {

/// Throws Refusal unless the start and the step can be those of a diffraction pattern.
void CheckAngles(const RawScan& scan);

/// The header of a scan of `count` points, with its angles rising and its anode found.
PatternRec HeaderOf(const RawScan& scan, int count);

/// Checks the scan, applies the import options, cuts it to MaxScanPoints and rounds its counts. Throws Refusal.
StoredScan Store(RawScan scan);

/// Whether the import options apply: they do not to the program's own files, nor to a definition with its own factors.
bool IsInstrumentFormat(PatternFormat format);

} // namespace kelo
