/*
 * Builds the maps of both panes and converts between axis values and twips. The constructor
 * corrects the intensity window first and computes the row scale from the result, so m_view must
 * stay declared before m_rows.
 */
#include "engine/graphics/plot/plotmap.h"

#include "engine/model/scans.h"
#include "engine/services/view/visiblepoints.h"

#include <algorithm>

namespace kelo {

PlotMap::PlotMap(const QRectF& box, const ViewRange& view, ScaleMode mode, double zeroShift)
    : m_box(box), m_view(UsableView(view, mode)),
      m_rows(CalcPScale(box.top(), box.height(), mode, m_view.ViewLo, m_view.ViewHi)), m_zeroShift(zeroShift)
{
}

bool PlotMap::Valid() const
{
    return !m_box.isEmpty() && m_view.ViewWidth() > 0 && m_rows.PerUnit > 0;
}

double PlotMap::TwipsPerDegree() const
{
    // A window of 50 degrees in a box 10000 twips wide gives 200. Without a positive width the
    // result is 0, and AngleAt then returns ViewFrom.
    return m_view.ViewWidth() > 0 ? m_box.width() / (double(m_view.ViewTo) - m_view.ViewFrom) : 0;
}

double PlotMap::AngleAt(double x) const
{
    return m_view.ViewFrom + (TwipsPerDegree() > 0 ? (x - m_box.left()) / TwipsPerDegree() : 0);
}

QPointF PlotMap::MarkTop(double angle, double counts) const
{
    // Positions grow downwards, so the larger one is kept: with the box's top at 300, a mark
    // reaching 120 stops at 300.
    return {XOf(angle), std::max(YOf(counts), m_box.top())};
}

PlotMap ZoomPaneMap(const QRectF& box)
{
    return {box, PlotState.View(), PlotState.IntensityScale, PlotState.ZeroShift};
}

PlotMap FullPaneMap(const QRectF& box)
{
    return {box, {OverallStart, OverallEnd, 0, GetFullScale()}, PlotState.OverviewScale};
}

ViewRange UsableView(ViewRange view, ScaleMode mode)
{
    constexpr int LeastRootTop = 9;
    constexpr int LeastLogTop = 10;
    // A window of -5 to 3 becomes 0 to 9 for a square root and 0 to 10 for a logarithm; a linear
    // one may stay negative.
    if (mode != ScaleMode::Linear) {
        view.ViewLo = std::max(view.ViewLo, 0);
        view.ViewHi = std::max(view.ViewHi, mode == ScaleMode::SquareRoot ? LeastRootTop : LeastLogTop);
    }
    return view;
}

bool ScanOutsideView(const PlotMap& map)
{
    return CurrentScan.Counts.empty() || map.Shown(CurrentScan, CurrentScan.EndAngle) <= map.View().ViewFrom ||
           map.Shown(CurrentScan, CurrentScan.StartAngle) >= map.View().ViewTo;
}

} // namespace kelo
