#pragma once

// Printing the graph of the loaded patterns.

#include <QString>

namespace kelo {

/// With the print set-up as it is. The status line names the job.
void PrintPlot(const QString& jobName = {});

/// The preset holds for this one page: the user's own set-up and view come back, whatever happens.
void PrintWithPreset(const QString& path);

} // namespace kelo
