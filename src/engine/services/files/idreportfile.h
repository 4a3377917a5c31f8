// The stored phase-ID report of a pattern: in its XML document, or else in a report file (*.rpt).
#pragma once

#include <QByteArray>
#include <QString>

namespace kelo {

/// Loads the report of the pattern at `path`, with its phases as the overlays. Without a path it is that of the
/// current pattern, and overlays that are on the plot stay: they are newer than the stored ones.
/// Returns whether there was one.
bool LoadReport(const QString& path = {});

/// Without a path, as the report of the current pattern.
bool SaveReportFile(const QString& path = {});

/// Whether `bytes` are those of a report file, whole.
bool IsReportFile(const QByteArray& bytes);

} // namespace kelo
