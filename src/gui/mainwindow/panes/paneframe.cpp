/*
 * Surrounds a plot with margins and paints what stands in them. The plot fills the contents
 * rectangle, so Arrange moves and sizes it by setting the margins alone, and the drawing code
 * reads the plot's place back from that rectangle. Derived frames supply the margin's contents,
 * its double click and whether dropped files overlay.
 */
#include "gui/mainwindow/panes/paneframe.h"

#include "engine/graphics/axes/rulers.h"
#include "engine/graphics/plot/plotink.h"
#include "engine/model/mainlayout.h"
#include "engine/model/scans.h"
#include "engine/surface/surface.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls/bound.h"
#include "gui/kit/layout.h"
#include "gui/mainwindow/drops.h"

#include <QDropEvent>

namespace kelo {

namespace {

const int CaptionWidth = int(ToPixels(CaptionStripWidth));
constexpr int EdgeWidth = 3;

} // namespace

PaneFrame::PaneFrame(const QString& name, ToolPane& plot)
    : PlotPane(name, Changed::Scans | Changed::View | Changed::Wavelength | Changed::Settings | Changed::Layout),
      m_plot(plot),
      m_layoutChanges(Changed::Layout | Changed::Settings | Changed::Appearance | Changed::View, [this] { Arrange(); })
{
    setAcceptDrops(true);
    setFocusProxy(&plot);
    LayOut(*this, Column{plot});
}

// Calls the virtual BottomMargin, so the first run belongs in a derived constructor, as in
// FullPane; from this class's own constructor no override would be reached.
void PaneFrame::Arrange()
{
    // Rounded up, so that a ruler of 40.2 pixels gets 41 and is not cut.
    const int left = CaptionWidth + (MainLayout.ShowYAxis ? int(std::ceil(ToPixels(YRulerWidth()))) : 0);
    setContentsMargins(MainLayout.Marginless ? QMargins() : QMargins(left, 0, EdgeWidth, BottomMargin()));
}

QRectF PaneFrame::PlotBox() const
{
    return ToTwips(QRectF(contentsRect()));
}

QRectF PaneFrame::CaptionStrip() const
{
    return {0, 0, CaptionStripWidth, PlotBox().height()};
}

void PaneFrame::DrawPicture(Surface& surface)
{
    surface.FillRect(surface.Bounds(), PlotInk::Screen()[PlotColor::Background]);
    if (ScanCount() > 0 && !MainLayout.Marginless)
        DrawMargins(surface);
}

void PaneFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    const StepWay way = event->button() == Qt::RightButton ? StepWay::Secondary : StepWay::Primary;
    if (ScanCount() > 0)
        Handler([&] { MarginDoubleClick(event->pos(), way); }).Run();
}

void PaneFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers no drop to a widget that has not accepted the drag.
    if (DropsCard(*event) || DropsFiles(*event) || DropsStructureEntry(*event))
        event->acceptProposedAction();
}

void PaneFrame::dropEvent(QDropEvent* event)
{
    // For the main window's own lists, the two panes change roles.
    const bool overlays = ComesFromSideBar(*event)
                              ? !OverlaysDroppedFiles({}) || event->modifiers().testFlag(Qt::ControlModifier)
                              : OverlaysDroppedFiles(event->modifiers());
    // Where dropped files overlay, an entry from the side bar replaces unless Ctrl is held; where
    // files replace by default, it overlays with or without Ctrl.
    TakeDrop(*event, *this, overlays ? Placement::Overlay : Placement::Replace);
}

} // namespace kelo
