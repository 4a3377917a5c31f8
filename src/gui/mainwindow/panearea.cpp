/*
 * Lays out the main window's plot area: the overview, the zoom pane, the side list, the splitters
 * between them and the small palettes around or over the plots. Arrange recomputes the geometry
 * from the shared MainLayout, in an order where later steps read what earlier ones placed.
 * Splitters do not move widgets themselves but store shares of the window or row, which the next
 * arrangement turns back into pixels. The editing toolbar is the one part that changes its parent,
 * moving between this area, the main toolbar and the overlay bar.
 */
#include "gui/mainwindow/panearea.h"

#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/graphics/layers/reflectionmarks.h"
#include "engine/graphics/plot/plotmap.h"
#include "engine/model/scans.h"
#include "engine/services/view/axisunits.h"
#include "engine/services/view/dividers.h"
#include "engine/workspace/commands/analyses.h"
#include "engine/workspace/commands/viewing.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/mainwindow/bars/labelbox.h"
#include "gui/mainwindow/bars/maintoolbar.h"
#include "gui/mainwindow/bars/overlaybar.h"
#include "gui/mainwindow/bars/overlaypalette.h"
#include "gui/mainwindow/framestate.h"
#include "gui/mainwindow/palettes/toolbox.h"
#include "gui/mainwindow/palettes/viewpalette.h"
#include "gui/mainwindow/panes/fullpane.h"
#include "gui/mainwindow/panes/toolpane.h"
#include "gui/mainwindow/panes/zoompane.h"
#include "gui/mainwindow/sidelist/sidelistbox.h"
#include "gui/mainwindow/strings.h"

#include <QMouseEvent>
#include <QStyle>

namespace kelo {
namespace {

// Pixels.
constexpr int AxisButtonSide = 22;
// This floor is applied after the stored share, so in a low window the overview gets more than its
// share. PlacePanes can still cut it to half of the room.
constexpr int LeastFullHeight = 40;
constexpr int LeastFullWidth = 200;
constexpr int LeastListWidth = 100;
// Counts towards the list's side of the row, in the drag limits as well as in the placement.
constexpr int ListSplitterWidth = 6;

constexpr int HighestCurveScale = 9;
constexpr float UsualFullShare = 0.12F;
// Resetting leaves overviews up to this share alone, as they are near enough to the usual one.
constexpr float LargestUnresetShare = 0.15F;
constexpr float LeastListSplit = 0.1F; // the overview's share of its row beside a side list
constexpr float UsualListSplit = 0.5F;

// The share is of the whole window and not of this area. At 0.12 a window of 900 pixels gives 108,
// while one of 300 gives 36, which is raised to 40.
int FullPaneHeight(const QWidget& window)
{
    return std::max(qRound(MainLayout.FullPaneFraction * float(window.height())), LeastFullHeight);
}

ToolButton& AxisButton(const QString& name, void (*stepScale)())
{
    return BarButton(name, "axis-scale", Str::FlipAxesTip, stepScale, IconSide::Small)
        .OnRightClick([] { FlipLayout(MainLayout.ShowYAxis); })
        .EnabledIf(CanWorkOnPattern);
}

void StepCurveScale(int direction)
{
    // A step outside 0 to 9 is refused with a beep and the scale stays: from 9, one step up would
    // be 10.
    const int step = PlotState.DeviationZoom + direction;
    if (step < 0 || step > HighestCurveScale)
        return Beep();
    PlotState.DeviationZoom = step;
    Notify(Changed::View);
}

/// The arrows that scale the band of deviations, while the zoom pane draws one: of a calibration, an FWHM curve or
/// the lines of a cell.
PanelBox& CurveScaleArrows()
{
    // The condition is asked of a map of the zoom pane, so the arrows come and go with the band
    // that is drawn.
    return SpinArrows("SpinOK", StepCurveScale).Tip(Str::CurveScaleTip).VisibleIf([] {
        return DeviationBandShown(ZoomPaneMap({}));
    });
}

/// Where the editing toolbar stands on a plot, unless a bar holds it.
Qt::Alignment DockCorner(DockPlace place)
{
    // The main toolbar appears here because the editing toolbar falls back to a plot while the
    // main toolbar is hidden. Places not listed, such as VerticalLeft, go to the left.
    switch (place) {
    case DockPlace::FullMiddle:
    case DockPlace::ZoomMiddle:
        return Qt::AlignTop | Qt::AlignHCenter;
    case DockPlace::FullRight:
    case DockPlace::ZoomRight:
    case DockPlace::VerticalRight:
    case DockPlace::MainToolbar:
        return Qt::AlignTop | Qt::AlignRight;
    default:
        return Qt::AlignTop | Qt::AlignLeft;
    }
}

// The direction is fixed, so AlignRight means the right side even in a right-to-left layout. The
// widget gets its size hint, whatever the room.
QRect InCorner(const QWidget& widget, Qt::Alignment corner, const QRect& room)
{
    return QStyle::alignedRect(Qt::LeftToRight, corner, widget.sizeHint(), room);
}

} // namespace

// The functions keep a reference to the window and look it up at each call, so it must outlive the
// splitter that uses them.
Splitting FullPaneSplitting(const QWidget& window)
{
    return {
        .Size = [&window] { return FullPaneHeight(window); },
        .Resize =
            [&window](int height) {
                // It never grows taller than the zoom pane.
                const int both = FullPaneHeight(window) + window.findChild<QWidget*>("ZoomPane")->height();
                // Both heights are added first, so the limit does not drift while dragging. With
                // 100 and 500 pixels the sum is 600, and a drag to 400 stops at 300. The floor is
                // applied last and wins over the half.
                const int held = std::max(std::min(height, both / 2), LeastFullHeight);
                // Stored as a share, so the overview keeps its proportion when the window is
                // resized.
                MainLayout.FullPaneFraction = float(held) / float(window.height());
            },
        .PartFollows = [] { return MainLayout.PatternPaneBelow; },
        .Reset =
            [] {
                // An overview at 0.3 returns to 0.12, while one at 0.14 stays.
                if (MainLayout.FullPaneFraction > LargestUnresetShare)
                    MainLayout.FullPaneFraction = UsualFullShare;
            },
        // With the zoom pane on top, the bar lies just above the angles, which it then steps.
        .DoubleClick =
            [](StepWay way) {
                if (MainLayout.PatternPaneBelow && !MainLayout.Marginless)
                    SetXUnit(CycleXUnit(way));
                else
                    CycleDivider(way);
            },
    };
}

// The pane splitter takes its behaviour from the overlay bar, so either of them can stand between
// the panes and act alike. The functions of the list splitter capture this object and read the
// panes only when called. Giving the parts a parent hands their ownership to this widget, and its
// order sets which of them covers which.
PaneArea::PaneArea(MainToolbar& toolbar, OverlayBar& overlayBar)
    : ControlOf("PaneArea"), m_toolbar(toolbar), m_overlayBar(overlayBar), m_full(new FullPane), m_zoom(new ZoomPane),
      m_sideList(new SideListBox), m_paneSplitter(new SplitBar("Divider(0)", Qt::Vertical, overlayBar.Behaviour())),
      m_listSplitter(new SplitBar("Divider(3)", Qt::Horizontal, SideListSplitting())),
      m_fullAxisButton(&AxisButton("FlipAxes(0)", StepOverviewScale)),
      m_zoomAxisButton(&AxisButton("FlipAxes(1)", StepZoomScale)), m_curveScale(&CurveScaleArrows()),
      m_viewPalette(new ViewPalette), m_overlayPalette(new OverlayPalette), m_labelBox(new LabelBox),
      m_toolBox(new ToolBox)
{
    // From the bottom up.
    for (QWidget* part : std::initializer_list<QWidget*>{m_full, m_zoom, m_sideList, m_paneSplitter, m_listSplitter,
                                                         m_fullAxisButton, m_zoomAxisButton, m_curveScale,
                                                         m_viewPalette, m_overlayPalette, m_labelBox, m_toolBox})
        part->setParent(this);
    m_paneSplitter->Tip(Str::DividerTip);
    // These stand over a plot or its margin, which would otherwise show through them.
    for (QWidget* overPlot :
         std::initializer_list<QWidget*>{m_fullAxisButton, m_zoomAxisButton, m_curveScale, m_toolBox})
        overPlot->setAutoFillBackground(true);
    // With this policy Qt delivers right clicks to mousePressEvent and does not pass a context
    // menu request on to the parent.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void PaneArea::FocusZoomPane()
{
    m_zoom->setFocus();
}

namespace {

/// The share of the row that an overview of this width takes.
void StoreListSplit(int fullWidth, int rowWidth)
{
    // The row must be wider than zero. Both callers see to that by first testing it against the
    // least width of the overview.
    MainLayout.ListSplit = std::clamp(float(fullWidth) / float(rowWidth), 0.F, 1.F);
}

} // namespace

Splitting PaneArea::SideListSplitting()
{
    return {
        .Size = [this] { return m_full->width(); },
        .Resize =
            [this](int width) {
                // Beyond the least widths of the overview and of the list, the bar stays where it was.
                const int row = m_zoom->width();
                // The zoom pane is as wide as the whole row, so its width serves as the row's.
                // With 1000 pixels, widths from 200 to 894 are accepted; others are ignored and
                // not clamped.
                if (width >= LeastFullWidth && width <= row - ListSplitterWidth - LeastListWidth)
                    StoreListSplit(width, row);
            },
    };
}

// The contents rectangle is in the pane's own coordinates, and moving it by the pane's position
// gives those of this area. That holds because the panes are direct children.
QRect PaneArea::PlotOf(const PaneFrame& pane) const
{
    return pane.contentsRect().translated(pane.pos());
}

QRect PaneArea::FloatingToolBox() const
{
    // Empty when the toolbar is hidden, docked in a bar or in its own row. An empty rectangle
    // intersects nothing, so callers need no special case. It tests isHidden, as isVisible would
    // also be false while the window itself is not yet shown.
    const bool overPlot = m_toolBox->parentWidget() == this && !m_toolBox->isHidden() && !ToolBoxRowShown();
    return overPlot ? m_toolBox->geometry() : QRect();
}

void PaneArea::Arrange()
{
    // The order matters: margins and toolbar are placed by the panes' new geometry, and the label
    // box has to know where the toolbar ended up.
    PlacePanes();
    PlaceMargins();
    PlaceToolBox();
    PlaceLabelBox();
}

void PaneArea::PlacePanes()
{
    const bool withFull = !MainLayout.HidePatternPane;
    const bool barBetween = OverlayBarMode() == OverlayBarPlace::BetweenPanes && OverlayBarShown();
    // The overlay bar can take the splitter's place between the panes, and then its height counts
    // as the gap.
    const int barHeight = barBetween ? m_overlayBar.sizeHint().height() : DividerSize();

    const int margin = MainLayout.Marginless ? 0 : m_viewPalette->sizeHint().width();
    // The right margin is kept on either setting, since the overlay palette stands there. The left
    // one is added only when the view palette is on that side.
    const QRect room = rect().adjusted(MainLayout.PanToolLeft ? margin : 0, 0, -margin, 0);
    // Here the half limit comes last, so in a very low area the overview may fall below its least
    // height and the zoom pane still gets its part.
    const int fullHeight = std::min(FullPaneHeight(*window()), room.height() / 2);
    const int taken = withFull ? fullHeight + barHeight : 0;
    // Positions are worked out with the overview on top and mirrored if it belongs below. In a
    // room of 600 with an overview of 100 and a bar of 6, the mirrored zoom pane spans 0 to 494,
    // the bar 494 to 500 and the overview 500 to 600.
    const auto band = [&](int top, int height) {
        const int flipped = room.height() - top - height;
        return QRect(room.left(), MainLayout.PatternPaneBelow ? flipped : top, room.width(), height);
    };

    const int labelRow = LabelBoxShown() && !LabelBoxOnPlot() ? m_labelBox->sizeHint().height() : 0;
    const int toolRow = ToolBoxRowShown() ? m_toolBox->sizeHint().height() : 0;
    // The toolbar's row is cut from the top of the zoom pane and the label box's from its bottom.
    // PlaceToolBox and PlaceLabelBox later fill exactly these strips.
    m_zoom->setGeometry(band(taken, room.height() - taken).adjusted(0, toolRow, 0, -labelRow));
    PlaceFullRow(band(0, fullHeight));
    (barBetween ? &m_overlayBar : m_paneSplitter)->setGeometry(band(fullHeight, barHeight));
    // Hidden with the overview too, as there is then nothing to divide.
    m_paneSplitter->setVisible(withFull && !barBetween);
}

/// A list that has just docked, or whose columns have been sized anew since, gets the width that its columns need.
void PaneArea::PlaceFullRow(const QRect& row)
{
    const bool shown = !MainLayout.HidePatternPane;
    const bool withList = ListMode != SideList::None;
    const bool listAlone = withList && m_sideList->Maximised();
    const int wanted = withList ? m_sideList->WantedWidth() : 0;
    // Each exchange stores the new state and tells whether it changed. They stay separate
    // statements, because joining them with || would skip the second update whenever the first is
    // true. An undocked list stores a width of 0, so docking it again counts as new.
    const bool docked = std::exchange(m_fittedList, ListMode) != ListMode;
    const bool resized = std::exchange(m_fittedWidth, wanted) != wanted;
    // Otherwise the user's own split is kept. In a row of 1000 pixels, columns that want 300 make
    // the list 306 wide with its splitter and store a split of 0.694; columns that want 800 would
    // leave the overview under 200, so the old split stands.
    if (withList && (docked || resized)) {
        if (MainLayout.ListSplit < LeastListSplit)
            MainLayout.ListSplit = UsualListSplit;
        // Columns that leave the overview too little room keep the last split, and the list scrolls.
        if (const int listWidth = ListSplitterWidth + wanted; listWidth < row.width() - LeastFullWidth)
            StoreListSplit(row.width() - listWidth, row.width());
    }

    const int share = qRound(MainLayout.ListSplit * float(row.width()));
    const int widest = row.width() - ListSplitterWidth - LeastListWidth;
    // The overview's least width wins over the list's. In a row of 280 pixels the widest is 174,
    // so the overview takes 200 and the list gets the remaining 74.
    const int fullWidth = withList && !listAlone ? std::max(std::min(share, widest), LeastFullWidth) : row.width();
    m_full->setGeometry(row.x(), row.y(), fullWidth, row.height());
    m_listSplitter->setGeometry(row.x() + fullWidth, row.y(), ListSplitterWidth, row.height());
    // A maximised list takes the whole row, without room for the splitter.
    m_sideList->setGeometry(row.adjusted(listAlone ? 0 : fullWidth + ListSplitterWidth, 0, 0, 0));

    m_full->setVisible(shown && !listAlone);
    m_listSplitter->setVisible(shown && withList && !listAlone);
    m_sideList->setVisible(shown && withList);
}

void PaneArea::PlaceMargins()
{
    const bool margins = !MainLayout.Marginless;
    m_fullAxisButton->setGeometry({m_full->pos(), QSize(AxisButtonSide, AxisButtonSide)});
    // Relies on PlacePanes having set the overview's visibility already. isHidden reports that
    // setting even before the window is shown.
    m_fullAxisButton->setVisible(margins && !m_full->isHidden());
    m_zoomAxisButton->setGeometry({m_zoom->pos(), QSize(AxisButtonSide, AxisButtonSide)});
    m_zoomAxisButton->setVisible(margins);
    // Centred on the column of the axis button and one button's height below it.
    m_curveScale->move(m_zoom->x() + (AxisButtonSide - m_curveScale->width()) / 2, m_zoom->y() + 2 * AxisButtonSide);

    // QRect::bottom is the last row inside, hence the added one.
    const int bottom = PlotOf(*m_zoom).bottom() + 1;
    const Qt::Alignment side = MainLayout.PanToolLeft ? Qt::AlignLeft : Qt::AlignRight;
    // The view palette stands at the outer edge, with its foot level with the lower end of the
    // zoom plot.
    const QRect tools = InCorner(*m_viewPalette, side | Qt::AlignBottom, {0, 0, width(), bottom});
    m_viewPalette->setGeometry(tools);
    m_viewPalette->setVisible(margins);
    m_viewPalette->setEnabled(ScanCount() > 0);
    // The overlay palette is always at the right edge. With the view palette on the left it
    // reaches down to the plot's end; otherwise it stops where the view palette begins.
    m_overlayPalette->setGeometry(width() - tools.width(), 0, tools.width(),
                                  MainLayout.PanToolLeft ? bottom : tools.top());
}

void PaneArea::PlaceToolBox()
{
    const DockPlace place = MainLayout.DockPosition;
    // Comes before the placement, because the size hints read below depend on the direction.
    m_toolBox->SetVertical(place == DockPlace::VerticalLeft || place == DockPlace::VerticalRight);

    if (ToolboxInOverlayBar()) {
        m_overlayBar.Dock(*m_toolBox);
    } else if (place == DockPlace::MainToolbar && !MainLayout.HideMainToolbar) {
        m_toolbar.Dock(*m_toolBox);
    } else if (ToolBoxRowShown()) {
        // Reparented only when needed, as setParent hides the widget. The setVisible further down
        // brings it back.
        if (m_toolBox->parentWidget() != this)
            m_toolBox->setParent(this);
        const QRect plot = PlotOf(*m_zoom);
        const int height = m_toolBox->sizeHint().height();
        m_toolBox->setGeometry(InCorner(*m_toolBox, Qt::AlignTop | Qt::AlignLeft,
                                        {plot.left(), m_zoom->y() - height, plot.width(), height}));
    } else {
        if (m_toolBox->parentWidget() != this)
            m_toolBox->setParent(this);
        // The comparison counts on the enumeration listing the places on the overview first, up to
        // FullRight. With the overview hidden, those places fall to the zoom pane.
        const bool onFull = (place <= DockPlace::FullRight || place == DockPlace::MainToolbar) && !m_full->isHidden();
        m_toolBox->setGeometry(InCorner(*m_toolBox, DockCorner(place), onFull ? PlotOf(*m_full) : PlotOf(*m_zoom)));
    }
    // Over a plot the toolbar waits for a scan, but in a bar it stays visible without one.
    m_toolBox->setVisible(!MainLayout.HideEditingToolbar && (ScanCount() > 0 || m_toolBox->parentWidget() != this));
    m_toolBox->setEnabled(CanWorkOnPattern());
    // Comes last, when parent, geometry and visibility are settled. The zoom pane gets the
    // rectangle in its own coordinates, or an empty one if nothing floats.
    m_zoom->KeepClear(FloatingToolBox().translated(-m_zoom->pos()));
}

/// The editing toolbar that belongs in the overlay bar, while the bar holds the tools of both kinds of overlay or
/// stands elsewhere, keeps a row of its own over the zoom pane, so that it covers none of the plot.
bool PaneArea::ToolBoxRowShown() const
{
    return MainLayout.DockPosition == DockPlace::OverlayToolbar && !MainLayout.HideEditingToolbar &&
           !ToolboxInOverlayBar() && ScanCount() > 0;
}

/// At the top it makes way for the editing toolbar.
void PaneArea::PlaceLabelBox()
{
    // Starts at the plot's top right corner. Off the plot it drops into the strip that PlacePanes
    // left under the zoom pane; on the plot it moves to the left of a toolbar it would cover, with
    // a small gap.
    QRect box = InCorner(*m_labelBox, Qt::AlignTop | Qt::AlignRight, PlotOf(*m_zoom));
    if (!LabelBoxOnPlot())
        box.moveTop(m_zoom->geometry().bottom() + 1);
    else if (box.intersects(FloatingToolBox()))
        box.moveRight(m_toolBox->x() - 2);
    m_labelBox->setGeometry(box);
}

/// A right click in the margins brings back what was hidden there.
void PaneArea::mousePressEvent(QMouseEvent* event)
{
    const QRect plot = PlotOf(*m_zoom);
    const QPoint place = event->pos();
    // Other buttons, and clicks while the pattern cannot be worked on, are ignored.
    if (event->button() != Qt::RightButton || !CanWorkOnPattern())
        return;
    // The strip below the plot is tested first, so it wins in the lower right corner. To the right
    // of the plot the overlay palette returns if there are overlays; without them the click
    // toggles the colour window.
    Edit([&] {
        if (place.y() > plot.bottom() && place.y() <= m_zoom->geometry().bottom() && place.x() > m_labelBox->x())
            FrameState.LabelBoxHidden = false;
        else if (place.x() > plot.right() && HasAnyOverlay())
            FrameState.PaletteHidden = false;
        else if (place.x() > plot.right())
            ToggleToolWindow(WindowId::xColor);
    });
}

} // namespace kelo
