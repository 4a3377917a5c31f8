#pragma once

// What the mouse does on the print page between a press and its release. Nothing changes before the release: until
// then a rubber band shows what will happen. Places are twips of the page.

#include <QRectF>

#include <functional>
#include <optional>

namespace kelo {

/// From Line to OpaqueEllipse they have the numbers of the ShapeKind that they draw.
enum class PageTool {
    Pointer,
    Resize,
    VipZoom,
    PipZoom,
    Line,
    Arrow,
    Rectangle,
    OpaqueRectangle,
    RoundedRectangle,
    RoundedOpaqueRectangle,
    Ellipse,
    OpaqueEllipse,
    Text,
    NumberTag,
    Count
};

struct PagePress {
    QPointF At;
    Qt::MouseButton Button = Qt::LeftButton;
    Qt::KeyboardModifiers Keys;

    bool Left() const { return Button == Qt::LeftButton; }
    bool Right() const { return Button == Qt::RightButton; }
    bool Plain() const { return Keys == Qt::NoModifier; }
    bool Ctrl() const { return Keys == Qt::ControlModifier; }
};

enum class BandShape { Box, Line, Ellipse };

struct PageDrag {
    using Rule = std::function<QRectF(QRectF band, QPointF pointer)>;

    QRectF Band; // from its first corner to its second, which may lie on any side
    Rule Follow; // without one the band stays
    std::function<void(const QRectF& band)> Finish;
    BandShape Shape = BandShape::Box;
};

/// None where a press starts nothing.
using MaybeDrag = std::optional<PageDrag>;

/// The band keeps its size, and goes with the pointer from where it was grabbed.
inline PageDrag::Rule Carried(const QRectF& start, QPointF grabbed)
{
    return [=](QRectF, QPointF pointer) { return start.translated(pointer - grabbed); };
}

/// The second corner follows the pointer.
inline QRectF Stretched(QRectF band, QPointF pointer)
{
    band.setBottomRight(pointer);
    return band;
}

inline QPointF ClampedTo(const QRectF& area, QPointF point)
{
    return {std::max(std::min(point.x(), area.right()), area.left()),
            std::max(std::min(point.y(), area.bottom()), area.top())};
}

/// As Carried, but no part of the band leaves the page.
inline PageDrag::Rule CarriedWithin(QSizeF page, const QRectF& start, QPointF grabbed)
{
    const QRectF corners(QPointF(), page - start.size());
    return [=](QRectF, QPointF pointer) {
        return QRectF(ClampedTo(corners, start.topLeft() + pointer - grabbed), start.size());
    };
}

} // namespace kelo
