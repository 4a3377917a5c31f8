/*
 * Builds the two rows of plots of the results window and paints the rulers and captions round
 * them. Each row puts a framed pane between two button columns of one fixed width, so that the
 * upper and lower panes line up. The frame reserves its margins in the layout, then paints and
 * takes double clicks in that reserved space, so the code that sizes, draws and answers the mouse
 * has to agree on the same measures. One layout setting removes the frame's margins and the button
 * columns together.
 */
#include "gui/searchmatch/results/plotarea.h"

#include "engine/graphics/axes/axisticks.h"
#include "engine/graphics/axes/rulers.h"
#include "engine/graphics/match/hitribbons.h"
#include "engine/model/mainlayout.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/services/view/axisunits.h"
#include "engine/surface/twips.h"
#include "engine/surface/typeface.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/searchmatch/results/highpane.h"
#include "gui/searchmatch/results/scanbar.h"
#include "gui/searchmatch/results/stickbar.h"
#include "gui/searchmatch/results/strings.h"
#include "gui/searchmatch/results/zoompanes.h"

#include <QLayout>
#include <QMouseEvent>

namespace kelo {
namespace {

constexpr int BarWidth = 24; // of the columns of buttons, which line the two rows up

bool HasMargins()
{
    return !MainLayout.Marginless;
}

/// The margins around a pane and the ribbons below it, if it has any. They hold the rulers and captions.
class RulerFrame : public PlotPane, public Control {
public:
    // A null band marks the frame of the upper pane, which gets the smaller least height and
    // paints neither ruler. The pane needs its object name before it comes here, as the frame's
    // own name is made from it.
    RulerFrame(QWidget& pane, QWidget* band)
        : PlotPane(pane.objectName() + "Frame", MatchPlotChanges), m_pane(pane), m_band(band)
    {
        LayOut(*this, band ? Tight(Column{Grow(pane), band}, 0) : Item(pane));
        // With this policy Qt sends the right click on as an ordinary mouse event instead of
        // asking for a context menu.
        setContextMenuPolicy(Qt::PreventContextMenu);
        pane.setMinimumHeight(band ? LeastZoomHeight : LeastHighHeight);
        // The rulers are drawn from the pane's geometry, so a move or resize of the pane has to
        // redraw the frame too.
        pane.installEventFilter(this);
    }

private:
    static constexpr int Edge = 3;
    static constexpr int LeastZoomHeight = 80;
    static constexpr int LeastHighHeight = 54;

    static double CaptionWidth() { return PlotTextHeight(RulerStyle().Face) + ToTwips(Edge); }
    // Refresh reserves the ruler's height and DrawPicture paints it under this same test; were
    // they to differ, the ruler would be squeezed or leave an empty strip.
    bool HasAngleRuler() const { return m_band && HasMargins() && SMState.ShowAxisScaling; }

    void Refresh() override
    {
        // Both frames add the width of the Y ruler, though only the one with a band paints it.
        // Otherwise the left edges of the two plots would part.
        const double left = HasMargins() ? CaptionWidth() + (MainLayout.ShowYAxis ? YRulerWidth() : 0) : 0;
        const int edge = HasMargins() ? Edge : 0;
        layout()->setContentsMargins(qRound(ToPixels(left)), edge, edge,
                                     HasAngleRuler() ? qRound(ToPixels(XRulerHeight())) : edge);
        if (m_band) {
            m_band->setVisible(SMState.ShowRibbons && SMCheckedCount() > 0);
            m_band->setFixedHeight(qRound(ToPixels(RibbonsHeight())));
        }
    }

    const QWidget* OwnWindow() const override { return WindowOf(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            Invalidate();
        // False lets the pane go on to handle the event itself.
        return false;
    }

    void DrawPicture(Surface& surface) override
    {
        surface.FillRect(surface.Bounds(), PlotInk::Screen()[PlotColor::Background]);
        const PlotMap map = ZoomPaneMap(ToTwips(QRectF(m_pane.geometry())));
        // The background is already filled here, so a frame without margins or scans is left plain
        // and not stale.
        if (!HasMargins() || ScanCount() == 0 || !map.Valid())
            return;
        const QRectF strip(0, map.Box().top(), CaptionWidth(), map.Box().height());
        if (m_band || !SMState.SMHighFrame)
            PaintRulerText(surface, strip, m_band ? IntensityCaption() : QString(Str::HitProfileCaption));
        if (m_band && MainLayout.ShowYAxis)
            PaintYRuler(surface, map, map.Box().left());
        // The bottom of a QRect is its last row inside, hence the 1: contents 200 pixels high from
        // row 3 end at row 202, and the ruler starts at 203.
        if (HasAngleRuler())
            PaintXRuler(surface, map, ToTwips(layout()->contentsRect().bottom() + 1));
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const StepWay way = event->button() == Qt::LeftButton ? StepWay::Primary : StepWay::Secondary;
        // The left margin is tested first, so the bottom left corner changes the intensity scale
        // and not the angle unit.
        if (event->pos().x() < m_pane.x())
            Edit([way] { CycleScaleMode(PlotState.IntensityScale, way); });
        else if (m_band && event->pos().y() > layout()->contentsRect().bottom())
            Edit([way] { SetXUnit(CycleXUnit(way)); });
    }

    QWidget& m_pane;
    QWidget* m_band;
};

PanelBox& Margin(const QString& name, Item content)
{
    PanelBox& margin = Panel(name, Tight(content, 0)).VisibleIf(HasMargins);
    margin.setFixedWidth(BarWidth);
    return margin;
}

ToolButton& FlipAxisButton()
{
    // The ruler's width is part of the frame's left margin, so this reports a change of layout as
    // well as of view.
    const auto flipRuler = [] {
        MainLayout.ShowYAxis = !MainLayout.ShowYAxis;
        Notify(Changed::Layout | Changed::View);
    };
    return BarButton(
               "FlipAxis", "axis-scale", Str::FlipAxisTip,
               [] { CycleScaleMode(PlotState.IntensityScale, StepWay::Primary); }, IconSide::Small)
        .OnRightClick(flipRuler);
}

ToolButton& FlipViewButton()
{
    return BarButton(
               "FlipView", "top-pane", Str::FlipViewTip, [] { SMState.SMHighFrame = !SMState.SMHighFrame; },
               IconSide::Small)
        .Notifies(Changed::View)
        .OnRightClick([] { SMState.ShowHighPane = !SMState.ShowHighPane; });
}

} // namespace

PanelBox& HighPaneRow(MatchSession& session)
{
    const Row row{
        Margin("HighLeft", Column{Stretch{}}),
        Grow(new RulerFrame(*new MatchHighPane(session), nullptr)),
        Margin("HighRight", Column{Stretch{}}),
    };
    return Panel("HighRow", Tight(row, 0)).VisibleIf([] { return SMState.ShowHighPane; });
}

PanelBox& ZoomPaneRow(MatchSession& session)
{
    const Row row{
        Margin("ScanBar", Column{FlipAxisButton(), Stretch{}, MatchViewTools()}),
        Grow(new RulerFrame(*new MatchZoomPane(session), new MatchBandPane(session))),
        Margin("ZoomRight", Column{FlipViewButton(), Grow(HitStickBar(session))}),
    };
    return Panel("ZoomRow", Tight(row, 0));
}

} // namespace kelo
