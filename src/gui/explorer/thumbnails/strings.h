#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ThumbnailPrintOptions{1151, "Print Options for Sizing & Labeling Thumbnails"};
constexpr ResText ThumbnailsPerRow{1158, "Thumbnails per Row:"};
constexpr ResText ThumbnailsPerColumn{1157, "Thumbnails per Column:"};
constexpr ResText SetupPrinterTip{555, "R>Setup Printer"};

constexpr ResText ThumbnailLabeling{1152, "Thumbnail Labeling:"};
constexpr ResText FileName{1047, "File Name"};
constexpr ResText ScanId{625, "Scan ID"};
constexpr ResText ThumbScanSettings{1154, "Scan Settings"};
constexpr ResText ThumbFileDate{1155, "File Date && Time"};
constexpr ResText ThumbAxisScaling{1156, "X-Axis Scaling"};
constexpr ResText ThumbNote{1163, "Data-File Note"};
constexpr ResText ThumbInsideLabels{1164, "Inside Labels"};

} // namespace kelo::Str
