#include "engine/surface/paintersurface.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace kelo {

/// The device pixels from `Top` to `Bottom` of the columns from `Column` to `LastColumn`.
struct ColumnRun {
    int Column;
    int Top;
    int Bottom;
    int LastColumn = Column;
};

namespace {

constexpr double HatchPitch = 90; // twips
constexpr double Nudge = 1e-6;    // keeps a position that is meant to be on a pixel's edge from falling short of it

Medium MediumOf(const QPainter& painter)
{
    if (painter.device()->devType() == QInternal::Printer || painter.paintEngine()->type() == QPaintEngine::Pdf)
        return Medium::Paper;
    return painter.paintEngine()->type() == QPaintEngine::SVG ? Medium::Metafile : Medium::Screen;
}

QRectF WholeDevice(const QPainter& painter)
{
    const QPaintDevice& device = *painter.device();
    const bool countsDevicePixels = device.devType() == QInternal::Image || device.devType() == QInternal::Pixmap;
    return {QPointF(), QSizeF(device.width(), device.height()) / (countsDevicePixels ? device.devicePixelRatio() : 1)};
}

QSizeF NaturalSize(const QPainter& painter)
{
    const QSizeF size = WholeDevice(painter).size();
    return MediumOf(painter) == Medium::Screen ? ToTwips(size) : size * TwipsPerInch / painter.device()->logicalDpiX();
}

// Lengths of the dashes and gaps of a broken line, in twips.
QList<qreal> Dashes(LineStyle style)
{
    switch (style) {
    case LineStyle::Dash:
        return {90, 60};
    case LineStyle::Dot:
        return {15, 30};
    case LineStyle::DashDot:
        return {105, 45, 15, 45};
    case LineStyle::DashDotDot:
        return {105, 45, 15, 45, 15, 45};
    default:
        return {};
    }
}

QList<QLineF> HatchLines(const QRectF& box, FillStyle style)
{
    using enum FillStyle;
    QList<QLineF> lines;
    // Lines stand at multiples of the pitch, so that the hatches of neighbouring figures join.
    const auto every = [&lines](double pitch, double from, double to, auto lineAt) {
        for (double at = std::ceil(from / pitch) * pitch; at <= to; at += pitch)
            lines.append(lineAt(at));
    };
    const double top = box.top();
    const double bottom = box.bottom();
    const double slantPitch = HatchPitch * 4 / 3;
    if (style == Horizontal || style == Cross)
        every(HatchPitch, top, bottom, [&](double y) { return QLineF(box.left(), y, box.right(), y); });
    if (style == Vertical || style == Cross)
        every(HatchPitch, box.left(), box.right(), [&](double x) { return QLineF(x, top, x, bottom); });
    if (style == DiagonalUp || style == DiagonalCross)
        every(slantPitch, box.left() + top, box.right() + bottom,
              [&](double sum) { return QLineF(sum - top, top, sum - bottom, bottom); });
    if (style == DiagonalDown || style == DiagonalCross)
        every(slantPitch, box.left() - bottom, box.right() - top,
              [&](double lead) { return QLineF(lead + top, top, lead + bottom, bottom); });
    return lines;
}

/// The device pixels whose centres the strokes of a pen `width` device pixels wide with square ends cover along a
/// curve that runs from left to right, as runs of one column each. Where the edge of a stroke meets a centre, the
/// pixel is covered on the right and at the bottom, not on the left or at the top, as the raster engine does.
std::vector<ColumnRun> CoveredPixels(std::span<const QPointF> curve, int width)
{
    constexpr double Edge = 1e-9; // of a pixel
    const auto below = [](double x) {
        constexpr double Far = 1 << 28; // pixels: positions beyond any device are cut, so that they make whole numbers
        const double limited = std::clamp(x, -Far, Far);
        const auto whole = static_cast<int>(limited);
        return whole - (limited < whole ? 1 : 0);
    };
    const auto above = [&below](double x) { return -below(-x); };
    const double half = 0.5 * width;
    std::vector<ColumnRun> runs;
    runs.reserve(3 * curve.size());
    // The latest run of each column, which the next cover of that column joins where they meet.
    const int base = below(curve.front().x()) - width - 2;
    std::vector<int> latest(static_cast<std::size_t>(std::max(below(curve.back().x()) + width + 2 - base, 0)) + 1, -1);
    const auto add = [&](int column, int top, int bottom) {
        int& last = latest[static_cast<std::size_t>(std::clamp(column - base, 0, static_cast<int>(latest.size()) - 1))];
        if (last >= 0) {
            ColumnRun& run = runs[static_cast<std::size_t>(last)];
            if (run.Column == column && top <= run.Bottom + 1 && bottom >= run.Top - 1) {
                run.Top = std::min(run.Top, top);
                run.Bottom = std::max(run.Bottom, bottom);
                return;
            }
        }
        last = static_cast<int>(runs.size());
        runs.push_back({column, top, bottom, column});
    };
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
        const QPointF from = curve[i];
        const QPointF to = curve[i + 1];
        const double length = std::sqrt(QPointF::dotProduct(to - from, to - from));
        const double ux = length > 0 ? (to.x() - from.x()) / length : 1;
        const double uy = length > 0 ? (to.y() - from.y()) / length : 0;
        const double spread = half * (std::abs(ux) + std::abs(uy));
        // The columns whose centres lie within the segment's reach across.
        const int left = above(from.x() - spread - 0.5);
        const int right = below(to.x() + spread - 0.5 + Edge);
        // At a distance a to the right of the start, the rows t below it lie within half the width across the
        // segment where |t ux - a uy| <= half, and between its square ends where -half <= a ux + t uy <= length + half.
        const double acrossLow = ux > 0 ? -half / ux : -HUGE_VAL;
        const double acrossHigh = ux > 0 ? half / ux : HUGE_VAL;
        const double acrossSlope = ux > 0 ? uy / ux : 0;
        const double inverseY = uy != 0 ? 1 / uy : 0;
        const double endA = (uy > 0 ? -half : length + half) * inverseY;
        const double endB = (uy > 0 ? length + half : -half) * inverseY;
        const double endSlope = -ux * inverseY;
        for (int column = left; column <= right; ++column) {
            const double a = column + 0.5 - Edge - from.x();
            double low = acrossLow + acrossSlope * a;
            double high = acrossHigh + acrossSlope * a;
            if (uy != 0) {
                low = std::max(low, endA + endSlope * a);
                high = std::min(high, endB + endSlope * a);
            } else if (ux == 0 && std::abs(a) > half) {
                continue; // a point: its square alone
            }
            if (ux == 0 && std::abs(a * uy) > half)
                continue;
            if (low > high)
                continue;
            const int top = above(from.y() + low - 0.5 + Edge);
            const int bottom = below(from.y() + high - 0.5);
            if (top <= bottom)
                add(column, top, bottom);
        }
    }
    return runs;
}

/// The pixels of an image that the painter paints on directly, where it only replaces them inside a box.
QImage* WritableImage(QPainter& painter)
{
    if (painter.device()->devType() != QInternal::Image ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1)
        return nullptr;
    auto* image = static_cast<QImage*>(painter.device());
    const QImage::Format format = image->format();
    const bool plain = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                       format == QImage::Format_ARGB32_Premultiplied;
    return plain && image->isDetached() ? image : nullptr;
}

} // namespace

PainterSurface::PainterSurface(QPainter& painter) : PainterSurface(painter, NaturalSize(painter), WholeDevice(painter))
{
}

PainterSurface::PainterSurface(QPainter& painter, QSizeF size, const QRectF& target)
    : Surface(MediumOf(painter), size), m_painter(painter)
{
    m_painter.save();
    m_painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    m_painter.translate(target.topLeft());
    if (!size.isEmpty() && !target.isEmpty()) {
        const double scale = std::min(target.width() / size.width(), target.height() / size.height());
        m_painter.scale(scale, scale);
    }
    m_toDevice = m_painter.deviceTransform();
    m_fromDevice = m_toDevice.inverted();
}

PainterSurface::~PainterSurface()
{
    m_painter.restore();
}

double PainterSurface::Resolution() const
{
    return IsRaster() ? PenWidth(Pen()) : std::min(DotSize(), TwipsPerPixel / 3);
}

void PainterSurface::PlotLine(QPointF from, QPointF to, const Pen& pen)
{
    if (!pen.Visible())
        return;
    QPen stroke = ToQPen(pen);
    if (IsRaster() && (from.x() == to.x() || from.y() == to.y())) {
        from = OnPixelStroke(from, pen);
        to = OnPixelStroke(to, pen);
        if (pen.Style != LineStyle::Solid) {
            // A broken line has flat ends: start it on a pixel's edge, and every dash is sharp.
            const bool upright = from.x() == to.x();
            const QPointF corner = OnPixelCorner(from);
            from = upright ? QPointF(from.x(), corner.y()) : QPointF(corner.x(), from.y());
        } else if (pen.Color.alpha() == 255) {
            // The stroke covers whole pixels, square ends and all: fill them.
            const QPointF a = m_toDevice.map(from);
            const QPointF b = m_toDevice.map(to);
            const double half = 0.5 * PenWidth(pen) / DevicePixel();
            const auto edge = [](double at) { return static_cast<int>(std::lround(at)); };
            const QRect box(QPoint(edge(std::min(a.x(), b.x()) - half), edge(std::min(a.y(), b.y()) - half)),
                            QPoint(edge(std::max(a.x(), b.x()) + half) - 1, edge(std::max(a.y(), b.y()) + half) - 1));
            if (box.isEmpty())
                return;
            const ColumnRun run{box.left(), box.top(), box.bottom(), box.right()};
            if (FillDevicePixels({&run, 1}, pen.Color))
                return;
        }
    }
    m_painter.setPen(stroke);
    m_painter.drawLine(from, to);
}

void PainterSurface::PlotPolyline(std::span<const QPointF> points, const Pen& pen)
{
    if (points.size() < 2 || !pen.Visible())
        return;
    QPen stroke = ToQPen(pen);
    if (!IsRaster() || pen.Style != LineStyle::Solid) {
        m_painter.setPen(stroke);
        m_painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        return;
    }
    // A curve with a point in every column that it was thinned to is made of upright runs, which smoothing only blurs.
    const double columns = std::abs(points.back().x() - points.front().x()) / Resolution();
    m_painter.setRenderHint(QPainter::Antialiasing, double(points.size()) < columns);
    const bool wide = PenWidth(pen) >= 1.5 * DevicePixel();
    // Boxes of one column may overlap, which only an opaque colour hides.
    if (wide && pen.Color.alpha() == 255 && !m_painter.testRenderHint(QPainter::Antialiasing) &&
        m_toDevice.type() <= QTransform::TxScale && m_toDevice.m11() > 0 &&
        std::ranges::is_sorted(points, {}, &QPointF::x)) {
        // A thinned curve at a high density: fill the pixels that the pen covers, column by column.
        std::vector<QPointF> onDevice(points.size());
        const QTransform& to = m_toDevice;
        std::ranges::transform(points, onDevice.begin(), [&to](QPointF point) {
            return QPointF(to.m11() * point.x() + to.dx(), to.m22() * point.y() + to.dy());
        });
        const std::vector<ColumnRun> runs =
            CoveredPixels(onDevice, static_cast<int>(std::lround(PenWidth(pen) / DevicePixel())));
        if (!FillDevicePixels(runs, pen.Color)) {
            std::vector<QRect> boxes;
            boxes.reserve(runs.size());
            for (const ColumnRun& run : runs)
                boxes.emplace_back(QPoint(run.Column, run.Top), QPoint(run.LastColumn, run.Bottom));
            const QTransform world = m_painter.worldTransform();
            // The painter's own scale for the device's pixel ratio stays; undo it in the world, exactly, so that the
            // boxes are filled as whole pixels.
            const double ratio = m_painter.device()->devicePixelRatio();
            m_painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(pen.Color);
            m_painter.drawRects(boxes.data(), static_cast<int>(boxes.size()));
            m_painter.setBrush(Qt::NoBrush);
            m_painter.setWorldTransform(world);
        }
    } else if (!wide) {
        stroke.setWidth(0); // exactly one device pixel, which the raster engine draws fastest
        m_painter.setPen(stroke);
        m_painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    } else {
        // The outline of a wide, noisy curve takes time that grows with the square of its length; its segments do
        // not.
        QList<QLineF> segments;
        segments.reserve(static_cast<qsizetype>(points.size()));
        for (std::size_t i = 1; i < points.size(); ++i)
            segments.append({points[i - 1], points[i]});
        m_painter.setPen(stroke);
        m_painter.drawLines(segments);
    }
    m_painter.setRenderHint(QPainter::Antialiasing);
}

// Writes the pixels itself where the device is an image and the clip a box: the raster engine's cost per box far
// exceeds that of the few pixels in each.
bool PainterSurface::FillDevicePixels(std::span<const ColumnRun> runs, const QColor& color)
{
    QImage* image = WritableImage(m_painter);
    if (image == nullptr)
        return false;
    QRect inside = image->rect();
    if (m_painter.hasClipping()) {
        const QRegion clip = m_painter.clipRegion();
        if (clip.rectCount() > 1)
            return false;
        const QRectF box = m_toDevice.mapRect(QRectF(clip.boundingRect()));
        inside &= QRect(
            QPoint(static_cast<int>(std::lround(box.left())), static_cast<int>(std::lround(box.top()))),
            QPoint(static_cast<int>(std::lround(box.right())) - 1, static_cast<int>(std::lround(box.bottom())) - 1));
    }
    const QRgb pixel = color.rgba();
    const qsizetype pitch = image->bytesPerLine() / 4;
    QRgb* bits = reinterpret_cast<QRgb*>(image->bits());
    const int left = inside.left();
    const int right = inside.right();
    const int top = inside.top();
    const int bottom = inside.bottom();
    for (const ColumnRun& run : runs) {
        const int first = std::max(run.Column, left);
        const int last = std::min(run.LastColumn, right);
        if (first > last)
            continue;
        QRgb* at = bits + first;
        const qsizetype end = std::min(run.Bottom, bottom);
        if (first == last) {
            for (qsizetype y = std::max(run.Top, top); y <= end; ++y)
                at[y * pitch] = pixel;
        } else {
            for (qsizetype y = std::max(run.Top, top); y <= end; ++y)
                std::fill(at + y * pitch, at + y * pitch + (last - first + 1), pixel);
        }
    }
    return true;
}

void PainterSurface::PlotPolygon(std::span<const QPointF> points, const Pen& pen, const Fill& fill)
{
    if (points.size() < 2)
        return;
    QPolygonF outline(QList<QPointF>(points.begin(), points.end()));
    outline.append(points.front());
    if (IsRaster() && fill.Style == FillStyle::Solid && fill.Sharp) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(fill.Color);
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.drawPolygon(outline, Qt::WindingFill);
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setBrush(Qt::NoBrush);
        PlotPolyline({outline.constData(), static_cast<std::size_t>(outline.size())}, pen);
        return;
    }
    QPainterPath figure;
    figure.setFillRule(Qt::WindingFill);
    figure.addPolygon(outline);
    PlotFigure(figure, Pen::None(), fill);
    PlotPolyline({outline.constData(), static_cast<std::size_t>(outline.size())}, pen);
}

void PainterSurface::PlotRect(const QRectF& rect, const Pen& pen, const Fill& fill)
{
    const QRectF box = rect.normalized();
    if (fill.Style == FillStyle::Solid) {
        m_painter.fillRect(OnPixelCorners(box), fill.Color);
    } else if (fill.Visible()) {
        QPainterPath figure;
        figure.addRect(box);
        Hatch(figure, fill);
    }
    if (!pen.Visible())
        return;
    QPen stroke = ToQPen(pen);
    stroke.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(stroke);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(QRectF(OnPixelStroke(box.topLeft(), pen), OnPixelStroke(box.bottomRight(), pen)));
}

void PainterSurface::PlotRoundRect(const QRectF& rect, double radius, const Pen& pen, const Fill& fill)
{
    const QRectF box = rect.normalized();
    QPainterPath figure;
    figure.addRoundedRect({OnPixelStroke(box.topLeft(), pen), OnPixelStroke(box.bottomRight(), pen)}, radius, radius);
    PlotFigure(figure, pen, fill);
}

void PainterSurface::PlotEllipse(const QRectF& rect, const Pen& pen, const Fill& fill)
{
    QPainterPath figure;
    figure.addEllipse(rect.normalized());
    PlotFigure(figure, pen, fill);
}

void PainterSurface::GradientFillRect(const QRectF& rect, const Gradient& gradient)
{
    QLinearGradient ramp(rect.topLeft(), gradient.Direction == Qt::Vertical ? rect.bottomLeft() : rect.topRight());
    ramp.setColorAt(0, gradient.From);
    ramp.setColorAt(1, gradient.To);
    m_painter.fillRect(OnPixelCorners(rect), ramp);
}

void PainterSurface::PlotImage(const QRectF& rect, const QImage& image)
{
    m_painter.drawImage(OnPixelCorners(rect), image);
}

void PainterSurface::PlotTextOut(QPointF at, const QString& text, const TextStyle& style)
{
    const QTransform upright = m_painter.worldTransform();
    m_painter.translate(OnPixelCorner(BaselineStart(at, text, style)));
    m_painter.rotate(-style.Angle);
    m_painter.setFont(TwipFont(style.Face));
    m_painter.setPen(style.Color);
    m_painter.drawText(QPointF(), text);
    m_painter.setWorldTransform(upright);
}

void PainterSurface::PushClip(const QRectF& rect)
{
    m_painter.save();
    m_painter.setClipRect(OnPixelCorners(rect), m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void PainterSurface::PopClip()
{
    m_painter.restore();
}

// In twips; on a raster device a whole number of its pixels.
double PainterSurface::PenWidth(const Pen& pen) const
{
    const double width = pen.Width * DotSize();
    return IsRaster() ? std::max(1.0, std::floor(width / DevicePixel() + 0.4)) * DevicePixel() : width;
}

QPen PainterSurface::ToQPen(const Pen& pen) const
{
    if (!pen.Visible())
        return Qt::NoPen;
    const double width = PenWidth(pen);
    QPen result(pen.Color, width, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin);
    if (QList<qreal> dashes = Dashes(pen.Style); !dashes.isEmpty()) {
        // Qt counts dashes in pen widths. Those of a fine pen keep their length, those of a wide pen grow with it.
        for (qreal& length : dashes)
            length /= IsRaster() ? TwipsPerPixel : std::min(width, TwipsPerPixel);
        result.setDashPattern(dashes);
        result.setCapStyle(Qt::FlatCap);
    }
    return result;
}

QPointF PainterSurface::OnPixelCorner(QPointF point) const
{
    if (!IsRaster())
        return point;
    const QPointF pixel = m_toDevice.map(point);
    return m_fromDevice.map(QPointF(std::round(pixel.x()), std::round(pixel.y())));
}

QRectF PainterSurface::OnPixelCorners(const QRectF& rect) const
{
    return {OnPixelCorner(rect.topLeft()), OnPixelCorner(rect.bottomRight())};
}

// The nearest position at which a stroke of this pen covers whole pixels.
QPointF PainterSurface::OnPixelStroke(QPointF point, const Pen& pen) const
{
    if (!IsRaster() || std::lround(PenWidth(pen) / DevicePixel()) % 2 == 0)
        return OnPixelCorner(point);
    const QPointF pixel = m_toDevice.map(point);
    return m_fromDevice.map(QPointF(std::floor(pixel.x() + Nudge) + 0.5, std::floor(pixel.y() + Nudge) + 0.5));
}

void PainterSurface::PlotFigure(const QPainterPath& figure, const Pen& pen, const Fill& fill)
{
    if (fill.Style == FillStyle::Solid)
        m_painter.fillPath(figure, fill.Color);
    else if (fill.Visible())
        Hatch(figure, fill);
    if (pen.Visible())
        m_painter.strokePath(figure, ToQPen(pen));
}

// Qt's own hatch brushes are bitmaps, which vanish at a printer's resolution; these are lines.
void PainterSurface::Hatch(const QPainterPath& figure, const Fill& fill)
{
    m_painter.save();
    m_painter.setClipPath(figure, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    for (const QLineF& line : HatchLines(figure.boundingRect() & Bounds(), fill.Style))
        PlotLine(line.p1(), line.p2(), {fill.Color});
    m_painter.restore();
}

} // namespace kelo
