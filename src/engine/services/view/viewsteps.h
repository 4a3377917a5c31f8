// Moving the view in small steps, by keys and by the buttons of the tool panel. Shift makes a step coarser and Ctrl
// finer, unless said otherwise.
#pragma once

#include "engine/services/view/step.h"

#include <Qt>

#include <chrono>

namespace kelo {

/// A step is this share of the view.
constexpr int StepDivisor = 100;

/// Primary narrows the 2-theta window, Secondary widens it.
StepResult ZoomPlotStep(StepWay way, Qt::KeyboardModifiers modifiers = {});

/// Primary goes to lower angles. With Shift the view moves by its whole width, once, and the other way.
StepResult ScrollPlot(StepWay way, Qt::KeyboardModifiers modifiers = {});

/// Primary lowers the top of the intensity window.
StepResult ScaleYStep(StepWay way, Qt::KeyboardModifiers modifiers = {});

/// Primary raises the zero shift.
StepResult NudgeZeroShift(StepWay way);

/// With Shift, Primary lifts the current pattern; Ctrl puts it back. Without a key, ResetPlotRange.
StepResult CountOffsetTool(StepWay way, Qt::KeyboardModifiers modifiers = {});

/// Page Up, Page Down, Home and End. Other keys do nothing.
bool PagePlot(int key);

/// Pages the view until it holds the shown angle.
void ShowAngleInView(float angle);

/// The factor by which each repeat of a held key scales a value: further from 1 in a wide view, and with time.
float HeldKeyFactor(std::chrono::milliseconds held);

} // namespace kelo
