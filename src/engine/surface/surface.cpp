/*
 * Works out the pen's unit and reduces circles and centred text to the virtual drawing calls.
 */
#include "engine/surface/surface.h"

namespace kelo {

double Surface::DotSize() const
{
    constexpr double PaperDotsPerInch = 300;
    // On paper 1440 / 300 = 4.8 twips; a metafile counts 15, like the screen.
    return m_medium == Medium::Paper ? TwipsPerInch / PaperDotsPerInch : TwipsPerPixel;
}

void Surface::PlotCircle(QPointF center, double radius, const Pen& pen, const Fill& fill)
{
    PlotEllipse({center.x() - radius, center.y() - radius, 2 * radius, 2 * radius}, pen, fill);
}

void Surface::PlotTextCentered(QPointF at, const QString& text, const TextStyle& style)
{
    PlotTextOut(at, text, style.AnchoredAt(Qt::AlignHCenter | Qt::AlignTop));
}

} // namespace kelo
