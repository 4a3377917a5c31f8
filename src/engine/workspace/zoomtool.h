#pragma once

// Choosing what the mouse does in the zoom pane.

#include "engine/model/plotstate.h"

namespace kelo {

/// The K-alpha-2 cursor also marks the lines of tungsten.
extern bool Ka2MarkOn;
/// The user has dismissed the hint of the present tool.
extern bool ToolHintHidden;

/// Whether the data and the view leave the tool something to do.
bool ToolAvailable(PlotTool tool);
QString ToolCaption(PlotTool tool);

enum class ToolHint { Shown, Hidden };
/// The magnifier opens its window.
void ToolBoxClick(PlotTool tool, ToolHint hint = ToolHint::Shown);

} // namespace kelo
