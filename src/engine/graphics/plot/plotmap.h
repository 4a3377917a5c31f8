#pragma once

// Between the data and the positions in one plot. Positions are twips of the surface.

#include "engine/model/pattern.h"
#include "engine/model/plotstate.h"
#include "numlib/plot/rows.h"

#include <QRectF>

namespace kelo {

/// Angles are those on the plot's axis: a data angle plus ZeroShift().
class PlotMap {
public:
    PlotMap() = default;
    /// The intensity window is widened to what a root or logarithmic axis needs.
    PlotMap(const QRectF& box, const ViewRange& view, ScaleMode mode, double zeroShift = 0);

    const QRectF& Box() const { return m_box; }
    const ViewRange& View() const { return m_view; }
    const RowScale& Rows() const { return m_rows; }
    ScaleMode Mode() const { return m_rows.Mode; }
    double ZeroShift() const { return m_zeroShift; }

    /// False for a box or a window without width or height, in which nothing can be drawn.
    bool Valid() const;

    double TwipsPerDegree() const;
    double XOf(double angle) const { return m_box.left() + (angle - m_view.ViewFrom) * TwipsPerDegree(); }
    double YOf(double counts) const { return CalcRows(m_rows, counts); }
    double AngleAt(double x) const;
    double CountsAt(double y) const { return CountAtRow(m_rows, y); }

    /// The angle on the axis at which a data angle of a scan is shown.
    double Shown(const Pattern& scan, double angle) const { return angle + scan.ScanShift + m_zeroShift; }

    /// Whether an angle lies strictly inside the window.
    bool Holds(double angle) const { return angle > m_view.ViewFrom && angle < m_view.ViewTo; }
    /// The top of an upright mark; at the box's top edge for a mark that reaches beyond it.
    QPointF MarkTop(double angle, double counts) const;

private:
    QRectF m_box;
    ViewRange m_view;
    RowScale m_rows;
    double m_zeroShift = 0;
};

/// The view, as the zoom pane shows it.
PlotMap ZoomPaneMap(const QRectF& box);
/// All loaded scans, as the overview pane shows them.
PlotMap FullPaneMap(const QRectF& box);

/// The view with an intensity window that its scale can show.
ViewRange UsableView(ViewRange view, ScaleMode mode);

/// Whether the current pattern lies wholly beside a plot's window.
bool ScanOutsideView(const PlotMap& map);

} // namespace kelo
