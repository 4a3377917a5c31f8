#include "gui/mainwindow/drops.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commands/structureview.h"
#include "engine/model/cards.h"
#include "engine/refdb/overlaystore.h"
#include "engine/workspace/files/filekinds.h"
#include "gui/kit/controls/bound.h"
#include "gui/kit/dragtypes.h"
#include "gui/kit/lists/filedrag.h"
#include "gui/mainwindow/framestate.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace kelo {
namespace {

QStringList FilesOf(const QDropEvent& event)
{
    QStringList paths;
    for (const QUrl& url : event.mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

bool DropsFiles(const QDropEvent& event)
{
    return FrameUnlocked() && !FilesOf(event).isEmpty();
}

bool DropsCard(const QDropEvent& event)
{
    // A list that lets a card be dragged has made it the current one.
    return CanWorkOnPattern() && event.mimeData()->hasText() && event.mimeData()->text() == PDFNumText(CurrentCard.Id);
}

bool DropsStructureEntry(const QDropEvent& event)
{
    return CanWorkOnPattern() && DragType::DraggedStructureEntry(*event.mimeData());
}

bool ComesFromSideBar(const QDropEvent& event)
{
    return event.source() && (event.source()->objectName() == "fList" || event.source()->objectName() == "sList");
}

void TakeDrop(QDropEvent& event, QWidget& receiver, Placement placement)
{
    if (!DropsCard(event) && !DropsFiles(event) && !DropsStructureEntry(event))
        return;
    Handler open = OpenerOfDrop(event);
    if (DropsStructureEntry(event))
        open = Handler(
            [record = *DragType::DraggedStructureEntry(*event.mimeData())] { Command::CalcListedStructure(record); });
    else if (DropsCard(event))
        open = Handler([card = CurrentCard] { LoadOverlayCard(card); });
    else if (!open)
        open = Handler([files = FilesOf(event), placement] { ReadDropFiles(files, placement); });
    // Never a move, whatever the keys say: the source would delete its files.
    event.setDropAction(Qt::CopyAction);
    event.accept();
    receiver.window()->raise();
    // The source of the drag waits until this returns, and opening may ask questions.
    QTimer::singleShot(0, &receiver, [open] { open.Run(); });
}

} // namespace kelo
