#pragma once

// A Surface that draws nothing and remembers everything, so that a test can ask what was drawn where.

#include "engine/surface/surface.h"

#include <QStringList>

#include <vector>

namespace kelo {

enum class Figure { Line, Polyline, Polygon, Rect, RoundRect, Ellipse, Gradient, Image, Text };

struct DrawnFigure {
    Figure Kind;
    std::vector<QPointF> Points = {}; // of a line, polyline or polygon; the anchor of a text
    QRectF Bounds = {};
    Pen Outline = Pen::None();
    Fill Inside = Fill::None();
    QString Text = {};
    TextStyle Lettering = {};
    QRectF Clip = {};
};

class RecordingSurface final : public Surface {
public:
    explicit RecordingSurface(QSizeF size, Medium medium = Medium::Screen);

    const std::vector<DrawnFigure>& Figures() const { return m_figures; }
    std::vector<DrawnFigure> Figures(Figure kind) const;
    /// Those of a kind that are outlined or lettered in a colour.
    std::vector<DrawnFigure> Figures(Figure kind, const QColor& color) const;
    QStringList Texts() const;
    /// The first drawing of a text; null when it was not drawn.
    const DrawnFigure* FindText(const QString& text) const;
    void Clear() { m_figures.clear(); }

    void PlotLine(QPointF from, QPointF to, const Pen& pen) override;
    void PlotPolyline(std::span<const QPointF> points, const Pen& pen) override;
    void PlotPolygon(std::span<const QPointF> points, const Pen& pen, const Fill& fill) override;
    void PlotRect(const QRectF& rect, const Pen& pen, const Fill& fill) override;
    void PlotRoundRect(const QRectF& rect, double radius, const Pen& pen, const Fill& fill) override;
    void PlotEllipse(const QRectF& rect, const Pen& pen, const Fill& fill) override;
    void GradientFillRect(const QRectF& rect, const Gradient& gradient) override;
    void PlotImage(const QRectF& rect, const QImage& image) override;
    void PlotTextOut(QPointF at, const QString& text, const TextStyle& style) override;

private:
    void PushClip(const QRectF& rect) override;
    void PopClip() override;

    void Record(DrawnFigure figure);
    void RecordPoints(Figure kind, std::span<const QPointF> points, const Pen& pen, const Fill& fill);

    std::vector<DrawnFigure> m_figures;
    std::vector<QRectF> m_clips;
};

} // namespace kelo
