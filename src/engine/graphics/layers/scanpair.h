#pragma once

// The sum and the difference of the current pattern and the selected overlaid scan, and how well the two agree.

#include "engine/graphics/plot/plot.h"
#include "engine/processing/operations/combining.h"
#include "engine/services/work/workstate.h"

#include <optional>

namespace kelo {

/// Draws one of the two curves about its zero line.
void DrawCombinedCurve(const Plot& plot, Combination kind);

/// The weighted R of the two scans within the view; none when they do not overlap there.
std::optional<Agreement> ScanAgreement();

/// Keeps the agreement in PlotState and shows it in the status line.
void ShowAgreement();

} // namespace kelo
