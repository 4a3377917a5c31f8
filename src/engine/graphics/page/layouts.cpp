#include "engine/graphics/page/layouts.h"

#include "engine/graphics/page/captions.h"
#include "engine/graphics/page/pageaxes.h"
#include "engine/graphics/page/ribbons.h"
#include "engine/graphics/page/strings.h"
#include "engine/model/scans.h"
#include "platform/convert.h"

#include <cmath>
#include <numeric>

namespace kelo {
namespace {

constexpr int LowestPanel = 600;

int PointsInView()
{
    return CurrentScan.StepSize > 0 ? ClampToInt(PlotState.ViewWidth() / CurrentScan.StepSize + 1.0) : 0;
}

/// The steps of the current scan that the view spans.
double StepsInView()
{
    if (CurrentScan.StepSize <= 0)
        return 0;
    // The angles are single precision: a view of a whole number of steps comes out within a hair of that number.
    const double steps = double(PlotState.ViewWidth()) / CurrentScan.StepSize;
    const double whole = std::round(steps);
    return std::abs(steps - whole) < 1e-4 ? whole : steps;
}

// A view of fewer steps is not split; the split layout is offered only for more.
constexpr int FewestSplitSteps = 400;

QRectF WithHeight(QRectF box, double height)
{
    box.setHeight(height);
    return box;
}

/// Panels of one height, one below the other.
struct PanelStack {
    int Count = 1;
    int Height = 0;
    int Gap = 0;
};

/// As many of the wanted panels as fit without becoming lower than `lowest`, but no fewer than `fewest`.
PanelStack FitPanels(int room, int wanted, int fewest, int gap, int lowest)
{
    const auto heightOf = [=](int count) { return std::max((room - (count - 1) * gap) / count, 1); };
    const int count = std::max(heightOf(wanted) < lowest ? room / std::max(gap + lowest, 1) : wanted, fewest);
    return {count, heightOf(count), gap};
}

void DrawOnePlot(GraphPage& page)
{
    AddScanLabels(page);
    AddLegend(page);
    DrawXAxis(page.DrawPanel(page.Area()), {.Title = true});
    page.DrawIntensityTitle(page.Area());
}

/// The heights that the user gave the strips, as long as they fit; else equal ones.
std::vector<double> StripHeights(const PanelStack& strips, double room)
{
    std::vector<double> heights;
    for (int strip = 1; strip <= strips.Count; ++strip)
        heights.push_back(PrintLayout.SplitStrips.at(strip).Share * room);

    // The shares were taken on a page of another size, whose gaps were a little different.
    constexpr double Leeway = 1.02;
    const double forStrips = room - (strips.Count - 1) * strips.Gap;
    const double total = std::reduce(heights.begin(), heights.end());
    const bool usable = PrintLayout.SplitStripsValid && PrintLayout.SplitStrips[0].Height == strips.Count &&
                        std::ranges::min(heights) >= LowestPanel && total <= forStrips * Leeway;
    for (double& height : heights)
        height = usable ? height * forStrips / total : strips.Height;
    return heights;
}

void DrawSplitLayout(GraphPage& page)
{
    constexpr int FewestPoints = 100; // in a strip
    const int wanted =
        std::clamp(std::min(PrintLayout.SplitCount, PointsInView() / FewestPoints), 2, PrintLayoutRec::MaxStrips);
    const int gap = std::max(page.LabelRoom(PrintFont::Scales), page.Gap(PrintGap::Strips));
    const PanelStack strips = FitPanels(ToInt(page.Area().height()), wanted, 2, gap, LowestPanel);
    page.Geometry.StripGap = gap;
    AddScanLabels(page);
    AddLegend(page);

    const auto borderAngle = [&](int strip) {
        return std::lerp(PlotState.ViewFrom, PlotState.ViewTo, float(strip) / float(strips.Count));
    };
    QRectF box = page.Area();
    int strip = 0;
    for (const double height : StripHeights(strips, page.Area().height())) {
        const ViewRange view{borderAngle(strip), borderAngle(strip + 1), PlotState.ViewLo, PlotState.ViewHi};
        DrawXAxis(page.DrawPanel(WithHeight(box, height), view), {.Title = ++strip == strips.Count});
        box.translate(0, height + gap);
    }
    page.DrawIntensityTitle(page.Area());
}

/// One panel for each scan that fits into `box`. The labels of all are placed first, for the legend to avoid.
std::vector<QRectF> PlaceScanPanels(GraphPage& page, const QRectF& box, int lowest)
{
    const int labelRoom = PrintLayout.AnnotateFlags[PrintItem::InsideScanID] ? 0 : page.LabelRoom(PrintFont::ScanID);
    const PanelStack stack =
        FitPanels(ToInt(box.height()), ScanCount(), 1, std::max(page.Gap(PrintGap::Strips), labelRoom), lowest);
    page.Geometry.ScansLeftOut = ScanCount() - stack.Count;
    std::vector<QRectF> panels;
    for (int scan = 1; scan <= stack.Count; ++scan) {
        panels.push_back(WithHeight(box, stack.Height).translated(0, (scan - 1) * (stack.Height + stack.Gap)));
        AddScanLabel(page, scan, panels.back());
    }
    return panels;
}

void DrawScanPanels(GraphPage& page, const std::vector<QRectF>& panels)
{
    int scan = 0;
    for (const QRectF& panel : panels)
        page.DrawPanel(panel, PlotState.View(), ++scan);
    page.DrawIntensityTitle(panels.front() | panels.back());
}

void DrawOverlayStackLayout(GraphPage& page)
{
    const std::vector<QRectF> panels = PlaceScanPanels(page, page.Area(), LowestPanel);
    AddLegend(page);
    DrawScanPanels(page, panels);
    DrawXAxis(page.PlotAt(panels.back()), {.Title = true});
}

/// The ribbons at the foot of the graph area, with the angle axis. Returns what is left for the pattern.
QRectF DrawRibbonsBelow(GraphPage& page, int patternHeight)
{
    const bool scaleAbove = PrintLayout.AnnotateFlags[PrintItem::XScaleAboveRibbons];
    const int gap = scaleAbove ? page.LabelRoom(PrintFont::Scales) : page.Gap(PrintGap::FirstRibbon);
    const RibbonStack ribbons = FitRibbons(page, ToInt(page.Area().height()) - gap, patternHeight);
    const QRectF pattern = page.Area().adjusted(0, 0, 0, ribbons.Count > 0 ? -ribbons.TotalHeight() - gap : 0);

    DrawLineRibbons(page, ribbons, pattern.bottom() + gap);
    const bool axisSplit = scaleAbove && ribbons.Count > 0;
    if (axisSplit)
        DrawXAxis(page.PlotAt(pattern), {});
    DrawXAxis(page.PlotAt(page.Area()), {.Scale = !axisSplit, .Title = true});
    return pattern;
}

void DrawRibbonsAlone(GraphPage& page)
{
    const RibbonStack ribbons = FitRibbons(page, ToInt(page.Area().height()), 0);
    DrawLineRibbons(page, ribbons, page.Area().bottom() - ribbons.TotalHeight());
    const Plot whole = page.PlotAt(page.Area());
    DrawXAxis(whole, {.Title = true});
    page.Geometry.Panes.Add(whole.Map);
}

void DrawRibbonLayout(GraphPage& page)
{
    if (PrintLayout.HideScanPlot)
        return DrawRibbonsAlone(page);
    const QRectF pattern = DrawRibbonsBelow(page, std::max(ToInt(page.Twips(1) * page.Scale.Y), LowestPanel));
    AddScanLabels(page);
    page.DrawPanel(pattern);
    page.DrawIntensityTitle(pattern);
}

void DrawOverlayRibbonLayout(GraphPage& page)
{
    const int lowest = ToInt(LowestPanel * page.Scale.Y);
    DrawScanPanels(page, PlaceScanPanels(page, DrawRibbonsBelow(page, ScanCount() * lowest), lowest));
}

} // namespace

PageLayoutKind UsableLayout(PageLayoutKind layout)
{
    using enum PageLayoutKind;
    const bool lacksRibbons = (layout == OnePlotRibbons || layout == IndividualRibbons) && CountRibbons() == 0;
    const bool lacksScans = (layout == Individual || layout == IndividualRibbons) && ScanCount() < 2;
    const bool lacksPoints = layout == SplitPlot && StepsInView() < FewestSplitSteps;
    const bool unknown = layout < OnePlot || layout > IndividualRibbons;
    return lacksRibbons || lacksScans || lacksPoints || unknown ? OnePlot : layout;
}

bool LayoutOffered(PageLayoutKind layout)
{
    return UsableLayout(layout) == layout && (layout != PageLayoutKind::SplitPlot || StepsInView() > FewestSplitSteps);
}

QString LayoutName(PageLayoutKind layout)
{
    constexpr std::array Names{Str::OnePlotLayout, Str::RibbonLayout, Str::SplitLayout, Str::IndividualLayout,
                               Str::IndividualRibbonLayout};
    return Names.at(static_cast<std::size_t>(layout));
}

void DrawLayout(GraphPage& page)
{
    constexpr std::array Passes{DrawOnePlot, DrawRibbonLayout, DrawSplitLayout, DrawOverlayStackLayout,
                                DrawOverlayRibbonLayout};
    Passes.at(static_cast<std::size_t>(page.Geometry.Layout))(page);
    page.DrawCaptions();
}

} // namespace kelo
