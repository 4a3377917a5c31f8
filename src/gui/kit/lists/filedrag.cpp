#include "gui/kit/lists/filedrag.h"

#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace kelo {

void DragFiles(QWidget& source, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QList<QUrl> files;
    for (const QString& path : paths)
        files << QUrl::fromLocalFile(path);
    auto* data = new QMimeData;
    data->setUrls(files);
    auto* drag = new QDrag(&source);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

} // namespace kelo
