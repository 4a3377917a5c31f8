// The window of the X-Y scatter plot.

#include "engine/core/captions.h"
#include "engine/core/registration.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/reports/scatterplot.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/windows/window.h"
#include "gui/reports/lists/strings.h"
#include "platform/registry.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelo {
namespace {

// Shows two chosen columns of a source as a scatter plot that can be zoomed and clicked. The pane
// turns mouse events, converted to twips, into calls on the ScatterPlot that the dialog holds, and
// the dialog binds its choices, check boxes and status panels to that same plot. Each mouse move
// refreshes the controls, which brings the readout at the pointer into the panels. The chosen
// columns and the two check boxes are read from the registry on opening and written back on
// unloading.
constexpr int Place = 81;
constexpr double LeastDrag = 45; // twips; a hand that moves less has clicked
const QString Section = "User";

/// A drag zooms, a right click ends the zoom, and a click on a dot selects its item.
class ScatterPane : public PlotPane {
public:
    explicit ScatterPane(ScatterPlot& plot) : PlotPane("PicBox", Changed::Appearance), m_plot(plot)
    {
        // Without tracking, Qt reports moves only while a button is held, and the readout would
        // stand still between clicks.
        setMouseTracking(true);
        // With this policy Qt delivers right clicks to the mouse handlers instead of asking for a
        // context menu; ending the zoom on release depends on it.
        setContextMenuPolicy(Qt::PreventContextMenu);
    }

    QString Readout(Qt::Orientation axis) const { return m_pointer ? m_plot.Readout(axis, *m_pointer) : QString(); }

protected:
    void DrawPicture(Surface& surface) override { m_plot.Draw(surface); }
    void resizeEvent(QResizeEvent*) override { m_plot.Resize(ToTwips(QSizeF(size()))); }

    void DrawMarks(QPainter& painter) override
    {
        painter.setPen(QPen(GraphForeColor(), 1, Qt::DashLine));
        if (m_band)
            painter.drawRect(ToPixels(*m_band));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // A press outside the plot box leaves m_pressed empty, so the moves and the release that
        // follow neither zoom nor select.
        if (const QPointF at = ToTwips(event->position());
            event->button() == Qt::LeftButton && m_plot.Box().contains(at))
            m_pressed = at;
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPointF at = ToTwips(event->position());
        // The distance is the sum of both directions: 20 twips across and 30 down make 50, which
        // exceeds 45 and starts a band. Once there is a band it keeps following the pointer, even
        // back close to the start. Normalizing allows drags to the left or upwards, and the
        // intersection cuts the band off at the plot box.
        if (m_pressed && (m_band || (at - *m_pressed).manhattanLength() > LeastDrag))
            m_band = QRectF(*m_pressed, at).normalized() & m_plot.Box();
        // Outside the box the last point inside is kept, so the readout stays at that value.
        if (m_plot.Box().contains(at))
            m_pointer = at;
        update();
        RefreshControls(window());
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Both members are emptied before anything acts on them, so the next press starts afresh
        // whatever the action below does. A band takes precedence over the button and the click.
        const auto band = std::exchange(m_band, std::nullopt);
        const auto pressed = std::exchange(m_pressed, std::nullopt);
        Handler([&] {
            if (band) {
                m_plot.ZoomTo(*band);
            } else if (event->button() == Qt::RightButton) {
                m_plot.Unzoom(Qt::Horizontal);
                m_plot.Unzoom(Qt::Vertical);
            } else if (pressed) {
                // The comparison is exact: Ctrl alone passes true, but Ctrl with Shift does not.
                m_plot.SelectAt(*pressed, event->modifiers() == Qt::ControlModifier);
            }
        }).Run();
        Invalidate();
    }

private:
    ScatterPlot& m_plot;
    std::optional<QPointF> m_pointer;
    std::optional<QPointF> m_pressed;
    std::optional<QRectF> m_band;
};

class xCPlot : public Dialog {
public:
    // The pane is given a reference to m_plot, so m_plot must stay declared before m_pane: members
    // are initialized in the order of declaration.
    explicit xCPlot(const XYSource& source)
        : Dialog(WindowId::xCPlot, MenuTextNoDots(StripAmpersand(Str::ScatterPlot)), Place),
          m_code(QString::number(int(source.Kind))), m_plot(source), m_pane(*new ScatterPane(m_plot))
    {
        m_plot.FromOrigin = RegReadInt(Section, "Origin", 1) != 0;
        m_plot.SolidDots = RegReadInt(Section, "Dot", 1) != 0;
        // The columns are remembered for each kind of source, since a kind with the number 2 uses
        // XC2 and YC2. Origin and Dot are shared by the kinds.
        m_plot.Choose(Qt::Horizontal, RegReadInt(Section, "XC" + m_code));
        m_plot.Choose(Qt::Vertical, RegReadInt(Section, "YC" + m_code));

        const auto redraw = [this] { m_pane.Invalidate(); };
        const auto count = [this] { return ResTextNum(Str::DataPoints, m_plot.PointsInView()); };
        Sizable(620, 460);
        SetLayout(Column{
            Row{ColumnChoice("xList", Qt::Horizontal).Tip(Str::XAxisTip).OnChange(redraw),
                ColumnChoice("yList", Qt::Vertical).Tip(Str::YAxisTip).OnChange(redraw),
                Check("Origin", Str::Origin, m_plot.FromOrigin).OnChange(redraw),
                Check("cSolid", Str::SolidDots, m_plot.SolidDots).OnChange(redraw), Stretch{}, CloseButton()},
            Grow(m_pane),
            Tight(Row{StatusPanel(
                          1, [this] { return m_pane.Readout(Qt::Horizontal); }, Qt::Horizontal),
                      StatusPanel(
                          2, [this] { return m_pane.Readout(Qt::Vertical); }, Qt::Vertical),
                      StatusPanel(3, count, Qt::Horizontal | Qt::Vertical)},
                  2),
        });
    }

protected:
    void Unloaded() override
    {
        // These names must match those read in the constructor, or the choices are lost at the
        // next opening.
        RegWrite(Section, "XC" + m_code, Numeric(m_plot.Choice(Qt::Horizontal)));
        RegWrite(Section, "YC" + m_code, Numeric(m_plot.Choice(Qt::Vertical)));
        RegWrite(Section, "Origin", Numeric(m_plot.FromOrigin));
        RegWrite(Section, "Dot", Numeric(m_plot.SolidDots));
    }

private:
    ComboBox& ColumnChoice(const QString& name, Qt::Orientation axis)
    {
        // The lambdas copy the axis because they are called long after this function has returned.
        return Choice(
            name, m_plot.Choices(axis),
            {[=, this] { return m_plot.Choice(axis); }, [=, this](int column) { m_plot.Choose(axis, column); }});
    }

    /// A click ends the zoom of those axes.
    Item StatusPanel(int number, LiveText text, Qt::Orientations axes)
    {
        auto& panel = Label(Indexed("HelloBar", number), std::move(text)).Framed().OnClick([=, this] {
            // The flags may name one axis or both, so each orientation is tested by itself; the
            // third panel ends the zoom of both with one click.
            for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
                if (axes.testFlag(axis))
                    m_plot.Unzoom(axis);
            }
            m_pane.Invalidate();
        });
        return Grow(panel);
    }

    QString m_code; // ends the names under which the chosen columns are remembered
    ScatterPlot m_plot;
    ScatterPane& m_pane;
};

const Registration registration{
    [] { Command::ShowScatterPlot.Handle([](const XYSource& source) { OpenWindow<xCPlot>(source); }); }};

} // namespace
} // namespace kelo
