#pragma once
// The Analyze menu, and the tool buttons and digit keys that run its analyses without their dialogs.

#include "engine/core/windows.h"

#include <Qt>

namespace kelo {

/// Closes the window if it is open. Otherwise opens it, provided that the other analysis windows have closed, with
/// what it needs beforehand: profiles are fitted to a narrow view unless Ctrl is held, and so on.
void ToggleAnalysisWindow(WindowId window);

/// For a window that can stand beside the others.
void ToggleToolWindow(WindowId window);

/// Builds the FWHM curve, or removes the reflection plot if there is one.
void ToggleFWHMCurve();

enum class PurgeKind {
    Background, ///< With K-alpha-2, if BackSet says so.
    Ka2Only,
};

/// Does nothing without a fitted background. Returns whether the counts were changed.
bool PurgeBack(PurgeKind kind);

/// In the order of the digit keys 1 to 9.
enum class QuickCommand {
    FindPeaks,
    RepeatFilter,
    AcceptOrUndo,
    DifferenceView,
    Calibration,
    FitProfiles,   ///< With Ctrl, and none fitted yet: all peaks, window by window.
    Background,    ///< Fits one, or removes the one that is there; with Ctrl, only K-alpha-2 above it.
    SearchMatch,   ///< Says so when no reference database is ready.
    ReferenceList, ///< With Ctrl, in the side list.
};

bool CanRunQuickCommand(QuickCommand command);
void RunQuickCommand(QuickCommand command, Qt::KeyboardModifiers modifiers = {});

} // namespace kelo
