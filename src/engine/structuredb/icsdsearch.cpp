/*
 * Keeps a list of entries, each a path with a tail in angle brackets, and walks folder trees for
 * files of one name. Duplicates are recognised by cutting the tail off again, so the form that
 * IcsdListEntry writes and the one that IcsdEntryPath cuts must change together. The search goes
 * depth first and reports through two callbacks; a refusal unwinds all levels of the walk and
 * drops the remaining roots.
 */
#include "engine/structuredb/icsdsearch.h"

#include "engine/core/datetext.h"
#include "engine/structuredb/strings.h"
#include "engine/structures/database/icsdlocation.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/volumes.h"

#include <QDir>
#include <QStorageInfo>

namespace kelo {

namespace {

bool IsLargeEnough(const QString& path)
{
    return SafeFileLen(path) >= SmallestIcsdFile;
}

class IcsdWalk {
public:
    // Both callbacks are kept as references, so they must outlive the walk.
    IcsdWalk(int depth, const std::function<void(const QString&)>& found,
             const std::function<bool(const QString&)>& proceed)
        : m_depth(depth), m_found(found), m_proceed(proceed)
    {
    }

    /// False once the user has stopped the search.
    bool Root(const QString& root)
    {
        m_device = QStorageInfo(root).device();
        Check(root);
        return Folder(root, 1);
    }

private:
    void Check(const QString& folder)
    {
        const QDir dir(folder);
        // QDir matches names without regard to case here, so "ICSD.NEW" is found as well.
        for (const QString& name : dir.entryList({IcsdFileName}, QDir::Files | QDir::NoSymLinks))
            if (const QString path = dir.filePath(name); IsLargeEnough(path))
                m_found(path);
    }

    bool Folder(const QString& folder, int level)
    {
        // The names are taken before going down, as the walk goes on with them.
        const QStringList subfolders =
            QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
        for (const QString& name : subfolders) {
            const QString path = QDir(folder).filePath(name);
            // Asked before the volume is compared, so the callback also hears of folders that are
            // then passed over.
            if (!m_proceed(path))
                return false;
            if (QStorageInfo(path).device() != m_device)
                continue; // another volume, searched from its own root
            Check(path);
            if (level <= m_depth && !Folder(path, level + 1))
                return false;
        }
        return true;
    }

    int m_depth;
    const std::function<void(const QString&)>& m_found;
    const std::function<bool(const QString&)>& m_proceed;
    QByteArray m_device;
};

} // namespace

QString IcsdListEntry(const QString& path)
{
    return path + SpInAngles(FileExists(path) ? FileDateShort(path) : QString(Str::Missing));
}

QString IcsdEntryPath(const QString& entry)
{
    // The last " <" is taken, as a path may hold one itself: "D:/x/icsd.new <Missing>" is cut at
    // 13. Without a closing bracket the whole text counts as the path.
    const qsizetype tail = entry.lastIndexOf(QStringLiteral(" <"));
    return (tail > 0 && entry.endsWith(u'>') ? entry.left(tail) : entry).trimmed();
}

QStringList KnownIcsdEntries(const QString& current)
{
    QStringList entries;
    for (const QString& path : IcsdCandidates(current))
        AddIcsdEntry(entries, path);
    return entries;
}

int AddIcsdEntry(QStringList& entries, const QString& path)
{
    // Paths are compared, not entries, because the tails may differ. An entry that is found keeps
    // its old tail.
    for (int i = 0; i < int(entries.size()); ++i)
        if (IcsdEntryPath(entries[i]).compare(path, Qt::CaseInsensitive) == 0)
            return i;
    entries << IcsdListEntry(path);
    return int(entries.size()) - 1;
}

QStringList LocalVolumeRoots()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !IsOnNetwork(volume.rootPath()) &&
            !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    return roots;
}

bool SearchIcsdFiles(const QStringList& roots, int depth, const std::function<void(const QString&)>& found,
                     const std::function<bool(const QString&)>& proceed)
{
    IcsdWalk walk(depth, found, proceed);
    // One walk serves all roots, as Root sets the volume anew for each.
    for (const QString& root : roots)
        if (!walk.Root(root))
            return false;
    return true;
}

} // namespace kelo
