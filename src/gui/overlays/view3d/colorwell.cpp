/*
 * Starts a drag that carries the bound colour once the left button has moved far enough from where
 * it was pressed, and writes a colour dropped here into the same binding.
 */
#include "gui/overlays/view3d/colorwell.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace kelo {

ColorWell::ColorWell(const QString& name, const Bound<ColorRef>& color) : ColorPatch(name, color), m_held(color)
{
    setAcceptDrops(true);
}

void ColorWell::mousePressEvent(QMouseEvent* event)
{
    m_pressedAt = event->pos();
}

void ColorWell::mouseMoveEvent(QMouseEvent* event)
{
    // The buttons must equal the left one exactly, so a second button held down starts no drag.
    if (event->buttons() != Qt::LeftButton ||
        (event->pos() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    auto* data = new QMimeData;
    data->setColorData(ToQColor(m_held.Get()));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(grab());
    drag->exec(Qt::CopyAction);
}

void ColorWell::dragEnterEvent(QDragEnterEvent* event)
{
    event->setAccepted(event->mimeData()->hasColor());
}

void ColorWell::dropEvent(QDropEvent* event)
{
    // dragEnterEvent lets in only data with a colour.
    Edit([&] { m_held.Set(ToColorRef(event->mimeData()->colorData().value<QColor>())); });
    event->acceptProposedAction();
}

} // namespace kelo
