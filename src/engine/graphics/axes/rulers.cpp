#include "engine/graphics/axes/rulers.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/graphics/axes/axisticks.h"
#include "engine/model/anodes.h"
#include "engine/model/prefs.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <cmath>

namespace kelo {
namespace {

constexpr double MajorTick = 60;
constexpr double MinorTick = 30;
constexpr double LabelGap = 30;

double TickLength(const AxisTick& tick)
{
    return tick.Major ? MajorTick : MinorTick;
}

/// The middle of something `length` long, moved so that it lies between `low` and `high`.
double KeptBetween(double middle, double length, double low, double high)
{
    return std::max(low + length / 2, std::min(middle, high - length / 2));
}

struct DScaleStep {
    double Angstrom = 0;
    int Digits = 0; // the step without its leading zeros
};

/// The step rounded to one significant digit in the unit that is shown, but to no fewer than two decimals.
DScaleStep RoundedStep(double step)
{
    const double unit = Prefs.DSpacingUnit == LengthUnit::Nanometre ? 10 : 1;
    const double lastPlace = std::min(unit * std::pow(10, std::floor(std::log10(step / unit))), 0.01 * unit);
    const auto digits = static_cast<int>(std::lround(step / lastPlace));
    return {digits * lastPlace, digits == 10 && lastPlace < 0.01 * unit ? 1 : digits};
}

} // namespace

TextStyle RulerStyle()
{
    const PlotInk ink = PlotInk::Screen();
    return {ink.FontOf(Prefs.PlotFontSize), ink[PlotColor::Foreground]};
}

double XRulerHeight(const TextStyle& style)
{
    return MajorTick + PlotTextHeight(style.Face) + LabelGap;
}

double YRulerWidth(const TextStyle& style)
{
    return MajorTick + 2 * LabelGap + PlotTextWidth("x10^3", style.Face);
}

void PaintXRuler(Surface& surface, const PlotMap& map, double top, const TextStyle& style)
{
    std::vector<AxisTick> ticks = XTickSteps(PlotState.XAxisUnit, map.View().ViewFrom, map.View().ViewTo);
    ThinLabels(ticks, map.TwipsPerDegree(), style.Face);
    for (const AxisTick& tick : ticks) {
        const double x = map.XOf(tick.Value);
        surface.PlotVLine(x, top, top + TickLength(tick), {style.Color});
        if (tick.Label.isEmpty())
            continue;
        const double middle = KeptBetween(x, PlotTextWidth(tick.Label, style.Face), 0, surface.SurfaceWidth());
        surface.PlotTextCentered({middle, top + MajorTick + TwipsPerPixel}, tick.Label, style);
    }
}

void PaintYRuler(Surface& surface, const PlotMap& map, double right, const TextStyle& style)
{
    const double digitHeight = style.Face.Points * TwipsPerPoint;
    for (const AxisTick& tick : IntensityTicks(map)) {
        const double y = TickRow(map, tick);
        surface.PlotHLine(y, right - TickLength(tick), right - TwipsPerPixel, {style.Color});
        if (!tick.Major)
            continue;
        const double middle = KeptBetween(y, digitHeight, map.Box().top(), map.Box().bottom());
        surface.PlotTextOut({right - MajorTick - LabelGap, middle}, tick.Label,
                            style.AnchoredAt(Qt::AlignRight | Qt::AlignVCenter));
    }
}

void PaintRulerText(Surface& surface, const QRectF& strip, const QString& text, const TextStyle& style)
{
    surface.PlotTextOut(strip.center(), ElidedText(text, style.Face, strip.height()),
                        style.AnchoredAt(Qt::AlignCenter).Turned(Plot::TurnedAngle()));
}

void DrawPatternGrid(const Plot& plot, GridKind kind)
{
    const Pen pen{Qt::darkGray, 1, LineStyle::Dot};
    const QRectF& box = plot.Box();
    if (kind == GridKind::X || kind == GridKind::Both) {
        for (const AxisTick& tick : XTickSteps(XUnit::TwoTheta, plot.Map.View().ViewFrom, plot.Map.View().ViewTo)) {
            if (tick.Major && plot.Map.Holds(tick.Value))
                plot.Target.PlotVLine(plot.Map.XOf(tick.Value), box.top(), box.bottom(), pen);
        }
    }
    if (kind == GridKind::Y || kind == GridKind::Both) {
        const std::vector<AxisTick> ticks = IntensityTicks(plot.Map);
        const bool fewDecades = std::ranges::count_if(ticks, &AxisTick::Major) < 4;
        for (const AxisTick& tick : ticks) {
            const double y = TickRow(plot.Map, tick);
            if ((tick.Major || fewDecades) && y < box.bottom() - 2 * RowMargin)
                plot.Target.PlotHLine(y, box.left(), box.right(), pen);
        }
    }
}

void DrawDScale(const Plot& plot, double baseline, double centre)
{
    constexpr double Lowest = 0.1F;
    constexpr double Highest = 179;
    constexpr int HalfCount = 10;
    const double reach = plot.Map.View().ViewWidth() / 10.0;
    if (centre < Lowest || centre > Highest || reach >= 2 || !plot.Map.Valid())
        return;
    const double span = TwoThetaToD(std::max(centre - reach, Lowest)) - TwoThetaToD(std::min(centre + reach, Highest));
    if (!(span > 0))
        return;

    const DScaleStep step = RoundedStep(span / (2 * HalfCount));
    const TextStyle style{plot.Ink.FontOf(8), plot.Ink[PlotColor::BackgroundCurve]};
    MarkLabels labels;
    for (int i = -HalfCount; i <= HalfCount; ++i) {
        const double d = TwoThetaToD(centre) - i * step.Angstrom;
        if (d <= HalfLambda())
            continue;
        const double length = i % HalfCount == 0 ? 75 : i % 5 == 0 ? 60 : 45;
        const QPointF top(plot.Map.XOf(SinToTwoTheta(HalfLambda() / d)), baseline - length);
        plot.Target.PlotVLine(top.x(), baseline, top.y(), {style.Color});
        if (i % HalfCount == 0)
            labels.Add({top, FormatDSpacing(float(d)) + (i == 0 ? InBrackets(NumText(step.Digits)) : ""), style, 15});
    }
    labels.Draw(plot.Target, plot.Target.Bounds());
}

} // namespace kelo
