#pragma once

// The reference overlays as the main window handles them. "The selected one" is OverlayIndex; without it, its commands
// do nothing.

#include "engine/model/overlays.h"
#include "engine/services/view/step.h"

#include <QList>

#include <chrono>

namespace kelo {

/// A choice in a list of the overlays: makes it the selected one, and reports its values.
void SelectStickOverlay(int overlay);
/// Removes the selected one.
void EraseSticks();
/// Colours an overlay, and later ones of its number.
void ColorSticks(int overlay, ColorRef color);
/// Shows the card of the selected one.
void ShowOverlayCard();

/// Primary ticks the selected one or takes its tick away; Secondary does so for all.
void ToggleStickOverlay(StepWay way);
void FlipSticksHidden();
/// The number of overlays, with a "*" while they are hidden.
QString StickCountText();

/// The overlays whose tags the zoom pane shows, from the top down.
QList<int> TaggedOverlays();
QString OverlayTagText(const OverlayRec& overlay);

/// The overlay with a stick at a place of the zoom pane, which then blinks; 0 when there is none.
int PickOverlayAt(QPoint place);

// These store the value and report it on the status line.
void SetStickScale(int overlay, float dRatio);
void SetStickShift(int overlay, float degrees);
enum class StickFactor { Intensity, AxialRatio };
void SetStickIntensity(int overlay, StickFactor factor, float value);

// One step for the selected one.
StepResult StepStickScale(StepWay way);
StepResult StepStickShift(StepWay way);
/// With a modifier key it changes c/a of a tetragonal or hexagonal phase instead.
StepResult StepStickIntensity(StepWay way, Qt::KeyboardModifiers keys, std::chrono::milliseconds held);

} // namespace kelo
