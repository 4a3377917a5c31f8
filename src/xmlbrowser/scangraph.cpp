/*
 * Draws a pattern as a curve, or an embedded picture, and turns mouse drags into a narrower,
 * shifted or stretched view. Show takes the data and FullScale derives the range from it; the
 * mouse handlers then change m_xMin, m_xMax and m_yMax and call update, and paintEvent draws from
 * them. Painting and the handlers call Layout afresh, so the frame follows the widget's size, font
 * and range without being stored. Plot positions stay in twips until they are drawn. A Frame whose
 * scales are 0 means that there is no curve, and callers test for it before they divide.
 */
#include "xmlbrowser/scangraph.h"

#include "platform/numbertext.h"
#include "xmlbrowser/metafileplayer.h"
#include "xmlbrowser/strings.h"
#include "xmlbrowser/xmlhighlighter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

// The graph is laid out in twips, 15 to a logical pixel.
constexpr double TwipsPerPixel = 15;
// The lengths down to ClickReach are in twips: a tick of 60 is 4 pixels long, a reach of 90 is 6
// pixels.
constexpr double Tick = 60;
constexpr double LeastTop = 270;
constexpr double LeastBottom = 270;
constexpr double LeastLeft = 240;
constexpr double LeastRight = 300;
constexpr double TextGap = 30;
constexpr double ValueGap = 30;   // between the highest value and the top of the frame
constexpr double ClickReach = 90; // a right click moves less than this far
constexpr int LeastBandSteps = 20;

QString AngleDefault(double angle)
{
    return Format(angle, "#0.0##");
}

double ToTwips(double pixels)
{
    return pixels * TwipsPerPixel;
}

double ToPixels(double twips)
{
    return twips / TwipsPerPixel;
}

} // namespace

// AxisAngle and CursorAngle start with a formatter because Layout, paintEvent and ShowCursor call
// them untested; setting one to an empty function would make those calls throw.
ScanGraph::ScanGraph(QWidget* parent) : QWidget(parent), AxisAngle(AngleDefault), CursorAngle(AngleDefault)
{
    // Without tracking, Qt sends moves only while a button is down, and the read-out would not
    // follow a free pointer.
    setMouseTracking(true);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

// Bytes that cannot be decoded as an image leave m_picture null, and the view then falls back to
// the values. A drag in progress is dropped, since its anchor belongs to the old range.
void ScanGraph::Show(ScanData scan)
{
    m_scan = std::move(scan);
    m_picture = QImage();
    if (!m_scan.Picture.isEmpty()) {
        m_picture = m_scan.PictureType == "wmf" ? PlayMetafile(m_scan.Picture)
                                                : QImage::fromData(m_scan.Picture); // in memory only
    }
    m_dragState = 0;
    FullScale();
    update();
}

void ScanGraph::Clear()
{
    Show({});
}

void ScanGraph::FullScale()
{
    // The single 0 stands in for an empty list, on which minmax is undefined; the top then becomes
    // 1.
    const auto [low, high] = std::ranges::minmax(m_scan.Values.empty() ? std::vector<double>{0} : m_scan.Values);
    m_yMax = std::max(high, 1.0);
    // Values from 50 to 4000 give a top of 4000 and a floor of 100, at or below which a drag
    // lowers the top no further.
    m_yMaxFloor = std::max(2 * low, 20.0);
    m_yMaxFull = m_yMax;
    m_xMin = m_scan.StartAngle;
    m_xMax = m_scan.EndAngle;
}

// Margins come first, then the points in view, then the scales. Fewer than 3 values, a picture, or
// a widget too small for the margins gives an empty frame.
ScanGraph::Frame ScanGraph::Layout() const
{
    Frame frame;
    if (m_yMax == 0 || m_scan.Values.size() < 3 || !m_picture.isNull())
        return frame;
    const QFontMetricsF metrics(font());
    const double text = ToTwips(metrics.height());
    const bool showsAngles = m_xMin != m_xMax;
    // With a font 16 pixels high the text takes 240 twips, so Top is 300 and Bottom lies 330 above
    // the widget's lower edge.
    frame.Top = std::max(LeastTop, 2 * TextGap + text);
    frame.Bottom = ToTwips(height()) - std::max(LeastBottom, Tick + text + TextGap);
    frame.Left =
        std::max(LeastLeft, showsAngles ? ToTwips(metrics.horizontalAdvance(AxisAngle(m_xMin))) / 2 + TextGap : 0);
    frame.Right =
        ToTwips(width()) -
        std::max(LeastRight, showsAngles ? ToTwips(metrics.horizontalAdvance(AxisAngle(m_xMax))) / 2 + TextGap : 0);
    const int lastValue = int(m_scan.Values.size()) - 1;
    if (m_scan.AngleStep > 0) {
        // The 0.1 absorbs rounding in the division: a quotient of 2.9999999 counts as point 3, not
        // 2.
        frame.First = std::clamp(int(std::floor((m_xMin - m_scan.StartAngle) / m_scan.AngleStep + 0.1)), 0, lastValue);
        frame.Last = std::clamp(int(std::floor((m_xMax - m_scan.StartAngle) / m_scan.AngleStep + 0.1)), 0, lastValue);
    } else {
        frame.Last = lastValue;
    }
    const int points = frame.Last - frame.First;
    if (points <= 0 || frame.Right <= frame.Left || frame.Bottom <= frame.Top)
        return {};
    frame.XScale = (frame.Right - frame.Left) / points;
    // The scale is taken before Bottom rises by a pixel. With Top 300, Bottom 3330 and a top value
    // of 1000, YScale is 3 and Bottom becomes 3315, so the value 1000 lies at 315, a pixel below
    // Top. A frame lower than ValueGap gives a negative scale, which callers reject.
    frame.YScale = (frame.Bottom - frame.Top - ValueGap) / m_yMax;
    frame.Bottom -= TwipsPerPixel;
    if (showsAngles)
        frame.XScale = (frame.Right - frame.Left) / (m_xMax - m_xMin);
    return frame;
}

// The mouse handlers turn positions into angles by dividing by these scales, and zooming divides
// by the step, so a pattern without a step is drawn but does not react.
bool ScanGraph::Live(const Frame& frame) const
{
    return m_scan.AngleStep > 0 && frame.XScale > 0 && frame.YScale > 0;
}

QPointF ScanGraph::PlaceOf(double angle, double value)
{
    const Frame frame = Layout();
    return {ToPixels(frame.Left + (angle - m_xMin) * frame.XScale), ToPixels(frame.Bottom - value * frame.YScale)};
}

// Covers the whole pattern whatever the zoom. Each angle is computed from the index, so rounding
// does not add up; without a step the index itself, from 0, is written.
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

// Grabbing runs paintEvent, so the image has the present zoom and the widget's size.
QImage ScanGraph::Image()
{
    return grab().toImage();
}

void ScanGraph::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        // The picture shrinks to fit but is not enlarged: 400 by 300 becomes 200 by 150 in a
        // widget of 200 by 200, and stays 400 by 300 in one of 800 by 800.
        const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio).boundedTo(m_picture.size());
        painter.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_picture);
        return;
    }
    const Frame frame = Layout();
    if (frame.YScale <= 0)
        return;
    const QFontMetricsF metrics(font());
    const double axis = frame.Bottom + TwipsPerPixel;
    const double mid = std::trunc((frame.Right + frame.Left) / 2);
    auto line = [&painter](double x1, double y1, double x2, double y2) {
        painter.drawLine(QPointF(ToPixels(x1), ToPixels(y1)), QPointF(ToPixels(x2), ToPixels(y2)));
    };
    auto centred = [&](double x, const QString& text) {
        painter.drawText(
            QPointF(ToPixels(x) - metrics.horizontalAdvance(text) / 2, ToPixels(axis + Tick) + metrics.ascent()), text);
    };
    painter.setPen(palette().color(QPalette::ButtonText));
    line(frame.Left - Tick, axis, frame.Right + Tick, axis);
    line(frame.Left, frame.Top, frame.Left, axis + Tick);
    line(frame.Right, axis, frame.Right, axis + Tick);
    line(frame.Left, frame.Top, frame.Left - Tick, frame.Top);
    line(mid, axis, mid, axis + Tick);
    painter.drawText(QPointF(ToPixels(TextGap), ToPixels(TextGap) + metrics.ascent()), "I(max)=" + NumText(m_yMax));
    if (m_xMin != m_xMax) {
        centred(frame.Left, AxisAngle(m_xMin));
        centred(frame.Right, AxisAngle(m_xMax));
        centred(mid, AxisAngle((m_xMax + m_xMin) / 2));
    }

    // Each point at its angle, where the axis and the read-out have it, whatever angles the view begins and ends at:
    // the curve runs on to the frame's sides, between the points there. Without angles the points lie at equal
    // distances across the frame. A value above the top is drawn at the top.
    const bool atAngles = m_scan.AngleStep > 0 && m_xMin != m_xMax;
    const int last = int(m_scan.Values.size()) - 1;
    // First may lie up to a tenth of a step inside the left side because of the rounding in
    // Layout, and Last usually falls short of the right side. One more point at either end lets
    // the line reach both, and the clip below cuts the excess.
    const int first = atAngles ? std::max(frame.First - 1, 0) : frame.First;
    const int end = atAngles ? std::min(frame.Last + 1, last) : frame.Last;
    const double perPoint = (frame.Right - frame.Left) / (frame.Last - frame.First);
    QPolygonF curve;
    curve.reserve(end - first + 1);
    for (int i = first; i <= end; ++i) {
        // The clip bounds the sides but not the height, so without this cap a zoomed curve would
        // run over the text above the frame.
        const double value = std::min(m_scan.Values[size_t(i)], m_yMax);
        const double x = atAngles ? frame.Left + (m_scan.StartAngle + i * m_scan.AngleStep - m_xMin) * frame.XScale
                                  : frame.Left + perPoint * (i - frame.First);
        curve << QPointF(ToPixels(x), ToPixels(frame.Bottom - value * frame.YScale));
    }
    // Pure blue, which a dark desktop lightens so that the curve stands out from its ground.
    const bool dark = IsDarkGround(palette().color(backgroundRole()));
    painter.setPen(QPen(dark ? QColor(96, 160, 255) : QColor(0, 0, 255), 0));
    painter.save();
    painter.setClipRect(QRectF(QPointF(ToPixels(frame.Left), 0), QPointF(ToPixels(frame.Right), height())));
    painter.drawPolyline(curve);
    painter.restore();

    // Drawn after the restore, outside the curve's clip. The rectangle is normalized because the
    // drag may run leftwards.
    if (m_dragState == -1) { // the band's lower edge lies on the axis
        painter.setPen(QPen(QColor(192, 192, 192), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(QPointF(ToPixels(m_anchor.x()), ToPixels(m_anchor.y() + TwipsPerPixel)),
                                QPointF(ToPixels(m_drag.x()), ToPixels(m_drag.y())))
                             .normalized());
    }
}

void ScanGraph::Refuse()
{
    if (Refused)
        Refused();
}

// Takes the position unclamped, so that a pointer outside the frame reads as a question mark.
// Called for a live frame, as it divides by both scales.
void ScanGraph::ShowCursor(QPointF twips, const Frame& frame)
{
    const double x = twips.x();
    const double y = twips.y();
    QString text = x < frame.Left || x > frame.Right ? QString("X=?")
                                                     : "X=" + CursorAngle((x - frame.Left) / frame.XScale + m_xMin);
    text += y < frame.Top || y > frame.Bottom ? QString(", Y=?")
                                              : ", Y=" + NumText(std::floor((frame.Bottom - y) / frame.YScale));
    if (m_xMin > m_scan.StartAngle || m_xMax < m_scan.EndAngle || m_yMax < m_yMaxFull)
        text += Str::PanHint;
    if (ReadOut)
        ReadOut(text);
}

void ScanGraph::mousePressEvent(QMouseEvent* event)
{
    const Frame frame = Layout();
    if (!Live(frame) || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton))
        return;
    const QPointF at(ToTwips(event->position().x()), ToTwips(event->position().y()));
    m_dragState = event->button() == Qt::LeftButton ? 1 : 2;
    // A left press anchors the band on the zero line and within the sides, wherever it fell. A
    // right press keeps its own height, which the click test on release compares.
    m_anchor = {std::clamp(std::round(at.x()), frame.Left, frame.Right),
                m_dragState == 2 ? std::round(at.y()) : frame.Bottom};
    m_drag = m_anchor;
}

void ScanGraph::mouseMoveEvent(QMouseEvent* event)
{
    const Frame frame = Layout();
    if (!Live(frame))
        return;
    const QPointF at(ToTwips(event->position().x()), ToTwips(event->position().y()));
    const double x = std::clamp(std::round(at.x()), frame.Left, frame.Right);
    const double y = std::clamp(std::round(at.y()), frame.Top, frame.Bottom);
    if ((event->buttons() & Qt::LeftButton) && (m_dragState == 1 || m_dragState == -1)) {
        m_drag = {x, y};
        // The state turns to -1 on the first move, so a left click without a move neither draws a
        // band nor zooms.
        m_dragState = -1;
        update();
    } else if ((event->buttons() & Qt::RightButton) && m_dragState == 2) {
        // Sideways the view moves along the angles, keeping its width; downwards the top rises and the curve shrinks.
        const double width = m_xMax - m_xMin;
        // Moving 300 twips to the right at 600 twips per unit gives -0.5, and a view from 20 to 30
        // becomes 19.5 to 29.5. At a limit m_drag stays put, so the pointer must come back past it
        // before the view turns.
        const double shift = (m_drag.x() - x) / frame.XScale;
        bool changed = false;
        if (m_xMin > m_scan.StartAngle && x > m_drag.x()) {
            m_xMin = std::max(m_xMin + shift, m_scan.StartAngle);
            m_xMax = m_xMin + width;
            m_drag.setX(x);
            changed = true;
        } else if (m_xMax < m_scan.EndAngle && x < m_drag.x()) {
            m_xMax = std::min(m_xMax + shift, m_scan.EndAngle);
            m_xMin = m_xMax - width;
            m_drag.setX(x);
            changed = true;
        }
        // With Bottom at 3000, moving down 300 gives 1.2, and a top of 1000 becomes 1200. The
        // limits decide whether a step is taken, not where it ends.
        const double factor = 2 * (y - m_drag.y()) / frame.Bottom + 1;
        if ((factor > 1 && m_yMax < m_yMaxFull) || (factor < 1 && m_yMax > m_yMaxFloor)) {
            m_yMax = std::max(1.0, std::floor(factor * m_yMax)); // a top of 0 would leave nothing to draw or drag
            m_drag.setY(y);
            changed = true;
        }
        if (changed)
            update();
        else
            Refuse();
    } else {
        ShowCursor(at, frame);
    }
}

void ScanGraph::mouseReleaseEvent(QMouseEvent* event)
{
    const Frame frame = Layout();
    if (m_dragState == -1 && Live(frame)) {
        // A band of at least 20 steps, reaching above the lowest top, zooms to its steps and its top.
        double from = (m_anchor.x() - frame.Left) / frame.XScale + m_xMin;
        double to = (m_drag.x() - frame.Left) / frame.XScale + m_xMin;
        if (from > to)
            std::swap(from, to);
        const double top = (frame.Bottom - m_drag.y()) / frame.YScale;
        const double step = m_scan.AngleStep;
        // With a step of 0.02 the band must be wider than 0.4, so 10 to 10.5 passes.
        if (from + double(float(LeastBandSteps * step)) < to && top > m_yMaxFloor) {
            // The ends snap down to multiples of the step: 10.037 at a step of 0.02 gives 501.85,
            // then 501, and so 10.02.
            m_xMin = std::floor(from / step + 0.1) * step;
            m_xMax = std::floor(to / step + 0.1) * step;
            m_yMax = std::floor(top);
        } else {
            Refuse();
        }
        // Needed after a refusal too, to take the band away: the paint comes later, when
        // m_dragState is already 0.
        update();
    } else if (event->button() == Qt::RightButton && m_dragState == 2) {
        // Rounded as the anchor is, so that the reach does not depend on where within a twip the press fell.
        const QPointF at(std::round(ToTwips(event->position().x())), std::round(ToTwips(event->position().y())));
        if (std::abs(at.x() - m_anchor.x()) < ClickReach && std::abs(at.y() - m_anchor.y()) < ClickReach) {
            FullScale();
            update();
        }
    }
    m_dragState = 0;
}

} // namespace kelo
