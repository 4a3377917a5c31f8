#pragma once

// Moves the mouse over a plot pane, by way of its window, so that entering, leaving and grabbing are real.

#include <QPoint>
#include <QString>

class QImage;

namespace kelo {

class ToolPane;

class PaneDriver {
public:
    explicit PaneDriver(const QString& name);

    ToolPane& Pane() const { return m_pane; }
    /// The place, in pixels, of an angle on the axis at so many counts.
    QPoint At(double angle, double counts) const;
    /// The degrees that one pixel is wide.
    double PixelWidth() const;
    /// The counts that one pixel is high, at so many counts.
    double PixelHeight(double counts) const;

    void Move(QPoint to, Qt::KeyboardModifiers keys = {}) const;
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) const;
    void DoubleClick(QPoint at) const;
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) const;
    /// As a slow hand drags: one pixel at a time.
    void DragSlowly(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers keys = {}) const;
    void Wheel(int notches, Qt::KeyboardModifiers keys = {}) const;
    /// Takes the mouse to the corner of the window.
    void Leave() const;

    /// The pane as it shows, marks included, in its own pixels.
    QImage Look() const;

private:
    QPoint InWindow(QPoint place) const;

    ToolPane& m_pane;
};

} // namespace kelo
