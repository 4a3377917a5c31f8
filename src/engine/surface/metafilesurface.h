#pragma once

// The Surface that makes a placeable Windows metafile, whose logical unit is the twip.

#include "engine/surface/metafilewriter.h"
#include "engine/surface/surface.h"

namespace kelo {

/// The format has no gradients, no translucency and no Unicode: gradients become strips, translucent colours are mixed
/// with white, and Greek letters are set in the Symbol face.
class MetafileSurface final : public Surface {
public:
    static constexpr int LargestSide = 32766; // twips; the format counts in 16 bits

    explicit MetafileSurface(QSize size);

    /// The file, as drawn so far.
    QByteArray Bytes() const { return m_writer.PlaceableFile(Size().toSize()); }

    double Resolution() const override { return TwipsPerPixel / 3; }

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

    void SelectPen(const Pen& pen);
    void SelectFill(const Fill& fill);
    void SelectFont(const TextStyle& style, bool greek);
    void AddFigure(MetafileFunction figure, const MetafileParameters& parameters, const Pen& pen, const Fill& fill);

    MetafileWriter m_writer;
};

} // namespace kelo
