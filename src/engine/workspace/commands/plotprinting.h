#pragma once

// Printing the graph of the loaded patterns.

#include <QString>

namespace kelo {

/// With the print set-up as it is. The status line names the job. Returns whether the graph was printed.
bool PrintPlot(const QString& jobName = {});

/// The preset holds for this one page: the user's own set-up and view come back, whatever happens. Returns whether the
/// preset could be read and the graph was printed.
bool PrintWithPreset(const QString& path);

} // namespace kelo
