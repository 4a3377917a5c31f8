#pragma once

#include "gui/kit/controls/control.h"

#include <QWidget>

namespace kelo {

/// The column beside the zoom pane that gives the selected overlay a colour, and the lines their width.
class OverlayPalette : public ControlOf<OverlayPalette, QWidget> {
public:
    OverlayPalette();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRect Cell(int place) const;
    int CellCount() const;
    void Scroll(int direction);

    QWidget* m_band; ///< The room for the colours.
    int m_first = 0; ///< The entry of ColorPalette at the top.
};

} // namespace kelo
