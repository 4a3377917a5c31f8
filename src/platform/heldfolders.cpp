#include "platform/heldfolders.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {
namespace {

/// The system's own names of open handles, through which a name within a held folder is reached; not on every system.
bool HandlesHaveNames()
{
    static const bool named = QFileInfo(QStringLiteral("/proc/self/fd")).isDir();
    return named;
}

QString HandleName(int handle)
{
    return QStringLiteral("/proc/self/fd/%1").arg(handle);
}

/// A folder opened for reading where the user may, else only to be reached through.
int OpenFolder(int within, const QByteArray& name, int flags, bool* readable)
{
    int handle = ::openat(within, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
    *readable = handle >= 0;
    if (handle < 0)
        handle = ::openat(within, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | flags);
    return handle;
}

void Sync(int handle, const QString& folder)
{
    if (FolderSyncWatcher)
        FolderSyncWatcher(folder);
    ::fsync(handle);
}

/// Writes the names of a folder to the disk, opened by its name.
void SyncNamed(const QString& folder)
{
    if (const int handle = ::open(NativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); handle >= 0) {
        Sync(handle, folder);
        ::close(handle);
    }
}

} // namespace

HeldFolders::~HeldFolders()
{
    for (const Held& held : m_held)
        ::close(held.Handle);
}

const HeldFolders::Held* HeldFolders::Of(const QString& folder) const
{
    for (const Held& held : m_held)
        if (held.Folder == folder)
            return &held;
    return nullptr;
}

bool HeldFolders::Holds(const QString& folder) const
{
    return Of(folder) != nullptr;
}

void HeldFolders::Hold(const QString& folder)
{
    if (Holds(folder))
        return;
    // A folder that cannot be held, or not yet, is synced by its name.
    const auto named = [&] {
        if (std::ranges::find(m_named, folder) == m_named.end())
            m_named.push_back(folder);
    };
    if (!HandlesHaveNames())
        return named();
    Held held{folder};
    // A folder within a held one is the one at its name there, wherever the held folder went meanwhile, and no link.
    const Held* above = Of(QDir::cleanPath(QFileInfo(folder).path()));
    held.Handle = above && !FilePart(folder).isEmpty()
                      ? OpenFolder(above->Handle, NativeName(FilePart(folder)), O_NOFOLLOW, &held.Readable)
                      : OpenFolder(AT_FDCWD, NativeName(folder), 0, &held.Readable);
    // Held only where the system's name of the handle reaches it, as it may not for a process kept from its own.
    struct stat status {};
    struct stat reached {};
    if (held.Handle < 0 || ::fstat(held.Handle, &status) != 0 ||
        ::stat(NativeName(HandleName(held.Handle)).constData(), &reached) != 0 || reached.st_dev != status.st_dev ||
        reached.st_ino != status.st_ino) {
        if (held.Handle >= 0)
            ::close(held.Handle);
        return named();
    }
    std::erase(m_named, folder);
    held.Device = status.st_dev;
    held.Inode = status.st_ino;
    m_held.push_back(held);
}

QString HeldFolders::Through(const QString& path) const
{
    const QString name = FilePart(path);
    if (const Held* held = Of(QDir::cleanPath(QFileInfo(path).absolutePath())); held && !name.isEmpty())
        return HandleName(held->Handle) + u'/' + name;
    return path;
}

std::optional<QString> HeldFolders::Moved() const
{
    for (const Held& held : m_held) {
        struct stat status {};
        if (::stat(NativeName(held.Folder).constData(), &status) != 0 || status.st_dev != held.Device ||
            status.st_ino != held.Inode)
            return held.Folder;
    }
    return std::nullopt;
}

void HeldFolders::Sync() const
{
    for (const Held& held : m_held) {
        if (held.Readable) {
            kelo::Sync(held.Handle, held.Folder);
            continue;
        }
        // Held only to be reached through: its name is opened for the sync, where it is still the folder held.
        if (const int handle = ::openat(held.Handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); handle >= 0) {
            kelo::Sync(handle, held.Folder);
            ::close(handle);
        }
    }
    for (const QString& folder : m_named)
        SyncNamed(folder);
}

void SyncFolderOf(const QString& path)
{
    SyncNamed(QDir::cleanPath(QFileInfo(path).absolutePath()));
}

} // namespace kelo
