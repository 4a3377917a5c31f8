/*
 * Draws the marks of the tools through plot.Target, in twips of the pane with y growing downwards.
 * Most colours come from plot.Ink, so they follow the colours of the plot. The stick mark is the
 * base of the pick mark, and the read-out tip takes its texts from the shared Pointer. Nothing is
 * kept between calls: a mark lasts only as long as its caller draws it again.
 */
#include "gui/mainwindow/tools/marks.h"

#include "engine/graphics/plot/plot.h"
#include "engine/model/prefs.h"
#include "engine/surface/surface.h"
#include "engine/surface/twips.h"
#include "engine/surface/typeface.h"
#include "gui/mainwindow/tools/pointer.h"

namespace kelo {

namespace {

constexpr double LabelPoints = 8;
constexpr double LabelGap = ToTwips(3.0);

} // namespace

void DrawStickMark(const Plot& plot, QPointF top, PlotColor color, int width)
{
    plot.Target.PlotVLine(top.x(), top.y(), plot.Box().bottom(), {plot.Ink[color], double(width)});
}

void DrawPickMark(const Plot& plot, QPoint top)
{
    DrawStickMark(plot, top, PlotColor::Blinker, 3);
}

void DrawDotMark(const Plot& plot, QPoint centre)
{
    constexpr double radius = 105;
    plot.Target.PlotCircle(centre, radius, {plot.Ink[PlotColor::Blinker]},
                           {WithOpacity(plot.Ink[PlotColor::BackgroundDots], 0.6)});
}

void DrawBandMark(const Plot& plot, QLine diagonal, bool filled)
{
    const QColor color = plot.Ink[PlotColor::ZoomBox];
    // One pixel less at the right and the bottom, so that the outline there stays within the plot.
    const QRectF inside = plot.Box().adjusted(0, 0, -TwipsPerPixel, -TwipsPerPixel);
    // Normalized, since a band may be drawn in any direction; an intersection needs ordered
    // corners to clip it to the plot.
    const QRectF box = QRectF(diagonal.p1(), diagonal.p2()).normalized() & inside;
    plot.Target.PlotRect(box, {color}, filled ? Fill{WithOpacity(color, 0.3)} : Fill::None());
}

void DrawRubberLine(const Plot& plot, QLine line)
{
    plot.Target.PlotLine(line.p1(), line.p2(), {plot.Ink[PlotColor::ZoomBox]});
}

void DrawZoomMarker(const Plot& plot, int x)
{
    const double height = plot.Box().height();
    // MarkerHeight is a percentage: 5 in a plot 6000 high gives ticks of 300.
    const double tick = height * Prefs.MarkerHeight / 100;
    plot.Target.PlotVLine(x, 0, tick, {plot.Ink[PlotColor::BackgroundCurve], 2});
    plot.Target.PlotVLine(x, height - tick, height, {plot.Ink[PlotColor::BackgroundDots], 2});
}

void DrawTipLine(const Plot& plot, QPoint at)
{
    const Pen pen{plot.Ink[PlotColor::Crosshair]};
    plot.Target.PlotVLine(at.x(), 0, plot.Box().bottom(), pen);
    plot.Target.PlotHLine(at.y(), 0, plot.Box().right(), pen);
}

void DrawReadoutTip(const Plot& plot, QPoint at)
{
    const auto& [angle, spacing, intensity] = Pointer.Readout;
    const QString text = u' ' + QStringList{angle, spacing, intensity}.join(", ") + u' ';
    const Font font = plot.FontOf(Prefs.PlotFontSize);

    constexpr double distance = ToTwips(12.0);
    // The height is 1.7 times the font size. At 10 points and 20 twips to the point that is 340
    // twips.
    QRectF box(at + QPointF(distance, distance), QSizeF(PlotTextWidth(text, font), 1.7 * font.Points * TwipsPerPoint));
    // A tip that would cross the right edge goes to the left of the pointer, at the same distance.
    // The bottom edge is tested separately, so in the corner the tip moves both ways.
    if (box.right() > plot.Box().right())
        box.moveRight(at.x() - distance);
    if (box.bottom() > plot.Box().bottom())
        box.moveBottom(at.y() - distance);

    plot.Target.PlotRect(box, {Qt::darkGray}, {QColor(255, 255, 225)});
    plot.Target.PlotTextOut(box.center(), text, {font, Qt::black, Qt::AlignCenter});
}

void DrawReadoutTipWithCtrl(const Plot& plot)
{
    // Pointer.At is empty when there is no place to draw at, so it is tested before it is
    // dereferenced.
    if (Pointer.At && Pointer.CtrlHeld)
        DrawReadoutTip(plot, *Pointer.At);
}

void DrawMarkLabel(const Plot& plot, QPointF foot, const QString& text, PlotColor color, LabelWay way)
{
    const TextStyle style{plot.FontOf(LabelPoints), plot.Ink[color], Qt::AlignHCenter | Qt::AlignBottom};
    // Subtracting the gap moves the text up, clear of the mark. An upright text is anchored at its
    // left end before it is turned, so that it starts at the foot and is not centred on it.
    plot.Target.PlotTextOut(foot - QPointF(0, LabelGap), text,
                            way == LabelWay::Level ? style
                                                   : style.AnchoredAt(Qt::AlignLeft | Qt::AlignVCenter).Turned(90));
}

} // namespace kelo
