/*
 * Edits background points with the mouse and the arrow keys. A press picks a point into the shared
 * BackSet.BackPick and records the counts around it, a drag moves the point from those counts, and
 * the release applies the edit and clears the pick. The base class finds the nearest point through
 * PlaceOf and Distance, and calls Nudge for the arrow keys.
 */
#include "engine/core/changes.h"
#include "engine/model/background.h"
#include "engine/model/plotstate.h"
#include "engine/processing/editing/backgroundediting.h"
#include "engine/services/view/viewsteps.h"
#include "gui/mainwindow/tools/edittools.h"
#include "gui/mainwindow/tools/marks.h"
#include "gui/mainwindow/tools/strings.h"

namespace kelo {

namespace {

constexpr std::array<int, 3> Around{-1, 0, 1};

// A neighbour that does not exist, as before the first point, leaves a 0 here. KeepCountsAround
// makes the same test and so does not write that 0 anywhere.
std::array<int, 3> CountsAround(int point)
{
    std::array<int, 3> counts{};
    for (std::size_t i = 0; i < Around.size(); ++i) {
        if (const int each = point + Around[i]; BackgroundPoints.Has(each))
            counts[i] = BackgroundPoints[each].Counts;
    }
    return counts;
}

/// The neighbours of a point follow its move from these counts.
void KeepCountsAround(int point, const std::array<int, 3>& counts)
{
    for (std::size_t i = 0; i < Around.size(); ++i) {
        if (const int each = point + Around[i]; BackgroundPoints.Has(each))
            BackgroundPoints[each].FitCounts = counts[i];
    }
}

} // namespace

void BackgroundEditTool::Press(const PaneMouse& mouse)
{
    // Without a point in reach the pick is NewItem, which is no valid index, so Drag leaves the
    // points alone.
    BackSet.BackPick = Pick(mouse.At);
    m_pressCounts = CountsAround(BackSet.BackPick);
}

void BackgroundEditTool::Drag(const PaneMouse& mouse)
{
    if (!mouse.Left() || !BackgroundPoints.Has(BackSet.BackPick))
        return;
    // From the counts at the press, so that the neighbours follow the whole drag, however small its steps.
    KeepCountsAround(BackSet.BackPick, m_pressCounts);
    DragBackgroundPoint(mouse.At);
    ShiftBackgroundPoint(mouse.Keys, BackSet.BackPick);
}

AfterRelease BackgroundEditTool::Release(const PaneMouse& mouse)
{
    // The edited item is read from BackPick, so this has to come before the pick is cleared.
    if (EditBackgroundAtMouse(mouse.Button, mouse.At))
        SetEdited(BackSet.BackPick);
    BackSet.BackPick = 0;
    return AfterRelease::Nothing;
}

void BackgroundEditTool::Draw(const Plot& plot) const
{
    ItemTool::Draw(plot);
    DrawReadoutTipWithCtrl(plot);
}

QString BackgroundEditTool::Hint() const
{
    return Str::BackgroundToolHint;
}

int BackgroundEditTool::ItemCount() const
{
    return BackgroundPoints.Count();
}

QPoint BackgroundEditTool::PlaceOf(int item) const
{
    return {BackgroundPoints[item].MarkerX, BackgroundPoints[item].MarkerY};
}

double BackgroundEditTool::Distance(QPoint place, QPoint mouse) const
{
    // Points are dots, so both directions count, not just the horizontal one as in the base class.
    return QLineF(place, mouse).length();
}

void BackgroundEditTool::DrawMark(const Plot& plot, QPoint place) const
{
    DrawDotMark(plot, place);
}

int BackgroundEditTool::Nudge(int item, Qt::Key arrow, Qt::KeyboardModifiers keys)
{
    if (arrow == Qt::Key_Up || arrow == Qt::Key_Down) {
        // Each key press is a move of its own, so the counts are taken afresh.
        KeepCountsAround(item, CountsAround(item));
        NudgeBackgroundPoint(arrow, item);
        ShiftBackgroundPoint(keys, item);
        return item;
    }
    // Left and Right choose another point instead of moving this one. At the ends the choice
    // stays: with 5 points, Right on point 5 answers 5.
    const int next = std::clamp(item + (arrow == Qt::Key_Left ? -1 : 1), 1, ItemCount());
    if (PlaceOf(next).x() < 0)
        ShowAngleInView(BackgroundPoints[next].TwoTheta + PlotState.ZeroShift);
    return next;
}

} // namespace kelo
