#pragma once

// The dialogs of printing.

#include "engine/core/command.h"
#include "engine/model/printlayout.h"

namespace kelo::Command {

/// Lets the user choose the program's printer, its paper and the orientation. Answers whether that was confirmed.
inline Query<bool, PageOrientation&> ShowPrinterDialog{"ShowPrinterDialog"};

/// Lets the user choose the font of new texts on a page. Answers whether that was confirmed.
inline Query<bool> ShowFontDialog{"ShowFontDialog"};

} // namespace kelo::Command
