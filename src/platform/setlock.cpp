#include "platform/setlock.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/text.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {
namespace {

constexpr int RetryMs = 5;

struct HeldLock {
    int Handle = -1;
    int Takers = 0; ///< the SetLocks of this program that hold it
};

/// The lock files that this program holds.
QHash<QString, HeldLock>& Held()
{
    static QHash<QString, HeldLock> held;
    return held;
}

QMutex& HeldMutex()
{
    static QMutex mutex;
    return mutex;
}

/// Whether the open file is still the one of that name: a holder that ends removes the name, and a copy that waited
/// for the lock of the removed file must take the next one.
bool IsStillNamed(int handle, const QByteArray& name)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(handle, &open) == 0 && ::stat(name.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

/// The lock file's first byte, for a lock of that type.
struct flock FirstByte(short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_len = 1;
    return range;
}

/// A copy that waits for the lock says so with a read lock on the first byte of the lock file, a lock of another kind
/// than the one that it waits for: the holder then leaves the file its name, and a copy that comes later lets it go
/// first, so that a copy that saves again and again cannot keep it waiting. Only on a disk of this computer's own: a
/// network file system may make the lock of a byte of the lock of the whole file, where two copies that each said that
/// they wait would each keep the other out.
void SayWaiting(int handle, const QByteArray& name, bool waiting)
{
    struct flock range = FirstByte(waiting ? F_RDLCK : F_UNLCK);
    if (OnLocalDisk(name.constData()))
        (void)::fcntl(handle, F_OFD_SETLK, &range);
}

bool OthersWait(int handle, const QByteArray& name)
{
    struct flock range = FirstByte(F_WRLCK);
    return OnLocalDisk(name.constData()) && ::fcntl(handle, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

} // namespace

QString SetLock::PathOf(const QString& path)
{
    return FolderPart(path) + '.' + FilePart(path) + ".lock";
}

SetLock::SetLock(const QString& path, int patience) : m_lockFile(PathOf(QFileInfo(path).absoluteFilePath()))
{
    {
        const QMutexLocker locker(&HeldMutex());
        if (const auto held = Held().find(m_lockFile); held != Held().end()) {
            ++held->Takers;
            m_taken = true;
            return;
        }
    }
    const QByteArray name = QFile::encodeName(m_lockFile);
    const QDeadlineTimer deadline(patience);
    int handle = -1;
    bool waiting = false;
    for (;;) {
        if (handle >= 0 && !IsStillNamed(handle, name)) {
            ::close(handle);
            handle = -1;
        }
        if (handle < 0) {
            handle = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (handle < 0)
                return; // a folder that cannot be written, where the save that follows says why it fails
            if (waiting)
                SayWaiting(handle, name, true);
        }
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
            if (!IsStillNamed(handle, name))
                continue;
            if (waiting || !OthersWait(handle, name))
                break;
            ::flock(handle, LOCK_UN); // their turn first
        } else if (const int cause = errno; cause != EWOULDBLOCK && cause != EINTR) {
            // A file system that keeps no locks: no copy can hold one there, and the save goes on as it would alone.
            ::unlink(name.constData());
            ::close(handle);
            return;
        }
        if (!waiting) {
            waiting = true;
            SayWaiting(handle, name, true);
        }
        if (deadline.hasExpired()) {
            ::close(handle);
            throw Error(ErrorNumber::PermissionDenied, ResTextSub(Str::ErrorInUse, FilePart(path)));
        }
        QThread::msleep(RetryMs);
    }
    if (waiting)
        SayWaiting(handle, name, false);
    const QMutexLocker locker(&HeldMutex());
    Held().insert(m_lockFile, {handle, 1});
    m_taken = true;
}

SetLock::~SetLock()
{
    if (!m_taken)
        return;
    const QMutexLocker locker(&HeldMutex());
    const auto held = Held().find(m_lockFile);
    if (held == Held().end() || --held->Takers > 0)
        return;
    // The name goes first, so that no copy takes the lock of a file about to have none; but a copy that waits takes
    // it under that name.
    if (const QByteArray name = QFile::encodeName(m_lockFile); !OthersWait(held->Handle, name))
        ::unlink(name.constData());
    ::close(held->Handle);
    Held().erase(held);
}

} // namespace kelo
