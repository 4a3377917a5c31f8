/*
 * Draws a table of scattering factors as a curve over sin(theta)/lambda, lists its values as text,
 * and turns a point of the plot back into an angle and a height. DrawScatteringCurve works out the
 * geometry and returns it as a frame, which ScatteringReadout inverts, so the read-out needs the
 * frame of the drawing that is on show. Nothing of the plot is kept here between calls; the caller
 * holds the frame.
 */
#include "engine/structures/calculation/scatteringplot.h"

#include "engine/model/colortables.h"
#include "engine/structures/strings.h"
#include "engine/surface/surface.h"
#include "engine/surface/typeface.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kelo {
namespace {

constexpr int LastValue = 28;           // the table holds F(0) to F(28)
constexpr double ValueStep = 0.05;      // in sin(theta)/lambda, per angstrom
constexpr double CurveHeight = 0.95;    // of the plot, for F(0)
constexpr double Tick = 60;             // twips
constexpr double CoveredMargin = 0.05;  // in sin(theta)/lambda, beyond the pattern's ends
constexpr QRgb CoveredColor = 0x00FFFF; // light cyan

/// sin(theta)/lambda at a 2-theta, which is held between 0.01 and 180 degrees.
double SinThetaOverLambda(double twoTheta, double lambda)
{
    // The upper limit keeps theta within 90 degrees, where the sine still rises with the angle, so
    // a larger 2-theta never gives a smaller result.
    const double angle = std::clamp(twoTheta, 0.01, 180.0);
    return lambda > 0 ? std::sin(angle / 2 * std::numbers::pi / 180) / lambda : 0;
}

QColor Ink(ColorRef color)
{
    return ToQColor(WindowColors.GraphFade ? WindowColors.GraphTextColor : color);
}

} // namespace

QStringList ScatteringValueLines(const ScatFactorRec& entry)
{
    QStringList lines;
    for (int i = 0; i <= LastValue; ++i)
        lines << QString::number(ValueStep * i, 'f', 2) + ": " + FormatNum(entry.F.at(size_t(i)), 3);
    return lines;
}

ScatteringPlotFrame DrawScatteringCurve(Surface& surface, const ScatFactorRec& entry, const QString& name, double from,
                                        double to, double lambda, const Font& face)
{
    const double scale = TextScale(face);
    const double f0 = entry.F[0];
    // A whole F(0) below 10 gets a decimal, so 6 is labelled "6.0", while 11 stays "11".
    const QString f0Label = QString::number(f0, 'g', 6) + (f0 < 10 && f0 == std::trunc(f0) ? ".0" : "");
    // The axis leaves room for the label of F(0) beside its tick, such as "25.995".
    ScatteringPlotFrame frame{.Left = std::max(420 * scale, PlotTextWidth(f0Label, face) + 3 * Tick),
                              .Right = surface.SurfaceWidth() - 180,
                              .Top = 240 * scale,
                              .Bottom = surface.SurfaceHeight() - 270 * scale};
    // A very small surface still gets a plot of 300 twips each way. This has to come before the
    // two scales are derived, as it keeps XStep above zero.
    frame.Bottom = std::max(frame.Bottom, frame.Top + 300);
    frame.Right = std::max(frame.Right, frame.Left + 300);
    frame.XStep = (frame.Right - frame.Left) / LastValue;
    // With F(0) of 0 the scale stays 0: the curve is drawn flat on the axis, and Scaled() then
    // keeps the read-out empty. Otherwise, a plot 2000 twips high with F(0) = 10 gets 190 twips
    // per electron.
    if (f0 != 0)
        frame.YScale = CurveHeight * (frame.Bottom - frame.Top) / f0;

    std::vector<QPointF> curve;
    for (int i = 0; i <= LastValue; ++i)
        curve.emplace_back(std::round(frame.Left + frame.XStep * i),
                           std::round(frame.Bottom - frame.YScale * entry.F.at(size_t(i))));

    // The range of the pattern, with a margin of one table step at each end, is filled down to the axis.
    if (f0 > 0) {
        // For 10 to 80 degrees at 1.5406 angstrom the limits are about 0.007 and 0.467, so the
        // points from 0.05 to 0.45 are filled.
        const double low = SinThetaOverLambda(from, lambda) - CoveredMargin;
        const double high = SinThetaOverLambda(to, lambda) + CoveredMargin;
        std::vector<QPointF> covered;
        for (int i = 0; i <= LastValue; ++i) {
            const double s = ValueStep * i;
            // The point at 0 depends on the lower limit alone. A wavelength of 0 gives limits of
            // -0.05 and 0.05, which take in only this point, and so nothing is filled.
            if ((i == 0 && low <= 0) || (i > 0 && low < s && s < high))
                covered.push_back(curve.at(size_t(i)));
        }
        if (covered.size() > 1) {
            // The corners on the axis go right first, then left, so that the outline closes
            // without crossing itself.
            covered.emplace_back(covered.back().x(), frame.Bottom);
            covered.emplace_back(covered.front().x(), frame.Bottom);
            surface.PlotPolygon(covered, Pen::None(), {.Color = QColor(CoveredColor)});
        }
    }
    // Drawn after the fill, which would otherwise cover part of the line.
    surface.PlotPolyline(curve, {.Color = Ink(WindowColors.GraphLineColor)});

    const Pen axis{.Color = Ink(WindowColors.GraphAxisColor)};
    surface.PlotVLine(frame.Left, frame.Top, frame.Bottom + Tick, axis);
    surface.PlotHLine(frame.Bottom, frame.Left - Tick, frame.Right, axis);
    surface.PlotVLine(frame.Right, frame.Bottom, frame.Bottom + Tick, axis);
    const TextStyle text{.Face = face, .Color = Ink(WindowColors.GraphAxisColor)};
    if (f0 != 0) {
        const double y0 = curve.front().y();
        surface.PlotHLine(y0, frame.Left - Tick, frame.Left, axis);
        surface.PlotTextOut({frame.Left - 2 * Tick, y0 - Tick}, f0Label,
                            text.AnchoredAt(Qt::AlignRight | Qt::AlignTop));
    }
    const double below = frame.Bottom + 30;
    surface.PlotTextOut({frame.Left, below}, QStringLiteral("0.0"), text.AnchoredAt(Qt::AlignHCenter | Qt::AlignTop));
    surface.PlotTextOut({frame.Left + 90, 30}, name.trimmed(), text);
    surface.PlotTextCentered({(frame.Left + frame.Right) / 2, below}, Str::SinThetaOverLambda, text);
    surface.PlotTextCentered({frame.Right, below}, QString::number(ValueStep * LastValue, 'g', 3), text);
    return frame;
}

QString ScatteringReadout(const ScatteringPlotFrame& frame, QPointF at, double lambda)
{
    const double x = std::round(at.x());
    const double y = std::round(at.y());
    // Testing Scaled() first also protects the divisions by XStep and YScale below.
    if (!frame.Scaled() || x < frame.Left || x > frame.Right || y < frame.Top || y > frame.Bottom)
        return {};
    // Four steps right of the axis are 0.2 per angstrom; at 1.5406 angstrom the sine is 0.308 and
    // 2-theta about 35.9 degrees.
    const double sine = lambda * ValueStep * (x - frame.Left) / frame.XStep;
    const QString angle =
        sine >= 1 ? QStringLiteral("N/A") : FormatNum(2 * std::asin(sine) * 180 / std::numbers::pi, 3);
    // E is the height of the point itself, so it equals the scattering factor only where the point
    // lies on the curve.
    return QString(Str::TwoThetaIs) + angle + ", E=" + FormatNum((frame.Bottom - y) / frame.YScale, 3);
}

} // namespace kelo
