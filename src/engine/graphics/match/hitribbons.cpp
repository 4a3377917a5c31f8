/*
 * Stacks a row for each tagged hit, with marks at its line angles and a legend at one side.
 * Painting, RibbonsHeight and HitAtBandRow share the list from TaggedHits and the same row
 * constants, so a row that is looked up is the row that was painted.
 */
#include "engine/graphics/match/hitribbons.h"

#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/searchmatch.h"
#include "engine/surface/twips.h"
#include "engine/surface/typeface.h"
#include "platform/convert.h"

namespace kelo {
namespace {

constexpr double FirstRowTop = 30;
constexpr double RowPitch = 210;
constexpr double MarkLength = 180;

void DrawRibbonMarks(const Plot& plot, const CardEntry& hit, double top)
{
    constexpr double DottedShare = 0.9;
    constexpr double DotRadius = 35;
    const QColor color = ToQColor(hit.ListColor);
    for (const Stick& stick : CalcHitSticks(plot.Map, hit)) {
        plot.Target.PlotVLine(stick.Top.x(), top, top + MarkLength - ToTwips(SMMarkerWidth),
                              {color, SMMarkerWidth + 1.0});
        // The strongest lines also get a dot: with a MaxIntensity of 100, a line of 95 has one and
        // a line of 85 has none.
        if (hit.Lines[stick.Line].Intensity >= DottedShare * hit.MaxIntensity)
            plot.Target.PlotCircle({stick.Top.x(), top + MarkLength / 2}, DotRadius, Pen::None(), {color});
    }
}

/// `rightInset` leaves room for the button in the pane's corner.
void DrawRibbonLegend(const Plot& plot, const CardEntry& hit, double top, double rightInset)
{
    constexpr double Inset = 30;
    constexpr double Points = 8;
    constexpr int DarkGrey = 128;
    const QColor color = ToQColor(hit.ListColor);
    const TextStyle style{plot.FontOf(Points), qGray(color.rgb()) < DarkGrey ? Qt::white : Qt::black, Qt::AlignCenter};
    const QString text = HitLegendText(hit);

    QRectF box(plot.Box().left() + Inset, top, PlotTextWidth(text, style.Face) + 2 * Inset, MarkLength);
    if (SMState.LegendSide != 0)
        box.moveRight(plot.Box().right() - Inset - rightInset);
    plot.Target.FillRect(box, color);
    plot.Target.PlotTextOut(box.center(), text, style);
}

} // namespace

double RibbonsHeight()
{
    return FirstRowTop + RowPitch * CountOf(TaggedHits());
}

void DrawHitRibbons(Surface& surface)
{
    constexpr double CornerButton = 240;
    const Plot plot{.Target = surface, .Map = ZoomPaneMap(surface.Bounds())};
    PaintPatternBack(plot, false);
    const Pen rule{WithOpacity(ToQColor(Colors::DarkGrey), 0.6)};
    for (double top = FirstRowTop; const int hit : TaggedHits()) {
        surface.PlotHLine(top - TwipsPerPixel, plot.Box().left(), plot.Box().right(), rule);
        DrawRibbonMarks(plot, SMHits[hit], top);
        // Only the first row can meet the corner button, so later legends go right up to the
        // inset.
        DrawRibbonLegend(plot, SMHits[hit], top, top == FirstRowTop ? CornerButton : 0);
        top += RowPitch;
    }
}

int HitAtBandRow(double y)
{
    const std::vector<int> tagged = TaggedHits();
    // A y of 450 gives (450 - 30) / 210 = 2, the third tagged hit. The clamp gives the strip above
    // the first row to that row, and the gap under a row's marks belongs to the row above it.
    const int row = ClampToInt(std::floor((y - FirstRowTop) / RowPitch), 0);
    return row < CountOf(tagged) ? tagged[row] : 0;
}

std::optional<Stick> HitStickNear(const PlotMap& map, const CardEntry& hit, double x)
{
    constexpr double Reach = ToTwips(5);
    const std::vector<Stick> sticks = CalcHitSticks(map, hit);
    const auto distance = [x](const Stick& stick) { return std::abs(stick.Top.x() - x); };
    const auto nearest = std::ranges::min_element(sticks, {}, distance);
    // The end test has to come first, since a hit with no stick in the view has no nearest one to
    // measure.
    return nearest != sticks.end() && distance(*nearest) < Reach ? std::optional(*nearest) : std::nullopt;
}

} // namespace kelo
