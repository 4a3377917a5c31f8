/*
 * Turns mouse gestures into painted areas and moves or erases the info boxes of existing ones.
 * Press() looks for a box under the mouse, and that choice settles whether a left drag moves the
 * box or pulls a new base line. Drag() changes only the tool's own preview, which Draw() shows.
 * Release() writes the result to PaintList and PeakHeader.
 */
#include "engine/core/changes.h"
#include "engine/graphics/plot/plot.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/processing/peaks/paints.h"
#include "engine/services/view/peakwidth.h"
#include "engine/surface/surface.h"
#include "gui/mainwindow/tools/edittools.h"
#include "gui/mainwindow/tools/marks.h"
#include "gui/mainwindow/tools/strings.h"

namespace kelo {

namespace {

constexpr int ShortestBaseLine = 60; // twips

QRect KeptInPane(QRect box)
{
    // The upper limit is applied before the 0, so a box larger than the pane ends at 0. A box 500
    // wide in a pane of 400 gives min(x, -100), which then becomes 0.
    box.moveTo(std::max(std::min(box.x(), ZoomBoxSize.width() - box.width()), 0),
               std::max(std::min(box.y(), ZoomBoxSize.height() - box.height()), 0));
    return box;
}

/// Where it is drawn, which in a pane that has shrunk is not where it was put.
QRect InfoBoxOf(int area)
{
    const PaintRec& paint = PaintList[area];
    return KeptInPane({paint.InfoBoxX, paint.InfoBoxY, PeakHeader.LabelBoxWidth, PeakHeader.LabelBoxHeight});
}

/// The uppermost, or 0. The boxes are drawn only with their labels on and the pattern shown.
int AreaWithBoxAt(QPoint place)
{
    int area = PeakHeader.PaintLabels && PlotState.ShowLayers.Pattern ? PaintList.Count() : 0;
    while (area > 0 && !InfoBoxOf(area).contains(place, true))
        --area;
    return area;
}

} // namespace

void PaintTool::Hover(const PaneMouse& mouse)
{
    if (mouse.Keys == Qt::ControlModifier)
        PeakWidthReadout(mouse.At);
}

void PaintTool::Press(const PaneMouse& mouse)
{
    m_area = AreaWithBoxAt(mouse.At);
    if (m_area != 0)
        m_box = InfoBoxOf(m_area);
}

void PaintTool::Drag(const PaneMouse& mouse)
{
    if (!mouse.Left())
        return;
    // The stored place stays as it was until Release(), so the whole travel is added to the same
    // start on every move.
    if (PaintList.Has(m_area))
        m_box = KeptInPane(InfoBoxOf(m_area).translated(mouse.Travel()));
    else
        m_baseLine = QLine(mouse.Down, mouse.At);
}

AfterRelease PaintTool::Release(const PaneMouse& mouse)
{
    // Both members are emptied before any return, so no preview outlives the gesture.
    const int area = std::exchange(m_area, 0);
    if (const auto line = std::exchange(m_baseLine, {})) {
        // The order counts: PaintBox() runs only for a line wider than 60 twips in either
        // direction, and a held key turns the labels off only if it returned true. A width of 60
        // paints nothing, 61 does.
        if (std::abs(line->dx()) > ShortestBaseLine && PaintBox(line->p1(), line->p2()) && mouse.Keys)
            PeakHeader.PaintLabels = false;
    } else if (!PaintList.Has(area)) {
        return MenuIfRight(mouse);
    } else if (mouse.Left()) {
        // Press() has already filled m_box, so a click without a drag stores the place where the
        // box was drawn.
        PaintList[area].InfoBoxX = PeakHeader.LabelBoxX = m_box.x();
        PaintList[area].InfoBoxY = PeakHeader.LabelBoxY = m_box.y();
    } else {
        ErasePaint(area);
    }
    Notify(Changed::Areas);
    return AfterRelease::Nothing;
}

void PaintTool::Draw(const Plot& plot) const
{
    if (m_baseLine)
        DrawRubberLine(plot, *m_baseLine);
    if (m_area != 0)
        plot.Target.FrameRect(m_box, {plot.Ink[PlotColor::ZoomBox], 3});
}

QString PaintTool::Hint() const
{
    return Str::PaintToolHint;
}

} // namespace kelo
