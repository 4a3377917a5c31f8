#pragma once

// Where the mouse is over the plot, and what the plot reads there. Every change notifies Changed::Marks.

#include "engine/services/view/readouts.h"

#include <QPoint>

#include <optional>

namespace kelo {

struct PointerState {
    std::optional<QPoint> At;     ///< Twips of the zoom pane, while the mouse is in it.
    std::optional<QPoint> LastAt; ///< The last place of the mouse in the zoom pane, kept when it leaves.
    bool ReadsOverview = false;   ///< The read-out was last taken in the overview pane.
    float OverviewAngle = 0;      ///< The data angle and counts that the overview was last read at.
    int OverviewCounts = 0;
    std::optional<int> MarkerX; ///< The vertical marker of the zoom pane.
    bool CtrlHeld = false;      ///< The marks then show their labels.
    float MouseAngle = 0;       ///< As shown, at the last place in the zoom pane.
    int MouseCounts = 0;
    CursorReadout Readout;
};

extern PointerState Pointer;

/// Reads the zoom pane at a place.
void PointerReadout(QPoint at);
/// Reads the overview pane; with `mirror`, the vertical marker shows the same angle in the zoom pane.
void OverviewReadout(QPoint at, bool mirror);

/// Reads the last place again, after a change of the view, the scans or the wavelength: the zoom pane's place in its
/// new scales, the overview's at its angle and counts.
void RefreshReadout();

/// Takes the marks that follow the mouse off the zoom pane.
void RemoveCursors();

} // namespace kelo
