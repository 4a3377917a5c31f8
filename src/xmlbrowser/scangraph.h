#pragma once

// The graph view: a pattern's values over its angles, or an embedded picture. A left drag zooms into a band of angles
// and up to its top, a right drag pans along the angles and stretches the values, a right click shows everything again.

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

    /// The shown range of angles and the top of the values.
    double XMin() const { return m_xMin; }
    double XMax() const { return m_xMax; }
    double YMax() const { return m_yMax; }
    /// Where an angle and a value lie in the widget, in pixels.
    QPointF PlaceOf(double angle, double value);

    /// Told the read-out under the mouse.
    std::function<void(const QString& text)> ReadOut;
    /// Told that the mouse asked for what cannot be done.
    std::function<void()> Refused;
    /// The angles under the axis, and those of the read-out.
    std::function<QString(double angle)> AxisAngle;
    std::function<QString(double angle)> CursorAngle;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// The plot's frame in twips, and its scales, for the present size and range.
    struct Frame {
        double Left = 0, Right = 0, Top = 0, Bottom = 0; ///< Bottom is the zero line, a pixel above the axis.
        double XScale = 0;                               ///< Twips per angle unit (per point without angles).
        double YScale = 0;                               ///< Twips per count.
        int First = 0, Last = 0;                         ///< The points shown.
    };

    void FullScale();
    Frame Layout() const;
    bool Live(const Frame& frame) const;
    void ShowCursor(QPointF twips, const Frame& frame);
    void Refuse();

    ScanData m_scan;
    QImage m_picture;
    double m_xMin = 0;
    double m_xMax = 0;
    double m_yMax = 0;
    double m_yMaxFull = 0;
    double m_yMaxFloor = 20;
    /// 0 idle, 1 or 2 while the left or right button is down, -1 while a band is drawn.
    int m_dragState = 0;
    QPointF m_anchor; // twips
    QPointF m_drag;   // twips
};

} // namespace kelo
