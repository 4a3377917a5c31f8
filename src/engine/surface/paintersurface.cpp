#include "engine/surface/paintersurface.h"

#include "engine/surface/crew.h"
#include "engine/surface/pixelruns.h"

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

/// A wide curve whose pixels are still to be written: its points in device pixels, from left to right; or without
/// points, the boxes of level and upright lines.
struct KeptCurve {
    std::vector<QPointF> Points;
    int Width; // device pixels
    QRgb Pixel;
    PixelSheet Sheet;
    int First; // the columns it may cover inside the clip
    int Last;
    std::vector<ColumnRun> Boxes = {};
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
    try {
        DrawKeptCurves();
    } catch (...) { // a destructor must not throw; the painter is put back all the same
    }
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
            if (FillDeviceBox({box.left(), box.top(), box.bottom(), box.right()}, pen.Color))
                return;
        }
    }
    DrawKeptCurves();
    m_painter.setPen(ToQPen(pen));
    m_painter.drawLine(from, to);
}

void PainterSurface::PlotPolyline(std::span<const QPointF> points, const Pen& pen)
{
    if (points.size() < 2 || !pen.Visible())
        return;
    QPen stroke = ToQPen(pen);
    if (!IsRaster() || pen.Style != LineStyle::Solid) {
        DrawKeptCurves();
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
        const int width = static_cast<int>(std::lround(PenWidth(pen) / DevicePixel()));
        const auto [first, last] = ReachOf(onDevice, width);
        if (const std::optional<PixelSheet> sheet = DirectPixels()) {
            // Only the columns inside the clip.
            KeptCurve curve{std::move(onDevice),
                            width,
                            pen.Color.rgba(),
                            *sheet,
                            std::max(first, sheet->Inside.left()),
                            std::min(last, sheet->Inside.right())};
            if (m_batches > 0) {
                m_kept.push_back(std::move(curve));
            } else {
                DrawKeptCurves();
                FillRuns(curve.Sheet, CoveredPixels(curve.Points, width, curve.First, curve.Last), curve.Pixel);
            }
        } else {
            DrawKeptCurves();
            std::vector<QRect> boxes;
            for (const ColumnRun& run : CoveredPixels(onDevice, width, first, last))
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
        DrawKeptCurves();
        stroke.setWidth(0); // exactly one device pixel, which the raster engine draws fastest
        m_painter.setPen(stroke);
        m_painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    } else {
        // The outline of a wide, noisy curve takes time that grows with the square of its length; its segments do
        // not.
        DrawKeptCurves();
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
// exceeds that of the few pixels in each. In a batch the box is kept, with the boxes of the same colour before it.
bool PainterSurface::FillDeviceBox(const ColumnRun& box, const QColor& color)
{
    const std::optional<PixelSheet> sheet = DirectPixels();
    if (!sheet)
        return false;
    const QRgb pixel = color.rgba();
    if (m_batches == 0) {
        DrawKeptCurves();
        FillRuns(*sheet, {&box, 1}, pixel);
        return true;
    }
    const auto same = [&](const KeptCurve& kept) {
        return kept.Points.empty() && kept.Pixel == pixel && kept.Sheet.Bits == sheet->Bits &&
               kept.Sheet.Inside == sheet->Inside;
    };
    if (m_kept.empty() || !same(m_kept.back()))
        m_kept.push_back({{}, 0, pixel, *sheet, INT_MAX, INT_MIN});
    KeptCurve& kept = m_kept.back();
    kept.Boxes.push_back(box);
    kept.First = std::min(kept.First, std::max(box.Column, sheet->Inside.left()));
    kept.Last = std::max(kept.Last, std::min(box.LastColumn, sheet->Inside.right()));
    return true;
}

std::optional<PixelSheet> PainterSurface::DirectPixels() const
{
    QImage* image = WritableImage(m_painter);
    if (image == nullptr)
        return std::nullopt;
    if (!m_clipKnown) {
        m_clipBox = ClipBox();
        m_clipKnown = true;
    }
    if (!m_clipBox)
        return std::nullopt;
    return PixelSheet{reinterpret_cast<QRgb*>(image->bits()), image->bytesPerLine() / 4, *m_clipBox & image->rect()};
}

// The device pixels inside the clip, where it is a box.
std::optional<QRect> PainterSurface::ClipBox() const
{
    constexpr int Far = 1 << 28;
    if (!m_painter.hasClipping())
        return QRect(QPoint(-Far, -Far), QPoint(Far, Far));
    const QRegion clip = m_painter.clipRegion();
    if (clip.rectCount() > 1)
        return std::nullopt;
    const QRectF box = m_toDevice.mapRect(QRectF(clip.boundingRect()));
    return QRect(
        QPoint(static_cast<int>(std::lround(box.left())), static_cast<int>(std::lround(box.top()))),
        QPoint(static_cast<int>(std::lround(box.right())) - 1, static_cast<int>(std::lround(box.bottom())) - 1));
}

void PainterSurface::PlotPolygon(std::span<const QPointF> points, const Pen& pen, const Fill& fill)
{
    DrawKeptCurves();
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
    DrawKeptCurves();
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
    DrawKeptCurves();
    const QRectF box = rect.normalized();
    QPainterPath figure;
    figure.addRoundedRect({OnPixelStroke(box.topLeft(), pen), OnPixelStroke(box.bottomRight(), pen)}, radius, radius);
    PlotFigure(figure, pen, fill);
}

void PainterSurface::PlotEllipse(const QRectF& rect, const Pen& pen, const Fill& fill)
{
    DrawKeptCurves();
    QPainterPath figure;
    figure.addEllipse(rect.normalized());
    PlotFigure(figure, pen, fill);
}

void PainterSurface::GradientFillRect(const QRectF& rect, const Gradient& gradient)
{
    DrawKeptCurves();
    QLinearGradient ramp(rect.topLeft(), gradient.Direction == Qt::Vertical ? rect.bottomLeft() : rect.topRight());
    ramp.setColorAt(0, gradient.From);
    ramp.setColorAt(1, gradient.To);
    m_painter.fillRect(OnPixelCorners(rect), ramp);
}

void PainterSurface::PlotImage(const QRectF& rect, const QImage& image)
{
    DrawKeptCurves();
    m_painter.drawImage(OnPixelCorners(rect), image);
}

void PainterSurface::PlotTextOut(QPointF at, const QString& text, const TextStyle& style)
{
    DrawKeptCurves();
    const QPointF start = OnPixelCorner(BaselineStart(at, text, style));
    m_painter.setFont(TwipFont(style.Face));
    m_painter.setPen(style.Color);
    if (style.Angle == 0) {
        // Level text is drawn where it starts: moving the painter there and back would have a PDF page set its
        // whole graphics state again for each text.
        m_painter.drawText(start, text);
        return;
    }
    const QTransform upright = m_painter.worldTransform();
    m_painter.translate(start);
    m_painter.rotate(-style.Angle);
    m_painter.drawText(QPointF(), text);
    m_painter.setWorldTransform(upright);
}

void PainterSurface::PushClip(const QRectF& rect)
{
    m_painter.save();
    m_painter.setClipRect(OnPixelCorners(rect), m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    m_clipKnown = false;
}

void PainterSurface::PopClip()
{
    m_painter.restore();
    m_clipKnown = false;
}

void PainterSurface::BeginCurves()
{
    ++m_batches;
}

void PainterSurface::EndCurves(bool failing)
{
    if (--m_batches > 0)
        return;
    if (failing)
        m_kept.clear(); // the drawing failed, and a second fault would end the program
    else
        DrawKeptCurves();
}

// Shares of the columns are covered side by side, each by one thread, curve after curve: each pixel is written in the
// order of the curves and lines.
void PainterSurface::DrawKeptCurves()
{
    if (m_kept.empty())
        return;
    const std::vector<KeptCurve> curves = std::exchange(m_kept, {});
    int first = INT_MAX;
    int last = INT_MIN;
    for (const KeptCurve& curve : curves) {
        first = std::min(first, curve.First);
        last = std::max(last, curve.Last);
    }
    if (first > last)
        return;
    constexpr int ShareColumns = 256;
    const auto columns = static_cast<std::size_t>(last - first) + 1;
    ShareOut((columns + ShareColumns - 1) / ShareColumns, [&](std::size_t share) {
        const int from = first + static_cast<int>(share) * ShareColumns;
        const int to = std::min(from + ShareColumns - 1, last);
        for (const KeptCurve& curve : curves) {
            const int left = std::max(from, curve.First);
            const int right = std::min(to, curve.Last);
            if (left > right)
                continue;
            if (curve.Points.empty()) {
                PixelSheet part = curve.Sheet;
                part.Inside.setLeft(left);
                part.Inside.setRight(right);
                FillRuns(part, curve.Boxes, curve.Pixel);
            } else {
                FillRuns(curve.Sheet, CoveredPixels(curve.Points, curve.Width, left, right), curve.Pixel);
            }
        }
    });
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
    m_clipKnown = false;
    for (const QLineF& line : HatchLines(figure.boundingRect() & Bounds(), fill.Style))
        PlotLine(line.p1(), line.p2(), {fill.Color});
    DrawKeptCurves(); // the outline goes over the lines, and the painter draws it
    m_painter.restore();
    m_clipKnown = false;
}

} // namespace kelo
