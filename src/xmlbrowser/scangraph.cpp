#include "xmlbrowser/scangraph.h"

#include "platform/numbertext.h"
#include "xmlbrowser/metafileplayer.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

/// About five steps of 1, 2 or 5 times a power of ten across the range.
double TickStep(double range)
{
    if (range <= 0)
        return 1;
    const double rough = range / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough)
            return factor * power;
    return 10 * power;
}

} // namespace

ScanGraph::ScanGraph(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void ScanGraph::Show(ScanData scan)
{
    m_scan = std::move(scan);
    m_picture = QImage();
    if (!m_scan.Picture.isEmpty()) {
        m_picture = m_scan.PictureType == "wmf" ? PlayMetafile(m_scan.Picture)
                                                : QImage::fromData(m_scan.Picture); // in memory only
    }
    FullScale();
    update();
}

void ScanGraph::Clear()
{
    Show({});
}

void ScanGraph::FullScale()
{
    const auto [low, high] = std::ranges::minmax(m_scan.Values.empty() ? std::vector<double>{0} : m_scan.Values);
    m_yMax = std::max(high, 1.0);
    m_yFloor = std::max(2 * low, 20.0);
    m_xMin = m_scan.StartAngle;
    m_xMax = m_scan.EndAngle;
    if (m_xMax <= m_xMin) { // without a range, the points are numbered
        m_xMin = 0;
        m_xMax = std::max<double>(1, double(m_scan.Values.size()) - 1);
    }
}

double ScanGraph::AngleAt(double x) const
{
    const QRectF frame = Frame();
    return m_xMin + (x - frame.left()) / frame.width() * (m_xMax - m_xMin);
}

double ScanGraph::ValueAt(double y) const
{
    const QRectF frame = Frame();
    return (frame.bottom() - y) / frame.height() * m_yMax;
}

QRectF ScanGraph::Frame() const
{
    const QFontMetrics metrics(font());
    const double left = metrics.horizontalAdvance("0000000") + 8;
    return QRectF(left, metrics.height(), std::max(20.0, width() - left - 16),
                  std::max(20.0, height() - 3.0 * metrics.height()));
}

QString ScanGraph::CurveText() const
{
    QString text;
    const bool angles = m_scan.AngleStep != 0;
    for (size_t i = 0; i < m_scan.Values.size(); ++i) {
        const double x = angles ? m_scan.StartAngle + double(i) * m_scan.AngleStep : double(i);
        text += Format(x, "#0.0####") + '\t' + NumText(m_scan.Values[i]) + "\r\n";
    }
    return text;
}

QImage ScanGraph::Image()
{
    return grab().toImage();
}

void ScanGraph::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio).boundedTo(m_picture.size());
        painter.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_picture);
        return;
    }
    if (m_scan.Values.size() < 2)
        return;
    const QRectF frame = Frame();
    const QFontMetrics metrics(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawRect(frame);

    const double xStep = TickStep(m_xMax - m_xMin);
    for (double x = std::ceil(m_xMin / xStep) * xStep; x <= m_xMax + xStep * 1e-6; x += xStep) {
        const double px = frame.left() + (x - m_xMin) / (m_xMax - m_xMin) * frame.width();
        painter.drawLine(QPointF(px, frame.bottom()), QPointF(px, frame.bottom() + 4));
        const QString label = NumText(std::round(x / xStep * 1e6) / 1e6 * xStep);
        painter.drawText(QPointF(px - metrics.horizontalAdvance(label) / 2.0, frame.bottom() + metrics.height() + 2),
                         label);
    }
    const double yStep = TickStep(m_yMax);
    for (double y = 0; y <= m_yMax + yStep * 1e-6; y += yStep) {
        const double py = frame.bottom() - y / m_yMax * frame.height();
        painter.drawLine(QPointF(frame.left() - 4, py), QPointF(frame.left(), py));
        const QString label = NumText(y);
        painter.drawText(QPointF(frame.left() - 6 - metrics.horizontalAdvance(label), py + metrics.ascent() / 2.0),
                         label);
    }

    painter.setClipRect(frame);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 0));
    const bool angles = m_scan.AngleStep != 0;
    QPolygonF curve;
    curve.reserve(qsizetype(m_scan.Values.size()));
    for (size_t i = 0; i < m_scan.Values.size(); ++i) {
        const double x = angles ? m_scan.StartAngle + double(i) * m_scan.AngleStep : double(i);
        curve << QPointF(frame.left() + (x - m_xMin) / (m_xMax - m_xMin) * frame.width(),
                         frame.bottom() - m_scan.Values[i] / m_yMax * frame.height());
    }
    painter.drawPolyline(curve);
    if (m_anchor) {
        painter.setPen(QPen(palette().color(QPalette::Text), 0, Qt::DotLine));
        painter.drawRect(QRectF(*m_anchor, m_drag).normalized());
    }
}

void ScanGraph::mousePressEvent(QMouseEvent* event)
{
    if (!HasCurve())
        return;
    if (event->button() == Qt::RightButton) { // back to the whole pattern
        FullScale();
        update();
    } else if (event->button() == Qt::LeftButton) {
        m_anchor = m_drag = event->position();
    }
}

void ScanGraph::mouseMoveEvent(QMouseEvent* event)
{
    if (!HasCurve())
        return;
    if (ReadOut && Frame().contains(event->position()))
        ReadOut(AngleAt(event->position().x()), ValueAt(event->position().y()));
    if (m_anchor) {
        m_drag = event->position();
        update();
    }
}

void ScanGraph::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_anchor)
        return;
    const QRectF band = QRectF(*m_anchor, event->position()).normalized();
    m_anchor.reset();
    if (band.width() > 4 && band.height() > 4) { // a band zooms into its angles and up to its top
        const double from = AngleAt(band.left());
        const double to = AngleAt(band.right());
        m_yMax = std::max(ValueAt(band.top()), m_yFloor);
        m_xMin = from;
        m_xMax = to;
    }
    update();
}

} // namespace kelo
