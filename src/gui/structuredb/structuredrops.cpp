// Structures dragged out of the structure database window's list, and structure files and cards dropped on it.

#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/model/cards.h"
#include "engine/model/structure.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structures/files/csfwriter.h"
#include "gui/kit/dragtypes.h"
#include "gui/refdb/carddrag.h"
#include "gui/structuredb/databasefiles.h"
#include "gui/structuredb/strings.h"
#include "gui/structuredb/structurelist.h"
#include "gui/structuredb/xcdata.h"
#include "platform/textfile.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

namespace kelo {
namespace {

QStringList LocalFilesIn(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

/// Whether a drag brings reference cards from a list of another window, and one of them has its pattern calculated
/// from a stored structure.
bool HasStructureCards(const QMimeData& data)
{
    return std::ranges::any_of(DraggedCards(data), [](const CardEntry& card) { return card.Id.HasStructure(); });
}

} // namespace

void xCData::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData& data = *event->mimeData();
    if (Editable() && (HasStructureCards(data) || !LocalFilesIn(data).isEmpty()))
        event->acceptProposedAction();
}

void xCData::dropEvent(QDropEvent* event)
{
    const QMimeData& data = *event->mimeData();
    if (RefusedAsBuiltIn())
        return;
    if (std::vector<CardEntry> cards = DraggedCards(data); !cards.empty())
        Handler([this, cards] { DropICSD(cards); }).Run();
    // What a drop added is shown with the whole database.
    else if (const QStringList paths = LocalFilesIn(data); IsStructureTypeList(paths))
        Handler(Changing([file = paths[0], ticked = TickedCategories()] { AddStructureTypeList(file, ticked); }, true))
            .Run();
    else
        Handler(Changing([paths, ticked = TickedCategories()] { AddStructureFiles(paths, ticked); }, true)).Run();
}

void xCData::DropICSD(const std::vector<CardEntry>& cards)
{
    if (AddCardStructures(cards, TickedCategories()) > 0)
        Refresh({});
}

void DragListedStructure(QObject& source, int row)
{
    if (row < 1 || row > int(Listing.Entries.size()))
        return;
    QString text;
    if (!Guarded("csc", [&] { text = JoinLines(CsfLines(ListedStructure(Listing.Entries[std::size_t(row - 1)]))); }))
        return;
    auto* data = new QMimeData;
    data->setData(DragType::Structure, text.toUtf8());
    data->setData(DragType::StructureEntry, DragType::StructureEntryData(Listing.Entries[std::size_t(row - 1)].RecNo));
    auto* drag = new QDrag(&source);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

} // namespace kelo
