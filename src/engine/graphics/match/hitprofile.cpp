/*
 * Cuts windows around a hit's lines out of the current pattern and paints them packed side by
 * side. SMCutout drops the lines that the scan does not cover, turns the rest into point intervals
 * and places regions and markers in twips from the left edge. DrawHitProfile then fills each
 * region with its counts and draws the markers last, over the curves.
 */
#include "engine/graphics/match/hitprofile.h"

#include "engine/graphics/match/hitsticks.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/graphics/plot/curves.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "platform/convert.h"

namespace kelo {
namespace {

// Takes the display shifts off again, because the scan is asked for its points by its own angles.
double DataAngle(const CardEntry& hit, const LineRec& line)
{
    return HitLineAngle(hit, line) - CurrentScan.ScanShift - PlotState.ZeroShift;
}

/// A strong hit shows the lower half of the full scale; a weak one is magnified.
int ProfileTop(const CardEntry& hit)
{
    constexpr double Weak = 0.5, Weakest = 0.01, Headroom = 1.2;
    constexpr int LeastTop = 10;
    double top = GetFullScale();
    if (PlotState.IntensityScale != ScaleMode::Logarithmic) {
        top /= 2;
        // With a full scale of 12000, a MaxCount of 10000 and a hit scale of 0.1, half the scale
        // is 6000, well above 1000, so the top drops to 0.1 * 1.2 * 10000 = 1200.
        if (const double scale = ShownHitScale(hit); scale < Weak && top > scale * CurrentScan.MaxCount)
            top = std::max(scale, Weakest) * Headroom * CurrentScan.MaxCount;
    }
    return ClampToInt(top, LeastTop);
}

} // namespace

HitCutout SMCutout(const CardEntry& hit, double width)
{
    constexpr double MostDegrees = 20;
    constexpr int Gap = 3; // steps from one region to the next
    std::vector<LineRec> lines = hit.Lines;
    std::erase_if(lines, [&](const LineRec& line) { return !CurrentScan.Covers(DataAngle(hit, line)); });
    if (lines.empty() || !(CurrentScan.StepSize > 0))
        return {};

    const double step = CurrentScan.StepSize;
    const double degrees = std::min({double(OverallEnd) - OverallStart, MostDegrees, (2 * step + 1) * CountOf(lines)});
    // Half a degree on each side: a step of 0.02 gives 25 points, and a step coarser than a degree
    // still gives one.
    const int half = std::max(ToInt(1 / step) / 2, 1);
    HitCutout cutout{.TwipsPerPoint = width / std::max(ToInt(degrees / step), 1)};
    auto& regions = cutout.Regions;
    for (const LineRec& line : lines) {
        const int centre = CurrentScan.PointAt(DataAngle(hit, line));
        const PointInterval window{std::max(centre - half, 0), std::min(centre + half, CurrentScan.NumPoints() - 1)};
        // Only the last region is compared, so merging relies on lines in rising order of angle.
        if (regions.empty() || window.First > regions.back().Points.Last)
            regions.push_back({window, regions.empty() ? 0 : regions.back().Right + Gap * cutout.TwipsPerPoint});

        HitCutout::Region& region = regions.back();
        region.Points.Last = std::max(region.Points.Last, window.Last);
        region.Right = region.Left + (region.Points.Count() - 1) * cutout.TwipsPerPoint;
        const double points = (DataAngle(hit, line) - CurrentScan.AngleAt(region.Points.First)) / step;
        cutout.Markers.push_back({region.Left + points * cutout.TwipsPerPoint, HitLineCounts(hit, line)});
        // The region that crosses the right edge is kept, so the pane is filled to its end.
        if (region.Right > width)
            break;
    }
    return cutout;
}

void DrawHitProfile(Surface& surface, const MatchView& view)
{
    const CardEntry& hit = SMHits[SMHitIndex];
    const Plot plot{surface, {surface.Bounds(), {0, 1, 0, ProfileTop(hit)}, PlotState.IntensityScale}};
    PaintPatternBack(plot, WindowColors.TopFade);

    const HitCutout cutout = SMCutout(hit, plot.Box().width());
    // Peaks far above a magnified top would get huge negative rows; they are held at one box
    // height above zero.
    const auto rowOf = [&plot](double counts) { return std::max(plot.Map.YOf(counts), -plot.Box().height()); };
    for (const HitCutout::Region& region : cutout.Regions) {
        Curve curve;
        for (const int count : CountsOf(view.Counts(), region.Points))
            curve.push_back({region.Left + CountOf(curve) * cutout.TwipsPerPoint, rowOf(count)});
        DrawFilledCurve(plot, curve, plot.Box().bottom(), {plot.Ink[PlotColor::Pattern]},
                        {ToQColor(CurrentScan.FillColor), CurrentScan.CurveFillStyle});
    }
    for (const HitCutout::Marker& marker : cutout.Markers)
        surface.PlotVLine(marker.X, plot.Box().bottom(), rowOf(marker.Counts),
                          {plot.Ink[PlotColor::PeakMarkers], Prefs.StickWidth + 1.0});
}

} // namespace kelo
