#include "engine/reports/stress/stressplot.h"

#include "engine/graphics/page/graphmarks.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/graphics/plot/plot.h"
#include "engine/model/colortables.h"
#include "engine/model/scans.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/stress/strings.h"
#include "engine/surface/typeface.h"
#include "numlib/maths/scalar.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {
namespace {

constexpr double Tick = 60;        // twips
constexpr double LabelGap = 90;    // twips
constexpr double XStep = 0.05;     // of sin²ψ between ticks
constexpr double LineReach = 1.02; // of the largest sin²ψ
constexpr double Filled = 0.95;    // of the frame that the ranges take
constexpr double LabelNear = 120;  // twips: labels closer than this are stacked
constexpr double LabelStack = 210;

struct StressMap {
    QRectF Box;
    const StressAnalysis& Analysis;
    double XScale = 0;
    double YScale = 0;

    double X(double x) const { return Box.left() + XScale * x; }
    /// Upright, the least strain stands on the bottom of the frame; inverted, it hangs below the top by the margin that
    /// the upright plot leaves there, so that the label of the end of the axis stays clear of the axis title.
    double Y(double strain) const
    {
        const double up = (strain - Analysis.Ranges.YMin) * YScale;
        return StressSet.InvertY ? Box.top() + (1 - Filled) * Box.height() + up : Box.bottom() - up;
    }
};

QColor InkOf(const Surface& surface)
{
    return surface.Kind() == Medium::Paper ? PrintTextColor() : GraphForeColor();
}

void DrawAxes(Surface& surface, StressMap& map, const TextStyle& text)
{
    const StressRanges& r = map.Analysis.Ranges;
    const double s = Scalar::Square(std::sin(r.PsiMax * Scalar::Radian));
    map.XScale = Filled * map.Box.width() / s;
    map.YScale = Filled * map.Box.height() / (r.YMax - r.YMin);
    const Pen pen{text.Color};
    const double zero = map.Y(0);
    const bool upper = -r.YMin < r.YMax;
    const double end = map.Y(upper ? r.YMax : r.YMin);
    surface.PlotHLine(zero, map.Box.left() - Tick, map.Box.right(), pen);
    surface.PlotHLine(end, map.Box.left() - Tick, map.Box.left(), pen);
    const int ticks = Scalar::Nearest(s / XStep);
    for (int k = 1; k <= ticks; ++k) {
        const double x = map.X(XStep * k);
        surface.PlotVLine(x, zero, zero + Tick, pen);
        if (k == ticks / 2 || k == ticks)
            surface.PlotTextCentered({x, zero + Tick}, Format(XStep * k, "0.00"), text);
    }
    const TextStyle right = text.AnchoredAt(Qt::AlignRight | Qt::AlignBottom);
    surface.PlotTextOut({map.Box.left() - LabelGap, zero - LabelGap + Tick}, "0.0", right);
    surface.PlotTextCentered(
        {map.X(XStep / 2 * ticks), std::max(map.Box.bottom() + Tick, zero + 270 * TextScale(text.Face))},
        Str::SinPsiSquared, text);
    surface.PlotTextOut({map.Box.left() - LabelGap, end - LabelGap + Tick},
                        Format(100 * (upper ? r.YMax : r.YMin), "0.00"), right);
}

} // namespace

QRectF StressPlotBox(QSizeF size, const Font& face)
{
    const double scale = TextScale(face);
    return QRectF(QPointF(600 * scale, 660 * scale), QPointF(size.width() - 300, size.height() - 300 * scale));
}

QString PhiCaption(int phi)
{
    return GetResText(Str::PhiIs) + QString::number(phi);
}

void DrawStressPlot(Surface& surface, const QRectF& box, const StressAnalysis& analysis, const QString& phiCaption,
                    const Font& face)
{
    const TextStyle text{.Face = face, .Color = InkOf(surface)};
    const double scale = TextScale(face);
    const Pen pen{text.Color};
    surface.PlotVLine(box.left(), box.top() - Tick, box.bottom() + 120, pen);
    QString title = Str::StrainCaption;
    if (!phiCaption.isEmpty())
        title += " <" + phiCaption + ">";
    const QPointF titleAt{box.left() - (phiCaption.isEmpty() ? 330 : 480), box.top() - 330 * scale};
    surface.PlotTextOut(titleAt, title, text);
    if (!analysis.Drawn())
        return;

    StressMap map{box, analysis};
    DrawAxes(surface, map, text);
    const double radius = MarkerSizePercent();
    const TextStyle labelStyle{{.Points = 8 * scale}, text.Color};
    const auto at = [&map](const StressPoint& point) { return QPointF{map.X(point.X), map.Y(point.Y)}; };
    {
        // What reaches beyond the ranges, a long error bar or the line with its intercept, ends at the frame, so that
        // it runs neither over the list of a page nor into the window's fields. The caps of a bar on the axis stay.
        const ClipScope inFrame(surface, box.adjusted(-Tick, 0, Tick, 0));
        for (const StressPoint& point : analysis.Points)
            if (point.Variance != 1)
                DrawOutLine(surface, at(point), map.YScale * std::sqrt(point.Variance), pen);
        const StressLine& line = analysis.Line;
        if (line.Fitted) {
            const double reach = LineReach * Scalar::Square(std::sin(analysis.Ranges.PsiMax * Scalar::Radian));
            surface.PlotLine({map.X(0), map.Y(line.A)}, {map.X(reach), map.Y(line.A + line.B * reach)},
                             {ToQColor(WindowColors.GraphLineColor)});
        }
    }
    std::vector<QPointF> labels;
    for (const StressPoint& point : analysis.Points) {
        DrawResultMark(surface, at(point), radius, pen, PatternRecs(point.Scan).StressUse);
        if (StressSet.ShowPsiLabels) {
            const QString caption = "ψ=" + Format(PatternRecs(point.Scan).Psi, "#0.0");
            // On the left of a point near the right edge, where it would be cut off.
            const double width = PlotTextWidth(caption, labelStyle.Face);
            const QPointF mark = at(point);
            const bool room = mark.x() + radius + 60 + width <= surface.SurfaceWidth();
            QPointF label{room ? mark.x() + radius + 60 : mark.x() - radius - 60 - width, mark.y() - 120 * scale};
            for (const QPointF& earlier : labels) {
                const double near = LabelNear * scale;
                if (std::abs(earlier.x() - label.x()) < near && std::abs(earlier.y() - label.y()) < near) {
                    label = {earlier.x(), earlier.y() + LabelStack * scale};
                    break;
                }
            }
            labels.push_back(label);
            surface.PlotTextOut(label, caption, labelStyle);
        }
    }
    if (surface.Kind() == Medium::Metafile) {
        // Beside the axis title where the picture is wide enough, else on the line above it.
        const QString result = StressResultText(analysis, ResultLine::Short, !phiCaption.isEmpty());
        const double titleEnd = titleAt.x() + PlotTextWidth(title, face) + LabelGap;
        const bool beside = box.right() - PlotTextWidth(result, face) >= titleEnd;
        surface.PlotTextOut({box.right(), beside ? titleAt.y() : titleAt.y() - PlotTextHeight(face)}, result,
                            text.AnchoredAt(Qt::AlignRight | Qt::AlignTop));
    }
}

} // namespace kelo
