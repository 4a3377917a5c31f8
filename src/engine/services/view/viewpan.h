// Panning and zooming a view with the mouse wheel and by dragging.
#pragma once

#include "engine/model/plotstate.h"

namespace kelo {

constexpr int LeastViewCounts = 20;
constexpr int HighestViewTop = 2'100'000'000;

// The moves that all steps are made of. Each answers false, and changes nothing, at its limit.
bool SlideView(ViewRange& view, float degrees, float dataFrom, float dataTo);
bool WidenView(ViewRange& view, float degreesPerSide, float dataFrom, float dataTo);
bool NarrowView(ViewRange& view, float degreesPerSide, float leastWidth);

/// What a view is panned over.
struct PanExtent {
    float From = 0; // degrees
    float To = 0;
    float StepSize = 0;
    int MaxCounts = 0;
};

/// One notch of the wheel, for any view: by Prefs.PanPercent to lower angles when `amount` is positive. With Ctrl it
/// zooms the angles instead, with Alt the intensities.
bool PanStep(ViewRange& view, const PanExtent& extent, int amount, Qt::KeyboardModifiers modifiers);

enum class PanMode {
    Plain,     ///< As PanStep; with Shift the wheel lifts the active scan.
    AutoScale, ///< The intensities follow the data in view; modifier keys do nothing.
};

/// One notch of the wheel over the main plot. Beeps at a limit.
bool ZoomWindowState(PanMode mode, int amount, Qt::KeyboardModifiers modifiers = {});

enum class DragMode {
    Plain,     ///< Sideways pans; up and down scales the intensities.
    Fast,      ///< The same, in larger steps.
    AngleZoom, ///< Sideways pans; up and down narrows and widens the 2-theta window.
};

/// Follows the mouse from `last` to `position` in the zoom pane. `last` follows in each direction that moved the view.
bool DragZoomView(DragMode mode, QPoint position, QPoint& last);

} // namespace kelo
