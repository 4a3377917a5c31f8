// The enlarged view of a pattern file that is not loaded.

#include "engine/core/commands/largeview.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/prefs.h"
#include "engine/overlays/largeview.h"
#include "engine/services/view/readouts.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/windows/window.h"
#include "gui/overlays/strings.h"
#include "platform/convert.h"
#include "platform/text.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelo {
namespace {

// A sixteenth of an inch, as an inch has 1440 twips; at 96 dots per inch that is 6 pixels.
constexpr double ClickReach = 90; // twips

/// The left button zooms, the right one pans or, with a click, shows all.
class LargePane : public PlotPane {
public:
    // The pane is given an empty set of changes to follow, so a new picture has to be asked for
    // with Invalidate.
    LargePane(const Pattern& scan, float wavelength) : PlotPane("PicBox", {}), m_view(scan, wavelength)
    {
        setMinimumSize(200, 60);
        // With this policy Qt hands all events of the right button to the pane itself, which needs
        // them for panning, and does not pass a menu request on to the parent.
        setContextMenuPolicy(Qt::PreventContextMenu);
    }

    QString ScanText() const { return m_view.ScanText(); }

    void ShowAll()
    {
        // A view that already shows everything is left alone, without the beep that Follow would
        // give.
        if (m_view.ResetLargeView())
            Invalidate();
    }

    /// At the mouse, or where it was last.
    CursorReadout Readouts() const
    {
        // Until the mouse has moved over the pane, or while the map is not valid, there is no
        // place to convert, so question marks stand in for the numbers.
        if (!m_place || !m_view.Map().Valid())
            return {"2T=?", "d=?", "I=?"};
        return m_view.Readout(*m_place);
    }

private:
    void DrawPicture(Surface& surface) override { m_view.PlotLarge(surface); }
    // The view gets its size in twips, the unit in which PlaceOf gives the mouse places, so that
    // both can be compared.
    void resizeEvent(QResizeEvent*) override { m_view.Resize(ToTwips(QSizeF(size()))); }

    void DrawMarks(QPainter& painter) override
    {
        if (!m_band)
            return;
        // Difference mode keeps the band visible on any ground: light gray is 192, which gives 63
        // on white and 192 on black.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.setPen(Qt::lightGray);
        painter.drawRect(ToPixels(*m_band));
    }

    QPointF PlaceOf(const QMouseEvent& event) const
    {
        // While a button is held, Qt goes on sending moves from outside the pane. Clamping holds
        // them at the edge, so an x of -40 counts as 0.
        return ToTwips(QPointF(std::clamp(event.pos().x(), 0, width()), std::clamp(event.pos().y(), 0, height())));
    }

    void mousePressEvent(QMouseEvent* event) override { m_pressed = m_dragged = PlaceOf(*event); }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPointF place = PlaceOf(*event);
        // The comparison is with the whole set of held buttons, so with both down neither dragging
        // branch runs.
        if (event->buttons() == Qt::LeftButton) {
            // A modifier key reverses the preference. With RubberbandToAxis on, a plain drag
            // reaches the bottom and a drag with Shift does not; with it off, the two change
            // places.
            const bool toBottom = Prefs.RubberbandToAxis == !event->modifiers();
            // Normalizing gives a positive width and height also when the drag goes left or up.
            m_band = QRectF({m_pressed.x(), toBottom ? ToTwips(height()) : m_pressed.y()}, place).normalized();
            update();
        } else if (event->buttons() == Qt::RightButton) {
            Follow(m_view.Drag(place, m_dragged));
        } else {
            // The place moves only when no drag is going on. The labels fetch their text from the
            // pane, so they have to be told to refresh.
            m_place = place;
            RefreshControls(window());
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPointF travel = PlaceOf(*event) - m_pressed;
        // The band is taken and cleared in one step, so it zooms once only. Without a band, a
        // right click shows all if it moved less than ClickReach both ways: 60 by 80 twips is
        // still a click, 60 by 95 is not.
        if (const auto band = std::exchange(m_band, {}))
            Follow(m_view.ApplyZoomBox(*band));
        else if (event->button() == Qt::RightButton &&
                 std::max(std::abs(travel.x()), std::abs(travel.y())) < ClickReach)
            ShowAll();
        // Wipes the band off the screen even when the view refused the zoom and no new picture is
        // drawn.
        update();
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Qt sends this event in place of the second press, so the place has to be noted here for
        // the zoom and for the release that follows.
        mousePressEvent(event);
        if (event->button() == Qt::LeftButton)
            Follow(m_view.ZoomAround(m_pressed));
    }

    void wheelEvent(QWheelEvent* event) override
    {
        // With Alt held, the toolkit reports the wheel as turned sideways.
        if (const int amount = event->angleDelta().x() + event->angleDelta().y(); amount != 0)
            Follow(m_view.PanView(amount, event->modifiers()));
    }

    // The view's commands return whether they changed anything; a refused one is answered with a
    // beep instead of a redraw.
    void Follow(bool changed) { changed ? Invalidate() : Beep(); }

    LargeView m_view;
    QPointF m_pressed;
    QPointF m_dragged;
    std::optional<QPointF> m_place;
    std::optional<QRectF> m_band;
};

Item ReadoutPanel(const LargePane& pane, Readout kind, QString CursorReadout::*text)
{
    // The label keeps a reference to the pane and works out its text at each refresh, so the pane
    // must live as long as the label.
    auto& panel = Label(Indexed("Cursors", int(kind)), [&pane, text] { return pane.Readouts().*text; });
    // Room for a long reading from the start keeps the bar from shifting as the digits change.
    panel.setMinimumWidth(panel.fontMetrics().horizontalAdvance("2T=000.0000"));
    return panel.Framed().OnClick([kind] { ReadoutCaption(kind); });
}

class xLarge : public Dialog {
public:
    xLarge(const Pattern& scan, float wavelength)
        : Dialog(WindowId::xLarge, InBracketsSp(scan.FileName) + scan.Title, 61)
    {
        auto& pane = *new LargePane(scan, wavelength);
        // The pane follows no changes, so the new colors appear only because it is invalidated
        // here.
        auto& colors = IconButton("Colors", "palette", StepLargeViewColors).OnChange([&pane] { pane.Invalidate(); });
        auto& scanLine =
            Label("HelloBar", pane.ScanText() + AddParen(Str::PanHint)).Elided().OnClick([&pane] { pane.ShowAll(); });
        const Row bar{ReadoutPanel(pane, Readout::Angle, &CursorReadout::Angle),
                      ReadoutPanel(pane, Readout::Spacing, &CursorReadout::Spacing),
                      ReadoutPanel(pane, Readout::Intensity, &CursorReadout::Intensity),
                      colors.Tip(Str::ColorSchemeTip), Grow(scanLine)};
        SetLayout(Tight(Column{Grow(pane), Tight(bar, 2)}, 2), 2);
        Sizable(960, 480);
        Key("Esc", [this] { reject(); });
        ShowIdle();
    }
};

const Registration registration{[] {
    // The dialog is a temporary and lives only until Open returns.
    Command::ShowLargeView.Handle([](const Pattern& scan, float wavelength) { xLarge(scan, wavelength).Open(); });
}};

} // namespace
} // namespace kelo
