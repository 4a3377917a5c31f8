#include "gui/kit/controls/thumbnailpicture.h"

#include "engine/services/files/thumbnails.h"

#include <QPainter>
#include <QWidget>

namespace kelo {

void ThumbnailPicture::Follow(const QString& path, QWidget& widget)
{
    if (path == m_path)
        return;
    m_path = path;
    m_picture = path.isEmpty() ? QImage() : LoadThumbnail(path);
    widget.update();
}

void ThumbnailPicture::Paint(QWidget& widget) const
{
    QPainter painter(&widget);
    painter.fillRect(widget.rect(), widget.palette().base());
    if (!m_picture.isNull())
        painter.drawImage(QPoint(2, 2), m_picture);
}

} // namespace kelo
