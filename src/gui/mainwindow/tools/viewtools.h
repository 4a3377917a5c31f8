#pragma once

// The tools that choose the view.

#include "engine/model/plotstate.h"
#include "gui/mainwindow/tools/mousetool.h"

#include <QLine>

#include <optional>

namespace kelo {

/// The usual tool of a zoom pane. One button draws a band to zoom to, and the other pans. A Shift-click sets the top
/// or the bottom of the view, and a double click zooms to a peak.
class ZoomBandTool : public MouseTool {
public:
    void Hover(const PaneMouse& mouse) override;
    void Press(const PaneMouse& mouse) override;
    void Drag(const PaneMouse& mouse) override;
    AfterRelease Release(const PaneMouse& mouse) override;
    bool DoubleClick(const PaneMouse& mouse) override;
    void Draw(const Plot& plot) const override;

private:
    std::optional<QLine> m_band;
    QPoint m_pannedTo;
    bool m_panned = false;
};

/// The tool of an overview pane. It shows the box of the view, drags that box or draws a new one.
class OverviewTool : public MouseTool {
public:
    void Press(const PaneMouse& mouse) override;
    void Drag(const PaneMouse& mouse) override;
    AfterRelease Release(const PaneMouse& mouse) override;
    bool DoubleClick(const PaneMouse& mouse) override;
    void Draw(const Plot& plot) const override;

    bool DragsBox() const { return m_viewBefore.has_value(); }

private:
    void DragBox(const PaneMouse& mouse);

    std::optional<QLine> m_band;
    std::optional<ViewRange> m_viewBefore;
};

/// Moves the box that the magnifier window shows.
class MagnifierTool : public MouseTool {
public:
    void Hover(const PaneMouse& mouse) override;
    AfterRelease Release(const PaneMouse& mouse) override;
    bool Key(int key, Qt::KeyboardModifiers keys) override;
    void Draw(const Plot& plot) const override;
};

} // namespace kelo
