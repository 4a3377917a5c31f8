/*
 * Converts between twips in the zoom and overview panes and angles and counts. Each pane has a
 * step per twip for either axis, derived from its size and range when asked for, and the
 * conversions multiply or divide by it, so no scale is cached that could go stale. Counts pass
 * through the axis's scale mode (linear, root or logarithmic) before they become distances, and
 * back through its inverse. Baselines lie a little above the panes' lower edges, and y grows
 * downwards from the top.
 */
#include "engine/services/view/panes.h"

#include "engine/model/scans.h"
#include "engine/services/view/visiblepoints.h"
#include "platform/convert.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr int LargestIntensity = 2'100'000'000;
constexpr int FarOffPane = 100'000'000; // twips; leaves room to calculate with

int ZoomBaseLine()
{
    // Two pixels above the lower edge: a pane 6000 twips high has its base at 5970. At least 1,
    // since the count step is divided by it.
    return std::max(ZoomBoxSize.height() - 2 * PanePixel, 1);
}

int OverviewBaseLine()
{
    return std::max(FullBoxSize.height() - PanePixel, 1);
}

/// Only a linear axis goes below 0.
double ScaledCounts(double counts, ScaleMode mode)
{
    return ScaledCount(mode, mode == ScaleMode::Linear ? counts : std::max(counts, 0.0));
}

/// The scaled top of an axis. Root and logarithmic axes have a least height.
double ScaledTop(int counts, ScaleMode mode)
{
    // A linear axis has no least height here: its own counts are passed through, whereas a root
    // axis reaches 9 counts at least and a logarithmic one 10.
    const int least = mode == ScaleMode::SquareRoot ? 9 : mode == ScaleMode::Logarithmic ? 10 : counts;
    return ScaledCounts(std::max(counts, least), mode);
}

double ScaledViewBase()
{
    return ScaledCounts(PlotState.ViewLo, PlotState.IntensityScale);
}

int Twips(double distance, double step)
{
    // A step of 0 or less, as in an empty view, gives 0 instead of a division by it.
    return step > 0 ? ClampToInt(distance / step, -FarOffPane, FarOffPane) : 0;
}

bool ViewIsVisiblySmaller()
{
    // One of these is enough: a width of at most 80 percent of the whole, a base at 10 percent of
    // the highest count or above, or a top at 80 percent or below.
    return PlotState.ViewWidth() <= 0.8 * (OverallEnd - OverallStart) || PlotState.ViewLo >= 0.1 * MaxCounts ||
           PlotState.ViewHi <= 0.8 * MaxCounts;
}

} // namespace

double PixelAngle()
{
    return double(PlotState.ViewWidth()) / std::max(ZoomBoxSize.width(), 1);
}

double PixelCounts()
{
    return (ScaledTop(PlotState.ViewHi, PlotState.IntensityScale) - ScaledViewBase()) / ZoomBaseLine();
}

float PointAngle(int x)
{
    // The view's limits include the zero shift and data angles do not. With the view from 20,
    // 0.001 degrees per twip and a shift of 0.1, x = 5000 is 24.9, and AnglePoint() takes 24.9
    // back to 5000.
    return static_cast<float>(PlotState.ViewFrom + x * PixelAngle() - PlotState.ZeroShift);
}

int AnglePoint(double angle)
{
    return Twips(angle - PlotState.ViewFrom + PlotState.ZeroShift, PixelAngle());
}

int ScaleIntensity(int y)
{
    // A position under the baseline counts as the baseline.
    const double scaled = ScaledViewBase() + PixelCounts() * std::max(ZoomBaseLine() - y, 0);
    return ClampToInt(UnscaledCount(PlotState.IntensityScale, scaled), -LargestIntensity, LargestIntensity);
}

int PatternCountsAt(int y)
{
    // Subtracted as a double, since the difference of two large counts can leave the range of int.
    return ClampToInt(double(ScaleIntensity(y)) - CurrentScan.CountOffset, -LargestIntensity, LargestIntensity);
}

int IntensityToY(double counts)
{
    // Negative counts are placed at 0, even where a linear view reaches lower.
    const double scaled = ScaledCounts(std::max(counts, 0.0), PlotState.IntensityScale);
    return ZoomBaseLine() - Twips(scaled - ScaledViewBase(), PixelCounts());
}

float ClampedPixelAngle(int& x)
{
    const float angle = PointAngle(x);
    if (CurrentScan.Covers(angle))
        return angle;
    const float limit = angle < CurrentScan.StartAngle ? CurrentScan.StartAngle : CurrentScan.EndAngle;
    x = AnglePoint(limit);
    return limit;
}

double OverviewAngleStep()
{
    return double(OverallEnd - OverallStart) / std::max(FullBoxSize.width(), 1);
}

double OverviewCountStep()
{
    // One pixel is held back, so that the full scale ends a pixel below the pane's top.
    return ScaledTop(GetFullScale(), PlotState.OverviewScale) / std::max(OverviewBaseLine() - PanePixel, 1);
}

float OverviewAngle(int x)
{
    return static_cast<float>(OverallStart + OverviewAngleStep() * x);
}

double OverviewCounts(int y)
{
    return UnscaledCount(PlotState.OverviewScale, OverviewCountStep() * std::max(OverviewBaseLine() - y, 0));
}

std::optional<QLine> ViewBoxRect()
{
    if (OverviewAngleStep() <= 0 || OverviewCountStep() <= 0 || !ViewIsVisiblySmaller())
        return {};

    // The view's limits lose the zero shift here, because this pane shows data angles.
    const auto xOf = [](float shown) { return Twips(shown - OverallStart - PlotState.ZeroShift, OverviewAngleStep()); };
    int left = xOf(PlotState.ViewFrom);
    int right = xOf(PlotState.ViewTo);
    if (left >= FullBoxSize.width() || right <= 0)
        return {};
    // A box under 75 twips wide gains a pixel on either side: 60 becomes 90.
    if (right - left < 5 * PanePixel) {
        left -= PanePixel;
        right += PanePixel;
    }

    const auto yOf = [](double scaled) { return OverviewBaseLine() - Twips(scaled, OverviewCountStep()); };
    const int bottom = yOf(ScaledCounts(PlotState.ViewLo, PlotState.OverviewScale));
    const int top = yOf(ScaledTop(PlotState.ViewHi, PlotState.OverviewScale));
    return QLine(left - PanePixel, bottom, right - PanePixel, std::max(top - PanePixel, 0));
}

} // namespace kelo
