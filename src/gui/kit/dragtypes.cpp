#include "gui/kit/dragtypes.h"

#include <QCoreApplication>
#include <QMimeData>

namespace kelo::DragType {

QByteArray StructureEntryData(int record)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ' ' + QByteArray::number(record);
}

std::optional<int> DraggedStructureEntry(const QMimeData& data)
{
    const QList<QByteArray> words = data.data(StructureEntry).split(' ');
    bool copyRead = false;
    bool recordRead = false;
    if (words.size() != 2 || words[0].toLongLong(&copyRead) != QCoreApplication::applicationPid() || !copyRead)
        return std::nullopt;
    const int record = words[1].toInt(&recordRead);
    return recordRead ? std::optional(record) : std::nullopt;
}

} // namespace kelo::DragType
