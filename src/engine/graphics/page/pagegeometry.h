#pragma once

// Where the parts of a graph page came to lie, for the window in which the user moves them. All is in twips of the
// surface that the page was drawn on.

#include "engine/graphics/plot/plotmap.h"
#include "engine/model/annotations.h"

#include <map>
#include <optional>
#include <vector>

namespace kelo {

struct PageGeometry {
    QSizeF Size;
    PageLayoutKind Layout = PageLayoutKind::OnePlot; // the one drawn, which the data may have forced
    double UnitScale = 0;                            // twips per page unit
    QRectF PageRect;                                 // the graph area, inside the margins
    NumberedList<PlotMap> Panes;                     // the pattern panels, from the top
    double StripGap = 0;                             // of the split plot
    std::map<int, QRectF> ScanLabels;                // by scan
    std::map<int, QRectF> LegendEntries;             // by overlay: its line in the legend, or its ribbon
    QRectF NoteBox;
    int ScansLeftOut = 0;      // that found no room for a panel of their own
    int ScanLabelsLeftOut = 0; // of scans that are drawn but found no room on the page for their labels
    int ScanLabelsToShow = 0;
    int PhasesLeftOut = 0; // shown overlays, or phases of the fit, without room for a ribbon or a line of the legend
    int PhasesToShow = 0;
};

/// Whether a zoom that was made in one layout shows in another. The two layouts of one plot share theirs.
bool LayoutHasItem(PageLayoutKind madeIn, PageLayoutKind layout);

/// The box of a magnified range; none when the page does not have it.
std::optional<QRectF> RangeMarkPlace(const PageGeometry& page, const VipZoom& zoom);

/// The frame of a picture in the picture.
QRectF PipFramePlace(const PageGeometry& page, const PipZoom& zoom);
/// The region that it shows; none when the page lacks its pane.
std::optional<QRectF> PipRangePlace(const PageGeometry& page, const PipZoom& zoom);

/// Writes the places into the records that have fields for them: PlotPanes, LabelBlocks, the overlays' legend boxes,
/// the zooms, the note box, the strips, and the sizes of texts and number tags.
void StorePageGeometry(const PageGeometry& page);

} // namespace kelo
