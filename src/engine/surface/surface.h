#pragma once

// The one target of all drawing: screen, printer, PDF, bitmap, metafile or a recording.
//
// Positions and lengths are twips from the top left corner (twips.h). A surface has no current pen, font or
// position: every call says how its figure looks. Texts are measured in typeface.h.

#include "engine/surface/style.h"
#include "engine/surface/twips.h"
#include "engine/surface/typeface.h"

#include <QRectF>

#include <exception>
#include <span>

class QImage;

namespace kelo {

enum class Medium {
    Screen,   // a window or a bitmap
    Paper,    // a printer or a PDF file
    Metafile, // a scalable picture
};

class Surface {
public:
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    virtual ~Surface() = default;

    Medium Kind() const { return m_medium; }
    QSizeF Size() const { return m_size; }
    double SurfaceWidth() const { return m_size.width(); }
    double SurfaceHeight() const { return m_size.height(); }
    QRectF Bounds() const { return {QPointF(), m_size}; }

    /// Twips per unit of a pen's width: a logical pixel, or on paper a dot of 1/300 inch, whatever the printer.
    double DotSize() const;
    /// Twips per smallest detail that the device shows. Curves are thinned to it.
    virtual double Resolution() const { return DotSize(); }

    virtual void PlotLine(QPointF from, QPointF to, const Pen& pen) = 0;
    void PlotHLine(double y, double x1, double x2, const Pen& pen) { PlotLine({x1, y}, {x2, y}, pen); }
    void PlotVLine(double x, double y1, double y2, const Pen& pen) { PlotLine({x, y1}, {x, y2}, pen); }
    virtual void PlotPolyline(std::span<const QPointF> points, const Pen& pen) = 0;

    /// Closed figures. Pen::None() and Fill::None() leave out the outline and the inside.
    virtual void PlotPolygon(std::span<const QPointF> points, const Pen& pen, const Fill& fill) = 0;
    virtual void PlotRect(const QRectF& rect, const Pen& pen, const Fill& fill) = 0;
    virtual void PlotRoundRect(const QRectF& rect, double radius, const Pen& pen, const Fill& fill) = 0;
    virtual void PlotEllipse(const QRectF& rect, const Pen& pen, const Fill& fill) = 0;
    void PlotCircle(QPointF center, double radius, const Pen& pen, const Fill& fill);
    void FrameRect(const QRectF& rect, const Pen& pen) { PlotRect(rect, pen, Fill::None()); }
    void FillRect(const QRectF& rect, const QColor& color) { PlotRect(rect, Pen::None(), {color}); }

    virtual void GradientFillRect(const QRectF& rect, const Gradient& gradient) = 0;
    virtual void PlotImage(const QRectF& rect, const QImage& image) = 0;

    /// One line of text, with the style's anchor (the top left corner, unless changed) at `at`.
    virtual void PlotTextOut(QPointF at, const QString& text, const TextStyle& style) = 0;
    /// One line of text, with the middle of its top edge at `at`.
    void PlotTextCentered(QPointF at, const QString& text, const TextStyle& style);

protected:
    Surface(Medium medium, QSizeF size) : m_medium(medium), m_size(size) {}

private:
    friend class ClipScope;
    friend class CurveBatch;
    virtual void PushClip(const QRectF& rect) = 0;
    virtual void PopClip() = 0;
    virtual void BeginCurves() {}
    /// `failing` where a fault that arose while the batch lived unwinds.
    virtual void EndCurves(bool /*failing*/) {}

    Medium m_medium;
    QSizeF m_size;
};

/// While it lives, drawing stays inside a rectangle. Scopes nest.
class ClipScope {
public:
    ClipScope(Surface& surface, const QRectF& rect) : m_surface(surface) { m_surface.PushClip(rect); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
    ~ClipScope() { m_surface.PopClip(); }

private:
    Surface& m_surface;
};

/// While it lives, a surface may keep the curves and lines drawn on it and draw them together, side by side, when it
/// ends or before anything else is drawn. What was drawn earlier stays under them, what is drawn later over them.
/// Batches nest.
class CurveBatch {
public:
    explicit CurveBatch(Surface& surface) : m_surface(surface) { m_surface.BeginCurves(); }
    CurveBatch(const CurveBatch&) = delete;
    CurveBatch& operator=(const CurveBatch&) = delete;
    // What drawing them throws goes on, as it would from the drawing itself.
    ~CurveBatch() noexcept(false) { m_surface.EndCurves(std::uncaught_exceptions() > m_faults); }

private:
    Surface& m_surface;
    int m_faults = std::uncaught_exceptions(); // a batch may be drawn while an earlier fault unwinds
};

} // namespace kelo
