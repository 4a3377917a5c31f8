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

QString RenameFolderFile(const QString& folder, const QString& name, const QString& typed)
{
    const QString base = StripExt(typed.trimmed());
    if (base.isEmpty() || base == StripExt(name))
        return {};
    const int dot = ExtDotPos(name);
    const QString newName = dot < 0 ? base : base + name.mid(dot);
    if (!FolderPart(newName).isEmpty() || HasWildcards(newName) || newName.startsWith('.')) {
        ShowMsg(Str::InvalidFilenameSpec);
        return {};
    }
    const QString from = folder + name;
    const QString to = folder + newName;
    // A name that differs only in letter case is the file itself where the disk ignores case.
    const bool sameFile = SameText(newName, name);
    if (QFileInfo::exists(to) && !(sameFile && QFileInfo(to) == QFileInfo(from))) {
        ShowMsg(Str::NameInUse, Msg::Information);
        return {};
    }
    const QString thumb = ThumbFile(from);
    if (sameFile) {
        // Through a free name, so that a disk that ignores case still takes the new spelling.
        const QString between = folder + newName + ".renaming";
        if (!RenameFile(from, between))
            return {};
        if (!RenameFile(between, to)) {
            QFile::rename(between, from);
            return {};
        }
    } else if (!RenameFile(from, to)) {
        return {};
    }
    if (QFileInfo::exists(thumb) && thumb != ThumbFile(to))
        QFile::rename(thumb, ThumbFile(to));
    return newName;
}

bool TrashFolderFile(const QString& path)
{
    return KillFile(path, Recycle::Always) && !QFileInfo::exists(path);
}

} // namespace kelo
