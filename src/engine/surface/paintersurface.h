#pragma once

// The Surface over a QPainter: a widget, an image, a printer, a PDF or an SVG file.

#include "engine/surface/surface.h"

#include <QRect>
#include <QTransform>

#include <optional>
#include <vector>

class QPainter;
class QPainterPath;
class QPen;

namespace kelo {

struct ColumnRun;
struct PixelSheet;
struct KeptCurve;

/// On a raster device level and upright lines, boxes and baselines are aligned with the device's pixels, so that they
/// are sharp at any scale. The painter's state is put back when the surface ends.
class PainterSurface final : public Surface {
public:
    /// The painter's whole device, at its natural size.
    explicit PainterSurface(QPainter& painter);
    /// A sheet of `size` twips, scaled to fit `target` (in the painter's coordinates): a page preview, for one.
    PainterSurface(QPainter& painter, QSizeF size, const QRectF& target);
    ~PainterSurface() override;

    double Resolution() const override;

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
    void BeginCurves() override;
    void EndCurves(bool failing) override;
    void DrawKeptCurves();

    bool IsRaster() const { return Kind() == Medium::Screen; }
    double DevicePixel() const { return m_fromDevice.m11(); } // twips
    double PenWidth(const Pen& pen) const;
    QPen ToQPen(const Pen& pen) const;
    QPointF OnPixelCorner(QPointF point) const;
    QRectF OnPixelCorners(const QRectF& rect) const;
    QPointF OnPixelStroke(QPointF point, const Pen& pen) const;
    bool FillDeviceBox(const ColumnRun& box, const QColor& color);
    std::optional<PixelSheet> DirectPixels() const;
    std::optional<QRect> ClipBox() const;
    void PlotFigure(const QPainterPath& figure, const Pen& pen, const Fill& fill);
    void Hatch(const QPainterPath& figure, const Fill& fill);

    QPainter& m_painter;
    QTransform m_toDevice;
    QTransform m_fromDevice;
    mutable bool m_clipKnown = false; // whether m_clipBox holds the clip as it is
    mutable std::optional<QRect> m_clipBox;
    int m_batches = 0;
    std::vector<KeptCurve> m_kept; // wide curves and lines not yet drawn, in their order
};

} // namespace kelo
