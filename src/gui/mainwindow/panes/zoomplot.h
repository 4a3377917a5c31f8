#pragma once

#include "engine/graphics/plot/plot.h"
#include "gui/mainwindow/panes/slideshow.h"
#include "gui/mainwindow/panes/viewpanes.h"

#include <QTimer>

namespace kelo {

class PlotFittings;

/// The plot of the main window's zoom pane: it has the tool that the palette has chosen, and lets things blink.
class ZoomPlot : public ViewPane {
public:
    ZoomPlot();
    ~ZoomPlot() override;

    /// Brings a data angle into view, and has a mark blink there until the user goes on. An angle of 0 ends that.
    void IdenPeak(float angle);
    /// The same at an angle of the axis.
    void IdenLine(float angle);
    /// Leaves out what `without` skips, for a moment.
    void Flash(const PlotOptions& without);
    /// Leaves out an overlay until this is called with 0.
    void HoldOverlayBack(int overlay);

    PlotFittings& Fittings() const { return *m_fittings; }

    void DrawPaneMarks(const Plot& plot) const override;

protected:
    void DrawPicture(Surface& surface) override;
    bool ShowsVerticalMarker() const override { return !m_blink.isActive() && !m_slideShow.Running(); }
    void MouseMoved(const PaneMouse& mouse) override;
    bool PaneKey(int key, Qt::KeyboardModifiers keys) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowTool();
    void StopBlinking();
    void BlinkAt(float given, float shown);

    PlotTool m_tool = PlotTool::Zoom;
    PlotOptions m_options;
    QTimer m_flash;
    QTimer m_blink;
    float m_blinkAngle = 0;
    bool m_blinkShown = false;
    SlideShow m_slideShow{*this};
    PlotFittings* m_fittings;
    Subscription m_toolChanges;
    Subscription m_plotChanges;
};

} // namespace kelo
