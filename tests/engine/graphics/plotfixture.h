#pragma once

// Small, exact patterns for tests of what is drawn where.

#include "engine/model/overlays.h"
#include "engine/model/scans.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/surface/recordingsurface.h"
#include "support/printing.h"

#include <gtest/gtest.h>

namespace kelo {

/// A pane in which a degree is 1000 twips wide and, up to 1000 counts, a count is 6 twips high.
constexpr QRectF TestPane(0, 0, 20000, 6030);

/// Adds a level scan from 10 to 30 degrees, and shows 0 to 1000 counts of it.
inline Pattern& LoadFlatScan(int counts, int points = 1001)
{
    Pattern& scan = ScanCount() == 0 ? CurrentScan : OverlaidScans.emplace_back();
    scan.StartAngle = 10;
    scan.StepSize = 20.0F / float(points - 1);
    scan.Counts.assign(points, counts);
    scan.UpdateExtent();
    scan.FileName = QString("scan%1.xy").arg(ScanCount());
    scan.LineColor = MakeRgb(ScanCount(), 100, 100);

    OverallStart = 10;
    OverallEnd = 30;
    MaxCounts = std::max(MaxCounts, counts);
    PlotState.View() = {10, 30, 0, 1000};
    return scan;
}

/// Adds the two strongest lines of quartz, at 20.86 and 26.637 degrees.
inline OverlayRec& LoadQuartz()
{
    return RefOverlay.Add({.IsCard = true,
                           .Id = {46, 1045},
                           .Name = "Quartz",
                           .Formula = "SiO2",
                           .MineralGroup = 1,
                           .Lines = {{4.255F, 0, 16, 1, 0, 0}, {3.3437F, 0, 100, 1, 0, 1}},
                           .HasHKL = true,
                           .Color = MakeRgb(1, 2, 3)});
}

inline QColor ScreenColor(PlotColor item)
{
    return ToQColor(DisplayColors.Palette[item]);
}

inline void ExpectTextsApartAndInside(const RecordingSurface& surface)
{
    const auto texts = surface.Figures(Figure::Text);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(surface.Bounds().adjusted(-1, -1, 1, 1).contains(texts[i].Bounds)) << texts[i].Text;
        for (std::size_t k = 0; k < i; ++k)
            EXPECT_FALSE(texts[i].Bounds.intersects(texts[k].Bounds)) << texts[i].Text << " and " << texts[k].Text;
    }
}

} // namespace kelo
