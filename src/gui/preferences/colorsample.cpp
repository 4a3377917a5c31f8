/*
 * Paints a small sample of one colour item: text, dots, a line or a filled box, on the matching
 * ground. The subject is asked for anew at each paint and click, so the sample keeps no colour of
 * its own. A click on the peak paint sample writes the next fill style to the shared Prefs and
 * repaints.
 */
#include "gui/preferences/colorsample.h"

#include "engine/model/prefs.h"
#include "engine/surface/surface.h"
#include "gui/preferences/strings.h"

#include <QMouseEvent>

namespace kelo {
namespace {

constexpr int FillStyleCount = 8;
constexpr double Inset = 120; // twips

void DrawDots(Surface& surface, const QLineF& along, int count, double radius, const QColor& color)
{
    // Both ends get a dot, so `count` must be at least 2. Six dots lie at 0, 0.2, 0.4 and so on up
    // to 1.
    for (int i = 0; i < count; ++i)
        surface.PlotCircle(along.pointAt(double(i) / (count - 1)), radius, Pen::None(), {color});
}

} // namespace

ItemColorSample::ItemColorSample(std::function<Subject()> subject)
    : PlotPane("Sample", Changed::PrintSetup), m_subject(std::move(subject))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ItemColorSample::DrawPicture(Surface& surface)
{
    using enum PlotColor;
    const Subject subject = m_subject();
    const auto entry = [&](PlotColor item) { return ToQColor(subject.Palette[item]); };
    const QColor color = ToQColor(subject.Color);
    const QRectF box = surface.Bounds();
    const QLineF middle(Inset, box.center().y(), box.right() - Inset, box.center().y());
    // Items outside the palette pass as Pattern, so PeakPaint has to be tested before the plain
    // line at the end. The two background items show their colour through Palette, which must
    // already hold it.
    const PlotColor item = subject.Item.What == ColorItem::Palette ? subject.Item.Entry : Pattern;

    if (item == Foreground || item == Background || item == Message) {
        surface.FillRect(box, item == Message ? palette().color(QPalette::Button) : entry(Background));
        surface.PlotTextOut(box.center(), Str::SampleText,
                            {.Color = item == Background ? entry(Foreground) : color, .Anchor = Qt::AlignCenter});
        return;
    }
    surface.FillRect(box, entry(PatternBackground));
    if (subject.Item.What == ColorItem::PeakPaint) {
        surface.PlotRect(box, Pen::None(), {color, Prefs.PeakPaintFill});
    } else if (item == DataPoints) {
        DrawDots(surface, middle, 6, 25, color);
    } else if (item == BackgroundDots) {
        surface.PlotLine(middle.p1(), middle.p2(), {entry(BackgroundCurve)});
        DrawDots(surface, middle, 5, 45, color);
    } else {
        surface.PlotLine(middle.p1(), middle.p2(), {item == PatternBackground ? entry(Pattern) : color});
    }
}

void ItemColorSample::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_subject().Item.What != ColorItem::PeakPaint)
        return;
    // Other buttons step back by adding 7 modulo 8: style 0 becomes 7. Subtracting 1 would give a
    // negative remainder there.
    const int step = event->button() == Qt::LeftButton ? 1 : FillStyleCount - 1;
    Prefs.PeakPaintFill = FillStyle((int(Prefs.PeakPaintFill) + step) % FillStyleCount);
    Invalidate();
}

} // namespace kelo
