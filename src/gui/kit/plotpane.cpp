/*
 * Draws a picture into an image that is kept between paints, and lays the marks over a copy of it
 * on the widget. A notice or a new size makes the image stale, and the next call of Picture()
 * draws it again.
 */
#include "gui/kit/plotpane.h"

#include "engine/surface/paintersurface.h"

#include <QPainter>

namespace kelo {

PlotPane::PlotPane(const QString& name, Changes follows, Draw draw)
    : m_draw(std::move(draw)), m_pictureChanges(follows | Changed::Appearance, [this] { Invalidate(); }),
      m_markChanges(Changed::Marks, [this] { update(); })
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
}

void PlotPane::Invalidate()
{
    m_stale = true;
    update();
}

const QImage& PlotPane::Picture()
{
    // Counted in device pixels: 480 by 280 at a ratio of 1.5 gives 720 by 420. An empty pane still
    // gets one pixel, as a null image cannot be painted on.
    const QSize pixels = (size() * devicePixelRatioF()).expandedTo({1, 1});
    if (pixels != m_picture.size()) {
        m_picture = QImage(pixels, QImage::Format_RGB32);
        m_picture.setDevicePixelRatio(devicePixelRatioF());
        m_stale = true;
    }
    // Cleared before drawing, so that an Invalidate() made meanwhile still counts.
    if (std::exchange(m_stale, false)) {
        m_picture.fill(palette().color(QPalette::Base));
        QPainter painter(&m_picture);
        PainterSurface surface(painter);
        DrawPicture(surface);
    }
    return m_picture;
}

void PlotPane::paintEvent(QPaintEvent*)
{
    const QImage& picture = Picture();
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
    DrawMarks(painter);
}

} // namespace kelo
