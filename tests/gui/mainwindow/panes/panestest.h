/*
 * Starts the application on a known pattern and gives pane tests drivers for its two panes, with
 * helpers to pick a tool, set the plot range and read back drawn marks. Marks are replayed onto a
 * recording surface, so a test can check them as angles rather than pixels.
 */
#pragma once

#include "engine/graphics/plot/plot.h"
#include "engine/services/view/viewrange.h"
#include "engine/surface/recordingsurface.h"
#include "engine/workspace/zoomtool.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/panes/toolpane.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/gui/panemouse.h"

#include <QTest>
#include <gtest/gtest.h>

namespace kelo {

/// The main window, showing the three lines of silicon.
class PanesTest : public testing::Test {
protected:
    static QString Open()
    {
        StartWithPatternF();
        return "wZoom";
    }

    static void ChooseTool(PlotTool tool) { Click(Indexed("ToolBox", int(tool))); }

    static void ZoomTo(float from, float to, int top = 11000)
    {
        SetPlotRange(from, to, 0, top);
        Settle();
    }

    /// What the zoom pane draws over its picture.
    std::unique_ptr<RecordingSurface> Marks() const
    {
        const PlotMap map = Zoom.Pane().Map();
        auto surface = std::make_unique<RecordingSurface>(map.Box().size());
        Zoom.Pane().DrawPaneMarks({*surface, map});
        return surface;
    }

    std::vector<double> MarkedAngles() const
    {
        std::vector<double> angles;
        // The x of a line's first point stands for the whole line, which holds for upright markers
        // only.
        for (const DrawnFigure& line : Marks()->Figures(Figure::Line))
            angles.push_back(Zoom.Pane().Map().AngleAt(line.Points[0].x()));
        return angles;
    }

    // Open() runs as this member is initialised, so the main window exists before either driver
    // looks up its pane; keep Zoom declared ahead of Full.
    PaneDriver Zoom{Open()};
    PaneDriver Full{"wFull"};
};

} // namespace kelo
