#include "engine/structuredb/gcsdlock.h"

#include "engine/core/folders.h"
#include "engine/structuredb/strings.h"
#include "engine/structures/database/gcsd.h"
#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <chrono>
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

struct HeldLock {
    std::unique_ptr<QLockFile> File;
    int Count = 0;
};

/// The locks that this program holds, by their files: one QLockFile each, however often it is taken.
std::map<QString, HeldLock>& HeldLocks()
{
    static std::map<QString, HeldLock> held;
    return held;
}

[[noreturn]] void ThrowInUse(const QString& gcsdPath, QLockFile& file)
{
    const QString directory = CSDPartPath(gcsdPath, int(GcsdPart::Directory));
    if (file.error() != QLockFile::LockFailedError)
        ThrowWriteError(QFile(GcsdLock::PathOf(gcsdPath)), directory);
    qint64 pid = 0;
    QString host;
    QString program;
    QString holder;
    if (file.getLockInfo(&pid, &host, &program))
        holder = (program.isEmpty() ? QString() : program + ' ') + '#' + QString::number(pid) + " @ " + host;
    throw Error(ErrorNumber::PermissionDenied, ResTextSub(Str::GcsdInUse, FilePart(directory), holder));
}

/// The lock files that this program holds, whose modification times a thread of their own renews while they are held,
/// so that a copy on another computer never takes a lock for stale that a long run, such as building the sets from the
/// ICSD, holds for hours. A child of a fork starts its own.
class LockRenewal {
public:
    static void Hold(const QString& key)
    {
        LockRenewal& r = Current();
        const std::lock_guard guard(r.m_mutex);
        r.m_files.insert(QFile::encodeName(key).toStdString());
        if (!std::exchange(r.m_started, true))
            std::thread(&LockRenewal::Run, &r).detach();
    }

    static void Release(const QString& key)
    {
        LockRenewal& r = Current();
        const std::lock_guard guard(r.m_mutex);
        r.m_files.erase(QFile::encodeName(key).toStdString());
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
            // Under the lock, so that no file is touched after its lock was given up and another copy took its name.
            const std::lock_guard guard(m_mutex);
            for (const std::string& file : m_files)
                ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0);
        }
    }

    pid_t m_owner = ::getpid();
    std::mutex m_mutex;
    std::set<std::string> m_files;
    bool m_started = false;
};

/// Takes the lock of the file, or leaves `refused` holding the lock file that another running copy still holds after
/// `patience` ms, or that cannot be made.
bool Take(const QString& key, int patience, std::unique_ptr<QLockFile>& refused)
{
    HeldLock& held = HeldLocks()[key];
    if (held.Count > 0) {
        ++held.Count;
        return true;
    }
    held.File = std::make_unique<QLockFile>(key);
    // A lock is stale when its program no longer runs on this computer; one of another computer, which cannot be
    // asked, when its holder has not marked it as in use for an hour.
    held.File->setStaleLockTime(StaleAfter);
    // Tried often, at short and uneven times: a copy that adds one structure after another holds the lock nearly all
    // the time, and one that waited ever longer between its tries would hardly ever find it free.
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (held.File->tryLock(0)) {
            held.Count = 1;
            LockRenewal::Hold(key);
            return true;
        }
        if (held.File->error() != QLockFile::LockFailedError || deadline.hasExpired())
            break;
        QThread::msleep(MinRetry + QRandomGenerator::global()->bounded(MaxRetry - MinRetry));
    }
    refused = std::move(held.File);
    HeldLocks().erase(key);
    return false;
}

const QRegularExpression StructFileName(R"(^(GCS|FIZ)\d+_.*\.(csf|del)$)", QRegularExpression::CaseInsensitiveOption);

QString CleanFolder(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

/// A journal of the folder is the program's own when it names the parts of databases there, and structure files only
/// in the structure folders of those, or those folders themselves; the space-group file is a set of its own.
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
            return MatchesMask(target, "*.csd;*.csa;*.csc;*.csb");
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
    if (std::unique_ptr<QLockFile> refused; !Take(m_key, patience, refused))
        ThrowInUse(gcsdPath, *refused);
    // A save that a killed copy left half-done is completed before anything else changes the database, which would
    // otherwise write where the rest of that save is still to go.
    if (HeldLocks()[m_key].Count == 1)
        FinishGcsdSavesIn(FolderPart(CSDPartPath(gcsdPath, int(GcsdPart::Directory))));
}

GcsdLock::GcsdLock(const QString& key, Held) : m_key(key) {}

GcsdLock::~GcsdLock()
{
    auto found = HeldLocks().find(m_key);
    if (found != HeldLocks().end() && --found->second.Count == 0) {
        LockRenewal::Release(m_key);
        HeldLocks().erase(found);
    }
}

std::unique_ptr<GcsdLock> GcsdLock::TryTake(const QString& gcsdPath, int patience)
{
    const QString key = PathOf(gcsdPath);
    if (std::unique_ptr<QLockFile> refused; !Take(key, patience, refused))
        return nullptr;
    return std::unique_ptr<GcsdLock>(new GcsdLock(key, Held{}));
}

std::unique_ptr<GcsdLock> GcsdLock::ForReading(const QString& gcsdPath)
{
    const QString key = PathOf(gcsdPath);
    std::unique_ptr<QLockFile> refused;
    if (Take(key, Patience, refused))
        return std::unique_ptr<GcsdLock>(new GcsdLock(key, Held{}));
    if (refused->error() == QLockFile::LockFailedError)
        ThrowInUse(gcsdPath, *refused);
    return nullptr;
}

QString GcsdLock::PathOf(const QString& gcsdPath)
{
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
