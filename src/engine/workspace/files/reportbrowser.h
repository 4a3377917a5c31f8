#pragma once
// The browser of report files: a file dialog that shows each chosen file in the viewer, until it is cancelled.

#include <QString>

namespace kelo {

enum class ReportPlace { OutputFolder, UserFolder };

/// Starts where the last browsing of that place ended.
void BrowseReports(ReportPlace place);

/// Starts in `folder`, with all files listed.
void BrowseReports(const QString& folder);

} // namespace kelo
