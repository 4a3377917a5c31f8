#pragma once

namespace kelo {

/// Writes the statistics to the pattern's companion file, and shows that.
void ViewScanStatistics();

} // namespace kelo
