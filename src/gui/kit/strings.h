/*
 * Names texts that the kit's windows and controls show, each a compile-time constant that pairs a
 * number with its English wording, for use wherever a caption, tip or prompt is wanted.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText CanResize{448, "Tip: you can resize this dialog if desired"};
constexpr ResText SetupPrinterTip{555, "R>Setup Printer"};
constexpr ResText RollOrSendTip{1199, "L>Roll Window Up/Down | R>Send List to Top Window"};
constexpr ResText RollTip{40013, "Roll Dialog Window Up/Down"};
constexpr ResText EnterFileNameToSave{40009, "Enter File Name to Save"};
constexpr ResText ColorDialogTip{2623, "Window's Common Color Dialog"};

} // namespace kelo::Str
