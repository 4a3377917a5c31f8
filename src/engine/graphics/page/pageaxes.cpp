/*
 * Draws the angle axis below a panel and the intensity axes beside it, with their titles, as the
 * print set-up chooses. Ticks come from the ruler functions, while fonts, pens and offsets are
 * gathered here from PrintLayout. The percent axis is decided in one place, which both the scales
 * and the titles ask, so that a title matches the scale it stands beside. DrawIntensityAxis yields
 * the label width that DrawIntensityTitle needs to keep clear of the labels.
 */
#include "engine/graphics/page/pageaxes.h"

#include "engine/graphics/axes/rulers.h"
#include "engine/model/scans.h"
#include "engine/services/view/axisunits.h"

namespace kelo {
namespace {

bool Chosen(PrintItem item)
{
    return PrintLayout.AnnotateFlags[item];
}

double OffsetOf(const Plot& plot, PrintLabel label)
{
    // The set-up counts offsets in dots of the target, so the same setting covers a different
    // distance on another surface.
    return PrintLayout.LabelOffset[label] * plot.Target.DotSize();
}

TextStyle StyleOf(const Plot& plot, PrintFont font)
{
    return {plot.FontOf(PrintLayout.PrintFontSize[font]), plot.Ink[PlotColor::Foreground]};
}

AxisLook LookOf(const Plot& plot, PrintLabel scale)
{
    const TextStyle style = StyleOf(plot, PrintFont::Scales);
    return {style, plot.PenOf(style.Color, PrintPen::Frame), 60 * plot.Scale.X, OffsetOf(plot, scale)};
}

/// A window of less than 2 % would have no whole-numbered ticks.
bool HasPercentAxis(const PlotMap& map)
{
    // With MaxCounts at 5000, a window of 100 counts is exactly 2 % and gets the axis; one of 99
    // does not. Testing MaxCounts first also keeps the division here and in PercentTicks from
    // meeting zero.
    const double range = double(map.View().ViewHi) - map.View().ViewLo;
    return Chosen(PrintItem::PercentAxis) && map.Mode() == ScaleMode::Linear && MaxCounts > 0 &&
           100 * range / MaxCounts >= 2;
}

bool HasPercentAxisAt(const PlotMap& map, AxisSide side)
{
    // Percent stands at one side only: at the right it joins the counts, at the left it takes
    // their place.
    return HasPercentAxis(map) && Chosen(PrintItem::PercentAxisRight) == (side == AxisSide::Right);
}

std::vector<AxisTick> PercentTicks(const PlotMap& map)
{
    // Ticks are chosen on a percent scale, then moved back to counts, because the map places them
    // by counts. With MaxCounts at 5000 one percent is 50 counts, so the tick at 20 % gets the
    // value 1000.
    const double countsPerPercent = MaxCounts / 100.0;
    std::vector<AxisTick> ticks =
        IntensityTicks(map.Box().height(), ScaleMode::Linear, map.View().ViewLo / countsPerPercent,
                       map.View().ViewHi / countsPerPercent, true);
    for (AxisTick& tick : ticks)
        tick.Value *= countsPerPercent;
    return ticks;
}

double DrawScale(const Plot& plot, AxisSide side)
{
    constexpr double KeptFree = 210; // at the top of a panel that has its scan's label inside
    std::vector<AxisTick> ticks = HasPercentAxisAt(plot.Map, side) ? PercentTicks(plot.Map) : IntensityTicks(plot.Map);
    if (Chosen(PrintItem::InsideScanID) && PrintLayout.PlotLayout >= PageLayoutKind::SplitPlot)
        std::erase_if(ticks,
                      [&](const AxisTick& tick) { return TickRow(plot.Map, tick) < plot.Box().top() + KeptFree; });
    const double x = side == AxisSide::Left ? plot.Box().left() : plot.Box().right();
    return DrawCountTicks(plot.Target, plot.Map, ticks, x, side, LookOf(plot, PrintLabel::YScale));
}

} // namespace

void DrawXAxis(const Plot& plot, const XAxisParts& parts, XUnit unit)
{
    const QRectF& box = plot.Box();
    AxisLook look = LookOf(plot, PrintLabel::XScale);
    if (parts.Small)
        look.Labels.Face.Points = std::min(look.Labels.Face.Points, 8.0);
    // The unit is settled before anything is drawn, so that ticks and title agree when the view
    // cannot use the one asked for.
    unit = UsableXUnit(unit, plot.Map.View().ViewFrom, plot.Map.View().ViewTo);

    if (parts.Scale)
        DrawAngleTicks(plot.Target, plot.Map, unit, box.bottom(), look);
    if (parts.Line)
        plot.Target.PlotHLine(box.bottom(), box.left(), box.right(), look.Ticks);
    if (parts.Title && Chosen(PrintItem::XCaption)) {
        // Room for the labels is 28 per point of their size, so 10 points push the title down by
        // 280. Without the scale the title moves up by that much.
        const double labels = parts.Scale ? 28 * look.Labels.Face.Points : 0;
        const double y =
            box.bottom() + look.TickLength + look.LabelShift + labels + OffsetOf(plot, PrintLabel::XCaption);
        plot.Target.PlotTextCentered({box.center().x(), y}, XUnitTitle(true, unit), StyleOf(plot, PrintFont::Captions));
    }
}

double DrawIntensityAxis(const Plot& plot)
{
    if (!Chosen(PrintItem::YScales))
        return 0;
    const double left = DrawScale(plot, AxisSide::Left);
    // The wider of the two scales counts, since both titles are set at one distance from the box.
    return HasPercentAxisAt(plot.Map, AxisSide::Right) ? std::max(left, DrawScale(plot, AxisSide::Right)) : left;
}

void DrawIntensityTitle(const Plot& plot, double labelWidth)
{
    if (!Chosen(PrintItem::YCaption))
        return;
    constexpr double LowPanel = 3000;
    const QRectF& box = plot.Box();
    const CaptionForm form = box.height() < LowPanel ? CaptionForm::Short : CaptionForm::Long;
    const TextStyle style = StyleOf(plot, PrintFont::Captions).AnchoredAt(Qt::AlignCenter).Turned(Plot::TurnedAngle());
    // The turned title is centred on its point, so half its text height is what it needs to each
    // side.
    const double half = PlotTextHeight(style.Face) / 2;
    const double distance = labelWidth + 160 * plot.Scale.X + half + OffsetOf(plot, PrintLabel::YCaption);

    const bool percentAtLeft = HasPercentAxisAt(plot.Map, AxisSide::Left);
    // The title is held on the surface even if it then comes closer to the labels. With the box at
    // 500, a distance of 580 and a half height of 120, it stands at 120 instead of -80.
    plot.Target.PlotTextOut({std::max(box.left() - distance, half), box.center().y()},
                            percentAtLeft ? PercentCaption(form) : IntensityCaption(plot.Map.Mode(), form), style);
    if (HasPercentAxisAt(plot.Map, AxisSide::Right)) {
        const double x = std::min(box.right() + distance, plot.Target.SurfaceWidth() - half);
        plot.Target.PlotTextOut({x, box.center().y()}, PercentCaption(form), style);
    }
}

} // namespace kelo
