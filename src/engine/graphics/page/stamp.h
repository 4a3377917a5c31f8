#pragma once

// The two lines along the edge of a page that say whose it is, and where and when it was made.

#include "engine/graphics/plot/plotink.h"
#include "engine/surface/surface.h"

namespace kelo {

struct StampOptions {
    StampSide Side = PrintLayout.StampPosition;
    bool Folder = PrintLayout.AnnotateFlags[PrintItem::FolderName];
};

/// "[computer|user][goniometer]<folder> date (QLV/KELO6)" with the parts that are chosen; empty when none is.
QString StampText(const QString& folder);

void DrawPlotStamp(Surface& page, const PlotInk& ink, const StampOptions& options = {});

/// Fills a spare part of a window with the product's name, embossed upwards, as far as it is high enough for it.
void DrawBrandMark(Surface& panel);

} // namespace kelo
