#pragma once

// The command buttons of the main toolbar, in its groups. The left button runs a command; the right one opens the
// dialog that belongs to it.

#include "gui/mainwindow/bars/barcontrols.h"

namespace kelo {

Item FileButtons();
Item OutputButtons();
Item ProcessingButtons();
Item IdentificationButtons();

ToolButton& MacroButton(const QString& name, IconSide side);

/// The five of them that the scan line shows while the main toolbar is hidden.
Item ReplacementButtons();

} // namespace kelo
