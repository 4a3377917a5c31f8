#include "gui/mainwindow/panes/paneframe.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/graphics/axes/rulers.h"
#include "engine/graphics/plot/plotink.h"
#include "engine/model/cards.h"
#include "engine/model/mainlayout.h"
#include "engine/model/scans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/surface/surface.h"
#include "engine/surface/twips.h"
#include "engine/workspace/files/filekinds.h"
#include "gui/kit/controls/bound.h"
#include "gui/kit/layout.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace kelo {

namespace {

constexpr int CaptionWidth = 22; // pixels
constexpr int EdgeWidth = 3;

QStringList FilesOf(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

/// A list that lets a card be dragged has made it the current one.
bool DropsCard(const QDropEvent& event)
{
    const QString text = event.mimeData()->text();
    return ScanCount() > 0 && (text.startsWith("PDF#") || text.startsWith("CDF#")) &&
           text == PDFNumText(CurrentCard.Id);
}

} // namespace

PaneFrame::PaneFrame(const QString& name, ToolPane& plot)
    : PlotPane(name, Changed::Scans | Changed::View | Changed::Wavelength | Changed::Settings | Changed::Layout),
      m_plot(plot), m_layoutChanges(Changed::Layout | Changed::Settings | Changed::Appearance, [this] { Arrange(); })
{
    setAcceptDrops(true);
    setFocusProxy(&plot);
    LayOut(*this, Column{plot});
}

void PaneFrame::Arrange()
{
    const int left = CaptionWidth + (MainLayout.ShowYAxis ? int(std::ceil(ToPixels(YRulerWidth()))) : 0);
    setContentsMargins(MainLayout.Marginless ? QMargins() : QMargins(left, 0, EdgeWidth, BottomMargin()));
}

QRectF PaneFrame::PlotBox() const
{
    return ToTwips(QRectF(contentsRect()));
}

QRectF PaneFrame::CaptionStrip() const
{
    return {0, 0, ToTwips(double(CaptionWidth)), PlotBox().height()};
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
    if (DropsCard(*event) || !FilesOf(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PaneFrame::dropEvent(QDropEvent* event)
{
    const QStringList files = FilesOf(*event->mimeData());
    // For the main window's own pattern list, the two panes change roles.
    const bool fromSideBar = event->source() && event->source()->objectName() == "fList";
    const bool overlays = fromSideBar ? !OverlaysDroppedFiles({}) || event->modifiers().testFlag(Qt::ControlModifier)
                                      : OverlaysDroppedFiles(event->modifiers());
    const Placement placement = overlays ? Placement::Overlay : Placement::Replace;
    const Handler open = DropsCard(*event) ? Handler([card = CurrentCard] { LoadOverlayCard(card); })
                                           : Handler([=] { ReadDropFiles(files, placement); });
    // Never a move, whatever the keys say: the source would delete its files.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    window()->raise();
    // The source of the drag waits until this returns, and opening may ask questions.
    QTimer::singleShot(0, this, [open] { open.Run(); });
}

} // namespace kelo
