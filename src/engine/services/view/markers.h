// The labels and sizes of whatever markers the zoom pane shows. Reference lines come first; Ctrl reaches the peaks.
#pragma once

#include "engine/services/view/step.h"

#include <Qt>

namespace kelo {

/// Reference overlays, calculated reflections or the markers of a fit.
bool HasRefLines();
bool HasMarkers();

/// Turns the labels upright or back.
void ToggleLabelKind(Qt::KeyboardModifiers modifiers = {});

/// The buttons of the label box. What each labels depends on the markers.
enum class LabelButton { Identity, Intensity, Hkl, Number, Marker };
void ToggleLabelItem(LabelButton button, Qt::KeyboardModifiers modifiers = {});

/// The size wraps round between 4 and 24 points.
void LabelFontStep(int delta, Qt::KeyboardModifiers modifiers = {});

/// Whether some reference lines are drawn as short sticks, whose height is Prefs.StickScale.
bool StickScaleApplies();

/// Sizes the markers; a modifier key resets them.
StepResult MarkerSizeTool(StepWay way, Qt::KeyboardModifiers modifiers = {});

} // namespace kelo
