/*
 * Turns a press of a key or tool button into a change of PlotState or of the current scan's count
 * offset. Zoom, scroll and count steps are shares of the view as it stands, so they shrink as the
 * user closes in, while the zero shift moves by a fixed amount. Horizontal moves go through Slide,
 * which hands SlideView the ends of the data. The outcome is passed on through Stepped,
 * SteppedOnce or AtLimit.
 */
#include "engine/services/view/viewsteps.h"

#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/view/readouts.h"
#include "engine/services/view/viewpan.h"
#include "engine/services/view/viewrange.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

// The modifiers are compared whole, so Shift and Ctrl together leave the step as it is. A step of
// 100 becomes 200 with Shift and 20 with Ctrl.
template <class Number>
Number Adjusted(Number step, Qt::KeyboardModifiers modifiers)
{
    return modifiers == Qt::ShiftModifier ? step * 2 : modifiers == Qt::ControlModifier ? step / 5 : step;
}

int CountStep(Qt::KeyboardModifiers modifiers = {})
{
    // A window of 0 to 5000 counts gives 50. Below 100 counts the integer division gives 0, and
    // the lower bound of 1 keeps the step from doing nothing.
    return std::max(Adjusted((PlotState.ViewHi - PlotState.ViewLo) / StepDivisor, modifiers), 1);
}

bool Slide(float degrees)
{
    return SlideView(PlotState, degrees, DataFrom(), DataTo());
}

StepResult ShiftCountOffset(StepWay way)
{
    int& offset = CurrentScan.CountOffset;
    // Tested before the step, so the last step may carry the offset past MaxCount by less than its
    // own size.
    if (way == StepWay::Primary ? offset >= CurrentScan.MaxCount : offset <= -CurrentScan.MaxCount)
        return AtLimit();
    // Added as double, because the int sum could overflow before it is clamped.
    offset = ClampToInt(double(offset) + (way == StepWay::Primary ? CountStep() : -CountStep()));
    return Stepped();
}

StepResult ClearCountOffset()
{
    return std::exchange(CurrentScan.CountOffset, 0) != 0 ? SteppedOnce() : AtLimit();
}

} // namespace

StepResult ZoomPlotStep(StepWay way, Qt::KeyboardModifiers modifiers)
{
    // A fifth of the scan's step size is the least zoom step, so that it stays noticeable in a
    // narrow window. A view of 50 degrees gives 0.5.
    const float step = std::max(Adjusted(PlotState.ViewWidth() / StepDivisor, modifiers), CurrentScan.StepSize / 5);
    const bool moved = way == StepWay::Primary ? NarrowView(PlotState, step, 10 * CurrentScan.StepSize)
                                               : WidenView(PlotState, step, DataFrom(), DataTo());
    return moved ? Stepped() : AtLimit();
}

StepResult ScrollPlot(StepWay way, Qt::KeyboardModifiers modifiers)
{
    // The sign holds the direction: negative goes to lower angles, and ReversePan swaps the two
    // ways.
    const float width = (way == StepWay::Primary) != Prefs.ReversePan ? -PlotState.ViewWidth() : PlotState.ViewWidth();
    // Shift is tested first and so wins over Ctrl. The result is SteppedOnce whether or not the
    // view could move.
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        Slide(-width);
        return SteppedOnce();
    }
    return Slide(width / StepDivisor / (modifiers.testFlag(Qt::ControlModifier) ? 5 : 1)) ? Stepped() : AtLimit();
}

StepResult ScaleYStep(StepWay way, Qt::KeyboardModifiers modifiers)
{
    const int step = CountStep(modifiers);
    if (way == StepWay::Primary) {
        if (PlotState.ViewHi - PlotState.ViewLo <= LeastViewCounts)
            return AtLimit();
        PlotState.ViewHi -= step;
    } else {
        if (PlotState.ViewHi >= 100.0 * MaxCounts)
            return AtLimit();
        // Compared by subtraction, so that the sum is never formed when it would pass
        // HighestViewTop.
        if (PlotState.ViewHi > HighestViewTop - step)
            return {};
        PlotState.ViewHi += step;
    }
    return Stepped();
}

StepResult NudgeZeroShift(StepWay way)
{
    // Rounded, so that stepping back reaches exactly 0.
    constexpr int stepsPerDegree = 200;
    const int sign = way == StepWay::Primary ? 1 : -1;
    // Multiplying by the sign tests the end that lies ahead: at 1 a step up is refused, but one
    // down is allowed.
    if (PlotState.ZeroShift * sign >= 1)
        return AtLimit();
    const double shift = PlotState.ZeroShift + double(sign) / stepsPerDegree;
    PlotState.ZeroShift = static_cast<float>(std::clamp(std::round(shift * 1e5) / 1e5, -1.0, 1.0));
    return Stepped();
}

StepResult CountOffsetTool(StepWay way, Qt::KeyboardModifiers modifiers)
{
    // The plain click returns early and leaves the offset readout alone. With Ctrl, the way makes
    // no difference.
    if (modifiers == Qt::NoModifier)
        return {.Changed = ResetPlotRange()};
    const StepResult result = modifiers == Qt::ShiftModifier     ? ShiftCountOffset(way)
                              : modifiers == Qt::ControlModifier ? ClearCountOffset()
                                                                 : AtLimit();
    ShowCountOffset(CurrentScan);
    return result;
}

bool PagePlot(int key)
{
    // Paging by 0.8 of the width keeps a fifth of the old view in sight.
    const float page = 0.8f * PlotState.ViewWidth();
    const float allTheWay = INFINITY;
    const float degrees = key == Qt::Key_PageUp     ? -page
                          : key == Qt::Key_PageDown ? page
                          : key == Qt::Key_Home     ? -allTheWay
                          : key == Qt::Key_End      ? allTheWay
                                                    : 0;
    return degrees != 0 && (Slide(degrees) ? Stepped() : AtLimit()).Changed;
}

void ShowAngleInView(float angle)
{
    // The signed distance outside the window, 0 within it. std::clamp needs ordered bounds, hence
    // the max.
    const float beyond = angle - std::clamp(angle, PlotState.ViewFrom, std::max(PlotState.ViewFrom, PlotState.ViewTo));
    const float page = 0.75f * PlotState.ViewWidth();
    // Whole pages, rounded up: with a view of 20 to 40 and an angle of 62, beyond is 22 and a page
    // 15, so the view moves by 30, to 50 to 70. Without a width the bare distance avoids a
    // division by 0.
    const float degrees = page > 0 ? std::copysign(std::ceil(std::abs(beyond) / page) * page, beyond) : beyond;
    if (Slide(degrees))
        Stepped();
}

float HeldKeyFactor(std::chrono::milliseconds held)
{
    // Time counts from 1 to 10 seconds. A view of 60 degrees after 3 seconds gives 180 and so
    // 0.9995.
    const float urge = PlotState.ViewWidth() * ClampToInt(std::chrono::duration<double>(held).count(), 1, 10);
    return urge > 500   ? 0.995f
           : urge > 200 ? 0.999f
           : urge > 100 ? 0.9995f
           : urge > 50  ? 0.9999f
           : urge > 10  ? 0.99995f
                        : 0.99999f;
}

} // namespace kelo
