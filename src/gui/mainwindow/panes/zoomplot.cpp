/*
 * Runs the main window's plot: it swaps tools as PlotState.ZoomTool changes, blinks a mark at a
 * requested angle and leaves items out of the picture for a while. Commands reach it through
 * Shown, which the constructor sets and the destructor clears. One subscription follows the tool
 * and its surroundings, the other ends the blinking when scans, view or peaks change. What is left
 * out belongs to the picture and needs Invalidate; the blinking mark, crosshair and slide show are
 * marks, for which update is enough.
 */
#include "gui/mainwindow/panes/zoomplot.h"

#include "engine/core/commands/fitting.h"
#include "engine/core/commands/plotmarks.h"
#include "engine/core/registration.h"
#include "engine/core/windows.h"
#include "engine/graphics/panes.h"
#include "engine/model/macros.h"
#include "engine/model/prefs.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/viewsteps.h"
#include "engine/surface/surface.h"
#include "engine/surface/twips.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/zoomtool.h"
#include "gui/mainwindow/panes/panemenus.h"
#include "gui/mainwindow/panes/plotfittings.h"
#include "gui/mainwindow/tools/cursortools.h"
#include "gui/mainwindow/tools/dragtools.h"
#include "gui/mainwindow/tools/edittools.h"
#include "gui/mainwindow/tools/marks.h"
#include "gui/mainwindow/tools/pointer.h"
#include "gui/mainwindow/tools/viewtools.h"

#include <QApplication>
#include <QKeyEvent>

namespace kelo {

namespace {

using namespace std::chrono_literals;

constexpr int BlinkMarkHeight = 150; // twips

ZoomPlot* Shown = nullptr;

std::shared_ptr<MouseTool> MakeTool(PlotTool tool)
{
    // Zoom breaks out to the last return, which also serves a value that matches no case. Without
    // a default label, compilers can warn of an enumerator that has no case.
    switch (tool) {
    case PlotTool::Zoom:
        break;
    case PlotTool::Magnifier:
        return std::make_shared<MagnifierTool>();
    case PlotTool::PeakEdit:
        return std::make_shared<PeakEditTool>();
    case PlotTool::PeakPaint:
        return std::make_shared<PaintTool>();
    case PlotTool::BackgroundEdit:
        return std::make_shared<BackgroundEditTool>();
    case PlotTool::DataEdit:
        return std::make_shared<DataEditTool>();
    case PlotTool::ProfileEdit:
        return std::make_shared<ProfileEditTool>();
    case PlotTool::Ka2Cursor:
        return std::make_shared<Ka2CursorTool>();
    case PlotTool::LatticeCursor:
        return std::make_shared<LatticeCursorTool>();
    case PlotTool::DragScans:
        return std::make_shared<ScanDragTool>();
    case PlotTool::DragOverlays:
        return std::make_shared<StickDragTool>();
    }
    return std::make_shared<ZoomBandTool>();
}

/// The others have marks of their own at the pointer.
bool TakesCrosshair(PlotTool tool)
{
    using enum PlotTool;
    return tool != Zoom && tool != Magnifier && tool != Ka2Cursor && tool != LatticeCursor;
}

/// A handler that does nothing while there is no main window.
template <class Argument, class Function>
std::function<void(Argument)> InShownPlot(Function function)
{
    // Shown is looked up at each call, so a handler can outlast the plot. std::invoke takes member
    // functions and lambdas alike.
    return [function](Argument argument) {
        if (Shown)
            std::invoke(function, *Shown, argument);
    };
}

const Registration registration{[] {
    Command::IdenPeak.Handle(InShownPlot<float>(&ZoomPlot::IdenPeak));
    Command::IdenLine.Handle(InShownPlot<float>(&ZoomPlot::IdenLine));
    Command::HoldOverlayBack.Handle(InShownPlot<int>(&ZoomPlot::HoldOverlayBack));
    Command::FlashScan.Handle(InShownPlot<int>([](ZoomPlot& plot, int scan) { plot.Flash({.SkippedScan = scan}); }));
    Command::FlashOverlay.Handle(
        InShownPlot<int>([](ZoomPlot& plot, int overlay) { plot.Flash({.SkippedOverlay = overlay}); }));
}};

} // namespace

// The fit of the fitting window is shown while that window is open.
ZoomPlot::ZoomPlot()
    : ViewPane("wZoom", PlotChanges | Changed::Windows), m_fittings(new PlotFittings(*this)),
      m_toolChanges(PlotChanges | Changed::Tool | Changed::Layout, [this] { FollowTool(); }),
      m_plotChanges(Changed::Scans | Changed::View | Changed::Peaks, [this] { StopBlinking(); })
{
    Shown = this;
    OnMenu = ShowZoomMenu;
    m_flash.setSingleShot(true);
    // This replaces m_options as a whole, so it brings back a skipped scan too.
    m_flash.callOnTimeout([this] { HoldOverlayBack(0); });
    m_blink.callOnTimeout([this] {
        m_blinkShown = !m_blinkShown;
        update();
    });
    qApp->installEventFilter(this);
    // The plot starts with m_tool at Zoom and a ZoomBandTool in place, so a swap happens only if
    // another tool is already chosen.
    FollowTool();
}

ZoomPlot::~ZoomPlot()
{
    // A newer plot may have taken Shown over, and must keep it.
    if (Shown == this)
        Shown = nullptr;
}

void ZoomPlot::FollowTool()
{
    if (!ToolAvailable(PlotState.ZoomTool))
        return ResetZoomTool();
    // Many kinds of change lead here. Rebuilding the tool only when the choice differs keeps a
    // gesture and the tool's state through the rest.
    if (const PlotTool before = std::exchange(m_tool, PlotState.ZoomTool); before != m_tool) {
        SetTool(MakeTool(m_tool));
        if (before == PlotTool::Magnifier)
            CloseWindow(WindowId::xMagnify);
    }
    setCursor(m_tool != PlotTool::Zoom || Prefs.LongCrosshair ? Qt::CrossCursor : Qt::ArrowCursor);
    m_fittings->Follow();
}

void ZoomPlot::IdenPeak(float angle)
{
    // The mark stands where the axis shows the peak: with a zero shift of 0.1, a peak at 30 blinks
    // at 30.1, while IdenLine(30) blinks at 30.
    BlinkAt(angle, angle + PlotState.ZeroShift);
}

void ZoomPlot::IdenLine(float angle)
{
    BlinkAt(angle, angle);
}

void ZoomPlot::BlinkAt(float given, float shown)
{
    if (MacroRunning)
        return;
    StopBlinking();
    // The test is on the given angle, since a zero shift would make the shown one differ from 0.
    // The old mark has been stopped by now, so 0 ends the blinking.
    if (given == 0)
        return;
    Respond([&] {
        if (!Map().Holds(shown))
            ShowAngleInView(shown);
        // If the angle still lies outside the view, no mark is started.
        if (!Map().Holds(shown))
            return;
        RemoveCursors();
        // The zero shift comes off again here, so for a peak AnglePoint gets the data angle. The
        // height is that of the mark's top.
        PointerReadout({AnglePoint(shown - PlotState.ZeroShift), ZoomBoxSize.height() - BlinkMarkHeight});
        // The blinking starts after the view has been moved, because a view change stops it
        // through m_plotChanges.
        m_blinkAngle = shown;
        m_blinkShown = true;
        m_blink.start(500ms);
    });
}

void ZoomPlot::StopBlinking()
{
    m_blink.stop();
    m_blinkShown = false;
    update();
}

void ZoomPlot::Flash(const PlotOptions& without)
{
    m_options = without;
    Invalidate();
    // Starting a running timer begins it anew, so a second flash gets its full 150 ms.
    m_flash.start(150ms);
}

void ZoomPlot::HoldOverlayBack(int overlay)
{
    m_options = {.SkippedOverlay = overlay};
    Invalidate();
}

void ZoomPlot::DrawPicture(Surface& surface)
{
    RepairPlotSettings();
    // The covered places go into a copy; in m_options they would pile up with each drawing.
    PlotOptions options = m_options;
    for (const QRect& covered : m_fittings->Covering())
        options.Covered.push_back(ToTwips(QRectF(covered)));
    // Tools pick items by these positions, which is why Respond brings the picture up to date
    // before their work.
    StorePickPositions(DrawZoomPane(surface, surface.Bounds(), options));
}

void ZoomPlot::DrawPaneMarks(const Plot& plot) const
{
    if (Pointer.At && Prefs.LongCrosshair && TakesCrosshair(m_tool))
        DrawTipLine(plot, *Pointer.At);
    ViewPane::DrawPaneMarks(plot);
    if (m_blinkShown)
        DrawStickMark(plot, {plot.Map.XOf(m_blinkAngle), plot.Box().bottom() - BlinkMarkHeight}, PlotColor::Blinker, 5);
    // Drawn last, so that the curtain covers the marks too.
    m_slideShow.Draw(plot);
}

void ZoomPlot::MouseMoved(const PaneMouse& mouse)
{
    // Mere hovering leaves the mark blinking; a press or a drag ends it.
    if (mouse.Button != Qt::NoButton)
        StopBlinking();
    ViewPane::MouseMoved(mouse);
}

bool ZoomPlot::PaneKey(int key, Qt::KeyboardModifiers keys)
{
    StopBlinking();
    // The slide show comes before the view, so a key that it takes does not also move the view.
    return m_slideShow.Key(key, keys) || ViewPane::PaneKey(key, keys);
}

void ZoomPlot::resizeEvent(QResizeEvent* event)
{
    ViewPane::resizeEvent(event);
    m_fittings->Follow();
}

bool ZoomPlot::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter && watched->parent() == this)
        RemoveCursors();

    // Ctrl and the letters of the lattice cursor belong to the marks under the mouse, wherever the focus is.
    const bool pressed = event->type() == QEvent::KeyPress;
    // Qt sends a key to the window object before the focus widget, and a filter on the application
    // sees both; only widgets count here.
    if ((!pressed && event->type() != QEvent::KeyRelease) || !Pointer.At || !watched->isWidgetType())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() == Qt::Key_Control) {
        Pointer.CtrlHeld = pressed;
        update();
    }
    // Answering true stops the event, so a letter that the lattice cursor takes does not reach the
    // focus widget. Releases pass on.
    return pressed && m_tool == PlotTool::LatticeCursor && OfferKeyToTool(key);
}

} // namespace kelo
