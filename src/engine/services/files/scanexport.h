// Exporting the current pattern, and the curves that were made of it, as pattern files.
#pragma once

#include "engine/model/pattern.h"
#include "engine/services/formats/scanfiles.h"

#include <QString>

#include <vector>

namespace kelo {

enum class ScanExport {
    Dif,
    Bin,
    Background,
    Ascii,          // by the export definition
    FittedProfiles, // over the zoom window
};

/// The menu item's caption, such as "Primary Pattern as *.DIF".
QString ScanExportCaption(ScanExport kind);

/// Asks for a name, again after a failure, and writes. Returns whether a file was written.
bool ExportScanAs(ScanExport kind);

/// Writes under `path`, and tells the user how it went.
bool ExportScan(ScanExport kind, const QString& path);

/// A scan as the program's own files store it, with the anode and wavelength in use.
StoredScan AsStored(const Pattern& scan);

/// The traces of the profile fit over the zoom window: the pattern, the background, the whole fit, and each
/// profile on the background. None, after a word on the status line, when the window is too narrow.
std::vector<Pattern> FitTraces();

} // namespace kelo
