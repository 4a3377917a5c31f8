#pragma once

// The whole graph of the loaded patterns, as a page: previewed, printed, or part of a report. See export.h for files
// and the clipboard.

#include "engine/graphics/layers/fittedprofiles.h"
#include "engine/graphics/page/pagegeometry.h"

#include <vector>

namespace kelo {

/// A scale of d-spacings that the user has put on the page.
struct DScaleMark {
    float TwoTheta = 0; // degrees, of its middle
    int Counts = 0;     // the height at which it stands
};

struct PageExtras {
    std::vector<DScaleMark> DScales;
};

/// Falls back to the single plot when the data has no use for the chosen layout, and answers the layout's name.
QString GraphTitle();

/// Panels, axes, labels, legend, zooms, items and note, on whatever ground the surface has, and without the stamp.
PageGeometry DrawHardCopy(Surface& surface, const PageExtras& extras = {});

/// The scans and phases that the page had no room for, as the status line tells them; empty when all are on it.
QString NoRoomText(const PageGeometry& page);

/// The plain or faded ground of a page.
void PaintPageBack(Surface& surface, const PlotInk& ink);

/// The page as it will be printed, over the outlines of the graphs that are on the sheet already. On a surface of
/// PageSize() it looks exactly so. Pass the result to StorePageGeometry.
PageGeometry DrawPagePreview(Surface& surface, const PageExtras& extras = {});

/// Checks the printer and prints the graph. Unless PrintPage.FeedPage is set, the sheet stays in the printer for
/// further graphs. Errors are reported; returns whether it was printed.
bool PrintHardCopy(const PageExtras& extras = {});

/// The view with its angle axis in a box of a report's page, with asterisks over the fitted peaks. Returns the map
/// that it drew with, whose intensity axis may reach higher than the zoom pane's, for what goes over the pattern.
PlotMap SetGraphPage(Surface& page, const QRectF& box, const ProfileFilter& starred = {});

} // namespace kelo
