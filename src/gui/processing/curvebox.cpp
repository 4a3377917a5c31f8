/*
 * Draws a calibration or FWHM curve as a small graph and reads out its value at the mouse. A
 * source function looks up the selected curve whenever the box refreshes, and the box keeps the
 * curve together with its samples. Drawing, cursor and read-out work from these kept copies, and
 * depend on a valid span of values before they divide by it. The cursor is held as a fraction of
 * the graph's width, which links mouse positions, drawn marks and angles. A source without a curve
 * gives a blank graph and an empty read-out.
 */
#include "gui/processing/curvebox.h"

#include "engine/core/quantities/functions.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/calibration.h"
#include "engine/model/colortables.h"
#include "engine/model/scans.h"
#include "engine/surface/surface.h"
#include "gui/kit/plotpane.h"
#include "gui/processing/strings.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelo {

namespace {

// Fifty segments need 51 samples, so the loops over them run up to and including this number.
constexpr int Segments = 50;
constexpr double Tick = 60;         // twips
constexpr double CaptionPoints = 8; // at the usual size of the desktop's font

/// A function of 2-theta with its captions.
struct ShownCurve {
    std::function<float(float twoTheta)> ValueAt; // empty when there is no curve
    QString Title;
    QString Quantity; // in the read-out
    QString Invalid;  // said when it cannot be drawn
    QStringList Notes;
};

// At() and FractionOf() undo each other: in a span from 10 to 90, At(0.25) is 30 and
// FractionOf(30) is 0.25. FractionOf() divides by the width, so IsValid() has to hold first; it
// turns down empty, reversed and non-finite spans.
struct Span {
    double Low = 0;
    double High = 0;

    double At(double fraction) const { return std::lerp(Low, High, fraction); }
    double FractionOf(double value) const { return (value - Low) / (High - Low); }
    bool IsValid() const { return std::isfinite(High - Low) && High > Low; }
};

/// Without a pattern, a usual range.
Span AngleSpan()
{
    return ScanCount() > 0 ? Span{CurrentScan.StartAngle, CurrentScan.EndAngle} : Span{10, 90};
}

// Used for drawing the label and for measuring its room in GraphArea(), so that the two agree.
QString AngleLabel(double angle)
{
    return FormatNum(float(angle), 3);
}

// An empty ValueAt stops the loop at once and gives no samples; otherwise there are 51, both ends
// included. From 10 to 90 degrees they lie 1.6 apart.
std::vector<float> Sampled(const ShownCurve& curve)
{
    std::vector<float> values;
    for (int i = 0; curve.ValueAt && i <= Segments; ++i)
        values.push_back(curve.ValueAt(float(AngleSpan().At(double(i) / Segments))));
    return values;
}

/// A little more than the values take.
Span ValueSpan(const std::vector<float>& values)
{
    if (values.empty())
        return {};
    const auto [low, high] = std::ranges::minmax(values);
    // Values from 2 to 4 give 1.9 to 4.08. If they touch or cross zero the lower margin is 2% too:
    // -1 to 1 gives -1.02 to 1.02. The margins also give a constant curve some height, 1.9 to 2.04
    // for a constant 2, while one that is zero throughout keeps an empty span and is not drawn.
    return {low - std::abs(low) * (low <= 0 && high >= 0 ? 0.02 : 0.05), high + std::abs(high) * 0.02};
}

// With GraphFade set, the text colour of the graph replaces the given one.
QColor InkColor(ColorRef plain)
{
    return ToQColor(WindowColors.GraphFade ? WindowColors.GraphTextColor : plain);
}

class CurveBox : public PlotPane, public Control {
public:
    // The source is kept and not called here; the curve arrives with the first Refresh().
    explicit CurveBox(std::function<ShownCurve()> source)
        : PlotPane("CurveBox", Changed::Scans | Changed::Appearance), m_source(std::move(source))
    {
        // Without tracking, Qt reports mouse moves only while a button is held, and the read-out
        // would not follow the pointer.
        setMouseTracking(true);
        setMinimumSize(sizeHint());
    }

    QSize sizeHint() const override { return {300, 150}; }
    const QWidget* OwnWindow() const override { return WindowOf(this); }

    void Refresh() override
    {
        ShownCurve curve = m_source();
        std::vector<float> values = Sampled(curve);
        // Functions cannot be compared, so the samples and the title tell whether the curve is
        // another one. Then the old cursor no longer applies and the picture is made again.
        if (values != m_values || curve.Title != m_curve.Title) {
            m_cursor.reset();
            Invalidate();
        }
        // Stored even when nothing visible differs, so that the read-out evaluates the function
        // from the latest lookup. It must follow the comparison, which needs the old state.
        m_curve = std::move(curve);
        m_values = std::move(values);
    }

    QString CurveBoxReadout() const
    {
        // Tells two cases apart: a curve that cannot be drawn gives its message in brackets, no
        // curve at all gives nothing.
        if (!ValueSpan(m_values).IsValid())
            return m_curve.ValueAt ? InBrackets(m_curve.Invalid) : QString();
        if (!m_cursor)
            return " ? ";
        // Evaluates the function itself at the cursor's angle instead of interpolating between
        // samples. A valid span implies samples, and samples imply that ValueAt is set, so the
        // call is defined.
        const auto angle = float(AngleSpan().At(*m_cursor));
        return QString(" 2T=%1, %2=%3 ")
            .arg(Format(angle, "#0.000"), m_curve.Quantity, Format(m_curve.ValueAt(angle), "#0.000"));
    }

protected:
    void DrawPicture(Surface& surface) override
    {
        // Painted before the test, so that a missing or invalid curve leaves a clean background
        // and not an old picture.
        PaintGraphBack(surface, surface.Bounds());
        const Span span = ValueSpan(m_values);
        if (!span.IsValid())
            return;
        const QRectF graph = GraphArea();
        DrawAxes(surface, graph, span);

        std::vector<QPointF> points;
        // Fractions grow upwards and the surface's y downwards, hence the subtraction from the
        // bottom. A valid span means m_values is not empty, and then it holds an entry for each
        // index used here.
        for (int i = 0; i <= Segments; ++i)
            points.emplace_back(graph.left() + graph.width() * i / Segments,
                                graph.bottom() - graph.height() * span.FractionOf(m_values[i]));
        surface.PlotPolyline(points, {.Color = ToQColor(WindowColors.GraphLineColor), .Width = 1.5});
    }

    void DrawMarks(QPainter& painter) override
    {
        if (!m_cursor)
            return;
        // The graph is laid out in twips but this painter works in pixels. The cursor, being a
        // fraction, needs no conversion.
        const QRectF graph = ToPixels(GraphArea());
        const double x = graph.left() + *m_cursor * graph.width();
        painter.setPen(WithOpacity(InkColor(WindowColors.GraphAxisColor), 0.5));
        painter.drawLine(QLineF(x, graph.top(), x, graph.bottom()));
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QRectF graph = GraphArea();
        const QPointF place = ToTwips(event->position());
        // Outside the graph the cursor stays where it last was, so the read-out keeps its value
        // when the mouse leaves.
        if (!graph.contains(place) || !ValueSpan(m_values).IsValid())
            return;
        // With the graph starting at 600 twips and 3000 wide, a mouse at 1350 gives 0.25.
        m_cursor = (place.x() - graph.left()) / graph.width();
        update();
        // The read-out is a separate label that has to fetch its text again. A Refresh() of this
        // box on the way leaves the cursor alone, since the samples are unchanged.
        RefreshControls(window());
    }

private:
    /// Grows with a desktop font larger than the usual.
    Font CaptionFont() const { return {.Points = CaptionPoints * TextScale({.Points = font().pointSizeF()})}; }

    // The margins follow the caption font: on the left the width of a signed value plus two ticks,
    // above 1.6 lines for the title, below one line and 1.5 ticks for the angles. DrawAxes()
    // places its text in these margins, so the two must be changed together.
    QRectF GraphArea() const
    {
        const double line = PlotTextHeight(CaptionFont());
        const double left = PlotTextWidth("-0.000", CaptionFont()) + 2 * Tick;
        // Room on the right for half the label of the last angle, which is centred on the graph's edge.
        const double right = std::max(4 * Tick, PlotTextWidth(AngleLabel(AngleSpan().High), CaptionFont()) / 2 + Tick);
        return ToTwips(QRectF(rect())).adjusted(left, 1.6 * line, -right, -line - 1.5 * Tick);
    }

    void DrawAxes(Surface& surface, const QRectF& graph, Span values) const
    {
        const Pen pen{InkColor(WindowColors.GraphAxisColor)};
        const TextStyle text{CaptionFont(), pen.Color};
        surface.PlotVLine(graph.left(), graph.top(), graph.bottom(), pen);
        surface.PlotHLine(graph.bottom(), graph.left(), graph.right(), pen);
        // Pairs the bottom edge with the lowest value and the top edge with the highest, the same
        // mapping the polyline uses.
        for (const auto& [y, value] : {std::pair(graph.bottom(), values.Low), {graph.top(), values.High}}) {
            surface.PlotHLine(y, graph.left() - Tick, graph.left(), pen);
            surface.PlotTextOut({graph.left() - 1.3 * Tick, y}, Format(value, "0.000"),
                                text.AnchoredAt(Qt::AlignRight | Qt::AlignVCenter));
        }
        for (const auto& [x, angle] : {std::pair(graph.left(), AngleSpan().Low), {graph.right(), AngleSpan().High}}) {
            surface.PlotVLine(x, graph.bottom(), graph.bottom() + Tick, pen);
            surface.PlotTextCentered({x, graph.bottom() + Tick}, AngleLabel(angle), text);
        }
        surface.PlotTextCentered({graph.center().x(), graph.bottom() + Tick}, Str::TwoThetaTitle, text);
        surface.PlotTextOut({Tick / 2, 0}, m_curve.Title, text);
        // The notes run down from the top of the graph, one line each, beginning a third of the
        // way across.
        for (int i = 0; i < m_curve.Notes.size(); ++i)
            surface.PlotTextOut({graph.left() + graph.width() / 3, graph.top() + i * PlotTextHeight(CaptionFont())},
                                m_curve.Notes[i], text);
    }

    std::function<ShownCurve()> m_source;
    ShownCurve m_curve;
    std::vector<float> m_values;
    // Empty until the mouse has been over a drawable curve, and again after the curve changes.
    std::optional<double> m_cursor; // as a fraction of the graph's width
};

QString Authored(const QString& title, bool byPowerUser)
{
    return byPowerUser ? title + GetResText(Str::ByPowerUser) : title;
}

ShownCurve CurveOf(const CalibCurve& curve)
{
    // Captures a copy of the curve, so the function stays usable after the stored one is erased or
    // the list changes.
    return {.ValueAt = [curve](float angle) { return PolyValue(curve.CurveOrder, angle, curve.Coef); },
            .Title = Authored(Str::Delta2T, curve.CurveShared),
            .Quantity = Str::Delta,
            .Invalid = Str::InvalidCalibrationCurve};
}

ShownCurve CurveOf(const InstrumentProfile& profile)
{
    ShownCurve curve{.ValueAt = [profile](float angle) { return ProfileWidthAt(profile, angle); },
                     .Quantity = profile.IsBreadth ? Str::Breadth : Str::Fwhm,
                     .Invalid = Str::InvalidFwhmCurve};
    const QString variable = profile.TanTheta ? SpInAngles(Str::TanTheta) : QString();
    curve.Title = Authored(curve.Quantity + GetResText(Str::InDegrees) + variable, profile.ProfileMarked);
    // One line per coefficient, such as f0= or t0= followed by its value; the letter t marks a
    // profile in terms of the tangent.
    for (int i = 0; i < CountOf(profile.Coef); ++i)
        curve.Notes << (profile.TanTheta ? u't' : u'f') + NumText(i) + u'=' + NumText(profile.Coef[i]);
    return curve;
}

// The label holds a plain pointer to the box. Both go into the same panel, and the label must not
// be used without the box.
PanelBox& CurveView(const QString& readoutName, std::function<ShownCurve()> curve)
{
    auto* box = new CurveBox(std::move(curve));
    return Panel("CurveView", Column{Grow(box), Label(readoutName, [box] { return box->CurveBoxReadout(); })});
}

} // namespace

// The selection is looked up inside the function, not when the panel is made, so another choice or
// an erased curve shows at the next refresh.
PanelBox& CalibrationCurveBox()
{
    return CurveView("Delta2T", [] {
        return CalibCurves.Has(CalibSet.CurveSel) ? CurveOf(CalibCurves[CalibSet.CurveSel]) : ShownCurve();
    });
}

PanelBox& WidthCurveBox()
{
    return CurveView("CurveReadout", [] {
        return InstrumentProfiles.Has(FwhmCurveIndex) ? CurveOf(InstrumentProfiles[FwhmCurveIndex]) : ShownCurve();
    });
}

} // namespace kelo
