/*
 * Pairs numbers with the English wording of messages and choices about printers, page layouts,
 * room on a page and graphs. The numbers are neither consecutive nor sorted, so none follows from
 * its neighbour.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText NoInstalledPrinter{152, "No Installed Printer"};
constexpr ResText ZeroShift{1666, "2T(0)"};
constexpr ResText AccessingPrinter{2516, "Accessing Default Printer"};
constexpr ResText UnableToAccessPrinter{2517, "Unable to Access the Default Printer - %1"};
constexpr ResText OnePlotLayout{2644, "One Plot with Inside d-I Lines"};
constexpr ResText RibbonLayout{2645, "One Plot with d-I Line Ribbons"};
constexpr ResText SplitLayout{2646, "Split Plot (L/R>More/Fewer Strips)"};
constexpr ResText IndividualLayout{2647, "Individual Overlays with Inside d-I Lines"};
constexpr ResText IndividualRibbonLayout{2648, "Individual Overlays with d-I Line Ribbons"};
// In the three messages about room, %1 is the number left out and %2 the total, so their order
// matters.
constexpr ResText NoRoomForScans{88790, "Page Has No Room for %1 of %2 Scans"};
constexpr ResText NoRoomForPhases{88791, "Page Has No Room for %1 of %2 Phases"};
constexpr ResText NoRoomForScanLabels{88945, "Page Has No Room for the Labels of %1 of %2 Scans"};
constexpr ResText ImageCopied{40361, "Image Copied to Clipboard"};
constexpr ResText EnterGraphTitle{40362, "Please Enter Graph Title"};

} // namespace kelo::Str
