#pragma once

// The graph view: a pattern's values over its angles, or an embedded picture.

#include "xmlbrowser/scan.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace kelo {

class ScanGraph : public QWidget {
public:
    explicit ScanGraph(QWidget* parent = nullptr);

    void Show(ScanData scan);
    void Clear();
    bool HasCurve() const { return m_scan.Values.size() > 1 && m_picture.isNull(); }
    bool HasPicture() const { return !m_picture.isNull(); }
    QImage Picture() const { return m_picture; }
    /// One line for each point: the angle, a tab and the value.
    QString CurveText() const;
    /// The graph as it is drawn.
    QImage Image();

    /// Told the angle and value under the mouse.
    std::function<void(double angle, double value)> ReadOut;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FullScale();
    QRectF Frame() const;
    double AngleAt(double x) const;
    double ValueAt(double y) const;

    ScanData m_scan;
    QImage m_picture;
    double m_xMin = 0;
    double m_xMax = 1;
    double m_yMax = 1;
    double m_yFloor = 20;
    std::optional<QPointF> m_anchor;
    QPointF m_drag;
};

} // namespace kelo
