#pragma once
// Pattern files in the scratch folder.

#include "engine/services/formats/scanfiles.h"
#include "support/engine/gaussianscan.h"
#include "support/sandbox.h"

namespace kelo {

/// A file in the program's own text format, whatever its extension says.
inline QString WriteScans(const QString& name, const std::vector<Pattern>& scans = {SiliconScan()})
{
    std::vector<StoredScan> stored;
    for (const Pattern& scan : scans)
        stored.push_back({scan, scan.Anode == 0 ? 1.54056F : 1.78897F});
    return WriteScratch(name, EncodeScanFile(PatternFormat::QlvAscii, stored));
}

/// The file names of the loaded scans.
inline QStringList LoadedNames()
{
    QStringList names;
    for (int scan = 1; scan <= ScanCount(); ++scan)
        names << PatternRecs(scan).FileName;
    return names;
}

} // namespace kelo
