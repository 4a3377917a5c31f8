#include "engine/structuredb/gcsdlock.h"

#include "engine/core/folders.h"
#include "engine/structuredb/strings.h"
#include "engine/structures/database/gcsd.h"
#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kelo {
namespace {

constexpr int MinRetry = 2;                // ms
constexpr int MaxRetry = 15;               // ms
constexpr int StaleAfter = 60 * 60 * 1000; // ms
constexpr int OwnFileWait = 1000;          // ms that a copy waits for another to finish looking at its new lock file

/// Who holds a lock, as its file says: one line each for the process number, the program, the computer's name, the
/// machine's id and the id of its boot.
struct Holder {
    qint64 Pid = 0;
    QString Program;
    QString Host;
    QByteArray MachineId;
    QByteArray BootId;

    static Holder Read(int fd)
    {
        char buffer[1024];
        const ssize_t size = ::pread(fd, buffer, sizeof buffer, 0);
        const QList<QByteArray> lines = QByteArray(buffer, int(std::max<ssize_t>(size, 0))).split('\n');
        if (lines.size() < 3)
            return {};
        bool number = false;
        Holder holder{.Pid = lines[0].toLongLong(&number),
                      .Program = QString::fromUtf8(lines[1]),
                      .Host = QString::fromUtf8(lines[2]),
                      .MachineId = lines.value(3),
                      .BootId = lines.value(4)};
        return number && holder.Pid > 0 ? holder : Holder{};
    }

    static QByteArray Own()
    {
        return QByteArray::number(::getpid()) + '\n' + program_invocation_short_name + '\n' +
               QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
               QSysInfo::bootUniqueId() + '\n';
    }

    bool Known() const { return Pid > 0; }

    /// Whether it runs on this computer since its last start. Computers copied from one image can share the name and
    /// the machine's id, but not a boot.
    bool Here() const
    {
        return Host == QSysInfo::machineHostName() && !MachineId.isEmpty() &&
               MachineId == QSysInfo::machineUniqueId() && !BootId.isEmpty() && BootId == QSysInfo::bootUniqueId();
    }

    /// Whether its process still runs here, as the program that it names.
    bool Running() const
    {
        if (::kill(pid_t(Pid), 0) != 0 && errno == ESRCH)
            return false;
        QFile name(QString("/proc/%1/comm").arg(Pid));
        return !name.open(QIODevice::ReadOnly) || Program.startsWith(QString::fromUtf8(name.readAll().trimmed()));
    }

    QString Text() const
    {
        return Known() ? (Program.isEmpty() ? QString() : Program + ' ') + '#' + QString::number(Pid) + " @ " + Host
                       : QString();
    }
};

enum class SystemLock { Taken, Busy, None };

/// A lock of the system on the whole file, which it gives up by itself when its process ends, and which reaches the
/// other computers where the shared folder passes locks to its server. None where the file system keeps no locks.
SystemLock LockWholeFile(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    constexpr int Command = F_OFD_SETLK; // held by this open file, so that no other open of it in the program drops it
#else
    constexpr int Command = F_SETLK;
#endif
    int result = 0;
    do
        result = ::fcntl(fd, Command, &whole);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return SystemLock::Taken;
    return errno == EAGAIN || errno == EACCES ? SystemLock::Busy : SystemLock::None;
}

bool SameFile(int fd, const QByteArray& name)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

/// What this copy has seen of the lock files of other computers, and since when by its own clock: the time stamps
/// of two computers can lie hours apart, but a holder that does not renew its lock for a while is seen not to.
class Sightings {
public:
    /// Whether the file has stayed as it is for the time it takes its holder to renew it once and a half.
    static bool UnchangedLong(const QString& key, int fd, const QByteArray& contents)
    {
        struct stat info {};
        ::fstat(fd, &info);
        const Sight now{info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, contents};
        static std::map<QString, std::pair<Sight, QElapsedTimer>> seen;
        auto& [sight, since] = seen[key];
        if (!since.isValid() || !(sight == now)) {
            sight = now;
            since.start();
        }
        return since.elapsed() >= 3 * qint64(GcsdLock::RenewEvery.load()) / 2;
    }

private:
    struct Sight {
        ino_t Inode = 0;
        time_t Seconds = 0;
        long Nanoseconds = 0;
        QByteArray Contents;
        bool operator==(const Sight&) const = default;
    };
};

/// Whether the lock file that no system lock holds is left over from a holder that has gone. One of this computer:
/// its holder would hold the system lock, where the file system keeps them, and else its process would run. One of
/// another computer, which cannot be asked, or one that names no holder: when it has not been renewed for an hour and
/// this copy has itself seen it unchanged for longer than its holder takes to renew it.
bool IsLeftOver(const QString& key, int fd, const Holder& holder, SystemLock system)
{
    if (holder.Known() && holder.Here())
        return system == SystemLock::Taken || !holder.Running();
    // Every copy names itself in the file before it takes the system's lock, and one that finds its new file gone
    // makes it again: a file that names no one and that no system lock holds was left by a copy killed in between.
    if (!holder.Known() && system == SystemLock::Taken)
        return true;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    char contents[1024];
    const ssize_t size = ::pread(fd, contents, sizeof contents, 0);
    const bool unchanged = Sightings::UnchangedLong(key, fd, QByteArray(contents, int(std::max<ssize_t>(size, 0))));
    const qint64 age = qint64(::time(nullptr) - info.st_mtim.tv_sec) * 1000;
    return unchanged && std::abs(age) > StaleAfter;
}

struct HeldLock {
    int Fd = -1;
    int Count = 0;
};

/// A lock file as the system knows it, by its device and number: every spelling of its path (a "..", a linked folder, a
/// slash at its end, other letters on a file system blind to them) names it, and no other file takes its number while
/// this program holds it open, as a folder removed and another made in its place may take the folder's.
QString LockIdentity(const struct stat& info)
{
    return QString("%1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino));
}

/// The locks that this program holds, by their identity: one open file each, however often and by whatever spelling
/// it is taken.
std::map<QString, HeldLock>& HeldLocks()
{
    static std::map<QString, HeldLock> held;
    return held;
}

/// Why a lock was not taken: another copy holds it, or its file cannot be made or opened (`Cause` tells).
struct Refusal {
    bool Busy = false;
    Holder By;
    int Cause = 0; ///< errno
};

[[noreturn]] void ThrowInUse(const QString& gcsdPath, const Refusal& refusal)
{
    const QString directory = CSDPartPath(gcsdPath, int(GcsdPart::Directory));
    const QString lockFile = GcsdLock::PathOf(gcsdPath);
    // A lock file that is a link, or no file, is left as it is: it may name a file that is not the database's.
    if (!refusal.Busy && refusal.Cause == ELOOP)
        throw Error(ErrorNumber::BadFileName, ResTextSub(Str::ErrorNotAPlainFile, lockFile));
    if (!refusal.Busy && refusal.Cause != 0)
        ThrowWriteError(QString::fromLocal8Bit(std::strerror(refusal.Cause)), lockFile);
    if (!refusal.Busy)
        ThrowWriteError(QFile(lockFile), lockFile);
    const QString holder = refusal.By.Known() ? refusal.By.Text() : GetResText(Str::HolderUnknown);
    throw Error(ErrorNumber::PermissionDenied,
                ResTextSub(Str::GcsdInUse, FilePart(directory), holder, GcsdLock::PathOf(gcsdPath)));
}

/// The lock files that this program holds, whose modification times a thread of their own renews while they are held,
/// so that a copy on another computer never takes a lock for stale that a long run, such as building the sets from the
/// ICSD, holds for hours. A child of a fork starts its own.
class LockRenewal {
public:
    static void Hold(int fd)
    {
        LockRenewal& r = Current();
        const std::lock_guard guard(r.m_mutex);
        r.m_files.insert(fd);
        if (!std::exchange(r.m_started, true))
            std::thread(&LockRenewal::Run, &r).detach();
    }

    /// Before the file is closed, so that the thread never touches another file that has taken its number.
    static void Release(int fd)
    {
        LockRenewal& r = Current();
        const std::lock_guard guard(r.m_mutex);
        r.m_files.erase(fd);
    }

private:
    static LockRenewal& Current()
    {
        // Never destroyed: the thread runs until the program ends.
        static LockRenewal* current = new LockRenewal;
        if (current->m_owner != ::getpid())
            current = new LockRenewal;
        return *current;
    }

    void Run()
    {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(GcsdLock::RenewEvery.load()));
            const std::lock_guard guard(m_mutex);
            for (const int fd : m_files)
                ::futimens(fd, nullptr);
        }
    }

    pid_t m_owner = ::getpid();
    std::mutex m_mutex;
    std::set<int> m_files;
    bool m_started = false;
};

enum class Attempt { Taken, Busy, Again, Failed };

/// A step of taking a lock, at which a test may stop the program as it stops a save.
void Step()
{
    if (SwapStepWatcher)
        SwapStepWatcher();
}

/// Makes the lock file anew: it names this copy before the system lock is on it, so that a copy that looks at it in
/// between sees a holder that runs.
Attempt MakeLockFile(const QByteArray& name, int& taken)
{
    Step();
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return errno == EEXIST ? Attempt::Again : Attempt::Failed;
    const QByteArray own = Holder::Own();
    Step();
    if (::pwrite(fd, own.constData(), std::size_t(own.size()), 0) != own.size()) {
        const int error = errno;
        ::unlink(name.constData());
        ::close(fd);
        errno = error;
        return Attempt::Failed;
    }
    const QDeadlineTimer deadline(OwnFileWait);
    SystemLock system = LockWholeFile(fd);
    while (system == SystemLock::Busy && !deadline.hasExpired()) {
        QThread::msleep(MinRetry);
        system = LockWholeFile(fd);
    }
    if (system == SystemLock::Busy) {
        if (SameFile(fd, name))
            ::unlink(name.constData());
        ::close(fd);
        return Attempt::Busy;
    }
    // Another copy that looked at it in between may have found it and given it up for a holder that had gone.
    if (!SameFile(fd, name)) {
        ::close(fd);
        return Attempt::Again;
    }
    taken = fd;
    return Attempt::Taken;
}

/// One look at the lock: takes it when there is no file, or when the one there is left over.
Attempt TryOnce(const QString& key, int& taken, Refusal& refusal)
{
    const QByteArray name = NativeName(key);
    if (const Attempt made = MakeLockFile(name, taken); made != Attempt::Again)
        return made;
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? Attempt::Again : Attempt::Failed;
    const SystemLock system = LockWholeFile(fd);
    refusal.By = Holder::Read(fd);
    if (!SameFile(fd, name)) { // given up meanwhile
        ::close(fd);
        return Attempt::Again;
    }
    if (system == SystemLock::Busy || !IsLeftOver(key, fd, refusal.By, system)) {
        ::close(fd);
        return Attempt::Busy;
    }
    // Still under its system lock, so that no copy that has it open takes it for its own meanwhile. One that cannot
    // be removed, in a folder that this user may not change, stays in the way.
    const bool removed = ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed ? Attempt::Again : Attempt::Busy;
}

/// Gives up a lock file that this copy holds: its name first, while the system lock still keeps others off it.
void Drop(const QString& key, int fd)
{
    LockRenewal::Release(fd);
    if (const QByteArray name = NativeName(key); SameFile(fd, name))
        ::unlink(name.constData());
    ::close(fd);
}

/// Takes the lock of the file, or leaves `refusal` saying why not: another running copy still holds it after
/// `patience` ms, or it cannot be made.
bool Take(const QString& key, int patience, Refusal& refusal, QString& identity)
{
    // The lock file that the path names now is one that this program holds, or none of its own.
    if (struct stat info{}; ::lstat(NativeName(key).constData(), &info) == 0)
        if (const auto held = HeldLocks().find(LockIdentity(info)); held != HeldLocks().end()) {
            ++held->second.Count;
            identity = held->first;
            return true;
        }
    // Tried often, at short and uneven times: a copy that adds one structure after another holds the lock nearly all
    // the time, and one that waited ever longer between its tries would hardly ever find it free.
    const QDeadlineTimer deadline(patience);
    for (int again = 0;;) {
        int fd = -1;
        const Attempt attempt = TryOnce(key, fd, refusal);
        if (struct stat info{}; attempt == Attempt::Taken && ::fstat(fd, &info) == 0) {
            identity = LockIdentity(info);
            HeldLocks()[identity] = {fd, 1};
            LockRenewal::Hold(fd);
            return true;
        }
        if (attempt == Attempt::Taken) {
            refusal.Cause = errno;
            Drop(key, fd);
            return false;
        }
        refusal.Busy = attempt != Attempt::Failed;
        refusal.Cause = attempt == Attempt::Failed ? errno : 0;
        // A file given up or left over is made anew at once, but not for ever against a copy that keeps making it.
        constexpr int MostAgain = 3;
        if (attempt == Attempt::Failed || (deadline.hasExpired() && (attempt == Attempt::Busy || ++again > MostAgain)))
            break;
        if (attempt == Attempt::Busy)
            QThread::msleep(MinRetry + QRandomGenerator::global()->bounded(MaxRetry - MinRetry));
    }
    return false;
}

const QRegularExpression StructFileName(R"(^(GCS|FIZ)\d+_.*\.(csf|del)$)", QRegularExpression::CaseInsensitiveOption);

QString CleanFolder(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

/// A journal of the folder is the program's own when it names the parts of databases there, the logs only of those, and
/// structure files only in the structure folders of those, or those folders themselves; the space-group file is a set
/// of its own.
JournalJudgement Judge(const QString& folder, const QStringList& targets)
{
    const QString top = CleanFolder(folder);
    const auto inTop = [&](const QString& target) { return CleanFolder(FolderPart(target)) == top; };
    if (std::ranges::all_of(targets, [&](const QString& t) { return inTop(t) && MatchesMask(t, "sgroups.xyz"); }))
        return {JournalVerdict::Obey, {}};
    QStringList bases;
    for (const QString& target : targets)
        if (inTop(target) && MatchesMask(target, "*.csd;*.csa;*.csc;*.csb"))
            bases << BaseName(FilePart(target)).toCaseFolded();
    const bool own = !bases.isEmpty() && std::ranges::all_of(targets, [&](const QString& target) {
        if (inTop(target))
            return MatchesMask(target, "*.csd;*.csa;*.csc;*.csb") ||
                   (MatchesMask(target, "*.log") && bases.contains(BaseName(FilePart(target)).toCaseFolded()));
        // A folder is named with a slash at its end, and so has no file part.
        const QString within = CleanFolder(FolderPart(target));
        return CleanFolder(FolderPart(within)) == top && bases.contains(FilePart(within).toCaseFolded()) &&
               (FilePart(target).isEmpty() || StructFileName.match(FilePart(target)).hasMatch());
    });
    if (!own)
        return {JournalVerdict::Refuse, {}};
    auto locks = std::make_shared<std::vector<std::unique_ptr<GcsdLock>>>();
    bases.removeDuplicates();
    for (const QString& base : bases) {
        auto lock = GcsdLock::TryTake(AddSlash(folder) + base + ".csd", 0);
        if (!lock)
            return {JournalVerdict::Busy, {}};
        locks->push_back(std::move(lock));
    }
    return {JournalVerdict::Obey, locks};
}

} // namespace

GcsdLock::GcsdLock(const QString& gcsdPath, int patience) : m_key(PathOf(gcsdPath))
{
    // The parts of a database whose name or folder holds bytes that are no UTF-8 are read by those bytes, but the saves
    // that change them name their files in UTF-8: they would make new files beside them.
    if (HoldsUndecodedBytes(m_key))
        throw Error(ErrorNumber::BadFileName,
                    ResTextSub(Str::GcsdNameNotUtf8, FilePart(CSDPartPath(gcsdPath, int(GcsdPart::Directory)))));
    if (Refusal refusal; !Take(m_key, patience, refusal, m_identity))
        ThrowInUse(gcsdPath, refusal);
    // A save that a killed copy left half-done is completed before anything else changes the database, which would
    // otherwise write where the rest of that save is still to go.
    if (HeldLocks()[m_identity].Count == 1)
        FinishGcsdSavesIn(FolderPart(CSDPartPath(gcsdPath, int(GcsdPart::Directory))));
}

GcsdLock::GcsdLock(const QString& key, const QString& identity, Held) : m_key(key), m_identity(identity) {}

GcsdLock::~GcsdLock()
{
    auto found = HeldLocks().find(m_identity);
    if (found != HeldLocks().end() && --found->second.Count == 0) {
        Drop(m_key, found->second.Fd);
        HeldLocks().erase(found);
    }
}

std::unique_ptr<GcsdLock> GcsdLock::TryTake(const QString& gcsdPath, int patience)
{
    const QString key = PathOf(gcsdPath);
    QString identity;
    if (Refusal refusal; !Take(key, patience, refusal, identity))
        return nullptr;
    return std::unique_ptr<GcsdLock>(new GcsdLock(key, identity, Held{}));
}

std::unique_ptr<GcsdLock> GcsdLock::ForReading(const QString& gcsdPath)
{
    const QString key = PathOf(gcsdPath);
    Refusal refusal;
    QString identity;
    if (Take(key, Patience, refusal, identity))
        return std::unique_ptr<GcsdLock>(new GcsdLock(key, identity, Held{}));
    if (refusal.Busy)
        ThrowInUse(gcsdPath, refusal);
    return nullptr;
}

QString GcsdLock::PathOf(const QString& gcsdPath)
{
    // One lock for every spelling of the name, as every copy of the program takes it: the letters of a name that
    // another database in other letters holds, or gives up meanwhile, would give one database two locks.
    const QString directory = CSDPartPath(gcsdPath, int(GcsdPart::Directory));
    return FolderPart(directory) + '.' + FilePart(directory).toCaseFolded() + ".lock";
}

void FinishGcsdSavesIn(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    FinishSavesIn(folder, [&folder](const QStringList& targets) { return Judge(folder, targets); });
}

} // namespace kelo
