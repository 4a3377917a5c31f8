#pragma once

// The plots of the search/match results: the zoom pane and the overview. Each fills its surface.

#include "engine/graphics/plot/plot.h"
#include "engine/model/pattern.h"

namespace kelo {

/// What the results window shows beyond the program's data.
struct MatchView {
    float SMRangeStart = 0; ///< The first angle of the overview.
    CountArray Residual;    ///< Stands in for the pattern's counts, unless it is empty.
    bool LineDrag = false;  ///< A tool is moving the selected hit's lines.

    const CountArray& Counts() const;
};

/// The view, with the lines of the selected hit and, while there are no ribbons, those of the checked ones.
void DrawMatchZoom(Surface& surface, const MatchView& view);

/// The checked hit whose legend lies at that place of the zoom pane; 0 for none.
int HitAtLegend(const QRectF& box, QPointF place);

PlotMap MatchOverviewMap(const QRectF& box, const MatchView& view);

/// The whole pattern, with the lines of the selected and the checked hits.
void DrawMatchOverview(Surface& surface, const MatchView& view);

} // namespace kelo
