#pragma once

// The sum and the difference of the current pattern and the selected overlaid scan, and how well the two agree.

#include "engine/graphics/plot/plot.h"

#include <optional>

namespace kelo {

enum class CombinedCurve { Sum, Difference };

/// Draws one of the two curves about its zero line.
void DrawCombinedCurve(const Plot& plot, CombinedCurve kind);

/// Weighted R factors, as fractions.
struct PairAgreement {
    double R = 0;
    double Expected = 0; // from counting statistics alone
};

/// Of the two scans within the view; none when they do not overlap there.
std::optional<PairAgreement> ScanAgreement();

/// Keeps the agreement in PlotState and shows it in the status line.
void ShowAgreement();

} // namespace kelo
