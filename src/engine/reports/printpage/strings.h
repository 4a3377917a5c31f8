/*
 * Pairs the numbers of the print page's texts with their English wording.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText NoInstalledPrinter{152, "No Installed Printer"};
constexpr ResText PlotAnnotationsTitle{2510, "Plot Annotations:"};
constexpr ResText ImageBoxUnfit{2511, "Image box is either too small or too large!"};
constexpr ResText HowToDragZoomRange{2512, "Hold Ctrl down or right mouse to drag out zoom range!"};
constexpr ResText PrintPageTitle{40364, "Print Setup"};
constexpr ResText ColorPrint{40424, "Color Print"};
constexpr ResText InGrey{41081, "Gray-Scale Print"};
// The equals sign belongs to the text, because PrinterCaption adds just a blank and the number of
// copies.
constexpr ResText Hardcopies{40443, "Number of Hardcopies ="};

} // namespace kelo::Str
