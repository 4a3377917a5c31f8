/*
 * Draws ticks and labels beside a pattern plot, and the grid and the d-spacing scale inside it.
 * DrawAngleTicks and DrawCountTicks do the drawing for whatever surface and look they are given;
 * PaintXRuler and PaintYRuler call them for the rulers of a pane. XRulerHeight and YRulerWidth
 * reckon the room from the same tick length and label gap that the drawing uses, so a change to
 * one must be carried into the other.
 */
#include "engine/graphics/axes/rulers.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr double LabelGap = 30;

double LengthOf(const AxisTick& tick, const AxisLook& look)
{
    return tick.Major ? look.TickLength : look.TickLength / 2;
}

/// The middle of something `length` long, moved so that it lies between `low` and `high`.
double KeptBetween(double middle, double length, double low, double high)
{
    // The lower end wins when the room is too small: a length of 100 between 0 and 60 gets its
    // middle at 50 and overruns the upper end.
    return std::max(low + length / 2, std::min(middle, high - length / 2));
}

struct DScaleStep {
    double Angstrom = 0;
    QString Digits; // the step from its first significant digit on
};

/// The step rounded to one significant digit as d-spacings are shown: with the decimals shown, more while the step
/// would read 0, fewer while it has more than one digit, but never fewer than two decimals.
DScaleStep RoundedStep(double step)
{
    constexpr int LeastDecimals = 2;
    constexpr int MostDecimals = 6;
    const int shown = Prefs.DecimalPlaces.DSpacing;
    const auto textAt = [step](int decimals) {
        // FormatDSpacing takes its decimals from this preference, so each trial writes it. The
        // user's value must be put back before the function ends, so no return may be added in
        // between.
        Prefs.DecimalPlaces.DSpacing = decimals;
        return FormatDSpacing(float(step));
    };
    const auto digitsOf = [](const QString& text) {
        const auto first = std::ranges::find_if(text, [](QChar c) { return c >= u'1' && c <= u'9'; });
        return text.mid(first - text.begin());
    };
    int decimals = std::clamp(shown, 0, MostDecimals);
    QString text = textAt(decimals);
    // In angstrom with two decimals shown, a step of 0.00042 reads 0.00, 0.000 and then 0.0004,
    // which ends this loop; a step of 0.0234 with four shown is cut to 0.023 and 0.02 by the next
    // one.
    while (text.toDouble() == 0 && decimals < MostDecimals)
        text = textAt(++decimals);
    while (digitsOf(text).size() > 1 && decimals > LeastDecimals)
        text = textAt(--decimals);
    Prefs.DecimalPlaces.DSpacing = shown;
    // The text is in the unit shown, while the caller reckons in angstrom.
    const double unit = Prefs.DSpacingUnit == LengthUnit::Nanometre ? 10 : 1;
    return {text.toDouble() * unit, digitsOf(text)};
}

} // namespace

void DrawAngleTicks(Surface& surface, const PlotMap& map, XUnit unit, double top, const AxisLook& look)
{
    std::vector<AxisTick> ticks = XTickSteps(unit, map.View().ViewFrom, map.View().ViewTo);
    ThinLabels(ticks, map.TwipsPerDegree(), look.Labels.Face);
    for (const AxisTick& tick : ticks) {
        const double x = map.XOf(tick.Value);
        surface.PlotVLine(x, top, top + LengthOf(tick, look), look.Ticks);
        if (tick.Label.isEmpty())
            continue;
        // Only the label is pushed in from the edges; its tick stays at the true angle.
        const double middle = KeptBetween(x, PlotTextWidth(tick.Label, look.Labels.Face), 0, surface.SurfaceWidth());
        surface.PlotTextCentered({middle, top + look.TickLength + LabelGap / 2 + look.LabelShift}, tick.Label,
                                 look.Labels);
    }
}

double DrawCountTicks(Surface& surface, const PlotMap& map, std::span<const AxisTick> ticks, double x, AxisSide side,
                      const AxisLook& look)
{
    // On the left side ticks and labels run towards smaller x, and the text is anchored by its
    // right edge so that it ends beside the tick.
    const double outward = side == AxisSide::Left ? -1 : 1;
    const TextStyle style =
        look.Labels.AnchoredAt(Qt::AlignVCenter | (side == AxisSide::Left ? Qt::AlignRight : Qt::AlignLeft));
    double widest = 0;
    for (const AxisTick& tick : ticks) {
        const double y = TickRow(map, tick);
        surface.PlotHLine(y, x, x + outward * LengthOf(tick, look), look.Ticks);
        if (!tick.Major)
            continue;
        const double middle = KeptBetween(y, PlotTextHeight(style.Face), map.Box().top(), map.Box().bottom());
        surface.PlotTextOut({x + outward * (look.TickLength + LabelGap), middle + look.LabelShift}, tick.Label, style);
        widest = std::max(widest, PlotTextWidth(tick.Label, style.Face));
    }
    return widest;
}

TextStyle RulerStyle()
{
    const PlotInk ink = PlotInk::Screen();
    return {ink.FontOf(Prefs.PlotFontSize), ink[PlotColor::Foreground]};
}

double XRulerHeight(const TextStyle& style)
{
    return AxisLook().TickLength + PlotTextHeight(style.Face) + LabelGap;
}

double YRulerWidth(const TextStyle& style)
{
    // Counts of 100000 and more are labelled in thousands when the ticks are 1000 apart or more; closer ones, in a view
    // zoomed in on tall peaks, are labelled in full, and need the room of all their digits.
    constexpr int DigitsOfMultiplier = 5;
    const double highest = std::max(double(PlotState.ViewHi), double(MaxCounts));
    // A highest count of 123456 has floor(5.09) + 1 = 6 digits, so the room for six zeros is kept.
    // The test for 1 or more keeps the logarithm from going negative or infinite.
    const int digits =
        PlotState.IntensityScale == ScaleMode::Linear && highest >= 1 ? int(std::floor(std::log10(highest))) + 1 : 0;
    const double labels = digits > DigitsOfMultiplier ? PlotTextWidth(QString(digits, '0'), style.Face) : 0;
    return AxisLook().TickLength + 2 * LabelGap + std::max(PlotTextWidth("x10^3", style.Face), labels);
}

void PaintXRuler(Surface& surface, const PlotMap& map, double top, const TextStyle& style)
{
    DrawAngleTicks(surface, map, PlotState.XAxisUnit, top, {style, {style.Color}});
}

void PaintYRuler(Surface& surface, const PlotMap& map, double right, const TextStyle& style)
{
    DrawCountTicks(surface, map, IntensityTicks(map), right - TwipsPerPixel, AxisSide::Left,
                   {style, {style.Color}, 45});
}

void PaintRulerText(Surface& surface, const QRectF& strip, const QString& text, const TextStyle& style)
{
    // The turned text runs along the strip's height, so that is the length it is elided to.
    surface.PlotTextOut(strip.center(), ElidedText(text, style.Face, strip.height()),
                        style.AnchoredAt(Qt::AlignCenter).Turned(Plot::TurnedAngle()));
}

void DrawPatternGrid(const Plot& plot, GridKind kind)
{
    const Pen pen{WithOpacity(Qt::darkGray, 0.65), 1, LineStyle::Dot};
    const QRectF& box = plot.Box();
    if (kind == GridKind::X || kind == GridKind::Both) {
        // The tick angles do not depend on the unit, so these lines meet the ruler's major ticks
        // in whatever unit it shows.
        for (const AxisTick& tick : XTickSteps(XUnit::TwoTheta, plot.Map.View().ViewFrom, plot.Map.View().ViewTo)) {
            if (tick.Major && plot.Map.Holds(tick.Value))
                plot.Target.PlotVLine(plot.Map.XOf(tick.Value), box.top(), box.bottom(), pen);
        }
    }
    if (kind == GridKind::Y || kind == GridKind::Both) {
        const std::vector<AxisTick> ticks = IntensityTicks(plot.Map);
        // Linear and root scales have no minor ticks, so this adds lines only on a logarithmic
        // axis.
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
    // d falls as the angle rises, so the lower angle comes first. The clamped ends avoid 0
    // degrees, where d is infinite.
    const double span = TwoThetaToD(std::max(centre - reach, Lowest)) - TwoThetaToD(std::min(centre + reach, Highest));
    if (!(span > 0))
        return;

    const DScaleStep step = RoundedStep(span / (2 * HalfCount));
    if (!(step.Angstrom > 0))
        return;
    const TextStyle style{plot.Ink.FontOf(8), plot.Ink[PlotColor::BackgroundCurve]};
    MarkLabels labels;
    for (int i = -HalfCount; i <= HalfCount; ++i) {
        const double d = TwoThetaToD(centre) - i * step.Angstrom;
        // sin(theta) = half the wavelength / d must stay below 1, and d may even reach 0 or less
        // after several steps down.
        if (d <= HalfLambda())
            continue;
        const double length = i % HalfCount == 0 ? 75 : i % 5 == 0 ? 60 : 45;
        const QPointF top(plot.Map.XOf(SinToTwoTheta(HalfLambda() / d)), baseline - length);
        plot.Target.PlotVLine(top.x(), baseline, top.y(), {style.Color});
        if (i % HalfCount == 0)
            labels.Add({top, FormatDSpacing(float(d)) + (i == 0 ? InBrackets(step.Digits) : ""), style, 15});
    }
    labels.Draw(plot.Target, plot.Target.Bounds());
}

} // namespace kelo
