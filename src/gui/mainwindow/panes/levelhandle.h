#pragma once

#include <QWidget>

namespace kelo {

/// The grip at the edge of the zoom pane by which the zero line of a second curve is dragged up and down.
class LevelHandle : public QWidget {
public:
    enum Curve { Difference, Sum };

    LevelHandle(QWidget& pane, Curve curve);

    /// Shows it at its level while there is such a curve.
    void Follow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool CurveShown() const;
    /// As a share of the pane's height, from the top.
    float& Level() const;
    void FlipPlace();

    Curve m_curve;
};

} // namespace kelo
