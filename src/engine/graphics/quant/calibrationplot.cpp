#include "engine/graphics/quant/calibrationplot.h"

#include "engine/core/quantities/formats.h"
#include "engine/graphics/page/graphmarks.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/graphics/plot/plot.h"
#include "engine/graphics/plot/symbols.h"
#include "engine/graphics/quant/strings.h"
#include "engine/model/colorref.h"
#include "engine/model/overlays.h"
#include "engine/quant/calibration.h"
#include "engine/quant/rir.h"
#include "engine/surface/surface.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr double LegendRow = 210;

/// Room above the largest values: 5 % in the external standard's plot, 10 % in the plots of ratios.
double Headroom(QuantSource method)
{
    return method == QuantSource::External ? 1.05 : 1.1;
}

/// A weight on the axis: as the external standard's list gives it, or with the decimals of the percentages.
QString WeightText(QuantSource method, double fraction)
{
    return method == QuantSource::External ? WtPercentText(fraction) : FormatPercent(float(fraction));
}

/// A phase's symbol, of the size chosen in the preferences: in the phase's colour, a filled one outlined in the colour
/// of the graph's texts.
void DrawPhaseMarker(Surface& surface, QPointF at, int phase, double size)
{
    const MarkerLook look{MarkerSymbol(QuantSetup.PhaseCal.at(phase).Marker), ToQColor(RefOverlay[phase].Color),
                          GraphForeColor()};
    DrawMarker(surface, look, at, size);
}

double CurveAt(QuantSource method, int phase, double x, int reference)
{
    switch (method) {
    case QuantSource::External:
        return ExternalCurve(phase, x);
    case QuantSource::Internal:
        return (QuantSetup.IntLine ? QuantSetup.CalCoef.at(phase - 1).A : 0) +
               QuantSetup.PhaseCal.at(phase).IntSlope * x;
    default: {
        const CalCoefRec& line = QuantSetup.CalCoef.at((reference != 0 ? reference : phase) - 1);
        return line.A + line.B * x;
    }
    }
}

/// The mixtures that stand at the sample's result, each at its own y: those used for the phase that have no weight
/// of it, the sample first. The external standard draws them only at a result above 0; the internal standard
/// wherever their ratio was measured, also at a weight of 0 or below.
std::vector<double> SampleHeights(QuantSource method, int phase)
{
    std::vector<double> heights;
    if (method == QuantSource::External && QuantSetup.PhaseCal.at(phase).CalWt <= 0)
        return heights;
    const int s = method == QuantSource::Internal ? StandardPhase() : 0;
    if (method == QuantSource::Internal && s <= 0)
        return heights;
    const int m = int(QuantSetup.PeakMeasure);
    for (const QuantSampleRec& mixture : QuantSamples) {
        const double y = mixture.Meas.at(m).at(phase - 1);
        if (!mixture.Use.at(phase - 1) || y == 0)
            continue;
        if (method == QuantSource::External) {
            if (mixture.WtFrac.at(phase - 1) <= 0)
                heights.push_back(y);
            continue;
        }
        const double ws = mixture.WtFrac.at(s - 1);
        const double is = mixture.Meas.at(m).at(s - 1);
        if (mixture.WtFrac.at(phase - 1) == 0 && ws != 0 && is != 0)
            heights.push_back(ws * y / is);
    }
    return heights;
}
} // namespace

QString CalibrationXCaption(QuantSource method)
{
    if (method == QuantSource::External)
        return QuantSetup.ExtAxisCaption.trimmed();
    return GetResText(Str::WeightPercent) + (method == QuantSource::Internal ? "(?)" : "(s)");
}

QString CalibrationYCaption(QuantSource method)
{
    const QString measure = GetResText(QuantSetup.PeakMeasure == QuantMeasure::Area ? Str::Area : Str::Height);
    if (method == QuantSource::Internal)
        return GetResText(Str::WeightPercent) + "(s)*I(?)/I(s)";
    return method == QuantSource::Spiking ? QStringLiteral("I(s)/I(?)") : measure;
}

QString CalibrationLegend(QuantSource method, int phase)
{
    const OverlayRec& overlay = RefOverlay[phase];
    QString text = overlay.Name.trimmed();
    if (!overlay.Formula.trimmed().isEmpty())
        text += " - " + overlay.Formula.trimmed();
    const PhaseCalRec& cal = QuantSetup.PhaseCal.at(phase);
    if (QuantSamples.front().WtFrac.at(phase - 1) != 0 || cal.CalWt <= 0 || method == QuantSource::Spiking)
        return text;
    const double deviation = std::sqrt(cal.CalWtVar);
    if (method == QuantSource::External)
        return text + " <X=" + WtPercentText(cal.CalWt) + AddParen(WtPercentText(deviation)) + u'>';
    return text + " <" + GetResText(Str::WtPctLabel) + FormatPercent(cal.CalWt) +
           AddParen(FormatPercent(float(deviation))) + u'>';
}

QString SpikingResultText()
{
    const QString head = GetResText(Str::OriginalContent) + " = ";
    const int s = StandardPhase();
    if (s == 0)
        return head + u'?';
    const PhaseCalRec& cal = QuantSetup.PhaseCal.at(s);
    return head + FormatPercent(cal.CalWt) + AddParen(FormatPercent(float(std::sqrt(cal.CalWtVar))));
}

CalibrationFrame DrawCalibrationPlot(Surface& surface, const QRectF& area, QuantSource method,
                                     const std::vector<PhaseCalibration>& phases, int reference, const Font& face)
{
    CalibrationFrame frame;
    const double textScale = surface.Kind() == Medium::Paper ? 1 : TextScale(face);
    const TextStyle text{.Face = {.Points = 8 * textScale}};
    const QString title = QuantSetup.QuantTitle.trimmed();
    const Font titleFont{.Points = double(QuantSetup.TitleSize), .Bold = true};
    const double titleHeight = title.isEmpty() ? 0 : PlotTextHeight(titleFont) + 90;
    const double top = 300 * textScale;
    const double bottom = 330 * textScale;
    const QRectF box(area.left() + 600, area.top() + top, area.width() - 780,
                     area.height() - top - bottom - titleHeight);
    frame.Box = box;
    // Standard addition draws its line a little left of the origin, where its X axis begins.
    const bool spiking = method == QuantSource::Spiking;
    surface.PlotHLine(box.bottom(), box.left() - (spiking ? 420 : 60), box.right(), {});
    surface.PlotVLine(box.left(), box.top(), box.bottom() + 60, {});
    if (method != QuantSource::Internal)
        surface.PlotHLine(box.top(), box.left() - 60, box.left() + (spiking ? 60 : 0), {});
    // The Y caption is centred on the axis, unless a large font would push its first letters off the pane.
    const QString yCaption = CalibrationYCaption(method);
    const double yCaptionAt = std::max(box.left(), area.left() + PlotTextWidth(yCaption, text.Face) / 2);
    surface.PlotTextCentered({yCaptionAt, box.top() - top + 30}, yCaption, text);
    surface.PlotTextCentered({box.center().x(), box.bottom() + 45}, CalibrationXCaption(method), text);
    if (!title.isEmpty())
        surface.PlotTextCentered({area.center().x(), area.bottom() - titleHeight}, title,
                                 {.Face = titleFont, .Color = ToQColor(QuantSetup.TitleColor)});

    // Standard addition writes its result on the plot; a click there picks the colour of its line.
    if (const int added = StandardPhase(); spiking && added > 0) {
        surface.PlotTextOut({box.left() + 90, box.top()}, SpikingResultText(), text);
        constexpr double ResultBandWidth = 6000;
        frame.Legend.emplace_back(reference != 0 ? reference : added,
                                  QRectF(area.left(), box.top(), ResultBandWidth, LegendRow * textScale - 30));
    }

    double largestX = 0;
    double largestY = 0;
    for (const PhaseCalibration& phase : phases) {
        largestX = std::max(largestX, phase.LargestX);
        largestY = std::max(largestY, phase.LargestY);
    }
    // The origin of the weights is labelled once there are weights, in standard addition always, and the largest
    // weight has its tick once there is something to plot, in standard addition once there are weights.
    const double xScale = largestX > 0 ? box.width() / largestX / Headroom(method) : 0;
    if (spiking || largestX != 0)
        surface.PlotTextCentered({box.left(), box.bottom() + 45}, "0.0", text);
    if (largestX > 0 && (spiking || largestY > 0)) {
        const double x = box.left() + xScale * largestX;
        surface.PlotVLine(x, box.bottom(), box.bottom() + 60, {});
        surface.PlotTextCentered({x, box.bottom() + 45}, WeightText(method, largestX), text);
    }
    // Standard addition shows its measured ratios on the Y axis before any weight of the added phase is typed.
    if (spiking ? largestX <= 0 && largestY <= 0 : largestX <= 0 || largestY <= 0)
        return frame;
    const double yScale = largestY > 0 ? box.height() / largestY / Headroom(method) : 0;
    frame.XScale = xScale;
    frame.YScale = yScale;
    const auto at = [&](double x, double y) { return QPointF(box.left() + xScale * x, box.bottom() - yScale * y); };
    if (method == QuantSource::Internal) {
        // The ratio axis has its largest value, right of its label.
        const double y = at(0, largestY).y();
        const QString label = Format(largestY, "#0.000");
        surface.PlotHLine(y, box.left() - 60, box.left(), {});
        surface.PlotTextOut({box.left() - 90 - PlotTextWidth(label, text.Face), y - PlotTextHeight(text.Face) / 2},
                            label, text);
    }

    double legendY = box.top();
    const double sigmas = QuantSetup.ErrorBarSigmas;
    for (int p = 1; p <= int(phases.size()); ++p) {
        const PhaseCalibration& phase = phases[p - 1];
        // A phase without a curve, or with a falling line of the internal standard, is left out; standard addition
        // draws its points before it has a line.
        if (method == QuantSource::Spiking ? !phase.HasCurve && phase.Points.empty() : !phase.HasCurve)
            continue;
        const QColor color = ToQColor(RefOverlay[p].Color);
        const Pen pen{.Color = color};
        const double ms = MarkerSizePercent();
        if (phase.HasCurve) {
            const double from = method == QuantSource::Spiking ? -0.06 * largestX : 0;
            const double to = method == QuantSource::Spiking ? Headroom(method) * largestX : largestX;
            std::vector<QPointF> curve;
            for (int i = 0; i <= 100; ++i) {
                const double x = from + (to - from) * i / 100;
                curve.push_back(at(x, CurveAt(method, p, x, reference)));
            }
            // A line that starts below the X axis, or a curve that rises above the largest value, ends at the axes
            // rather than running through the captions and the title.
            const ClipScope betweenAxes(surface, QRectF(area.left(), box.top(), area.width(), box.height()));
            surface.PlotPolyline(curve, pen);
        }
        for (const CalibPoint& point : phase.Points) {
            const QPointF centre = at(point.X, point.Y);
            const double bar = sigmas * std::sqrt(point.Variance) * yScale;
            if (!QuantSetup.HideDots || method == QuantSource::Spiking) {
                DrawOutLine(surface, centre, bar, pen);
                DrawPhaseMarker(surface, centre, p, ms);
            }
        }
        // The sample, at its result.
        const PhaseCalRec& cal = QuantSetup.PhaseCal.at(p);
        for (const double sampleY : method == QuantSource::Spiking ? std::vector<double>{} : SampleHeights(method, p)) {
            const QPointF centre = at(cal.CalWt, sampleY);
            if (!QuantSetup.HideCross) {
                const Pen dotted{.Color = color, .Style = LineStyle::Dot};
                surface.PlotHLine(centre.y(), box.left(), centre.x(), dotted);
                surface.PlotVLine(centre.x(), box.bottom(), centre.y(), dotted);
            }
            DrawPhaseMarker(surface, centre, p, ms);
            DrawErrorBarX(surface, centre, sigmas * std::sqrt(cal.CalWtVar) * xScale, pen);
        }
        if (phase.HasCurve && method != QuantSource::Spiking) {
            const double row = LegendRow * textScale;
            DrawPhaseMarker(surface, {box.left() + ms + 90, legendY + row * 3 / 7}, p, ms);
            const QString legend = CalibrationLegend(method, p);
            const double textLeft = 2 * ms + 180;
            surface.PlotTextOut({box.left() + textLeft, legendY}, legend, text);
            frame.Legend.emplace_back(
                p, QRectF(box.left(), legendY, textLeft + PlotTextWidth(legend, text.Face), row - 30));
            legendY += row;
        }
    }
    return frame;
}

} // namespace kelo
