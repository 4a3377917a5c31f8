#pragma once

// The measured curves, and those that are compared with the current pattern.

#include "engine/graphics/plot/plot.h"

#include <span>

namespace kelo {

/// Whether the zoom pane, or a panel of a page, shows a scan.
bool ShowsScan(const Plot& plot, int scan);

/// The bare curve of a scan, as the overview pane has it.
void DrawScanOutline(const Plot& plot, int scan);
void DrawScanOutlines(const Plot& plot, std::span<const int> scans);

/// A scan as the zoom pane has it: in its width and fill, and with its data points marked.
void DrawScan(const Plot& plot, int scan);

/// All scans that are shown, and the simulated or derived pattern that is compared with the current one.
void DrawScans(const Plot& plot);

/// The current pattern less its undo copy, or the reverse.
void DrawDifferenceCurve(const Plot& plot);

} // namespace kelo
