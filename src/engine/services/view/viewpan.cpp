/*
 * Turns wheel notches and mouse drags into changes of a view. PanStep picks a move by the modifier
 * keys and works on whatever view it is given; the wheel and drag functions for the main plot
 * apply the moves to PlotState. The moves themselves only answer whether they changed something.
 * ZoomWindowState and DragZoomView turn that answer into Stepped, which notifies, or AtLimit,
 * which beeps, so other callers of the moves have to notify for themselves.
 */
#include "engine/services/view/viewpan.h"

#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/readouts.h"
#include "engine/services/view/step.h"
#include "engine/services/view/viewrange.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

/// The share of the view that one notch moves; negative towards lower values.
float PanShare(int amount)
{
    // A percentage below 1 is replaced in Prefs itself, not just for this call; a share of 0 would
    // leave SlideView nothing to do.
    if (Prefs.PanPercent < 1)
        Prefs.PanPercent = PrefsRec{}.PanPercent;
    // Only the sign of `amount` counts, not its size. With PanPercent 10 and no ReversePan, a
    // positive amount gives -0.1, which moves a view 40 degrees wide down by 4.
    return ((amount > 0) != Prefs.ReversePan ? -0.01f : 0.01f) * static_cast<float>(Prefs.PanPercent);
}

double CountShare(const ViewRange& view, float share)
{
    // At least one count, in the direction of `share`: 2% of a view 20 counts high is 0.4, which
    // could vanish in the whole-number limits.
    return std::copysign(std::max(std::abs(share) * (double(view.ViewHi) - view.ViewLo), 1.0), share);
}

bool MoveViewTop(ViewRange& view, double counts, int maxCounts)
{
    // Summed in double, so that a top near the limit of int cannot overflow before it is tested.
    const double top = view.ViewHi + counts;
    const bool allowed = counts > 0 ? view.ViewHi < 2.0 * maxCounts && top < HighestViewTop
                                    : view.ViewHi - view.ViewLo > LeastViewCounts;
    if (allowed)
        view.ViewHi = ClampToInt(top, view.ViewLo + 1);
    return allowed;
}

bool LiftActiveScan(float share)
{
    Pattern& scan = PlotState.ActiveScan > 1 && ScanCount() > 1 ? PatternRecs(PlotState.ActiveScan) : CurrentScan;
    // `share` is negative for a notch towards lower angles, so subtracting it raises the scan. At
    // a share of -0.1, a view 1000 counts high lifts it by 50.
    const double offset = scan.CountOffset - CountShare(PlotState, share / 2);
    if (std::abs(offset) >= MaxCounts)
        return false;
    scan.CountOffset = ToInt(offset);
    ShowCountOffset(scan);
    return true;
}

bool WheelMainView(PanMode mode, int amount, Qt::KeyboardModifiers modifiers)
{
    if (mode == PanMode::AutoScale && modifiers != Qt::NoModifier)
        return false;
    // PanStep has no move for Shift alone and answers false, which is how that key gets to the
    // lifting of the scan.
    if (!PanStep(PlotState, {DataFrom(), DataTo(), CurrentScan.StepSize, MaxCounts}, amount, modifiers))
        return modifiers.testFlag(Qt::ShiftModifier) && LiftActiveScan(PanShare(amount));
    if (mode == PanMode::AutoScale) {
        PlotState.ViewLo = 0;
        PlotState.ViewHi = AutoScaleTop(PlotState.ViewFrom, PlotState.ViewTo);
    }
    return true;
}

// These two take the distance dragged downwards, as a share of the pane's height.

bool DragAngleZoom(float share)
{
    const float degrees = PlotState.ViewWidth() * share;
    if (share > 0)
        return WidenView(PlotState, degrees, DataFrom(), DataTo());
    // Each side gives up `degrees`, so a share of -0.1 takes a fifth of the width. A jump of 20%
    // of the pane or more in one move is refused.
    return share > -0.2f && NarrowView(PlotState, -degrees, 20 * CurrentScan.StepSize);
}

bool DragIntensityZoom(float share)
{
    const double height = double(PlotState.ViewHi) - PlotState.ViewLo;
    if (share < 0 ? height <= LeastViewCounts : height >= 100.0 * MaxCounts)
        return false;
    // Scales the top value, not the height, and leaves the bottom alone: a top of 1000 dragged by
    // a share of 0.1 becomes 1100. The lower clamp keeps the range from becoming empty.
    PlotState.ViewHi = ClampToInt((1.0 + share) * PlotState.ViewHi, PlotState.ViewLo + 1, HighestViewTop);
    return true;
}

} // namespace

bool SlideView(ViewRange& view, float degrees, float dataFrom, float dataTo)
{
    // Taken before either end moves, so that a slide cut short at the data's end keeps the width:
    // 12..32 moved by -5 over data from 10 becomes 10..30.
    const float width = view.ViewWidth();
    if (degrees < 0 && view.ViewFrom > dataFrom) {
        view.ViewFrom = std::max(view.ViewFrom + degrees, dataFrom);
        view.ViewTo = view.ViewFrom + width;
        return true;
    }
    if (degrees > 0 && view.ViewTo < dataTo) {
        view.ViewTo = std::min(view.ViewTo + degrees, dataTo);
        view.ViewFrom = view.ViewTo - width;
        return true;
    }
    return false;
}

bool WidenView(ViewRange& view, float degreesPerSide, float dataFrom, float dataTo)
{
    // Refused only when both ends are at the data's ends; with one end there, the other still
    // moves out.
    if (view.ViewFrom <= dataFrom && view.ViewTo >= dataTo)
        return false;
    view.ViewFrom = std::max(view.ViewFrom - degreesPerSide, dataFrom);
    view.ViewTo = std::min(view.ViewTo + degreesPerSide, dataTo);
    return true;
}

bool NarrowView(ViewRange& view, float degreesPerSide, float leastWidth)
{
    constexpr float rounding = 1.001f; // a width of so many steps is not exact in single precision
    // The width before the move is what is tested. It must also exceed twice the amount per side,
    // or the two ends would meet or cross.
    if (view.ViewWidth() <= std::max(leastWidth * rounding, 2 * degreesPerSide))
        return false;
    view.ViewFrom += degreesPerSide;
    view.ViewTo -= degreesPerSide;
    return true;
}

bool PanStep(ViewRange& view, const PanExtent& extent, int amount, Qt::KeyboardModifiers modifiers)
{
    const float share = PanShare(amount);
    const float degrees = share * view.ViewWidth();
    if (modifiers == Qt::NoModifier)
        return SlideView(view, degrees, extent.From, extent.To);
    // Tested before Ctrl, so Ctrl and Alt together scale the intensities.
    if (modifiers.testFlag(Qt::AltModifier))
        return MoveViewTop(view, CountShare(view, share), extent.MaxCounts);
    if (!modifiers.testFlag(Qt::ControlModifier))
        return false;
    return share > 0 ? WidenView(view, degrees, extent.From, extent.To)
                     : NarrowView(view, -degrees, 10 * extent.StepSize);
}

bool ZoomWindowState(PanMode mode, int amount, Qt::KeyboardModifiers modifiers)
{
    // Without scans the && stops here, so nothing moves and nothing beeps.
    return ScanCount() > 0 && (WheelMainView(mode, amount, modifiers) ? Stepped() : AtLimit()).Changed;
}

bool DragZoomView(DragMode mode, QPoint position, QPoint& last)
{
    const QPoint moved = position - last;
    const bool fast = mode == DragMode::Fast;
    // Negated so that the plot goes with the mouse: a drag to the right brings lower angles into
    // view.
    const auto degrees = static_cast<float>(-moved.x() * PixelAngle() * (fast ? 4 : 1));
    const float share = static_cast<float>(moved.y()) / static_cast<float>(std::max(ZoomBoxSize.height(), 1));

    const bool panned = SlideView(PlotState, degrees, DataFrom(), DataTo());
    const bool zoomed = moved.y() != 0 && (mode == DragMode::AngleZoom ? DragAngleZoom(share)
                                                                       : DragIntensityZoom(share * (fast ? 5 : 2)));
    // `last` advances only in a direction that moved. After a limit, the view therefore stays put
    // until the mouse has come back past the point where it last moved.
    if (panned)
        last.setX(position.x());
    if (zoomed)
        last.setY(position.y());
    // One drag can both beep and change the view, when it is at its limit in one direction and
    // free in the other.
    if ((moved.x() != 0 && !panned) || (moved.y() != 0 && !zoomed))
        AtLimit();
    return (panned || zoomed) && Stepped().Changed;
}

} // namespace kelo
