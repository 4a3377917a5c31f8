#pragma once

// Two columns of a list as a scatter of dots: the points, their ranges, the picture and what lies under the mouse.

#include "engine/core/commands/hitlists.h"
#include "engine/surface/surface.h"

#include <QStringList>

#include <optional>

namespace kelo {

class ScatterPlot {
public:
    explicit ScatterPlot(XYSource source);

    /// What an axis can show: the item's number (x) or its cell edges (y), and then the source's columns.
    QStringList Choices(Qt::Orientation axis) const;
    int Choice(Qt::Orientation axis) const { return AxisOf(axis).Column; }
    /// Loads the points anew, and ends any zoom. A choice that does not exist stands for the first.
    void Choose(Qt::Orientation axis, int choice);

    bool FromOrigin = true;
    bool SolidDots = true;

    struct Range {
        float Low = 0;
        float High = 0;
    };
    Range RangeOf(Qt::Orientation axis) const;
    void Unzoom(Qt::Orientation axis) { AxisOf(axis).Zoom.reset(); }
    int PointsInView() const;

    // Positions are twips on a surface of the size that was last given.
    void Resize(QSizeF size);
    const QRectF& Box() const { return m_box; }
    void Draw(Surface& surface) const;
    /// A rectangle that is very small is ignored.
    void ZoomTo(const QRectF& rectangle);
    /// "X=5.43".
    QString Readout(Qt::Orientation axis, QPointF position) const;
    /// Has the source select the item of the dot there and, if that is wanted and allowed, remove it.
    void SelectAt(QPointF position, bool remove);

private:
    struct Axis {
        int Column = 0;
        std::optional<Range> Zoom;
        std::vector<float> Values;
    };

    Axis& AxisOf(Qt::Orientation axis) { return axis == Qt::Horizontal ? m_x : m_y; }
    const Axis& AxisOf(Qt::Orientation axis) const { return axis == Qt::Horizontal ? m_x : m_y; }
    /// As the source numbers it; 0 for the built-in choice.
    int ColumnNumber(Qt::Orientation axis) const;
    bool IsPearson(Qt::Orientation axis) const { return ColumnNumber(axis) < 0; }
    void LoadPoints();
    float ValueAt(Qt::Orientation axis, QPointF position) const;
    /// Where each point is drawn; nowhere for those outside the ranges.
    std::vector<std::optional<QPointF>> Dots() const;

    XYSource m_source;
    std::vector<XYSource::Column> m_columns;
    Axis m_x;
    Axis m_y;
    QRectF m_box;
};

/// "cP8.0" for 71008.
QString PearsonCodeText(int code);

} // namespace kelo
