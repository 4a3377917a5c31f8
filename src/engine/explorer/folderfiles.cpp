#include "engine/explorer/folderfiles.h"

#include "engine/core/messages.h"
#include "engine/explorer/strings.h"
#include "engine/explorer/typelist.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/thumbnails.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelo {

QString FolderFile::SizeKey() const
{
    return QString::number(Size / 1024).rightJustified(7, '0');
}

QString FolderFile::DateKey() const
{
    return Date.toString("yyyyMMddHHmm");
}

FolderFiles ListFolderFiles(const QString& folder, const QString& pattern, const std::optional<DateRange>& range)
{
    // The extension of the pattern as a mask of one type.
    const bool all = pattern == "*.*";
    const QString mask = pattern.mid(2, 3).toLower().leftJustified(3, ' ') + "(0)";
    FolderFiles listed;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::NoSort)) {
        if (!all && TypeIndexOf(info.fileName(), mask) != 0)
            continue;
        const QDateTime date = info.lastModified();
        if (range && !range->Contains(date.date()))
            continue;
        listed.Files.push_back({info.fileName(), info.size(), date});
        listed.TotalBytes += info.size();
    }
    return listed;
}

QString LeadingText(const QString& path)
{
    QFile file(path);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly))
        head = file.read(64);
    int end = 0;
    while (end < head.size() && head[end] >= 32 && head[end] <= 126)
        ++end;
    return QString::fromLatin1(head.left(end)).trimmed() + "...";
}

bool TrashFolderFile(const QString& path)
{
    return KillFile(path, Recycle::Always) && !QFileInfo::exists(path);
}

} // namespace kelo
