#pragma once

#include "gui/kit/controls/colorbar.h"

namespace kelo {

/// A patch whose colour can also be dragged to another one.
class ColorWell : public ColorPatch {
public:
    ColorWell(const QString& name, const Bound<ColorRef>& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Bound<ColorRef> m_held;
    QPoint m_pressedAt;
};

} // namespace kelo
