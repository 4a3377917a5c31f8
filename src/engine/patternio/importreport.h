// What the last reading by the foreign-ASCII definition made of its file, for the user who is adjusting the definition.
#pragma once

#include <QString>

namespace kelo {

struct PatternFile;

QString ImportReportFile();
/// The scan's header and points, or why there are none. A failure to write it goes unreported.
void WriteImportReport(const QString& path, const PatternFile& file);

} // namespace kelo
