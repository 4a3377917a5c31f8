#include "engine/core/changes.h"
#include "engine/graphics/handedit.h"
#include "engine/graphics/plot/plotmap.h"
#include "engine/processing/undocopy.h"
#include "engine/services/work/dataedit.h"
#include "engine/services/work/loadedscans.h"
#include "gui/mainwindow/tools/edittools.h"
#include "gui/mainwindow/tools/marks.h"
#include "gui/mainwindow/tools/strings.h"

namespace kelo {

namespace {

constexpr int ShortestLine = 45; // twips; a shorter one is a click

DataEdit EditOf(const PaneMouse& mouse)
{
    return !mouse.Left() ? DataEdit::Restore : mouse.Keys == Qt::ControlModifier ? DataEdit::Reshape : DataEdit::Redraw;
}

} // namespace

void DataEditTool::Press(const PaneMouse& mouse)
{
    m_freehand = mouse.Keys == Qt::ShiftModifier;
    m_copied = false;
    if (m_freehand)
        Reshape(mouse.At);
}

void DataEditTool::Reshape(QPoint place)
{
    // The undo copy is taken where the pointer first reaches the scan: a stroke beside it changes no count, and keeps
    // a derived pattern that is offered and the redo of an undone operation.
    if (!m_copied) {
        if (!DataEditReachesScan(place))
            return;
        SaveUndoCopy(true);
        m_copied = true;
    }
    if (EditPatternAtMouse(ZoomPaneMap({QPointF(), ZoomBoxSize}), place))
        Notify(Changed::Scans);
}

void DataEditTool::Drag(const PaneMouse& mouse)
{
    if (m_freehand)
        Reshape(mouse.At);
    else
        m_line = QLine(mouse.Down, mouse.At);
}

AfterRelease DataEditTool::Release(const PaneMouse& mouse)
{
    const auto line = std::exchange(m_line, {});
    if (!m_freehand) {
        const bool segment = line && std::abs(line->dx()) >= ShortestLine;
        // A refused edit keeps a derived pattern that is offered, and the redo of an undone operation.
        if (segment ? DataEditReachesScan(line->p1(), line->p2()) : DataEditReachesScan(mouse.Down))
            SaveUndoCopy(false);
        if (segment)
            EditDataSegment(EditOf(mouse), line->p1(), line->p2());
        else
            EditDataPoint(EditOf(mouse), mouse.Down);
    }
    UpdateScanRange(Recount::Yes);
    return AfterRelease::Nothing;
}

void DataEditTool::Draw(const Plot& plot) const
{
    if (m_line)
        DrawRubberLine(plot, *m_line);
    DrawReadoutTipWithCtrl(plot);
}

QString DataEditTool::Hint() const
{
    return Str::DataToolHint;
}

} // namespace kelo
