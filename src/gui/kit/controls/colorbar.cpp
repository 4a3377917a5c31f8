/*
 * Shows a bound colour and lets the user replace it, either through the colour dialog or from a
 * scrolling row of the entries of ColorPalette. The patch and the row paint straight from the
 * binding, and their clicks store through Edit, which ignores input during a refresh and refreshes
 * the controls afterwards. ColorBar joins a row with two arrows and a dialog button; they share
 * one binding, and the arrows move the row through its pointer.
 */
#include "gui/kit/controls/colorbar.h"

#include "engine/core/status.h"
#include "engine/model/colortables.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/strings.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelo {

namespace {

// The index of the last entry, not the count, so loops and clamps over the row include it.
constexpr int LastSwatch = int(std::tuple_size_v<decltype(ColorPalette)>) - 1;

/// By FillStyle.
constexpr std::array BrushStyles{Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
                                 Qt::BDiagPattern, Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};

void ChangeColor(const Bound<ColorRef>& color, QWidget* parent)
{
    // A cancelled dialog gives no value, and the binding is then not written at all.
    if (const auto chosen = ChooseColor(color.Get(), parent))
        color.Set(*chosen);
}

} // namespace

ColorPatch::ColorPatch(const QString& name, Bound<ColorRef> color) : ControlOf(name), m_color(std::move(color))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize ColorPatch::sizeHint() const
{
    return {2 * fontMetrics().height(), fontMetrics().height() + 6};
}

void ColorPatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Without a Hatched callback the patch is solid. The remainder keeps the index inside the
    // table of eight, so a style of 9 would draw as entry 1.
    const auto style = std::size_t(m_style ? m_style() : FillStyle::Solid);
    // Hatch patterns and NoBrush leave pixels unpainted, so the background has to be laid down
    // first.
    painter.fillRect(rect(), ToQColor(DisplayColors.Palette[PlotColor::PatternBackground]));
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush({ToQColor(m_color.Get()), BrushStyles[style % BrushStyles.size()]});
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is made
    // one smaller to keep them visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColorPatch::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed, even when the mouse has left it.
    // Letting go outside the patch therefore calls the click off.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        Edit([this] { ChangeColor(m_color, this); });
}

ColorStrip::ColorStrip(const QString& name, Bound<ColorRef> color, RightClick right)
    : ControlOf(name), m_color(std::move(color)), m_right(right)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ColorStrip::sizeHint() const
{
    return {8 * fontMetrics().height(), fontMetrics().height() + 2};
}

void ColorStrip::Scroll(int direction)
{
    // At a height of 21 a swatch is 20 wide, so a width of 200 holds 10. From swatch 14 the first
    // one past the view is 24, and the row moves right only while 24 is not beyond LastSwatch.
    const bool atEnd = direction < 0 ? m_firstSwatch == 0 : m_firstSwatch + width() / Side() > LastSwatch;
    if (atEnd)
        return Beep();
    ScrollTo(m_firstSwatch + direction);
}

void ColorStrip::ScrollTo(int firstSwatch)
{
    // Stored without a range check: paintEvent indexes ColorPalette from here on, so callers must
    // not pass a negative number.
    m_firstSwatch = firstSwatch;
    update();
}

void ColorStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1 : 0.3);
    painter.setPen(Qt::black);
    // Runs to the end of the palette whatever the width; Qt clips what falls outside the widget.
    for (int swatch = m_firstSwatch; swatch <= LastSwatch; ++swatch) {
        painter.setBrush(ToQColor(ColorPalette[swatch]));
        // Each square covers one pixel more than Side(), so neighbours share a border line and the
        // lowest line falls on the widget's last row.
        painter.drawRect((swatch - m_firstSwatch) * Side(), 0, Side(), Side());
    }
}

void ColorStrip::mouseReleaseEvent(QMouseEvent* event)
{
    // With squares of 20 and the row starting at 14, a release at x = 45 gives 14 + 2 = 16. The
    // clamp covers a release beyond the last swatch or outside the widget.
    const int swatch = std::clamp(m_firstSwatch + event->pos().x() / Side(), 0, LastSwatch);
    if (event->button() == Qt::LeftButton)
        Edit([&] { m_color.Set(ColorPalette[swatch]); });
    else if (m_right == RightClick::ColorDialog)
        Edit([this] { ChangeColor(m_color, this); });
}

ColorPatch& ColorSample(const QString& name, Bound<ColorRef> color)
{
    return *new ColorPatch(name, std::move(color));
}

Item ColorBar(const QString& name, const Bound<ColorRef>& color, RightClick right)
{
    auto* strip = new ColorStrip(name, color, right);
    // This lambda captures by reference because it runs only while the bar is being built. The
    // inner ones run at later clicks and so hold copies of the pointer and the direction.
    const auto arrow = [&](const QString& side, int direction) -> ToolButton& {
        return IconButton(name + side, "scroll-" + side.toLower(), [=] { strip->Scroll(direction); }).Repeating();
    };
    auto& dialog = IconButton("ColorSys", "palette", [=] { ChangeColor(color, strip); }).Tip(Str::ColorDialogTip);
    return Tight(Row{arrow("Left", -1), Grow(*strip), arrow("Right", 1), dialog});
}

} // namespace kelo
