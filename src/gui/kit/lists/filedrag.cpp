/*
 * Packs local files into a drag as URLs, along with a handler that a drop on the program's own
 * windows can recover from the event.
 */
#include "gui/kit/lists/filedrag.h"

#include <QDrag>
#include <QDropEvent>
#include <QUrl>
#include <QWidget>

namespace kelo {

FileDragData::FileDragData(const QStringList& paths, Handler open) : Open(std::move(open))
{
    QList<QUrl> files;
    for (const QString& path : paths)
        files << QUrl::fromLocalFile(path);
    setUrls(files);
}

void DragFiles(QWidget& source, const QStringList& paths, Handler open)
{
    if (paths.isEmpty())
        return;
    auto* drag = new QDrag(&source);
    drag->setMimeData(new FileDragData(paths, std::move(open)));
    drag->exec(Qt::CopyAction);
}

Handler OpenerOfDrop(const QDropEvent& event)
{
    // A drag from another program carries other mime data, so the cast gives null.
    const auto* files = dynamic_cast<const FileDragData*>(event.mimeData());
    return files ? files->Open : Handler();
}

} // namespace kelo
