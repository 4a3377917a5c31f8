/*
 * Draws two pictures of the Lorentz-polarisation factor: its curve over the diffraction angle, and
 * a side view of the diffraction cone for the chosen geometry. DrawLPCurve returns the frame it
 * drew in, with which a position on the curve can be turned back into an angle, and LPReadout
 * words the values at such an angle. ConeDiagramPoints works out the cone without drawing, and
 * DrawLPDiagram paints from its points. Vertical positions grow downwards throughout.
 */
#include "engine/structures/calculation/lpdiagram.h"

#include "engine/structures/strings.h"
#include "engine/surface/surface.h"
#include "platform/numbertext.h"

#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelo {
namespace {

constexpr double Radians = 0.0174532942; // pi/180 as the stored angles were written with
constexpr int Guinier = 2;
constexpr int ImagePlate = 3;
constexpr double MarkRadius = 30;

QColor Ink()
{
    return ToQColor(SystemColor::ButtonText);
}

QColor Palette(int number)
{
    return ToQColor(BasicColor(number));
}

/// Down to a whole number of pixels.
double Aligned(double twips, double pixel)
{
    // With a pixel of 15, 100 becomes 90 and -100 becomes -105; a pixel of 0 leaves the value as
    // it is.
    return pixel > 0 ? std::floor(twips / pixel) * pixel : twips;
}

QPointF Rounded(double x, double y)
{
    return {std::round(x), std::round(y)};
}

void Mark(Surface& surface, QPointF at, int color)
{
    surface.PlotCircle(at, MarkRadius, {.Color = Ink()}, {.Color = Palette(color)});
}

void Text(Surface& surface, double x, double y, const QString& text, const Font& face, int color)
{
    surface.PlotTextOut({x, y}, text, {.Face = face, .Color = Legible(Palette(color))});
}

} // namespace

double LpCurveFrame::TwoThetaAt(double x) const
{
    // Positions outside the frame count as its nearest edge. With Left 240 and XScale 5, x = 690
    // gives 90. The test of XScale also keeps clamp from being called with Left beyond Right, on a
    // surface narrower than its margins.
    return XScale > 0 ? (std::clamp(x, Left, Right) - Left) / XScale : 0;
}

LpCurveFrame DrawLPCurve(Surface& surface, const LpSettings& lp, double from, double to, const Font& face)
{
    const double margin = 240 * TextScale(face);
    LpCurveFrame frame{.Left = 240, .Right = surface.SurfaceWidth() - 240, .Top = margin};
    // At least 300 below the top, so that the curve keeps some height on a very low surface.
    frame.Bottom = std::max(surface.SurfaceHeight() - margin, frame.Top + 300);
    const Pen ink{.Color = Ink()};
    const double middle = (frame.Left + frame.Right) / 2;
    surface.PlotHLine(frame.Bottom, frame.Left - 60, frame.Right + 60, ink);
    surface.PlotVLine(frame.Left, frame.Top, frame.Bottom + 60, ink);
    surface.PlotVLine(frame.Right, frame.Top, frame.Bottom + 60, ink);
    surface.PlotVLine(middle, frame.Bottom - 90, frame.Bottom, ink);
    const TextStyle text{.Face = face, .Color = Ink()};
    surface.PlotTextCentered({frame.Left, 15}, QStringLiteral("LP"), text);
    surface.PlotTextCentered({frame.Right, 15}, QStringLiteral("LP"), text);
    surface.PlotTextCentered({middle, 15}, LPFormulaText(lp), text);
    surface.PlotTextCentered({frame.Left, frame.Bottom + 30}, QStringLiteral("0.0"), text);
    surface.PlotTextCentered({frame.Right, frame.Bottom + 30}, QStringLiteral("180"), text);
    surface.PlotTextCentered({middle, frame.Bottom + 30}, Str::TwoThetaTitle, text);
    frame.XScale = (frame.Right - frame.Left) / 180;

    // The largest value sets the vertical scale, so a start closer to 0, where the Lorentz factor
    // climbs steeply, would flatten the rest of the curve.
    const int start = lp.Geometry == 1 && lp.ThetaCompSlit ? 1 : 10;
    const bool guinier = lp.Geometry == Guinier;
    // The whole degree nearest to the singular angle: 90.4 leaves out 90. It applies to the
    // Guinier geometry alone.
    const int skipped = int(std::lround(SingularAngle(lp)));
    std::vector<std::pair<int, double>> values;
    double largest = 0;
    for (int angle = start; angle <= 179; ++angle) {
        if (guinier && angle == skipped)
            continue;
        values.emplace_back(angle, LPFactor(lp, float(angle), 0));
        largest = std::max(largest, values.back().second);
    }
    // Nothing to scale by: the frame goes back with its axes and horizontal scale, but without a
    // curve or range lines.
    if (largest <= 0 || !std::isfinite(largest))
        return frame;
    // Negative, since larger values lie higher. With Top 240, Bottom 2240 and a largest value of
    // 40 it is -50: a value of 10 is drawn at 1740 and the largest one at Top.
    frame.YScale = (frame.Top - frame.Bottom) / largest;

    const Pen curve{.Color = Palette(5)};
    std::vector<QPointF> run;
    for (size_t i = 0; i < values.size(); ++i) {
        // A jump in the angles, as from 89 to 91, ends the line, so that the two branches beside
        // the singular angle are not joined across it.
        if (i > 0 && values[i].first != values[i - 1].first + 1) {
            surface.PlotPolyline(run, curve);
            run.clear();
        }
        run.emplace_back(frame.XAt(values[i].first), frame.Bottom + frame.YScale * values[i].second);
    }
    // The loop draws a run only when a gap follows it, so the last one is still waiting here.
    surface.PlotPolyline(run, curve);

    if (guinier) {
        const double x = frame.XAt(SingularAngle(lp));
        surface.PlotVLine(x, frame.Top + 300, frame.Bottom, {.Color = Palette(5), .Style = LineStyle::Dot});
        surface.PlotTextCentered({x, frame.Top + 300 - 210}, NumText(SingularAngle(lp)), text);
    }
    const Pen range{.Color = Palette(2), .Style = LineStyle::Dot};
    surface.PlotVLine(frame.XAt(from), frame.Top, frame.Bottom, range);
    surface.PlotVLine(frame.XAt(to), frame.Top, frame.Bottom, range);
    return frame;
}

LpReadout LPReadout(const LpSettings& lp, double twoTheta)
{
    // Close to 0, to 180 and to the singular angle the factor is not worked out, and the readout
    // shows a question mark beside the angle.
    const bool defined = twoTheta >= 0.1 && twoTheta <= 179.9 && !NearSingularAngle(lp, twoTheta);
    return {"2T = " + FormatNum(twoTheta, 1),
            "LP = " + (defined ? FormatNum(LPFactor(lp, float(twoTheta), 0), 1) : QStringLiteral("?"))};
}

ConeDiagram ConeDiagramPoints(const LpSettings& lp, bool reflectionSetup, double twoTheta, QSizeF size, double pixel)
{
    ConeDiagram cone;
    // For a height of 4000 and a pixel of 1, h0 is 1940, the radius 1746 and the centre at 1910,
    // which leaves room for the caption below.
    const double h0 = std::round(0.485 * size.height());
    cone.Radius = Aligned(std::round(0.9 * h0), pixel);
    cone.Y0 = Aligned(h0 - 30, pixel);
    cone.X0 = Aligned(std::round(0.6 * size.width()), pixel);
    const double x0 = cone.X0, y0 = cone.Y0, r = cone.Radius;
    const double t = twoTheta * Radians;
    const double a = lp.BeamInclination;
    switch (lp.Geometry) {
    case 1: {
        const double h = r * std::sin(t);
        cone.Sample = {x0, y0};
        // Both edges lie on the circle, 2T to either side of the beam: with r = 1000 and 60
        // degrees they are 500 to the right of the centre and 866 below and above it.
        cone.Edge1 = Rounded(x0 + r * std::cos(t), y0 + h);
        cone.Edge2 = Rounded(x0 + r * std::cos(t), y0 - h);
        break;
    }
    case Guinier: {
        double angle = twoTheta;
        double q = 0;
        // Places Source on the circle where a line at inclination a meets it again: from the
        // sample in transmission, from the left end of the horizontal diameter in reflection. With
        // a = 0 both give the right end.
        const double p = (reflectionSetup ? 180 - 2 * a : 180 + 2 * a) * Radians;
        cone.Source = Rounded(x0 - r * std::cos(p), y0 - r * std::sin(p));
        if (reflectionSetup) {
            cone.Sample = cone.Source;
            // Reflection is drawn from the singular angle upwards and transmission up to it; an
            // angle on the other side is drawn as the singular one.
            angle = std::max(angle, SingularAngle(lp));
            q = (2 * angle - 180) * Radians;
        } else {
            cone.Sample = {x0 - r, y0};
            angle = std::min(angle, SingularAngle(lp));
            // The sample lies on the circle, so an angle seen from it is doubled at the centre: 2T
            // = 30 with a = 10 gives q = 80.
            q = 2 * (angle + a) * Radians;
        }
        if (a == 0) {
            const double h = r * std::sin(q);
            cone.Edge1 = Rounded(x0 + r * std::cos(q), y0 + h);
            cone.Edge2 = Rounded(x0 + r * std::cos(q), y0 - h);
        } else {
            cone.Edge1 = Rounded(x0 + r * std::cos(q), y0 + r * std::sin(q));
            const QPointF span = cone.Edge1 - cone.Sample;
            const double d = std::hypot(span.x(), span.y());
            // Edge2 keeps Edge1's distance from the sample, so it need not lie on the circle. In
            // transmission with a = -10 and 2T = 30, Edge1 is seen 20 degrees below the horizontal
            // and Edge2 40 above, each 30 from a beam that rises by 10.
            const double u = t + std::abs(a * Radians);
            cone.Edge2 = Rounded(cone.Sample.x() + d * std::cos(u), cone.Sample.y() - d * std::sin(u));
        }
        break;
    }
    case ImagePlate: {
        double angle = twoTheta;
        const double side = angle > 90 ? -r : r;
        // Near 90 degrees the cone runs along the plate; exactly 90 is drawn as the nearest angle that meets it.
        if (std::abs(angle - 90) < 10)
            angle = angle > 90 ? 100 : 80;
        // The tangent is negative beyond 90 degrees, where the plate stands on the source's side,
        // so Edge1 is then the upper edge. At the limit of 80 degrees h is 5.67 r, far outside the
        // drawn square.
        const double h = r * std::tan(angle * Radians);
        cone.Sample = {x0, y0};
        cone.Edge1 = Rounded(x0 + side, y0 + h);
        cone.Edge2 = Rounded(x0 + side, y0 - h);
        break;
    }
    default:
        break;
    }
    // On whole pixels, like the centre and radius, so that the cone, the beam and the marks meet.
    for (QPointF* point : {&cone.Sample, &cone.Edge1, &cone.Edge2})
        *point = {Aligned(point->x(), pixel), Aligned(point->y(), pixel)};
    return cone;
}

void DrawLPDiagram(Surface& surface, const LpSettings& lp, bool reflectionSetup, double twoTheta, const Font& face)
{
    const ConeDiagram cone = ConeDiagramPoints(lp, reflectionSetup, twoTheta, surface.Size(), surface.DotSize());
    const double x0 = cone.X0, y0 = cone.Y0, r = cone.Radius;
    const Pen ink{.Color = Ink()};
    // White on a light desktop, and dark on a dark one, as the boxes to type in are.
    const Fill paper{.Color = ToQColor(SystemColor::WindowBackground)};
    if (lp.Geometry < ImagePlate)
        surface.PlotCircle({x0, y0}, r, ink, paper);
    else
        surface.PlotRect(QRectF(QPointF(x0 - r, y0 - r), QPointF(x0 + r, y0 + r)), ink, paper);
    surface.PlotTextCentered({x0, y0 + r + 45}, Str::ConeSideView, {.Face = face, .Color = Ink()});
    const double line = 210 * TextScale(face);
    // The numbers tie each label to what it names: 5 is the cone, 12 the source, 10 the sample, 9
    // the detector and 13 the beam. Change them together with the pens and marks below.
    Text(surface, 60, 30, Str::DiffractionCone, face, 5);
    Text(surface, 60, 30 + line, Str::XRaySource, face, 12);
    Text(surface, 60, 30 + 2 * line, Str::SampleLegend, face, 10);
    Text(surface, 60, 30 + 3 * line, Str::DetectorLegend, face, 9);
    Text(surface, 60, y0 - line, Str::XRayBeam, face, 13);

    // Another geometry has no cone edges, so the cone and its detector marks are left out while
    // the beam and sample are still drawn.
    const bool drawn = lp.Geometry >= 1 && lp.Geometry <= ImagePlate;
    if (drawn) {
        const std::array triangle{cone.Sample, cone.Edge1, cone.Edge2};
        surface.PlotPolygon(triangle, {.Color = Palette(5)}, {.Color = Palette(5)});
    }
    const Pen beam{.Color = Palette(13)};
    const Pen dotted{.Color = Palette(13), .Style = LineStyle::Dot};
    const QPointF entry(x0 - r, y0);
    if (lp.Geometry == Guinier) {
        const double a = lp.BeamInclination;
        if (a == 0) {
            surface.PlotLine({60, y0}, entry, beam);
        } else {
            // Makes the beam start outside the circle. For a = 10, m is -2.43 and the end point is
            // 1.70 from - 0.70 to: beyond `from`, away from `to`, by 0.70 of their distance.
            const double m = std::abs(a * Radians) - 2.6;
            const QPointF from = a > 0 ? entry : cone.Sample;
            const QPointF to = a > 0 ? cone.Sample : cone.Source;
            surface.PlotLine(from, Rounded((m * from.x() + to.x()) / (1 + m), (m * from.y() + to.y()) / (1 + m)), beam);
        }
        if (reflectionSetup)
            surface.PlotLine(entry, cone.Sample, beam);
        surface.PlotLine(entry, {x0 + r, y0}, dotted);
        if (!reflectionSetup)
            surface.PlotLine(entry, cone.Source, dotted);
        Mark(surface, cone.Sample, 10);
        Mark(surface, {x0, y0}, 7);
        if (reflectionSetup)
            Mark(surface, entry, 12);
        else
            Mark(surface, cone.Source, 5);
    } else {
        surface.PlotLine({60, y0}, {x0, y0}, beam);
        surface.PlotLine({x0, y0}, {x0 + r, y0}, dotted);
        Mark(surface, {x0, y0}, 10);
        Mark(surface, entry, 12);
    }
    // Painted last, so that the marks lie on top of the cone and the beam.
    if (drawn) {
        Mark(surface, cone.Edge1, 9);
        Mark(surface, cone.Edge2, 9);
    }
}

} // namespace kelo
