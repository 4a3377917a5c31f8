/*
 * Draws a text line of the banner, which may act as a link or as a ticker. While m_ticks runs,
 * each timeout moves m_scrolled on and asks for a repaint, in which paintEvent shifts the text
 * left by that many pixels. Stopping the timer leaves m_scrolled alone, so StartTicker goes on
 * from the same place.
 */
#include "gui/core/bannerline.h"

#include <QEvent>
#include <QPainter>

namespace kelo {
namespace {

constexpr std::chrono::milliseconds TickInterval{30};
constexpr int PixelsPerTick = 2;

} // namespace

BannerLine::BannerLine(const QString& name, const QString& text, Qt::Alignment alignment)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setText(text);
    setAlignment(alignment | Qt::AlignVCenter);
    connect(&m_ticks, &QTimer::timeout, this, [this] {
        // With a text 301 pixels wide, the offset goes from 300 to 1: the second copy then stands
        // where the first began, and no jump is seen.
        m_scrolled = (m_scrolled + PixelsPerTick) % fontMetrics().horizontalAdvance(this->text());
        update();
    });
}

void BannerLine::Link(std::function<void()> action)
{
    OnClick(std::move(action));
    setCursor(Qt::PointingHandCursor);
    m_isLink = true;
}

void BannerLine::StartTicker(const QString& text)
{
    if (!std::exchange(m_isTicker, true)) {
        // A long running text must not widen the window.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
    }
    m_ticks.start(TickInterval);
}

bool BannerLine::event(QEvent* event)
{
    if (m_isLink && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFont face = font();
        face.setUnderline(event->type() == QEvent::Enter);
        setFont(face);
    }
    return QLabel::event(event);
}

void BannerLine::paintEvent(QPaintEvent* event)
{
    if (!m_isTicker)
        return QLabel::paintEvent(event);
    QPainter painter(this);
    painter.drawText(rect().adjusted(-m_scrolled, 0, 0, 0), Qt::AlignVCenter, text() + text());
}

void BannerLine::mousePressEvent(QMouseEvent* event)
{
    if (m_onClick)
        m_onClick();
    else
        QLabel::mousePressEvent(event);
}

} // namespace kelo
