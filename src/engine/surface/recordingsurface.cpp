/*
 * Stores what is drawn as a list of figures in drawing order, which the queries then filter by
 * kind, colour or text. The plotting calls build a figure and pass it to Record(), those made of
 * points by way of RecordPoints(), and Record() stamps it with the clip in force. The clips form a
 * stack that starts with the surface's bounds, so a figure drawn outside any scope carries those.
 */
#include "engine/surface/recordingsurface.h"

#include <QPolygonF>

#include <algorithm>
#include <array>

namespace kelo {

RecordingSurface::RecordingSurface(QSizeF size, Medium medium) : Surface(medium, size), m_clips{Bounds()} {}

std::vector<DrawnFigure> RecordingSurface::Figures(Figure kind) const
{
    std::vector<DrawnFigure> found;
    std::ranges::copy_if(m_figures, std::back_inserter(found), [kind](const auto& each) { return each.Kind == kind; });
    return found;
}

std::vector<DrawnFigure> RecordingSurface::Figures(Figure kind, const QColor& color) const
{
    std::vector<DrawnFigure> found = Figures(kind);
    std::erase_if(found, [&](const DrawnFigure& each) {
        // Text is matched by its lettering and the rest by a visible outline; without that test, a
        // figure with Pen::None() would match black, the colour such a pen still holds. Figures
        // that are only filled, gradients and images never match.
        return kind == Figure::Text ? each.Lettering.Color != color
                                    : !each.Outline.Visible() || each.Outline.Color != color;
    });
    return found;
}

QStringList RecordingSurface::Texts() const
{
    QStringList texts;
    for (const DrawnFigure& figure : Figures(Figure::Text))
        texts << figure.Text;
    return texts;
}

const DrawnFigure* RecordingSurface::FindText(const QString& text) const
{
    const auto found = std::ranges::find_if(
        m_figures, [&](const auto& each) { return each.Kind == Figure::Text && each.Text == text; });
    // Points into the list itself, so it holds only until another figure is recorded or the list
    // is cleared.
    return found == m_figures.end() ? nullptr : &*found;
}

void RecordingSurface::PlotLine(QPointF from, QPointF to, const Pen& pen)
{
    RecordPoints(Figure::Line, std::array{from, to}, pen, Fill::None());
}

void RecordingSurface::PlotPolyline(std::span<const QPointF> points, const Pen& pen)
{
    RecordPoints(Figure::Polyline, points, pen, Fill::None());
}

void RecordingSurface::PlotPolygon(std::span<const QPointF> points, const Pen& pen, const Fill& fill)
{
    RecordPoints(Figure::Polygon, points, pen, fill);
}

void RecordingSurface::PlotRect(const QRectF& rect, const Pen& pen, const Fill& fill)
{
    // A rectangle given backwards is turned round: x 10 with width -4 is kept as x 6 with width 4.
    Record({.Kind = Figure::Rect, .Bounds = rect.normalized(), .Outline = pen, .Inside = fill});
}

void RecordingSurface::PlotRoundRect(const QRectF& rect, double, const Pen& pen, const Fill& fill)
{
    Record({.Kind = Figure::RoundRect, .Bounds = rect.normalized(), .Outline = pen, .Inside = fill});
}

void RecordingSurface::PlotEllipse(const QRectF& rect, const Pen& pen, const Fill& fill)
{
    Record({.Kind = Figure::Ellipse, .Bounds = rect.normalized(), .Outline = pen, .Inside = fill});
}

void RecordingSurface::GradientFillRect(const QRectF& rect, const Gradient& gradient)
{
    // Only the starting colour is kept, as a solid fill; the end colour and the direction are not
    // recorded.
    Record({.Kind = Figure::Gradient, .Bounds = rect, .Inside = {gradient.From}});
}

void RecordingSurface::PlotImage(const QRectF& rect, const QImage&)
{
    Record({.Kind = Figure::Image, .Bounds = rect});
}

void RecordingSurface::PlotTextOut(QPointF at, const QString& text, const TextStyle& style)
{
    Record({.Kind = Figure::Text,
            .Points = {at},
            .Bounds = TextBounds(at, text, style),
            .Text = text,
            .Lettering = style});
}

void RecordingSurface::PushClip(const QRectF& rect)
{
    // Each entry is already cut by those below it, so the top one alone is the clip in force: 50
    // to 150 within 0 to 100 leaves 50 to 100.
    m_clips.push_back(m_clips.back() & rect);
}

void RecordingSurface::PopClip()
{
    // Must match an earlier PushClip(), as ClipScope ensures: Record() and PushClip() read the top
    // entry and need the first one to stay.
    m_clips.pop_back();
}

void RecordingSurface::Record(DrawnFigure figure)
{
    figure.Clip = m_clips.back();
    m_figures.push_back(std::move(figure));
}

void RecordingSurface::RecordPoints(Figure kind, std::span<const QPointF> points, const Pen& pen, const Fill& fill)
{
    // Fewer than two points make no line, so nothing is recorded.
    if (points.size() < 2)
        return;
    // Spans the points alone, without the pen's width: a level line has a height of 0.
    const QRectF bounds = QPolygonF(QList<QPointF>(points.begin(), points.end())).boundingRect();
    Record({.Kind = kind, .Points = {points.begin(), points.end()}, .Bounds = bounds, .Outline = pen, .Inside = fill});
}

} // namespace kelo
