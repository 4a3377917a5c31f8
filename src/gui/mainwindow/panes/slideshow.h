#pragma once

#include <QTimer>

class QWidget;

namespace kelo {

struct Plot;

/// Pages through the pattern. A curtain covers each page, and is drawn aside to the right.
class SlideShow {
public:
    explicit SlideShow(QWidget& pane);

    /// Shift+S starts and ends it, and so does Esc; plus and minus set its speed. Answers whether it took the key.
    bool Key(int key, Qt::KeyboardModifiers keys);
    bool Running() const { return m_timer.isActive(); }
    void Draw(const Plot& plot) const;

private:
    void Step();
    void ChangeSpeed(int by);

    QWidget& m_pane;
    QTimer m_timer;
    int m_edge = 0;  // pixels
    int m_speed = 1; // pixels in a step
};

} // namespace kelo
