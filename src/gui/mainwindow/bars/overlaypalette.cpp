/*
 * Draws a column of colour cells and turns clicks, the wheel and the arrows into changes of
 * colour, line width or scroll position. Painting and hit testing both add a cell's place to
 * m_first and measure from the top of m_band in steps of CellPitch, so they have to change
 * together. m_band only reserves the room; the cells are painted by the palette itself.
 */
#include "gui/mainwindow/bars/overlaypalette.h"

#include "engine/core/keystate.h"
#include "engine/core/status.h"
#include "engine/model/colortables.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "engine/workspace/sticks.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/mainwindow/bars/strings.h"
#include "gui/mainwindow/framestate.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kelo {
namespace {

constexpr int ColorCount = int(ColorPalette.size());
// The setting runs 0, 1, 2 and back to 0, for lines of 1 to 3 pixels.
constexpr int WidestLine = 2; // pixels - 1

// Pixels.
constexpr QSize CellSize{16, 11};
constexpr int CellPitch = 13;
constexpr int CellRadius = 2;

void HidePalette()
{
    FlipLayout(FrameState.PaletteHidden);
}

void StepLineWidth()
{
    int& width = ShiftDown() ? Prefs.TraceWidth : Prefs.StickWidth;
    width = Cycled(width, StepWay::Primary, 0, WidestLine);
    Notify(Changed::Settings);
}

void ApplyColor(ColorRef color)
{
    // With Shift held, or with no sticks to colour, the colour goes to ColorOverlay instead of the
    // selected sticks.
    if (OverlayCount() > 0 && !ShiftDown())
        ColorSticks(OverlayIndex, color);
    else
        ColorOverlay(color);
}

} // namespace

OverlayPalette::OverlayPalette() : ControlOf("Toolbar(3)"), m_band(new QWidget)
{
    m_band->setObjectName("PaletteBand");
    m_band->setToolTip(Str::OverlayColorTip);
    PanelBox& cSpin = SpinArrows("cSpin", [this](int direction) { Scroll(-direction); });
    LayOut(*this, Tight(Column{
                      BarButton("HideOK", "close", Str::HidePaletteTip, HidePalette, IconSide::Tiny),
                      BarButton("LineWidths", "line-widths", Str::LineWidthTip, StepLineWidth, IconSide::Tiny),
                      Grow(m_band),
                      cSpin,
                  }));
    for (int i = 0; i < layout()->count(); ++i) {
        if (QWidget* part = layout()->itemAt(i)->widget(); part != m_band)
            layout()->setAlignment(part, Qt::AlignHCenter);
    }
    // Qt then hands each right click to mousePressEvent instead of asking for a menu; that click
    // hides the palette.
    setContextMenuPolicy(Qt::PreventContextMenu);
    VisibleIf(OverlayPaletteShown);
}

QRect OverlayPalette::Cell(int place) const
{
    return {{(width() - CellSize.width()) / 2, m_band->y() + place * CellPitch}, CellSize};
}

int OverlayPalette::CellCount() const
{
    // A band 100 pixels high has room for 7 whole cells; near the end of the table fewer colours
    // are left, and then their number counts.
    return std::min(m_band->height() / CellPitch, ColorCount - m_first);
}

void OverlayPalette::Scroll(int direction)
{
    // Counting at least one cell keeps a band too low for any cell from scrolling m_first past the
    // last colour.
    if (direction < 0 ? m_first == 0 : m_first + std::max(CellCount(), 1) >= ColorCount)
        return Beep();
    m_first += direction;
    update();
}

void OverlayPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int place = 0; place < CellCount(); ++place) {
        const QColor color = ToQColor(ColorPalette.at(size_t(m_first) + size_t(place)));
        painter.setPen(color.darker(140));
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(Cell(place)).adjusted(0.5, 0.5, -0.5, -0.5), CellRadius, CellRadius);
    }
}

void OverlayPalette::mousePressEvent(QMouseEvent* event)
{
    // Negative above the band. The sign is tested on its own below, because the division rounds
    // towards zero: 5 pixels above the band would otherwise give cell 0.
    const int below = event->pos().y() - m_band->y();
    if (event->button() == Qt::RightButton)
        Edit(HidePalette);
    else if (below >= 0 && below / CellPitch < CellCount())
        Edit([&] { ApplyColor(ColorPalette.at(size_t(m_first) + size_t(below / CellPitch))); });
}

void OverlayPalette::wheelEvent(QWheelEvent* event)
{
    if (const int turn = event->angleDelta().y(); turn != 0)
        Scroll(turn > 0 ? -1 : 1);
}

} // namespace kelo
