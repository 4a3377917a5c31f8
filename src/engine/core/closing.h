#pragma once

// Closing the windows whose contents a change of the data has made void.

#include "engine/core/command.h"
#include "engine/core/windows.h"

namespace kelo {

enum class AskFirst { No, Yes };

/// Closes the analysis and list windows before new data are loaded. With AskFirst::Yes the user may keep those that
/// hold typed-in work. Returns whether all are closed.
bool UnloadAnalysisWindows(AskFirst ask);

/// Closes the line-based search and the retrieval window.
void UnloadHitWindows();

enum class PeakChange {
    PeaksErased,
    PeaksRecomputed,
    OverlaysChanged,
    OverlaysReplaced, ///< The window of the overlays closes even if some remain.
};

/// Closes the lists that depend on the peaks or the reference overlays, in their windows and in the side list.
void UnloadPeakWindows(PeakChange change);

namespace Command {
/// Asks whether an open window may be closed, and closes it. Answers whether it stays open.
inline Query<bool, WindowId> CloseFormAsk{"CloseFormAsk"};
/// Ends the program after a long job, and carries out ShutdownMode.
inline Action<> QuitProgram{"QuitProgram"};
} // namespace Command

} // namespace kelo
