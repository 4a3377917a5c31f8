// Setting the view of the zoom pane, going back to an earlier one, and keeping it within the loaded scans.
// What changes the view notifies Changed::View; a result tells whether it did.
#pragma once

#include <QPoint>

namespace kelo {

/// The ends of the loaded scans as shown angles.
float DataFrom();
float DataTo();

/// The pattern's own angles at the ends of the view. The view is of shown angles, which the display's zero shift
/// moves off the data: whatever works on the points in view converts them first.
struct DataAngles {
    float From = 0;
    float To = 0;
};
DataAngles ViewedDataAngles();

/// Sets the view and enters it in the history. The angles are data angles. An empty range leaves its axis as it is.
void SetPlotRange(float from, float to, int lo, int hi);

/// Steps through the newer view, the older view and the full view.
bool ZoomBack();
/// The full view, without the current pattern's count offset.
bool ZoomFull();

/// Fits the intensity axis to the data in view.
bool FitIntensitiesToView();
/// Likewise or, when it fits already, to all data.
bool ResetPlotRange();

/// The top of an intensity axis that shows all scans between two shown angles; at least 100.
int AutoScaleTop(double from, double to);

/// Zooms to a rectangle drawn in the zoom pane, unless it is less than 20 steps wide or 20 counts high.
bool ZoomToRect(QPoint corner, QPoint oppositeCorner);
/// Likewise for the overview pane.
bool ZoomToBox(QPoint corner, QPoint oppositeCorner);
/// Zooms to a band of the overview pane, with the intensities scaled to the data there.
bool ZoomToBand(int x1, int x2);

/// The step, in degrees, that suits the width of the view.
float AngleResolution();

/// Lifts the bottom of a logarithmic view of one scan to just under its counts, unless Ctrl is held.
void CheckLogFloor(Qt::KeyboardModifiers modifiers = {});

/// Brings an end of the view that lies beyond the loaded scans, as shown, back to their end.
void ClampViewToData();

/// The display's zero shift goes back to 0, as before the work on a cell, which has a zero offset of its own.
void ClearZeroShift();

} // namespace kelo
