#pragma once

namespace kelo {

enum class Work {
    Nothing,
    Pattern,
    Analyses, ///< Also overlaid scans, reference overlays, peaks, fitted profiles and a crystal structure.
};

/// Ends whatever is running, and starts the program on a new profile with its main window and that work.
void StartWith(Work work);

} // namespace kelo
