#pragma once

// Adding profiles with start values: at the peaks in view, at an angle, or where the user clicks.

#include "engine/fitting/profiles.h"

#include <QPoint>

#include <span>

namespace kelo {

enum class StartPeaks {
    All,
    WithoutProfile, ///< Those that no profile lies at already.
};

/// At the peaks in view, or the overlays' lines there. Returns whether any was added.
bool AddFitPeaks(StartPeaks which = StartPeaks::All);

/// At the highest count within two points of an angle, unless `claimedTop` is more than a tenth higher than that, or
/// a profile stands within three steps of that count. The new profile is selected. Returns whether it was added.
bool AddFitProfileAt(float twoTheta, int claimedTop = 1, ShapeChoice shape = ShapeChoice::Chosen);

/// A profile at each of the angles as `AddFitProfileAt` adds it at the least height, the last one added selected;
/// they are published together once all are added. Returns whether any was added.
bool AddFitProfilesAt(std::span<const float> angles);

/// Exactly at an angle of the current pattern, as high as the counts there. The new profile is selected. Returns
/// whether it was added.
bool AddFitProfileThere(float twoTheta);

/// Whether the counts of the current pattern within two points of an angle come within a tenth of a profile's top,
/// as they do where the profile was fitted, and not where its pattern had a peak that this one lacks.
bool CountsReach(float twoTheta, int top);

/// At a place in the zoom pane. With a modifier key held it stays exactly there, else it moves to the peak.
bool AddProfileAtCursor(ShapeChoice shape, Qt::KeyboardModifiers keys, QPoint place);

} // namespace kelo
