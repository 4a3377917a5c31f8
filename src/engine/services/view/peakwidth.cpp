/*
 * Measures the width of a peak at the height of the mouse. From the curve point under the mouse it
 * walks outwards on both sides to where the curve comes down to that height, and takes the
 * difference of the two angles. Heights are compared as pane positions, so the count scale of the
 * view is taken into account, and a smaller y is a higher point.
 */
#include "engine/services/view/peakwidth.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/status.h"
#include "engine/model/scans.h"
#include "engine/services/view/panes.h"
#include "platform/numbertext.h"

#include <cmath>
#include <optional>

namespace kelo {
namespace {

constexpr float WidestView = 20;       // degrees
constexpr double NearHalfHeight = 0.1; // of the peak's height

int CurveY(int point)
{
    // The point is placed as it is drawn, with the scan's scale and then its offset applied.
    return IntensityToY(double(CurrentScan.ScanScale) * WorkCounts[point] + CurrentScan.CountOffset);
}

/// The angle at which the curve, followed from `point` in `direction`, has come down to `y`; none if not in view.
std::optional<double> FlankAngle(int point, int direction, int y)
{
    // `point` must lie above `y` at the start. It trails `next` by one, so at the crossing the two
    // enclose the height, and the divisor below is greater than 0.
    for (int next = point + direction; WorkCounts.Has(next); point = std::exchange(next, next + direction)) {
        if (CurveY(next) < y)
            continue;
        // Interpolated between the two points: from y 480 to 520, a height of 500 lies at share
        // 0.5, half a step beyond `point`.
        const double share = double(y - CurveY(point)) / (CurveY(next) - CurveY(point));
        const double angle = CurrentScan.AngleAt(point) + direction * share * CurrentScan.StepSize;
        // The view is compared with the shifted angle, but the unshifted one is returned; the
        // shifts cancel in a width.
        const double shown = angle + CurrentScan.ScanShift + PlotState.ZeroShift;
        return shown > PlotState.ViewFrom && shown < PlotState.ViewTo ? std::optional(angle) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QString PeakWidthText(QPoint position)
{
    const double angle = PointAngle(position.x()) - CurrentScan.ScanShift;
    if (ScanCount() == 0 || PlotState.ViewWidth() > WidestView || !CurrentScan.Covers(angle))
        return {};
    // Half a step is added to reach the nearest point, which at the end of the scan could run past
    // the last one.
    const int point = std::min(CurrentScan.PointAt(angle + CurrentScan.StepSize / 2), CurrentScan.NumPoints() - 1);
    const int top = CurveY(point);
    const int base = IntensityToY(PlotState.ViewLo);
    if (top < 0 || top >= position.y() || position.y() >= base)
        return {};
    const auto left = FlankAngle(point, -1, position.y());
    const auto right = FlankAngle(point, +1, position.y());
    if (!left || !right)
        return {};

    const auto width = float(*right - *left);
    // With the base at 1000 and the curve at 200, a mouse at 600 is at 400 / 800, or 50 percent.
    const double level = double(base - position.y()) / (base - top);
    // A size is given between 40 and 60 percent of the height, and "?" elsewhere.
    const QString size = std::abs(level - 0.5) < NearHalfHeight
                             ? FormatSize(CrystalliteSize(width, CurrentScan.AngleAt(point) + PlotState.ZeroShift))
                             : "?";
    return "FW=" + Format(width, "#0.000") + " @" + Format(level, "#0.0%") + " ~" + SizeUnitCaption(true) + '=' + size;
}

void PeakWidthReadout(QPoint position)
{
    if (const QString text = PeakWidthText(position); !text.isEmpty())
        ShowStatus(Status::Transient, text);
}

} // namespace kelo
