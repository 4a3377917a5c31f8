#include "engine/reports/stress/sizeplot.h"

#include "engine/graphics/page/graphmarks.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/graphics/plot/plot.h"
#include "engine/model/colortables.h"
#include "engine/reports/page/reportpage.h"
#include "engine/surface/typeface.h"
#include "numlib/maths/scalar.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr double Tick = 60;     // twips
constexpr double Filled = 0.98; // of the frame that the ranges take
constexpr double Nearby = 90;   // twips
constexpr double LabelGap = 90; // twips between a value of the Y axis and the axis

/// A value of the Y axis, in degrees.
QString YLabel(double radians)
{
    return Format(radians / Scalar::Radian, "#0.000");
}

struct SizeMap {
    QRectF Box;
    const SizeStrainFit& Fit;

    double ScaleX() const { return Filled * Box.width() / (Fit.XMax - Fit.XMin); }
    double ScaleY() const { return Filled * Box.height() / (Fit.YMax - Fit.YMin); }
    QPointF At(double x, double y) const
    {
        return {std::round(Box.left() + (x - Fit.XMin) * ScaleX()),
                std::round(Box.bottom() - (y - Fit.YMin) * ScaleY())};
    }
};

} // namespace

QRectF SizePlotBox(QSizeF size, const Font& face)
{
    const double scale = TextScale(face);
    return QRectF(QPointF(600 * scale, 300 * scale), QPointF(size.width() - 270, size.height() - 300 * scale));
}

QRectF SizePlotBox(QSizeF size, const SizeStrainFit& fit, const Font& face)
{
    QRectF box = SizePlotBox(size, face);
    if (!fit.HasPoints())
        return box;
    const TextStyle text{.Face = face};
    for (const double value : {fit.YMin, fit.YMax})
        box.setLeft(std::max(box.left(), LabelGap + Tick + TextBounds({}, YLabel(value), text).width()));
    return box;
}

std::vector<QPointF> SizePointPositions(const QRectF& box, const SizeStrainFit& fit)
{
    std::vector<QPointF> positions;
    if (!fit.HasPoints())
        return positions;
    const SizeMap map{box, fit};
    for (const SizePoint& point : fit.Points)
        positions.push_back(map.At(point.X, point.Y));
    return positions;
}

std::optional<int> NearestSizePoint(const QRectF& box, const SizeStrainFit& fit, QPointF at)
{
    std::optional<int> nearest;
    double best = Nearby;
    const std::vector<QPointF> positions = SizePointPositions(box, fit);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const QPointF p = positions[i];
        if (p.x() <= box.left() || p.y() <= box.top())
            continue;
        const double distance = std::round(std::hypot(at.x() - p.x(), at.y() - p.y()));
        if (distance < best) {
            best = distance;
            nearest = fit.Points[i].Profile;
        }
    }
    return nearest;
}

void DrawSizePlot(Surface& surface, const QRectF& box, const SizeStrainFit& fit, const Font& face)
{
    const QColor ink = surface.Kind() == Medium::Paper ? PrintTextColor() : GraphForeColor();
    const TextStyle text{.Face = face, .Color = ink};
    const double scale = TextScale(face);
    const double above = 270 * scale; // the caption of the axis
    const Pen pen{ink};
    surface.PlotVLine(box.left(), box.top(), box.bottom() + Tick, pen);
    surface.PlotHLine(box.bottom(), box.left() - Tick, box.right(), pen);
    // Over the axis, unless that would push it off the left edge.
    const QString caption = "FW(S)*Cos(Theta)";
    const double captionWidth = TextBounds({}, caption, text).width();
    const double captionLeft = std::max(Tick, box.left() - captionWidth / 2);
    surface.PlotTextOut({captionLeft, box.top() - above}, caption, text);
    surface.PlotTextCentered({box.center().x(), box.bottom() + Tick}, "Sin(Theta)", text);
    if (!fit.HasPoints())
        return;
    const SizeMap map{box, fit};
    const QPointF high = map.At(fit.XMax, fit.YMax);
    surface.PlotTextCentered({box.left(), box.bottom() + Tick}, Format(fit.XMin, "#0.000"), text);
    surface.PlotTextCentered({high.x(), box.bottom() + Tick}, Format(fit.XMax, "#0.000"), text);
    surface.PlotVLine(high.x(), box.bottom(), box.bottom() + Tick, pen);
    const TextStyle right = text.AnchoredAt(Qt::AlignRight | Qt::AlignTop);
    // Clear above the labels of the X axis.
    const double lowestTop = std::min(box.bottom() - 150 * scale, box.bottom() + Tick - 15 - PlotTextHeight(face));
    surface.PlotTextOut({box.left() - LabelGap, lowestTop}, YLabel(fit.YMin), right);
    surface.PlotTextOut({box.left() - LabelGap, high.y() - 80 * scale}, YLabel(fit.YMax), right);
    surface.PlotHLine(high.y(), box.left() - Tick, box.left(), pen);

    const double radius = MarkerSizePercent();
    {
        // Long error bars end at the frame, clear of the captions and of the text around the plot.
        const ClipScope inFrame(surface, box.adjusted(-radius, -radius, radius, radius));
        for (const SizePoint& point : fit.Points) {
            const QPointF at = map.At(point.X, point.Y);
            DrawResultMark(surface, at, radius, pen, point.Used);
            if (point.Variance > 0)
                DrawOutLine(surface, at, map.ScaleY() * std::sqrt(point.Variance), pen);
        }
    }
    if (fit.HasLine()) {
        // A line that the model forces through the origin, or flat, can leave the ranges of the points far behind:
        // it ends at the frame, clear of the axis values, the status bar and the rest of a page.
        const ClipScope inFrame(surface, box);
        surface.PlotLine(map.At(fit.XMin, fit.Intercept + fit.Slope * fit.XMin),
                         map.At(fit.XMax, fit.Intercept + fit.Slope * fit.XMax),
                         {ToQColor(WindowColors.GraphLineColor)});
    }
    if (surface.Kind() == Medium::Metafile) {
        // Beside the axis caption where the picture is wide enough, else on the line above it.
        const QString summary = SizeSummaryText(fit);
        const bool beside = box.right() - TextBounds({}, summary, text).width() >= captionLeft + captionWidth + Tick;
        surface.PlotTextOut({box.right(), box.top() - above - (beside ? 0 : PlotTextHeight(face))}, summary, right);
    }
}

} // namespace kelo
