#pragma once

#include <QLabel>
#include <QTimer>

#include <functional>

namespace kelo {

/// A line of text on the banner. It can be a link, and can run from right to left as a ticker.
class BannerLine : public QLabel {
public:
    BannerLine(const QString& name, const QString& text, Qt::Alignment alignment);

    void OnClick(std::function<void()> action) { m_onClick = std::move(action); }
    /// As OnClick, and it is underlined under the mouse.
    void Link(std::function<void()> action);

    /// Lets `text` run, from where it stands if it has run before.
    void StartTicker(const QString& text);
    void StopTicker() { m_ticks.stop(); }
    bool IsTicker() const { return m_isTicker; }
    bool Scrolling() const { return m_ticks.isActive(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onClick;
    bool m_isLink = false;
    bool m_isTicker = false;
    int m_scrolled = 0; // pixels
    QTimer m_ticks;
};

} // namespace kelo
