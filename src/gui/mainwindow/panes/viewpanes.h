#pragma once

// The two kinds of pattern pane, for any window. Give each what it draws; zooming, panning, the keys of the view, the
// read-outs and the marks come with it:
//
//     auto* pane = new ViewPane("wZoom", PlotChanges, [](Surface& surface) { DrawZoomPane(surface, surface.Bounds());
//     });

#include "engine/graphics/panes.h"
#include "gui/mainwindow/panes/toolpane.h"

namespace kelo {

/// Shows the view. Its first tool is a ZoomBandTool.
class ViewPane : public ToolPane {
public:
    ViewPane(const QString& name, Changes follows, Draw draw = {});

    PlotMap Map() const override { return ZoomPaneMap(Box()); }
    void DrawPaneMarks(const Plot& plot) const override;

protected:
    virtual bool ShowsVerticalMarker() const { return true; }

    void MouseMoved(const PaneMouse& mouse) override;
    bool PaneKey(int key, Qt::KeyboardModifiers keys) override;
    void Wheel(int amount, Qt::KeyboardModifiers keys) override;

private:
    void ViewChanged();

    std::optional<QPointF> m_dScale; ///< Where "D" put the d-spacing scale: its 2-theta, and its height in twips.
    Subscription m_viewChanges;
};

/// Shows all loaded scans, and the box of the view.
class OverviewPane : public ToolPane {
public:
    OverviewPane(const QString& name, Changes follows, Draw draw);

    PlotMap Map() const override { return FullPaneMap(Box()); }

protected:
    void MouseMoved(const PaneMouse& mouse) override;
    void Wheel(int amount, Qt::KeyboardModifiers keys) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Subscription m_viewChanges;
    OverviewLook m_look;
};

} // namespace kelo
