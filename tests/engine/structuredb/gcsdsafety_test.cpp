#include "engine/core/errorhandler.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/model/refdatabases.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdlock.h"
#include "engine/structuredb/gcsdseal.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/structfilecheck.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/csdentrypoints.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/support/teststructures.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/textfile.h"
#include "support/engine/heldgcsd.h"
#include "support/engine/scriptedfeedback.h"
#include "support/killedswap.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gmock/gmock.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <linux/fs.h>
#include <numeric>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace kelo {
namespace {

class GcsdSafety : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }

    static Structure Salt(float a)
    {
        Structure s = RockSalt();
        s.Cell.Lengths = {a, a, a};
        s.Cell.Volume = a * a * a;
        return s;
    }

    static QString Filled(const QString& name, int count)
    {
        const QString path = CsdFile(name);
        CreateGcsd(path, 1);
        for (int i = 0; i < count; ++i)
            AddCSDPhase(path, Salt(5.0F + 0.01F * float(i)), {QString("salt %1").arg(i), "Na Cl"});
        return path;
    }

    /// The files of the program's own that a save left in the folder of the database and in its structure folder.
    static QStringList Leftovers(const QString& gcsdPath)
    {
        QStringList left;
        for (const QString& folder : {FolderPart(CSDPartPath(gcsdPath, 1)), CSDStructFolder(gcsdPath)})
            left << QDir(folder).entryList({".kelo-*"}, QDir::Files | QDir::Hidden | QDir::System);
        return left;
    }

    /// As a later run finds them: every file of the program's own in the folders is an hour old.
    static void AgeLeftovers(const QString& gcsdPath)
    {
        for (const QString& folder : {FolderPart(CSDPartPath(gcsdPath, 1)), CSDStructFolder(gcsdPath)})
            for (const QFileInfo& info : QDir(folder).entryInfoList({".kelo-*"}, QDir::Files | QDir::Hidden)) {
                QFile file(info.filePath());
                if (file.open(QIODevice::ReadWrite))
                    file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
            }
    }

    /// Each record of the database finds the structure file of its number.
    static void EveryRecordHasItsFile(const QString& gcsdPath)
    {
        for (const GcsdEntry& entry : ReadGcsdDirectory(gcsdPath)) {
            const QString label = CSDNumberLabel(gcsdPath, entry.Number);
            EXPECT_EQ(ListFiles(CSDStructFolder(gcsdPath), label + "_*.csf").size(), 1U) << label.toStdString();
        }
    }

    /// Every part of the database, and the files of its structure folder, with their contents.
    static std::pair<std::vector<QByteArray>, QMap<QString, QByteArray>> Contents(const QString& gcsdPath)
    {
        std::vector<QByteArray> parts;
        for (const int kind : {1, 2, 3, 4})
            parts.push_back(QFileInfo::exists(CSDPartPath(gcsdPath, kind)) ? ReadBytes(CSDPartPath(gcsdPath, kind))
                                                                           : QByteArray());
        return {parts, FolderContents(CSDStructFolder(gcsdPath))};
    }

    /// Marks a file as one that no one may change, move or delete, or clears the mark; false where the file system or
    /// the test's rights do not allow it.
    static bool SetImmutable(const QString& path, bool immutable)
    {
        const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (handle < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(handle, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(handle, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(handle);
        return done;
    }

    /// Lets every user pass through the folders above `folder` that lie in the test's own sandbox; false where a
    /// folder above the sandbox keeps other users out, which the test leaves as it is.
    static bool LetOthersReach(const QString& folder)
    {
        const QString sandbox = QFileInfo(Scratch()).path();
        for (QString above = QDir::cleanPath(folder); above != "/"; above = QFileInfo(above).path()) {
            if (QFileInfo(above).permissions() & QFileDevice::ExeOther)
                continue;
            if (above != sandbox && !above.startsWith(sandbox + '/'))
                return false;
            if (::chmod(QFile::encodeName(above).constData(), 0755) != 0)
                return false;
        }
        return true;
    }

    /// Runs the work in a child whose files may not grow beyond `limit` bytes, as on a full disk; the answer is the
    /// message of the Error that it threw, or empty.
    static QString RunWithFileLimit(rlim_t limit, const std::function<void()>& work)
    {
        return RunInChild(
            [limit] {
                std::signal(SIGXFSZ, SIG_IGN); // a write beyond the limit then fails with EFBIG
                const rlimit small{limit, limit};
                return setrlimit(RLIMIT_FSIZE, &small) == 0;
            },
            work);
    }

    /// Runs the work in a child, after `prepare`; the answer is the message of the Error that it threw, or empty.
    static QString RunInChild(const std::function<bool()>& prepare, const std::function<void()>& work)
    {
        int pipe[2];
        EXPECT_EQ(::pipe(pipe), 0);
        const pid_t child = fork();
        if (child == 0) {
            ::close(pipe[0]);
            if (!prepare())
                _exit(2);
            QByteArray message;
            try {
                work();
            } catch (const Error& error) {
                message = error.Description().toUtf8();
            }
            if (::write(pipe[1], message.constData(), std::size_t(message.size())) < 0)
                _exit(2);
            _exit(0);
        }
        ::close(pipe[1]);
        QByteArray message;
        char buffer[512];
        for (ssize_t n = 0; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            message.append(buffer, n);
        ::close(pipe[0]);
        waitpid(child, nullptr, 0);
        return QString::fromUtf8(message);
    }
};

TEST_F(GcsdSafety, TwoCopiesAddingAtOnceLoseNoStructure)
{
    constexpr int Each = 300;
    const QString path = CsdFile("shared.csd");
    CreateGcsd(path, 1);
    std::vector<pid_t> children;
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t child = fork();
        if (child == 0) {
            int failed = 0;
            for (int i = 0; i < Each; ++i) {
                const float a = 4.0F + 0.002F * float(copy * Each + i);
                try {
                    if (AddCSDPhase(path, Salt(a), {QString("copy %1 salt %2").arg(copy).arg(i), "Na Cl"}).Outcome !=
                        GcsdAddOutcome::Added)
                        ++failed;
                } catch (const Error& error) {
                    std::fprintf(stderr, "%s\n", qPrintable(error.Description()));
                    ++failed;
                }
            }
            _exit(failed == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<CSDListEntry> list = ListGcsd(path);
    ASSERT_EQ(list.size(), std::size_t(2 * Each));
    QSet<QString> names;
    QSet<int> numbers;
    for (const CSDListEntry& entry : list) {
        EXPECT_NO_THROW(ReadGcsdStructure(path, entry.Entry));
        names << entry.PhaseId;
        numbers << entry.Entry.Number;
    }
    EXPECT_EQ(names.size(), 2 * Each);
    EXPECT_EQ(numbers.size(), 2 * Each);
    const std::optional<GcsdCounts> counts = ReadGcsdCounts(path);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->LastNumber, 2 * Each);
    EveryRecordHasItsFile(path);
    EXPECT_THAT(Leftovers(path), testing::IsEmpty());
}

TEST_F(GcsdSafety, ACopyThatCompactsWhileAnotherAddsLosesNoStructure)
{
    constexpr int Added = 150;
    constexpr int Compactions = 15;
    const QString path = Filled("busy.csd", 6);
    for (const int record : {2, 4})
        MarkGcsdDeleted(path, record, true);
    // Each copy writes down what it did: the adder the names that it added, the other how many compactions ran.
    const QString told = Scratch() + "/busy-told.txt";
    const auto run = [&](int copy) {
        const pid_t child = fork();
        if (child != 0)
            return child;
        QStringList done;
        int failed = 0;
        for (int i = 0; i < (copy == 0 ? Added : Compactions); ++i)
            try {
                if (copy == 0) {
                    const QString name = QString("added %1").arg(i);
                    if (AddCSDPhase(path, Salt(7.0F + 0.002F * float(i)), {name, "Na Cl"}).Outcome ==
                        GcsdAddOutcome::Added)
                        done << name;
                } else {
                    CompactGcsd(path);
                    done << "compacted";
                    QThread::msleep(5);
                }
            } catch (const Error& error) {
                std::fprintf(stderr, "%s\n", qPrintable(error.Description()));
                ++failed;
            }
        SaveBytes(told + QString::number(copy), done.join('\n').toUtf8());
        _exit(failed == 0 ? 0 : 1);
    };
    for (const pid_t child : {run(0), run(1)}) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QStringList added = QString::fromUtf8(ReadBytes(told + "0")).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(added.size(), Added);
    EXPECT_EQ(QString::fromUtf8(ReadBytes(told + "1")).split('\n', Qt::SkipEmptyParts).size(), Compactions);
    QStringList listed;
    for (const CSDListEntry& entry : ListGcsd(path)) {
        EXPECT_NO_THROW(ReadStoredStructure(path, entry.Entry));
        EXPECT_FALSE(entry.Entry.Deleted);
        listed << entry.PhaseId;
    }
    EXPECT_EQ(listed.size(), 4 + Added);
    for (const QString& name : added)
        EXPECT_EQ(listed.count(name), 1) << name.toStdString();
    EveryRecordHasItsFile(path);
    EXPECT_EQ(ListFiles(CSDStructFolder(path), "*.del").size(), 2);
    EXPECT_THAT(Leftovers(path), testing::IsEmpty());
}

TEST_F(GcsdSafety, ACopyThatFindsTheDatabaseHeldWaitsThenIsToldWhoHoldsIt)
{
    const QString path = Filled("held.csd", 1);
    {
        const GcsdHeldElsewhere other(path);
        try {
            GcsdLock lock(path, 200);
            ADD_FAILURE() << "the database was taken twice";
        } catch (const Error& error) {
            EXPECT_THAT(error.Description().toStdString(), testing::HasSubstr("#" + std::to_string(other.Pid())));
            EXPECT_THAT(error.Description().toStdString(), testing::HasSubstr("[held.csd]"));
        }
        const GcsdCounts before = *ReadGcsdCounts(path);
        EXPECT_THROW(CompactGcsd(path), Error); // after the lock's patience
        EXPECT_EQ(ReadGcsdCounts(path)->RecordCount, before.RecordCount);
    }
    EXPECT_EQ(AddCSDPhase(path, Salt(7), {"after", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
}

/// A lock file as a copy of the program on another computer writes it, with the time stamp of that computer's clock.
void WriteLockOf(const QString& lockFile, const QByteArray& holder, qint64 clockAhead)
{
    QFile file(lockFile); // in place, as that copy keeps its file
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    ASSERT_EQ(file.write(holder), holder.size());
    file.flush();
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(clockAhead), QFileDevice::FileModificationTime));
}

TEST_F(GcsdSafety, ANameInOtherLettersIsTheDatabaseThatItNamesAndTwoDatabasesInOtherLettersShareOneLock)
{
    // An add by a name in other letters made four empty parts of that name beside the database and was refused as
    // damage.
    const QString path = Filled("spelled.csd", 2);
    const QString other = CsdFile("SPELLED.csd");
    EXPECT_EQ(AddCSDPhase(other, Salt(7.0F), {"third", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    MarkGcsdDeleted(other, 1, true);
    // The structure shown, of the third record as a list by a third spelling gave it, is the second's once compacted.
    NoteListedOrigin(CsdFile("Spelled.csd"), {3, ReadGcsdDirectory(path)[2], "third", "Na Cl"});
    const auto forget = qScopeGuard([] { ShownStructureOrigin = {}; });
    EXPECT_EQ(CompactGcsd(other), 2);
    EXPECT_EQ(ShownStructureOrigin.RecNo, 2);
    EXPECT_TRUE(ShownStructureCameFrom(CsdFile("sPelled.csd"), {2, ReadGcsdDirectory(path)[1], "third", "Na Cl"}));
    EXPECT_THAT(QDir(FolderPart(path)).entryList({"SPELLED*"}, QDir::AllEntries | QDir::CaseSensitive),
                testing::IsEmpty());
    ASSERT_EQ(ReadGcsdDirectory(path).size(), 2U);
    EXPECT_EQ(GcsdDamageText(path, ReadGcsdDirectory(path)), std::nullopt);
    EveryRecordHasItsFile(path);
    {
        const GcsdHeldElsewhere held(path);
        EXPECT_FALSE(GcsdLock::TryTake(other, 0));
    }
    // Renamed and deleted by it too, where both did nothing and said nothing.
    const QString renamed = CsdFile("respelled.csd");
    RenameGcsd(other, renamed);
    EXPECT_EQ(ShownStructureOrigin.Database, renamed);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(ReadGcsdDirectory(renamed).size(), 2U);
    EveryRecordHasItsFile(renamed);
    DeleteGcsd(CsdFile("RESPELLED.csd"), false);
    EXPECT_THAT(QDir(FolderPart(path)).entryList({"respelled*"}, QDir::AllEntries), testing::IsEmpty());

    const QString upper = CsdFile("Cards.csd");
    const QString lower = CsdFile("cards.csd");
    CreateGcsd(upper, 1);
    if (QFileInfo::exists(lower))
        GTEST_SKIP() << "the disk takes names in other letters for one";
    CreateGcsd(lower, 1);
    // Two databases whose names differ only in their letters, on a disk that tells them apart, share the lock that
    // every copy of the program takes for either; a lock of the letters of one would not keep out a copy that takes
    // the other's, nor, once the other database went, this one's own.
    for (const auto& [held, taken] : {std::pair{lower, upper}, std::pair{upper, lower}}) {
        const GcsdHeldElsewhere elsewhere(held);
        EXPECT_FALSE(GcsdLock::TryTake(taken, 0)) << taken.toStdString();
        EXPECT_FALSE(GcsdLock::TryTake(held, 0)) << held.toStdString();
    }
    {
        // The other database goes, as a copy before this one's lock or the user removes its files.
        const GcsdHeldElsewhere elsewhere(upper);
        for (const QString& part : GcsdPartPaths(lower))
            QFile::remove(part);
        EXPECT_FALSE(GcsdLock::TryTake(upper, 0));
    }
    AddCSDPhase(upper, Salt(5.0F), {"upper", "Na Cl"});
    EXPECT_EQ(ListGcsd(upper).size(), 1U);
    EXPECT_FALSE(QFileInfo::exists(lower));
}

TEST_F(GcsdSafety, AnAddToADatabaseOfRecordsThatLostAPartNamesThePartAndOneOfNoneGetsItsParts)
{
    // The add made the part again, empty, and was then refused as damage of it: the database had changed.
    const QString path = Filled("lost.csd", 2);
    const auto saved = FolderContents(RefDbPaths.CsdFolder);
    for (const int kind : {2, 3, 4})
        for (const std::optional<int> replace : {std::optional<int>{}, std::optional<int>{1}}) {
            SCOPED_TRACE(kind);
            RestoreFolder(RefDbPaths.CsdFolder, saved);
            const QString part = CSDPartPath(path, kind);
            ASSERT_TRUE(QFile::remove(part));
            const auto before = FolderContents(RefDbPaths.CsdFolder);
            try {
                AddCSDPhase(path, Salt(7.0F), {"added", "Na Cl"}, replace);
                ADD_FAILURE() << "added";
            } catch (const Error& error) {
                EXPECT_EQ(error.Description(), ResTextSub(Str::ErrorFileNotFound, part));
            }
            EXPECT_TRUE(FolderContents(RefDbPaths.CsdFolder) == before);
        }
    // A database of no records that has only its directory part, as a copy of it alone, loses nothing: its other parts
    // are made with their headers and take the structure.
    const QString empty = CsdFile("empty.csd");
    CreateGcsd(empty, 1);
    for (const int kind : {2, 3, 4})
        ASSERT_TRUE(QFile::remove(CSDPartPath(empty, kind)));
    EXPECT_EQ(AddCSDPhase(empty, Salt(7.0F), {"added", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    ASSERT_EQ(ReadGcsdDirectory(empty).size(), 1U);
    EXPECT_EQ(GcsdDamageText(empty, ReadGcsdDirectory(empty)), std::nullopt);
    EveryRecordHasItsFile(empty);
}

TEST_F(GcsdSafety, EverySpellingOfADatabasesPathIsOneLock)
{
    const QString path = Filled("spelled.csd", 1);
    const QString folder = QDir::cleanPath(FolderPart(path));
    const QString linked = QDir::cleanPath(Scratch()) + "/linked csd";
    ASSERT_TRUE(QFile::link(folder, linked));
    const QStringList spellings{folder + "/../" + FilePart(folder) + "/spelled.csd", linked + "/spelled.csd",
                                folder + "//spelled.csd", folder + "/./SPELLED.csd"};
    {
        // Another copy that holds it keeps this one out by every name.
        const GcsdHeldElsewhere other(path);
        for (const QString& spelling : spellings)
            EXPECT_FALSE(GcsdLock::TryTake(spelling, 0)) << spelling.toStdString();
    }
    // This program that holds it takes it again at once by any name.
    const GcsdLock held(path);
    for (const QString& spelling : spellings) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(GcsdLock::TryTake(spelling, 0)) << spelling.toStdString();
        EXPECT_LT(clock.elapsed(), GcsdLock::Patience / 2);
    }
    // An add by each name of the same letters while the lock is held by another.
    for (const QString& spelling : spellings.mid(0, 3)) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(AddCSDPhase(spelling, Salt(6.0F + 0.1F * float(ListGcsd(path).size())), {spelling, "Na Cl"}).Outcome,
                  GcsdAddOutcome::Added)
            << spelling.toStdString();
        EXPECT_LT(clock.elapsed(), GcsdLock::Patience / 2);
    }
    EXPECT_EQ(ListGcsd(path).size(), 4U);
    EveryRecordHasItsFile(path);
    EXPECT_THAT(Leftovers(path), testing::IsEmpty());
}

TEST_F(GcsdSafety, ADatabaseNamedThroughALinkedFolderAndADotDotIsTheOneThatTheSystemFinds)
{
    // "linked/../through.csd", where the linked folder is another folder's subfolder, names the database beside that
    // subfolder, as the system finds it: it is listed and changed there, where the name was cut to the folder of the
    // link and named no database.
    const QString real = Scratch() + "/real";
    QDir().mkpath(real + "/sub");
    const QString path = real + "/through.csd";
    CreateGcsd(path, 1);
    ASSERT_EQ(AddCSDPhase(path, Salt(5.0F), {"first", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    const QString linked = Scratch() + "/linked";
    ASSERT_TRUE(QFile::link(real + "/sub", linked));
    const QString spelled = linked + "/../through.csd";
    EXPECT_EQ(ListGcsd(spelled).size(), 1U);
    EXPECT_EQ(AddCSDPhase(spelled, Salt(5.2F), {"second", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    EXPECT_EQ(ListGcsd(path).size(), 2U);
    EveryRecordHasItsFile(path);
    EXPECT_THAT(Leftovers(path), testing::IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(Scratch() + "/through.csd"));
}

TEST_F(GcsdSafety, ADatabaseMadeInPlaceOfOneRemovedWhileItsLockIsHeldIsLockedAnew)
{
    // Another program removes the database whose lock this one holds, with every file of its name, and another of that
    // name is made in the same folder, or in one that the system gives the removed folder's number: it gets a lock
    // file of its own, which keeps another copy out, where it was taken for the lock held.
    const QString path = Filled("same.csd", 1);
    const GcsdLock held(path);
    const QString folder = FolderPart(path);
    for (const QString& file : QDir(folder).entryList({"*same.*"}, QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::remove(folder + file));
    ASSERT_FALSE(QFileInfo::exists(GcsdLock::PathOf(path)));
    CreateGcsd(path, 1);
    {
        const std::unique_ptr<GcsdLock> taken = GcsdLock::TryTake(path, 0);
        ASSERT_TRUE(taken);
        EXPECT_TRUE(QFileInfo(GcsdLock::PathOf(path)).isFile());
        const GcsdLock again(path);
    }
    EXPECT_FALSE(QFileInfo::exists(GcsdLock::PathOf(path)));
}

TEST_F(GcsdSafety, ALockHeldForHoursIsNeverTakenForStaleByACopyOnAnotherComputer)
{
    const QString path = Filled("long.csd", 1);
    const QString lockFile = GcsdLock::PathOf(path);
    const int renewal = GcsdLock::RenewEvery.exchange(50);
    {
        // A long run, such as building the sets from the ICSD, that holds the lock, its file as a copy on another
        // computer sees it two hours after the run began.
        const GcsdHeldElsewhere run(path);
        WriteLockOf(lockFile, QByteArray::number(run.Pid()) + "\nkelo6\nelsewhere\n0123456789abcdef\nboot\n", -7200);
        QThread::msleep(500);
        EXPECT_FALSE(GcsdLock::TryTake(path, 0)) << "the lock of a running copy was taken";
    }

    // On a shared folder that passes no locks of the system between the computers, a copy on another computer whose
    // clock is two hours behind or ahead of this one's, renewing its lock as it should, and then killed.
    const QByteArray other = "4242\nkelo6\nelsewhere\n0123456789abcdef\nboot\n";
    for (const qint64 ahead : {-7200, 7200}) {
        SCOPED_TRACE(ahead);
        const pid_t copy = fork();
        if (copy == 0) {
            for (;;) {
                QFile file(lockFile);
                if (file.open(QIODevice::ReadWrite))
                    file.setFileTime(QDateTime::currentDateTime().addSecs(ahead), QFileDevice::FileModificationTime);
                file.close();
                QThread::msleep(20);
            }
        }
        WriteLockOf(lockFile, other, ahead);
        EXPECT_FALSE(GcsdLock::TryTake(path, 400)) << "the lock of a copy that renews it was taken";
        ::kill(copy, SIGKILL);
        waitpid(copy, nullptr, 0);
        EXPECT_TRUE(GcsdLock::TryTake(path, 400)) << "a lock that no one renews is not taken";
    }
    // One that was renewed a moment ago is not taken, however long it then stays.
    WriteLockOf(lockFile, other, 0);
    EXPECT_FALSE(GcsdLock::TryTake(path, 400));
    GcsdLock::RenewEvery = renewal;
}

TEST_F(GcsdSafety, OnlyTheLockOfACopyThatHasEndedOnThisComputerIsTakenAtOnce)
{
    const QString path = Filled("twins.csd", 1);
    const QString lockFile = GcsdLock::PathOf(path);
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray machine = QSysInfo::machineUniqueId();
    const QByteArray boot = QSysInfo::bootUniqueId();
    ASSERT_FALSE(machine.isEmpty() || boot.isEmpty());
    // Computers copied from one image share the machine's id, and some their name too; no two share a boot.
    for (const auto& [holderHost, holderBoot, taken] : {std::tuple{host, boot, true},
                                                        {host, QByteArray("another boot"), false},
                                                        {QByteArray("twin"), boot, false},
                                                        {QByteArray("twin"), QByteArray("another boot"), false}}) {
        SCOPED_TRACE(holderHost.toStdString() + " " + holderBoot.toStdString());
        const QByteArray holder =
            QByteArray::number(ended) + "\nkelo6\n" + holderHost + '\n' + machine + '\n' + holderBoot + '\n';
        WriteLockOf(lockFile, holder, 0);
        EXPECT_EQ(bool(GcsdLock::TryTake(path, 200)), taken);
        EXPECT_EQ(QFileInfo::exists(lockFile), !taken); // the one taken is given up again
        QFile::remove(lockFile);
    }
    // A copy that runs here holds the system's lock on its file, whatever the file says.
    const GcsdHeldElsewhere running(path);
    EXPECT_FALSE(GcsdLock::TryTake(path, 200));
    WriteLockOf(lockFile, QByteArray::number(ended) + "\nkelo6\n" + host + '\n' + machine + '\n' + boot + '\n', 0);
    EXPECT_FALSE(GcsdLock::TryTake(path, 200));
}

TEST_F(GcsdSafety, AnEmptyLockThatNoCopyHoldsIsTakenAtOnceAndOneHeldNamesItsFile)
{
    const QString path = Filled("k.csd", 1);
    const QString lockFile = GcsdLock::PathOf(path);
    // As a copy killed after it made the file, before it could name itself there.
    SaveBytes(lockFile, "");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(AddCSDPhase(path, Salt(6), {"after", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    EXPECT_LT(clock.elapsed(), GcsdLock::Patience / 2);
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    EXPECT_EQ(ListGcsd(path).size(), 2U);

    // One that a running copy holds is not taken, and the message names the file and fills every field.
    const GcsdHeldElsewhere copy(path);
    ASSERT_TRUE(QFile::resize(lockFile, 0));
    try {
        GcsdLock lock(path, 200);
        ADD_FAILURE() << "the database was taken twice";
    } catch (const Error& error) {
        const std::string message = error.Description().toStdString();
        EXPECT_THAT(message, testing::HasSubstr("[k.csd]"));
        EXPECT_THAT(message, testing::HasSubstr(lockFile.toStdString()));
        EXPECT_THAT(message, testing::Not(testing::HasSubstr("%")));
        EXPECT_THAT(message, testing::HasSubstr("(Which Copy Is Not Known, through "));
    }
}

TEST_F(GcsdSafety, AJournalThatAKillLeftEmptyOrCutInItsFirstLineIsRemovedAndNotLogged)
{
    const QString path = Filled("k.csd", 1);
    const QString folder = FolderPart(CSDPartPath(path, 1));
    const QStringList journals = {PlantJournal(folder, ""), PlantJournal(folder, "")};
    SaveBytes(journals[0], "");
    SaveBytes(journals[1], "stag");
    // One not of the program's own stays, however empty.
    const QString planted = folder + ".kelo-swap-abc";
    SaveBytes(planted, "");
    for (const QString& file : journals + QStringList{planted}) {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    QFile::remove(ErrLogPath());
    EXPECT_EQ(ListGcsd(path).size(), 1U);
    for (const QString& journal : journals)
        EXPECT_FALSE(QFileInfo::exists(journal)) << journal.toStdString();
    EXPECT_TRUE(QFileInfo::exists(planted));
    const QStringList log = ReadLines(ErrLogPath());
    ASSERT_EQ(log.size(), 1);
    EXPECT_THAT(log[0].toStdString(), testing::HasSubstr(planted.toStdString()));
}

TEST_F(GcsdSafety, TheFilesOfASaveOfAnotherCopyStayWhileAnotherDatabaseOfTheFolderIsOpened)
{
    const QString busy = Filled("busy.csd", 1);
    const QString quiet = Filled("quiet.csd", 1);
    const QString folder = FolderPart(CSDPartPath(busy, 1));
    const GcsdHeldElsewhere copy(busy);
    // That copy puts a part of its database in place: the old part waits under a second name, which has become its
    // only one, and the journal names it.
    const QString backup = OwnStagingName(folder);
    SaveBytes(backup, ReadBytes(CSDPartPath(busy, 4)));
    const auto field = [](const QString& text) { return text.toUtf8().toBase64(); };
    const QString journal = PlantJournal(folder, "forward\nF " + field(CSDPartPath(busy, 4)) + ' ' +
                                                     field(OwnStagingName(folder)) + ' ' + field(backup) + '\n');
    for (const QString& file : {backup, journal}) {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(ListGcsd(quiet).size(), 1U);
    EXPECT_TRUE(QFileInfo::exists(backup));
    EXPECT_TRUE(QFileInfo::exists(journal));
}

TEST_F(GcsdSafety, PlantedJournalsChangeNothingAndAreLogged)
{
    const QString path = Filled("planted.csd", 2);
    const QString folder = FolderPart(CSDPartPath(path, 1));
    const QString victim = folder + "victim.txt";
    const QString victim2 = folder + "sub/victim2.txt";
    const QString victim3 = folder + "notes/victim3.txt";
    const QString structureFile = ListFiles(CSDStructFolder(path), "GCS1_*.csf").value(0);
    ASSERT_FALSE(structureFile.isEmpty());
    MakeFolder(folder + "sub");
    MakeFolder(folder + "notes");
    SaveBytes(victim, "keep 1");
    SaveBytes(victim2, "keep 2");
    SaveBytes(victim3, "keep 3");
    const QString otherStaged = OwnStagingName(folder + "notes");
    SaveBytes(otherStaged, "another file's text");
    const auto field = [](const QString& text) { return text.toUtf8().toBase64(); };
    const auto entry = [&](const QString& target, const QString& staged = {}) {
        return "F " + field(target) + ' ' + field(staged) + ' ' + field({}) + '\n';
    };
    // Sealed as the program's own, so that only what they name keeps them from being obeyed.
    const QString otherLog = CSDPartPath(CsdFile("other.csd"), 0);
    SaveBytes(otherLog, "keep 4");
    QStringList journals = {
        PlantJournal(folder, "forward\n" + entry(victim) + entry(victim2)),
        PlantJournal(folder, "forward\n" + entry(victim3, otherStaged)),
        // A structure file alone is no set: the journal names none of its database's parts.
        PlantJournal(folder, "forward\n" + entry(CSDStructFolder(path) + structureFile)),
        // Nor is a file of no database among its parts.
        PlantJournal(folder, "forward\n" + entry(CSDPartPath(path, 4)) + entry(victim)),
        // Nor a folder but the structure folder of a database that it names.
        PlantJournal(folder, "forward\n" + entry(CSDPartPath(path, 4), OwnStagingName(folder)) + "D " +
                                 field(folder + "notes") + ' ' + field(folder + "moved") + '\n'),
        // Nor the log of a database that it does not name.
        PlantJournal(folder, "forward\n" + entry(CSDPartPath(path, 4)) + entry(otherLog)),
    };
    // A journal that names the database's own part, but that another user wrote, where the test may give it one.
    constexpr uid_t Nobody = 65534;
    if (::geteuid() == 0) {
        journals << PlantJournal(folder, "forward\n" + entry(CSDPartPath(path, 4)));
        ASSERT_EQ(::chown(QFile::encodeName(journals.back()).constData(), Nobody, Nobody), 0);
    }
    for (const QString& journal : journals) {
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    const auto before = Contents(path);
    QFile::remove(ErrLogPath());

    ListGcsd(path);
    FinishGcsdSavesIn(folder); // as the program starts

    EXPECT_EQ(ReadBytes(victim), "keep 1");
    EXPECT_EQ(ReadBytes(victim2), "keep 2");
    EXPECT_EQ(ReadBytes(victim3), "keep 3");
    EXPECT_EQ(ReadBytes(otherLog), "keep 4");
    EXPECT_FALSE(QFileInfo::exists(folder + "moved"));
    EXPECT_TRUE(Contents(path) == before);
    const QString log = ReadLines(ErrLogPath()).join('\n');
    for (const QString& journal : journals) {
        EXPECT_TRUE(QFileInfo::exists(journal)) << journal.toStdString();
        EXPECT_THAT(log.toStdString(), testing::HasSubstr(("[" + journal + "]").toStdString()));
    }
}

TEST_F(GcsdSafety, AJournalOrAStagedFileThatTheProgramDidNotWriteIsNeverObeyedOrRemovedWhateverItNames)
{
    const QString path = Filled("k.csd", 3);
    const QString lab = Filled("lab.csd", 1);
    const QString folder = FolderPart(CSDPartPath(path, 1));
    const QString structures = CSDStructFolder(path);
    LogGcsdEvent(lab, "lab's own");
    SaveBytes(folder + "other.csd", "a user's file");
    const QString structureFile = structures + ListFiles(structures, "GCS1_*.csf").value(0);
    // Planted files under names as the program gives its staged ones, but not of its key.
    const QStringList plantedFiles = {folder + ".kelo-abc", structures + ".kelo-zz9", folder + ".kelo-planted",
                                      structures + ".kelo-planted"};
    for (const QString& file : plantedFiles)
        SaveBytes(file, "planted text");
    const auto field = [](const QString& text) { return text.toUtf8().toBase64(); };
    const auto entry = [&](const QString& target, const QString& staged = {}) {
        return "F " + field(target) + ' ' + field(staged) + ' ' + field({}) + '\n';
    };
    // Each names only what the program's own journals name: the parts, logs and structure files of databases there.
    const QStringList journals = {
        PlantJournal(folder,
                     "forward\n" + entry(CSDPartPath(lab, 1), plantedFiles[2]) +
                         entry(CSDPartPath(lab, 0), plantedFiles[2]),
                     false),
        PlantJournal(folder, "forward\n" + entry(folder + "other.csd"), false),
        PlantJournal(folder,
                     "forward\n" + entry(CSDPartPath(path, 4), plantedFiles[2]) + entry(structureFile, plantedFiles[3]),
                     false),
        PlantJournal(folder, "back\n" + entry(CSDPartPath(path, 2)), false),
    };
    for (const QString& file : plantedFiles + journals) {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    const auto before = Contents(path);
    const auto labBefore = Contents(lab);
    const QByteArray labLog = ReadBytes(CSDPartPath(lab, 0));
    QFile::remove(ErrLogPath());

    EXPECT_EQ(ListGcsd(path).size(), 3U);
    FinishGcsdSavesIn(folder); // as the program starts
    EXPECT_EQ(AddCSDPhase(path, Salt(7), {"added", "Na Cl"}).Outcome, GcsdAddOutcome::Added);

    EXPECT_EQ(ReadBytes(CSDPartPath(lab, 0)), labLog);
    EXPECT_TRUE(Contents(lab) == labBefore);
    EXPECT_EQ(ReadBytes(folder + "other.csd"), "a user's file");
    EXPECT_EQ(Contents(path).first[0].size(), before.first[0].size() + GcsdEntrySize);
    EXPECT_EQ(ReadBytes(structureFile), before.second.value(FilePart(structureFile)));
    for (const QString& file : plantedFiles)
        EXPECT_EQ(ReadBytes(file), "planted text") << file.toStdString();
    const QString log = ReadLines(ErrLogPath()).join('\n');
    for (const QString& journal : journals) {
        EXPECT_TRUE(QFileInfo::exists(journal)) << journal.toStdString();
        EXPECT_THAT(log.toStdString(), testing::HasSubstr(("[" + journal + "]").toStdString()));
    }
    EXPECT_EQ(ListGcsd(path).size(), 4U);
    EveryRecordHasItsFile(path);
}

TEST_F(GcsdSafety, APlantedJournalReachesNoFileThroughALinkedFolder)
{
    const QString path = Filled("reach.csd", 1);
    const QString folder = FolderPart(CSDPartPath(path, 1));
    const QString structures = CSDStructFolder(path);
    // Outside the database's folder: a file named as a structure file, and a folder that a link inside its structure
    // folder names, so that "link/.." is the outside folder to the file system though not to the letters of the path.
    const QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString victim = AddSlash(outside.path()) + "GCS7_victim.csf";
    const QString staged = OwnStagingName(outside.path());
    MakeFolder(AddSlash(outside.path()) + "inner");
    SaveBytes(victim, "keep");
    SaveBytes(staged, "another file's text");
    ASSERT_TRUE(QFile::link(AddSlash(outside.path()) + "inner", structures + "link"));
    const auto field = [](const QString& text) { return text.toUtf8().toBase64(); };
    const auto entry = [&](const QString& target, const QString& stagedName = {}) {
        return "F " + field(target) + ' ' + field(stagedName) + ' ' + field({}) + '\n';
    };
    // The database's own part, with a staged file that is not there, so that the set is one of the program's.
    const QByteArray part = entry(CSDPartPath(path, 4), OwnStagingName(folder));
    const QStringList journals = {
        PlantJournal(folder, "forward\n" + part + entry(structures + "link/../GCS7_victim.csf")),
        PlantJournal(folder, "forward\n" + part +
                                 entry(structures + "GCS8_new.csf", structures + "link/../" + FilePart(staged)))};
    for (const QString& journal : journals) {
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    QFile::remove(ErrLogPath());

    ListGcsd(path);

    EXPECT_EQ(ReadBytes(victim), "keep");
    EXPECT_EQ(ReadBytes(staged), "another file's text");
    EXPECT_FALSE(QFileInfo::exists(structures + "GCS8_new.csf"));
    const QString log = ReadLines(ErrLogPath()).join('\n');
    for (const QString& journal : journals)
        EXPECT_THAT(log.toStdString(), testing::HasSubstr(("[" + journal + "]").toStdString()));
}

TEST_F(GcsdSafety, OnlyTheProgramsOwnStagingNamesAreTakenForItsFiles)
{
    // A database whose lock file begins as the program's staged files do, and a file of the user's that does too.
    const QString path = Filled("kelo-lab.csd", 1);
    const QString folder = FolderPart(CSDPartPath(path, 1));
    const QString lockFile = GcsdLock::PathOf(path);
    ASSERT_TRUE(FilePart(lockFile).startsWith(".kelo-"));
    const QString usersOwn = folder + ".kelo-notes.txt";
    SaveBytes(usersOwn, "the user's");
    const auto field = [](const QString& text) { return text.toUtf8().toBase64(); };
    // The lock, held while the journal is obeyed, would take the place of a part.
    const QString journal = PlantJournal(folder, "forward\nF " + field(CSDPartPath(path, 4)) + ' ' + field(lockFile) +
                                                     ' ' + field({}) + '\n');
    for (const QString& file : {usersOwn, journal}) {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    const auto before = Contents(path);
    QFile::remove(ErrLogPath());

    ListGcsd(path);
    EXPECT_TRUE(Contents(path) == before);
    EXPECT_EQ(AddCSDPhase(path, Salt(6), {"added", "Na Cl"}).Outcome, GcsdAddOutcome::Added);

    EXPECT_EQ(ReadBytes(usersOwn), "the user's");
    EXPECT_TRUE(QFileInfo::exists(journal));
    EXPECT_THAT(ReadLines(ErrLogPath()).join('\n').toStdString(),
                testing::HasSubstr(("[" + journal + "]").toStdString()));
    EXPECT_EQ(ListGcsd(path).size(), 2U);
    EveryRecordHasItsFile(path);
}

TEST_F(GcsdSafety, AFullDiskLeavesTheDatabaseAsItWasAndNamesTheCause)
{
    const QString path = Filled("full.csd", 3);
    MarkGcsdDeleted(path, 2, true);
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    // Room for the files as they are, but not for a part that grows beyond the largest; or none for a part with a
    // record.
    const auto largest = rlim_t(std::max(
        {SafeFileLen(CSDPartPath(path, 1)), SafeFileLen(CSDPartPath(path, 2)), SafeFileLen(CSDPartPath(path, 3))}));
    constexpr rlim_t headers = GcsdHeaderSize + 64;
    const QString small = Filled("small.csd", 1);
    const struct {
        const char* Name;
        rlim_t Limit;
        std::function<void()> Work;
    } cases[] = {
        {"add", largest,
         [&] {
             AddCSDPhase(path, Salt(6), {"added", "Na Cl", "", "a note"});
         }},
        {"replace", largest,
         [&] {
             AddCSDPhase(path, Salt(6.2F), {"replaced", "Na Cl"}, 1);
         }},
        {"add with no room for its journal", headers,
         [&] {
             AddCSDPhase(path, Salt(6), {"added", "Na Cl"});
         }},
        {"compaction", headers, [&] { CompactGcsd(path); }},
        {"renumbering", headers,
         [&] {
             RenumberGcsd(path, {3, 1, 2}, 100);
         }},
        {"merge", headers, [&] { MergeGcsd(path, small, CsdFile("merged.csd")); }},
        {"creation", GcsdHeaderSize / 2, [&] { CreateGcsd(CsdFile("made.csd"), 1); }},
        {"deletion mark", headers, [&] { MarkGcsdDeleted(path, 1, true); }},
        {"categories", headers,
         [&] {
             SetGcsdCategories(path, {1, 3}, 5);
         }},
    };
    for (const auto& [name, limit, work] : cases) {
        SCOPED_TRACE(name);
        const auto before = Contents(path);
        const QString message = RunWithFileLimit(limit, work);
        EXPECT_THAT(message.toStdString(), testing::HasSubstr(reason.toStdString()));
        EXPECT_THAT(message.toStdString(), testing::Not(testing::HasSubstr(".kelo-")));
        EXPECT_TRUE(Contents(path) == before);
        for (const int kind : {1, 2, 3, 4}) {
            EXPECT_FALSE(QFileInfo::exists(CSDPartPath(CsdFile("merged.csd"), kind)));
            EXPECT_FALSE(QFileInfo::exists(CSDPartPath(CsdFile("made.csd"), kind)));
        }
        AgeLeftovers(path);
        ListGcsd(path);
        EXPECT_TRUE(Contents(path) == before);
        EXPECT_THAT(Leftovers(path), testing::IsEmpty());
        EXPECT_EQ(ListGcsd(path).size(), 3U);
    }
    EXPECT_EQ(AddCSDPhase(path, Salt(6), {"added", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    EveryRecordHasItsFile(path);
}

// A part cut short, as a copy that stopped or a full disk leaves it: every read and every add is refused and names the
// part, and an add changes nothing (appended blocks would take the place of the cut ones and hide the loss).
TEST_F(GcsdSafety, APartThatIsAFolderPipeOrDeviceIsNamedAsNoFileAndIsNeverRead)
{
    const QString path = Filled("special.csd", 2);
    const auto saved = FolderContents(RefDbPaths.CsdFolder);
    const struct {
        const char* Kind;
        std::function<bool(const QByteArray&)> Make;
    } kinds[] = {
        {"pipe", [](const QByteArray& name) { return ::mkfifo(name.constData(), 0600) == 0; }},
        {"folder", [](const QByteArray& name) { return ::mkdir(name.constData(), 0700) == 0; }},
        {"device", [](const QByteArray& name) { return ::symlink("/dev/zero", name.constData()) == 0; }},
    };
    for (const int kind : {1, 2, 3, 4})
        for (const auto& [name, make] : kinds) {
            SCOPED_TRACE(std::string(name) + " as part " + std::to_string(kind));
            RestoreFolder(RefDbPaths.CsdFolder, saved);
            const QString part = CSDPartPath(path, kind);
            ASSERT_TRUE(QFile::remove(part));
            ASSERT_TRUE(make(QFile::encodeName(part)));
            // The list and the reading of each record say what the part is, where they said that there was no
            // such file, took it for records that had lost their blocks, or listed no records without a word.
            try {
                for (const CSDListEntry& item : ListGcsd(path))
                    ReadGcsdStructure(path, item.Entry);
                ADD_FAILURE() << "read";
            } catch (const Error& error) {
                EXPECT_EQ(error.Description(), ResTextSub(Str::ErrorNotAFile, part));
            }
            EXPECT_THROW(AddCSDPhase(path, Salt(6), {"added", "Na Cl"}), Error);
            EXPECT_THROW(CompactGcsd(path), Error);
        }
}

TEST_F(GcsdSafety, ANewDatabaseIsNeverMadeThroughALinkThatNamesNothing)
{
    const QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    for (const int kind : {1, 2, 3, 4}) {
        SCOPED_TRACE(kind);
        const QString path = CsdFile(QString("linked%1.csd").arg(kind));
        ASSERT_TRUE(QFile::link(victim, CSDPartPath(path, kind)));
        EXPECT_THROW(CreateGcsd(path, 1), Error);
        EXPECT_FALSE(QFileInfo::exists(victim));
        for (const int other : {1, 2, 3, 4})
            EXPECT_EQ(QFileInfo(CSDPartPath(path, other)).isSymLink(), other == kind);
    }
}

/// The part that the check of every record finds changed once it has opened it, and its size then.
struct ChangedUnderCheck {
    static inline QString Part;
    static inline qint64 Size = 0;
    static void Change()
    {
        QFile file(Part);
        if (!file.open(QIODevice::ReadWrite) || !file.resize(Size))
            ADD_FAILURE() << "not changed";
    }
};

TEST_F(GcsdSafety, APartCutOrGrownWhileEveryRecordIsCheckedIsDamageAndNoCrash)
{
    const auto restore = qScopeGuard([] { GcsdCheckWatcher = nullptr; });
    int n = 0;
    for (const int kind : {2, 3, 4})
        for (const bool cut : {true, false}) {
            SCOPED_TRACE(testing::Message() << "part " << kind << (cut ? " cut" : " grown"));
            const QString path = Filled(QString("changing%1.csd").arg(++n), 3);
            ChangedUnderCheck::Part = CSDPartPath(path, kind);
            ChangedUnderCheck::Size = cut ? 0 : SafeFileLen(ChangedUnderCheck::Part) + (1 << 20);
            GcsdCheckWatcher = &ChangedUnderCheck::Change;
            const std::vector<int> damaged = DamagedGcsdRecords(path, ReadGcsdDirectory(path));
            GcsdCheckWatcher = nullptr;
            EXPECT_EQ(damaged, cut ? std::vector<int>({1, 2, 3}) : std::vector<int>());
        }
}

TEST_F(GcsdSafety, ACutPartIsRefusedOnReadingAndTakesNoFurtherStructure)
{
    const struct {
        int Kind;
        qint64 Cut; // bytes cut from the end
        bool ReadRefused;
    } cases[] = {
        {1, 1, true},  {1, GcsdEntrySize + 10, true},
        {2, 1, true},  {2, GcsdAtomSize + 3, true},
        {3, 1, true},  {3, 9, true},
        {4, 1, false}, {4, 8, false},
    };
    int n = 0;
    for (const auto& [kind, cut, readRefused] : cases) {
        SCOPED_TRACE(testing::Message() << "part " << kind << " cut " << cut);
        const QString path = Filled(QString("cut%1.csd").arg(++n), 3);
        const QString part = CSDPartPath(path, kind);
        QFile file(part);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() - cut));
        file.close();
        const QString damaged = ResTextSub(Str::DamagedGcsd, FilePart(part));
        const auto readAll = [&] {
            for (const GcsdEntry& entry : ReadGcsdDirectory(path))
                ReadGcsdStructure(path, entry);
            ReadGcsdTexts(path, ReadGcsdDirectory(path));
        };
        if (readRefused) {
            try {
                readAll();
                ADD_FAILURE() << "read";
            } catch (const Error& error) {
                EXPECT_EQ(error.Description(), damaged);
            }
        } else {
            EXPECT_NO_THROW(readAll());
        }
        const auto before = Contents(path);
        try {
            AddCSDPhase(path, Salt(6), {"added", "Na Cl"});
            ADD_FAILURE() << "add";
        } catch (const Error& error) {
            EXPECT_THAT(error.Description().toStdString(), testing::HasSubstr(FilePart(part).toStdString()));
        }
        EXPECT_TRUE(Contents(path) == before);
    }
}

/// Makes a small file by the bytes of its name, which may be no UTF-8.
bool SaveRaw(const QByteArray& name)
{
    FILE* file = std::fopen(name.constData(), "w");
    return file && std::fputs("x", file) >= 0 && std::fclose(file) == 0;
}

/// Writes the bytes over a part at `at`, as another program that changes it in place.
void Overwrite(const QString& part, qint64 at, QByteArrayView bytes)
{
    QFile file(part);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(at));
    ASSERT_EQ(file.write(bytes.data(), bytes.size()), bytes.size());
}

TEST_F(GcsdSafety, DamageThatTheRecordsRevealIsToldAndCompactionKeepsWhatCanBeRead)
{
    // A space group changed in the directory, as flipped bits change it: the key of the record tells.
    const QString flipped = Filled("flipped.csd", 3);
    {
        QFile file(CSDPartPath(flipped, 1));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 groupAt = GcsdHeaderSize + GcsdEntrySize + 16; // of record 2, after four Longs
        ASSERT_TRUE(file.seek(groupAt));
        const char group[2] = {char(0x26), char(0x02)}; // 550, where rock salt has 546
        ASSERT_EQ(file.write(group, 2), 2);
    }
    User().Messages.clear();
    EXPECT_EQ(ListGcsd(flipped).size(), 3U);
    ASSERT_EQ(User().Messages.size(), 1);
    EXPECT_THAT(User().Messages[0].toStdString(), testing::HasSubstr("[flipped.csd]: 1 Record(s)"));
    EXPECT_THAT(User().Messages[0].toStdString(), testing::HasSubstr("(GCS2)"));
    const auto before = Contents(flipped);
    try {
        AddCSDPhase(flipped, Salt(6), {"added", "Na Cl"});
        ADD_FAILURE() << "added to a damaged database";
    } catch (const Error& error) {
        EXPECT_THAT(error.Description().toStdString(), testing::HasSubstr("(GCS2)"));
    }
    EXPECT_TRUE(Contents(flipped) == before);

    // An uncertainty of the cell that a flipped bit of its exponent made 1e-19 where it was 0, a size that no file
    // writes: the list tells of the record where no structure file gives it as 0.
    const QString tiny = Filled("tiny.csd", 3);
    Overwrite(CSDPartPath(tiny, 1), GcsdHeaderSize + GcsdEntrySize + 84, QByteArray("\x00\x00\x00\x20", 4));
    User().Messages.clear();
    EXPECT_EQ(ListGcsd(tiny).size(), 3U);
    EXPECT_EQ(User().Messages, QStringList());
    for (const QString& file : ListFiles(CSDStructFolder(tiny), "GCS2_*.csf"))
        ASSERT_TRUE(QFile::remove(CSDStructFolder(tiny) + file));
    BreakGcsdSeal(tiny);
    EXPECT_EQ(ListGcsd(tiny).size(), 3U);
    EXPECT_THAT(User().Messages.join('|').toStdString(), testing::HasSubstr("[tiny.csd]: 1 Record(s)"));

    // A text block that names another structure: the list says the database is damaged, and no structure is added.
    const QString texts = Filled("texts.csd", 2);
    {
        QFile file(CSDPartPath(texts, 3));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(ReadGcsdDirectory(texts)[1].TextsAt - 1));
        ASSERT_EQ(file.write(QByteArray("\x07\0\0\0", 4)), 4); // number 7
    }
    EXPECT_THROW(ListGcsd(texts), Error);
    const auto textsBefore = Contents(texts);
    EXPECT_THROW(AddCSDPhase(texts, Salt(6), {"added", "Na Cl"}), Error);
    EXPECT_TRUE(Contents(texts) == textsBefore);
    EXPECT_EQ(CompactGcsd(texts), 1);
    EXPECT_EQ(ListGcsd(texts).size(), 1U);

    // A damaged record marked deleted is dropped as the mark asks, with its structure file retired: none is left out
    // for its damage.
    const QString marked = Filled("marked.csd", 3);
    {
        QFile file(CSDPartPath(marked, 3));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(ReadGcsdDirectory(marked)[1].TextsAt - 1));
        ASSERT_EQ(file.write(QByteArray("\x07\0\0\0", 4)), 4);
    }
    MarkGcsdDeleted(marked, 2, true);
    User().Messages.clear();
    EXPECT_EQ(CompactGcsd(marked), 2);
    EXPECT_EQ(User().Messages, QStringList());
    EXPECT_EQ(ListFiles(CSDStructFolder(marked), "GCS2_*.del").size(), 1);
    EXPECT_TRUE(ListFiles(CSDStructFolder(marked), "GCS2_*.csf").isEmpty());

    // An atom whose atomic number or multiplicity a flipped sign bit made the lowest 16-bit number, or a number beyond
    // every element: its record cannot be opened, and a compaction keeps the others, where it stopped at "Overflow".
    // So does an atom whose charge is beyond every reader's. One whose charge is beyond the electrons of its element
    // (18 on an atom made sodium), or whose occupancy ESD or position is a number of a size that no file writes, is
    // as its structure file gives it, the type that the charge took and 0; without that file it is damaged too.
    const auto bytes = [](const char* text, qsizetype size) { return QByteArray(text, size); };
    for (const bool withFile : {true, false})
        for (const auto& [field, value, restored] : std::vector<std::tuple<int, QByteArray, bool>>{
                 {0, bytes("\x00\x80", 2), false},
                 {6, bytes("\x00\x80", 2), false},
                 {0, bytes("\x20\x4e", 2), false},
                 {2, bytes("\x00\x04", 2), false},
                 {2, bytes("\x9c\xff", 2), false},
                 {0, bytes("\x0b\x00\x12\x00", 4), true},
                 {12, bytes("\x01\x00", 2), true},
                 {40, bytes("\x00\x08", 2), true},
             }) {
            SCOPED_TRACE(testing::Message() << field << (withFile ? " with" : " without") << " its file");
            const QString flippedAtom = Filled("atomflip.csd", 3);
            const GcsdEntry second = ReadGcsdDirectory(flippedAtom)[1];
            Overwrite(CSDPartPath(flippedAtom, 2), second.AtomsAt - 1 + 8 + field, value);
            if (!withFile) {
                for (const QString& file : ListFiles(CSDStructFolder(flippedAtom), "GCS2_*.csf"))
                    ASSERT_TRUE(QFile::remove(CSDStructFolder(flippedAtom) + file));
            }
            EXPECT_THROW(ReadGcsdStructure(flippedAtom, second), Error);
            const bool kept = restored && withFile;
            if (kept) {
                const GcsdRecord read = ReadStoredStructure(flippedAtom, second);
                EXPECT_EQ(read.Phase.Atoms[1].Charge, 0);
                EXPECT_EQ(read.Phase.Atoms[1].OccEsd, 0.0F);
                EXPECT_EQ(read.Phase.Atoms[1].Xyz[2], 0.0F);
            } else {
                EXPECT_THROW(ReadStoredStructure(flippedAtom, second), Error);
            }
            User().Messages.clear();
            EXPECT_EQ(CompactGcsd(flippedAtom), kept ? 3 : 2);
            if (!kept) {
                EXPECT_THAT(User().LastMessage().toStdString(),
                            testing::HasSubstr("1 Damaged Records That Could Not Be Read"));
            }
            for (const GcsdEntry& entry : ReadGcsdDirectory(flippedAtom))
                EXPECT_NO_THROW(ReadGcsdStructure(flippedAtom, entry));
            DeleteGcsd(flippedAtom);
        }

    // A record whose blocks lie before the first byte, and a last number that leaves none to follow: each is told as
    // damage of its part, where the one said "Unknown error" and the other gave the next structure a number below 0.
    const QString pointed = Filled("pointed.csd", 3);
    const auto pointedBefore = Contents(pointed);
    const auto lessThanOne = [](std::int32_t value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    for (const auto& [field, value, part] : {std::tuple{4, 0, 2}, {4, -7, 2}, {8, 0, 3}}) {
        SCOPED_TRACE(field);
        RestoreFolder(RefDbPaths.CsdFolder, {});
        for (std::size_t kind = 0; kind < 4; ++kind)
            SaveBytes(CSDPartPath(pointed, int(kind) + 1), pointedBefore.first[kind]);
        Overwrite(CSDPartPath(pointed, 1), GcsdHeaderSize + GcsdEntrySize + field, lessThanOne(value));
        try {
            ReadGcsdStructure(pointed, ReadGcsdDirectory(pointed)[1]);
            ADD_FAILURE() << "read";
        } catch (const Error& error) {
            EXPECT_THAT(error.Description().toStdString(),
                        testing::HasSubstr("[" + FilePart(CSDPartPath(pointed, part)).toStdString() + "]"));
            EXPECT_THAT(error.Description().toStdString(), testing::Not(testing::HasSubstr("Unknown")));
        }
    }
    RestoreFolder(RefDbPaths.CsdFolder, {});
    for (std::size_t kind = 0; kind < 4; ++kind)
        SaveBytes(CSDPartPath(pointed, int(kind) + 1), pointedBefore.first[kind]);
    Overwrite(CSDPartPath(pointed, 1), 8, lessThanOne(std::numeric_limits<std::int32_t>::max()));
    const auto lastBefore = Contents(pointed);
    EXPECT_THROW(AddCSDPhase(pointed, Salt(6), {"added", "Na Cl"}), Error);
    EXPECT_TRUE(Contents(pointed).first == lastBefore.first);

    // Half of the atoms part: the records whose atoms are gone are left out of the compacted database, the others
    // kept whole, with their numbers and structure files.
    const QString halved = Filled("halved.csd", 6);
    const qint64 atomsSize = QFileInfo(CSDPartPath(halved, 2)).size();
    ASSERT_TRUE(QFile::resize(CSDPartPath(halved, 2), GcsdHeaderSize + (atomsSize - GcsdHeaderSize) / 2));
    std::vector<GcsdEntry> readable;
    for (const GcsdEntry& entry : ReadGcsdDirectory(halved))
        try {
            ReadGcsdStructure(halved, entry);
            readable.push_back(entry);
        } catch (const Error&) {
        }
    ASSERT_GT(readable.size(), 0U);
    ASSERT_LT(readable.size(), 6U);
    User().Messages.clear();
    EXPECT_EQ(ListGcsd(halved).size(), 6U);
    EXPECT_THAT(User().Messages.join('|').toStdString(), testing::HasSubstr("[halved.csd]"));
    EXPECT_EQ(CompactGcsd(halved), int(readable.size()));
    EXPECT_THAT(User().LastMessage().toStdString(),
                testing::HasSubstr(std::to_string(6 - readable.size()) + " Damaged Records That Could Not Be Read"));
    User().Messages.clear();
    const std::vector<CSDListEntry> kept = ListGcsd(halved);
    EXPECT_EQ(User().Messages, QStringList());
    ASSERT_EQ(kept.size(), readable.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].Entry.Number, readable[i].Number);
        EXPECT_NO_THROW(ReadGcsdStructure(halved, kept[i].Entry));
    }
    EXPECT_EQ(ListFiles(CSDStructFolder(halved), "*.csf").size(), 6);
    EXPECT_EQ(AddCSDPhase(halved, Salt(7), {"after", "Na Cl"}).Number, 7);
}

bool Sealed(const QString& gcsdPath)
{
    return GcsdSealHolds(gcsdPath, GcsdPartsNow(gcsdPath));
}

TEST_F(GcsdSafety, APartChangedBehindTheProgramsBackBetweenTwoAddsIsCheckedWhole)
{
    // Changes of record 2 made at once after an add, mostly within the same tick of the file system's clock, and all
    // but the last of the same size: the add after them checks every record again, finds the damage and names it, and
    // so does the list, which refuses a text part that it cannot read.
    const auto second = [](const QString& path) { return ReadGcsdDirectory(path)[1]; };
    const struct {
        const char* Change;
        std::function<void(const QString&)> Make;
        bool ListRefused = false;
    } cases[] = {
        {"its space group in the directory",
         [](const QString& path) {
             Overwrite(CSDPartPath(path, 1), GcsdHeaderSize + GcsdEntrySize + 16, QByteArray("\x26\x02", 2));
         }},
        {"the number of its atom block",
         [&](const QString& path) {
             Overwrite(CSDPartPath(path, 2), second(path).AtomsAt - 1, QByteArray("\x07\0\0\0", 4));
         }},
        {"the number of its text block",
         [&](const QString& path) {
             Overwrite(CSDPartPath(path, 3), second(path).TextsAt - 1, QByteArray("\x07\0\0\0", 4));
         },
         true},
        {"its key", [](const QString& path) { Overwrite(CSDPartPath(path, 4), GcsdHeaderSize + 8 + 5, "\x01"); }},
        {"its key, by a program that keeps the part's size and times",
         [](const QString& path) {
             // A while after the add, as a later tick of the clock gives the change its own time.
             QThread::msleep(20);
             const QByteArray part = QFile::encodeName(CSDPartPath(path, 4));
             struct stat before {};
             ASSERT_EQ(::stat(part.constData(), &before), 0);
             Overwrite(CSDPartPath(path, 4), GcsdHeaderSize + 8 + 5, "\x01");
             const std::array<timespec, 2> times{before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, part.constData(), times.data(), 0), 0);
         }},
        {"a changed copy of the atoms part put in its place",
         [&](const QString& path) {
             const QString part = CSDPartPath(path, 2);
             QByteArray bytes = ReadBytes(part);
             bytes.replace(second(path).AtomsAt - 1, 4, QByteArray("\x07\0\0\0", 4));
             QFile copy(part + ".new");
             ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
             ASSERT_EQ(copy.write(bytes), bytes.size());
             copy.close();
             ASSERT_EQ(::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(part).constData()),
                       0);
         }},
        {"another copy of the program that adds a structure, then changes the key",
         [](const QString& path) {
             const pid_t child = fork();
             if (child == 0) {
                 AddCSDPhase(path, Salt(7), {"other copy's", "Na Cl"});
                 Overwrite(CSDPartPath(path, 4), GcsdHeaderSize + 8 + 5, "\x01");
                 _exit(0);
             }
             ASSERT_GT(child, 0);
             waitpid(child, nullptr, 0);
         }},
    };
    int n = 0;
    for (const auto& [change, make, listRefused] : cases) {
        SCOPED_TRACE(change);
        const QString path = Filled(QString("behind%1.csd").arg(++n), 3);
        ASSERT_TRUE(Sealed(path)); // the adds have left the parts sealed, so that the next add would check no record
        make(path);
        EXPECT_FALSE(Sealed(path));
        const auto before = Contents(path);
        try {
            AddCSDPhase(path, Salt(6), {"added", "Na Cl"});
            ADD_FAILURE() << "added to a damaged database";
        } catch (const Error& error) {
            EXPECT_THAT(error.Description().toStdString(), testing::HasSubstr("(GCS2)"));
        }
        EXPECT_TRUE(Contents(path) == before);
        User().Messages.clear();
        if (listRefused) {
            EXPECT_THROW(ListGcsd(path), Error);
        } else {
            ListGcsd(path);
            EXPECT_THAT(User().Messages.join('|').toStdString(), testing::HasSubstr("(GCS2)"));
        }
    }
}

/// The first step of a file swap after `ready` says that the time has come runs `change`, once.
void ChangeAtSwapStep(const std::function<bool()>& ready, const std::function<void()>& change)
{
    static std::function<bool()> when;
    static std::function<void()> what;
    when = ready;
    what = change;
    SwapStepWatcher = [] {
        if (what && when()) {
            SwapStepWatcher = nullptr;
            std::exchange(what, {})();
        }
    };
}

TEST_F(GcsdSafety, APartChangedWhileAnAddRunsIsCheckedWhole)
{
    const auto stopWatching = qScopeGuard([] { SwapStepWatcher = nullptr; });
    // Damage made as the structure file is staged, after the add found the parts sealed: the add checks every record
    // before it writes, and refuses.
    const QString early = Filled("whileadding.csd", 3);
    ASSERT_TRUE(Sealed(early));
    ChangeAtSwapStep([&] { return !Leftovers(early).isEmpty(); },
                     [&] { Overwrite(CSDPartPath(early, 4), GcsdHeaderSize + 8 + 5, "\x01"); });
    try {
        AddCSDPhase(early, Salt(6), {"added", "Na Cl"});
        ADD_FAILURE() << "added to a damaged database";
    } catch (const Error& error) {
        EXPECT_THAT(error.Description().toStdString(), testing::HasSubstr("(GCS2)"));
    }
    EXPECT_EQ(ReadGcsdDirectory(early).size(), 3U);

    // As the add writes its own atoms, a changed copy of the part is put in their place, or the part as it was before
    // the add is copied back over them: the add was sound, but the parts are not sealed with it, and the next add
    // finds the damage.
    const struct {
        const char* Change;
        std::function<void(const QString& atoms, const QByteArray& before)> Make;
    } cases[] = {
        {"a changed copy put in its place",
         [](const QString& atoms, const QByteArray&) {
             QByteArray bytes = ReadBytes(atoms);
             bytes.replace(GcsdHeaderSize, 4, QByteArray("\x07\0\0\0", 4));
             SaveBytes(atoms + ".new", bytes);
             ASSERT_EQ(::rename(QFile::encodeName(atoms + ".new").constData(), QFile::encodeName(atoms).constData()),
                       0);
         }},
        {"the part as it was copied back over it",
         [](const QString& atoms, const QByteArray& bytes) {
             QFile file(atoms);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             ASSERT_EQ(file.write(bytes), bytes.size());
         }},
    };
    int n = 0;
    for (const auto& [change, make] : cases) {
        SCOPED_TRACE(change);
        const QString late = Filled(QString("whilewriting%1.csd").arg(++n), 3);
        const QString atoms = CSDPartPath(late, 2);
        const QByteArray before = ReadBytes(atoms);
        ChangeAtSwapStep([&] { return QFileInfo(atoms).size() > before.size(); }, [&] { make(atoms, before); });
        EXPECT_EQ(AddCSDPhase(late, Salt(6), {"added", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
        EXPECT_FALSE(Sealed(late));
        EXPECT_THROW(AddCSDPhase(late, Salt(7), {"after", "Na Cl"}), Error);
    }
}

TEST_F(GcsdSafety, AListSealsOnlyPartsLeftUnchangedForAWhileAndDamageAfterItIsStillTold)
{
    const int settled = GcsdSettledMs;
    const auto restore = qScopeGuard([&] { GcsdSettledMs = settled; });
    GcsdSettledMs = 200;
    const QString path = Filled("settled.csd", 3);
    BreakGcsdSeal(path);
    // Just written: a change within the same tick of the clock would not show, so the list seals nothing.
    ListGcsd(path);
    EXPECT_FALSE(Sealed(path));
    QThread::msleep(300);
    ListGcsd(path);
    ASSERT_TRUE(Sealed(path));
    Overwrite(CSDPartPath(path, 1), GcsdHeaderSize + GcsdEntrySize + 16, QByteArray("\x26\x02", 2));
    User().Messages.clear();
    EXPECT_EQ(ListGcsd(path).size(), 3U);
    EXPECT_THAT(User().Messages.join('|').toStdString(), testing::HasSubstr("(GCS2)"));
    EXPECT_THROW(AddCSDPhase(path, Salt(6), {"added", "Na Cl"}), Error);
}

TEST_F(GcsdSafety, ARecordWhoseAtomsOrCellDifferFromItsStructureFileIsTold)
{
    SKIP_WITHOUT_SHARED_DATA();
    // The structures of the open data, each with the structure file that it was added with: no record differs.
    const QString path = CsdFile("kept.csd");
    CreateGcsd(path, 1);
    // Each a second time with its uncertainties written into its structure file, and with a source and a note.
    for (const QString& name : QDir(SharedData("structures")).entryList({"*.cif"}, QDir::Files)) {
        Structure s = ReadCif(SharedData("structures/" + name), {}).Value;
        AddCSDPhase(path, s, {s.Name.isEmpty() ? name : s.Name, s.Formula});
        s.Header.PrintEsd = true;
        AddCSDPhase(path, s,
                    {(s.Name.isEmpty() ? name : s.Name) + " with ESDs", s.Formula, name, "measured\nat 295 K"});
    }
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    ASSERT_GT(entries.size(), 40U);
    for (const GcsdEntry& entry : entries)
        EXPECT_EQ(StructFileDisagreement(path, entry, ReadGcsdStructure(path, entry)), std::nullopt) << entry.Number;

    // What the structure file holds besides the cell and the positions, changed in the record as flipped bits change
    // it: each is told. The record with uncertainties of a structure that has them, and the texts.
    const auto withEsd = std::ranges::find_if(entries, [&](const GcsdEntry& entry) {
        const GcsdRecord record = ReadGcsdStructure(path, entry);
        return record.Texts.PhaseId.endsWith(" with ESDs") && entry.Esd[0] > 0 && record.Phase.Atoms[1].XyzEsd[0] > 0;
    });
    ASSERT_NE(withEsd, entries.end());
    const GcsdRecord sound = ReadGcsdStructure(path, *withEsd);
    const std::vector<std::pair<const char*, std::function<void(GcsdEntry&, GcsdRecord&)>>> damages = {
        {"label",
         [](GcsdEntry&, GcsdRecord& r) { r.Phase.Atoms[1].Label[0] = QChar(r.Phase.Atoms[1].Label[0].unicode() ^ 1); }},
        {"species", [](GcsdEntry&, GcsdRecord& r) { r.Phase.Atoms[1].ScatIndex += 1; }},
        {"occupancy ESD", [](GcsdEntry&, GcsdRecord& r) { r.Phase.Atoms[1].OccEsd += 0.01F; }},
        {"position ESD", [](GcsdEntry&, GcsdRecord& r) { r.Phase.Atoms[1].XyzEsd[0] *= 2; }},
        {"displacement ESD",
         [](GcsdEntry&, GcsdRecord& r) {
             AtomRec& a = r.Phase.Atoms[1];
             (a.IsIsotropic() ? a.BisoEsd : a.AnisoEsd[0]) += 0.002F;
         }},
        {"multiplicity", [](GcsdEntry&, GcsdRecord& r) { r.Phase.Atoms[1].Multiplicity += 32; }},
        {"angle in its second decimal", [](GcsdEntry& e, GcsdRecord&) { e.Angles[1] += 0.03125F; }},
        {"edge in its fourth decimal", [](GcsdEntry& e, GcsdRecord&) { e.Lengths[2] += 2e-4F; }},
        {"cell ESD", [](GcsdEntry& e, GcsdRecord&) { e.Esd[0] *= 2; }},
        {"cell ESD of an angle", [](GcsdEntry& e, GcsdRecord&) { e.Esd[5] += 0.01F; }},
        {"Z", [](GcsdEntry& e, GcsdRecord&) { e.FormulaUnits *= 2; }},
        {"element", [](GcsdEntry& e, GcsdRecord&) { e.Elements[0] += 1; }},
        {"amount", [](GcsdEntry& e, GcsdRecord&) { e.Amounts[0] *= 4; }},
        {"source", [](GcsdEntry&, GcsdRecord& r) { r.Texts.Source[0] = u'X'; }},
        {"note", [](GcsdEntry&, GcsdRecord& r) { r.Texts.Note = "measured at 290 K"; }},
    };
    for (const auto& [what, damage] : damages) {
        GcsdEntry entry = *withEsd;
        GcsdRecord record = sound;
        damage(entry, record);
        EXPECT_TRUE(StructFileDisagreement(path, entry, record).has_value()) << what;
    }

    // A coordinate of the first atom of the third structure changed in the atoms part, as flipped bits change it.
    const GcsdEntry& third = entries[2];
    {
        QFile atoms(CSDPartPath(path, 2));
        ASSERT_TRUE(atoms.open(QIODevice::ReadWrite));
        const qint64 at = qint64(third.AtomsAt) - 1 + 8 + 40; // z of the first atom, after its block's head
        ASSERT_TRUE(atoms.seek(at));
        QByteArray bytes = atoms.read(4);
        bytes[3] = char(bytes[3] ^ 0x40); // a bit of the exponent
        ASSERT_TRUE(atoms.seek(at));
        ASSERT_EQ(atoms.write(bytes), 4);
    }
    const GcsdRecord changed = ReadGcsdStructure(path, third);
    const GcsdRecord original = ReadGcsdStructure(path, entries[1]);
    const auto told = StructFileDisagreement(path, third, changed);
    ASSERT_TRUE(told.has_value());
    EXPECT_THAT(told->toStdString(), testing::HasSubstr(CSDNumberLabel(path, third.Number).toStdString()));
    EXPECT_EQ(StructFileDisagreement(path, entries[1], original), std::nullopt);
    // A cell or a density changed in the directory.
    GcsdEntry shorter = entries[1];
    shorter.Lengths[0] *= 0.9F;
    EXPECT_TRUE(StructFileDisagreement(path, shorter, original).has_value());
    GcsdEntry denser = entries[1];
    denser.Density += 0.01F;
    EXPECT_TRUE(StructFileDisagreement(path, denser, original).has_value());
    // An occupancy or a displacement value changed in the atoms part, of an isotropic atom and of an anisotropic one.
    bool isotropic = false;
    bool anisotropic = false;
    for (const GcsdEntry& entry : entries) {
        const GcsdRecord record = ReadGcsdStructure(path, entry);
        const AtomRec& atom = record.Phase.Atoms[1];
        const bool iso = atom.IsIsotropic();
        if ((iso && isotropic) || (!iso && anisotropic))
            continue;
        (iso ? isotropic : anisotropic) = true;
        SCOPED_TRACE(iso ? "isotropic" : "anisotropic");
        for (const auto& change : std::vector<std::function<void(AtomRec&)>>{
                 [](AtomRec& a) { a.Occupancy *= 0.5F; },
                 [](AtomRec& a) { (a.IsIsotropic() ? a.Biso : a.Aniso[0]) += 0.01F; },
                 [](AtomRec& a) { (a.IsIsotropic() ? a.Biso : a.Aniso[2]) *= 3; },
             }) {
            GcsdRecord damaged = record;
            change(damaged.Phase.Atoms[1]);
            EXPECT_TRUE(StructFileDisagreement(path, entry, damaged).has_value());
        }
    }
    EXPECT_TRUE(isotropic && anisotropic);
}

TEST_F(GcsdSafety, ARenumberingPastTheLargestNumberIsRefusedAndChangesNothing)
{
    // Numbers are Longs: three records from two below the largest would end beyond it, where they turned negative.
    const QString path = Filled("largest.csd", 3);
    constexpr int largest = std::numeric_limits<std::int32_t>::max();
    const auto before = Contents(path);
    for (const int first : {largest - 2, largest, 0}) {
        SCOPED_TRACE(first);
        try {
            RenumberGcsd(path, {1, 2, 3}, first);
            ADD_FAILURE() << "renumbered";
        } catch (const Error& error) {
            EXPECT_THAT(error.Description().toStdString(), testing::HasSubstr("Pass the Largest That [largest.csd]"));
        }
        EXPECT_TRUE(Contents(path) == before);
    }
    // Up to the number below the largest, which leaves one for the next add.
    RenumberGcsd(path, {1, 2, 3}, largest - 3);
    std::vector<int> numbers;
    for (const CSDListEntry& item : ListGcsd(path))
        numbers.push_back(item.Entry.Number);
    EXPECT_EQ(numbers, (std::vector<int>{largest - 3, largest - 2, largest - 1}));
    EXPECT_EQ(ListFiles(CSDStructFolder(path), "GCS2147483646_*.csf").size(), 1);
    EXPECT_EQ(AddCSDPhase(path, Salt(6), {"last", "Na Cl"}).Number, largest);
}

TEST_F(GcsdSafety, ARecordThatAnEarlierBuildStoredWithAFigureNearZeroOrAChargeBeyondItsElementReadsAsItsFile)
{
    // Earlier builds stored a B of 1e-20 or a charge of 12 for Na as a document gave them; the structure file wrote the
    // B as 0 and the type that the charge took. Halite with Na of B 0 and charge 1, and one with Na of B 1.
    Structure given = Halite();
    given.Atoms[1].Biso = 0;
    given.Atoms[1].Charge = 1;
    AssignScatFactors(given.Atoms[1]);
    Structure other = Halite();
    other.Cell.Lengths = {5.7F, 5.7F, 5.7F};
    other.Atoms[1].Biso = 1;
    const QString path = CsdFile("older.csd");
    CreateGcsd(path, 1);
    ASSERT_EQ(AddCSDPhase(path, given, {"older", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    ASSERT_EQ(AddCSDPhase(path, other, {"other", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    const QString fileOfFirst = CSDStructFolder(path) + ListFiles(CSDStructFolder(path), "GCS1_*.csf").value(0);
    ASSERT_TRUE(QFileInfo(fileOfFirst).isFile());
    const auto sodium = [&](int record, int offset) { return qint64(entries[record - 1].AtomsAt) - 1 + 8 + offset; };
    const QByteArray tiny = [] {
        QByteArray bytes(4, '\0');
        qToLittleEndian(1e-20F, bytes.data());
        return bytes;
    }();
    const QByteArray twelve("\x0c\x00", 2);
    constexpr int ChargeAt = 2;
    constexpr int BisoAt = 16;
    constexpr int EsdAt = 64; // of the cell's first edge, in the entry
    constexpr int CellAtomsAt = 28;
    constexpr int VolumeAt = 36;
    const auto saved = FolderContents(RefDbPaths.CsdFolder);
    const auto savedFiles = FolderContents(CSDStructFolder(path));
    const struct {
        const char* Name;
        int Kind;
        qint64 At;
        QByteArray Bytes;
        bool WithFile;
        bool Sound;
    } cases[] = {
        {"a B of 1e-20, which its file writes as 0", 2, sodium(1, BisoAt), tiny, true, true},
        {"a cell uncertainty of 1e-20", 1, GcsdHeaderSize + EsdAt, tiny, true, true},
        {"Na of charge 12, whose file names the type that it took", 2, sodium(1, ChargeAt), twelve, true, true},
        {"a B of 1 whose exponent lost a bit, which its file writes as 1", 2, sodium(2, BisoAt), tiny, true, false},
        {"a B of 1e-20 without its structure file", 2, sodium(1, BisoAt), tiny, false, false},
        {"a cell uncertainty of 1e-20 without its structure file", 1, GcsdHeaderSize + EsdAt, tiny, false, false},
        // The file gives no volume and no count of atoms in the cell: no file tells a 0 of them from a lost bit.
        {"a volume of 1e-20, of which the file says nothing", 1, GcsdHeaderSize + VolumeAt, tiny, true, false},
        {"atoms per cell of 1e-20, of which the file says nothing", 1, GcsdHeaderSize + CellAtomsAt, tiny, true, false},
    };
    for (const auto& [name, kind, at, bytes, withFile, sound] : cases) {
        SCOPED_TRACE(name);
        RestoreFolder(RefDbPaths.CsdFolder, saved);
        RestoreFolder(CSDStructFolder(path), savedFiles);
        Overwrite(CSDPartPath(path, kind), at, bytes);
        if (!withFile) {
            ASSERT_TRUE(QFile::remove(fileOfFirst));
        }
        const int record = at == sodium(2, BisoAt) ? 2 : 1;
        const GcsdEntry entry = ReadGcsdDirectory(path)[std::size_t(record - 1)];
        // The list tells of an entry's figures; an atom's is told when its record is read.
        EXPECT_EQ(GcsdDamageText(path, ReadGcsdDirectory(path)).has_value(), !sound && kind == 1);
        if (sound) {
            const GcsdRecord read = ReadStoredStructure(path, entry);
            EXPECT_EQ(read.Phase.Atoms[1].Biso, 0.0F);
            EXPECT_EQ(read.Phase.Atoms[1].Charge, 1);
            EXPECT_EQ(read.Phase.Cell.Esd[0], 0.0F);
        } else {
            EXPECT_THROW(ReadStoredStructure(path, entry), Error);
        }
        // A compaction keeps every sound record, written as it reads; it leaves out only the damaged one.
        EXPECT_EQ(CompactGcsd(path), sound ? 2 : 1);
        if (sound) {
            const GcsdRecord again = ReadGcsdStructure(path, ReadGcsdDirectory(path).front());
            EXPECT_EQ(again.Phase.Atoms[1].Charge, 1);
            EXPECT_EQ(again.Phase.Atoms[1].Biso, 0.0F);
            EXPECT_EQ(GcsdDamageText(path, ReadGcsdDirectory(path)), std::nullopt);
        }
    }
}

TEST_F(GcsdSafety, AStructureThatItsRecordWouldReadAsDamagedIsNeitherAddedNorWrittenInPlaceOfAnother)
{
    // What a hand-edited document or an odd CIF can give: a charge beyond the electrons of its element or beyond
    // -99 to 99, or a figure that is no number. Its record would be called damaged on opening, and a compaction would
    // leave it out.
    const QString path = Filled("unkept.csd", 2);
    const auto before = Contents(path);
    const std::vector<std::pair<std::function<void(Structure&)>, const char*>> cases{
        {[](Structure& s) { s.Atoms[1].Charge = 12; }, "Atom [Na] Has the Charge 12"},
        {[](Structure& s) { s.Atoms[2].Charge = -120; }, "Atom [Cl] Has the Charge -120"},
        {[](Structure& s) { s.Atoms[2].BisoEsd = std::numeric_limits<float>::quiet_NaN(); },
         "[Cl] Holds the Value nan"},
        {[](Structure& s) { s.Header.Density = std::numeric_limits<float>::infinity(); }, "[odd] Holds the Value inf"},
    };
    for (const auto& [change, told] : cases) {
        SCOPED_TRACE(told);
        Structure s = Salt(5.5F);
        s.Atoms[1].AtomicNumber = 11;
        s.Atoms[2].AtomicNumber = 17;
        change(s);
        for (const std::optional<int> replace : {std::optional<int>(), std::optional<int>(2)}) {
            User().Statuses.clear();
            const GcsdAddResult result = AddCSDPhase(path, s, {"odd", "Na Cl"}, replace);
            EXPECT_EQ(result.Outcome, GcsdAddOutcome::Unkept);
            EXPECT_THAT(result.Told.toStdString(), testing::HasSubstr(told));
            EXPECT_THAT(User().LastStatus().toStdString(), testing::HasSubstr(told));
            EXPECT_TRUE(Contents(path) == before);
        }
        EXPECT_THAT(ReadText(CSDPartPath(path, 0)).toStdString(), testing::HasSubstr(told)) << "logged";
    }
    // Its element's own electrons, the farthest charge, a hydrogen ion, an atom of no known element with a charge and
    // figures of the smallest size that is kept are stored as they are; figures of no size that is written, as
    // another program may give a B of 1e-20, are stored as the 0 that the structure file writes.
    Structure s = Salt(5.5F);
    s.Atoms[1].AtomicNumber = 11;
    s.Atoms[1].Charge = 11;
    s.Atoms[2].Charge = -99;
    s.Atoms[1].Occupancy = 1e-18F;
    s.Atoms[1].Xyz[0] = 0;
    s.Atoms[2].Biso = 1e-20F;
    s.Atoms[2].Xyz[1] = -3e-19F;
    s.Cell.Esd[4] = 1e-25F;
    AtomRec hydrogen = s.Atoms[1];
    hydrogen.Label = "H1";
    hydrogen.AtomicNumber = 1;
    hydrogen.Charge = 1;
    AssignScatFactors(hydrogen);
    s.Atoms.Add(hydrogen);
    AtomRec unknown = s.Atoms[2];
    unknown.Label = "X1";
    unknown.AtomicNumber = 0;
    unknown.Charge = 3;
    AssignScatFactors(unknown);
    s.Atoms.Add(unknown);
    ASSERT_EQ(AddCSDPhase(path, s, {"sound", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    const GcsdEntry entry = ReadGcsdDirectory(path).back();
    const GcsdRecord record = ReadGcsdStructure(path, entry);
    EXPECT_EQ(StructFileDisagreement(path, entry, record), std::nullopt);
    const Structure& stored = record.Phase;
    EXPECT_EQ(stored.Atoms[1].Charge, 11);
    EXPECT_EQ(stored.Atoms[1].Occupancy, 1e-18F);
    EXPECT_EQ(stored.Atoms[2].Biso, 0);
    EXPECT_EQ(stored.Atoms[2].Xyz[1], 0);
    EXPECT_EQ(entry.Esd[4], 0);
    EXPECT_EQ(stored.Atoms[3].AtomicNumber, 1);
    EXPECT_EQ(stored.AtomCount(), 4);
    EXPECT_EQ(GcsdDamageText(path, ReadGcsdDirectory(path)), std::nullopt);
    EXPECT_EQ(CompactGcsd(path), 3);
}

TEST_F(GcsdSafety, ALinkPlantedInPlaceOfAPartOrAStructureFileChangesNothingThatItNames)
{
    // Another database of the folder and a file elsewhere, which links in the places of names of a database name.
    const QString other = Filled("named.csd", 2);
    const QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + "/outside.txt";
    SaveBytes(outside, "a file of the user's");
    const auto otherBefore = Contents(other);
    const auto untouched = [&] {
        EXPECT_TRUE(Contents(other) == otherBefore);
        EXPECT_EQ(ReadBytes(outside), "a file of the user's");
    };
    const QString path = Filled("linked.csd", 4);
    const QString folder = CSDStructFolder(path);
    const auto plant = [&](const QString& name, const QString& named) {
        QFile::remove(folder + name);
        ASSERT_TRUE(QFile::link(named, folder + name));
    };
    const auto fileOf = [&](int number) { return ListFiles(folder, CSDNumberLabel(path, number) + "_*").value(0); };

    // A structure file that is a link goes as the file would, in a replacement under another name or the same one.
    plant(fileOf(1), "../named.csd");
    plant(fileOf(2), outside);
    AddCSDPhase(path, Salt(6.1F), {"renamed", "Na Cl"}, 1);
    AddCSDPhase(path, Salt(6.2F), {"salt 1", "Na Cl"}, 2);
    untouched();
    for (const int number : {1, 2}) {
        EXPECT_EQ(ListFiles(folder, CSDNumberLabel(path, number) + "_*").size(), 1U);
        EXPECT_FALSE(QFileInfo(folder + fileOf(number)).isSymLink());
    }
    // Renumbering moves a link itself, and a link at a new name is replaced; compaction retires a link itself.
    plant(fileOf(3), "../named.csa");
    plant(CSDNumberLabel(path, 101) + "_renamed - Na Cl.csf", "../named.csc");
    MarkGcsdDeleted(path, 4, true);
    plant(fileOf(4), "../named.csb");
    RenumberGcsd(path, {1, 2, 3, 4}, 101);
    untouched();
    EXPECT_FALSE(QFileInfo(folder + fileOf(101)).isSymLink());
    EXPECT_EQ(CompactGcsd(path), 3);
    untouched();
    EXPECT_EQ(ListFiles(folder, "*.del").size(), 1U);
    EveryRecordHasItsFile(path);

    // A part that is a link: the database is read, and no change writes through it.
    const QString part = CSDPartPath(path, 2);
    QFile::remove(part);
    ASSERT_TRUE(QFile::link("named.csa", part));
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"add",
         [&] {
             AddCSDPhase(path, Salt(7.0F), {"more", "Na Cl"});
         }},
        {"mark", [&] { MarkGcsdDeleted(path, 1, true); }},
        {"categories", [&] { SetGcsdCategories(path, {1}, 3); }},
        {"renumber",
         [&] {
             RenumberGcsd(path, {1, 2, 3}, 1);
         }},
        {"compact", [&] { CompactGcsd(path); }},
        {"notice", [&] { SaveGcsdNotice(path, "a notice"); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        try {
            change();
            ADD_FAILURE() << "changed";
        } catch (const Error& error) {
            EXPECT_THAT(error.Description().toStdString(), testing::HasSubstr("Not a regular file"));
        }
        untouched();
        EXPECT_TRUE(QFileInfo(part).isSymLink());
    }
    EXPECT_EQ(ListGcsd(path).size(), 3U);
}

TEST_F(GcsdSafety, ADatabaseWhoseFolderIsReachedThroughALinkIsReadAndChangedAsAnother)
{
    // A user's folder on another disk, reached through a link: only a link in the place of a file is refused.
    const QTemporaryDir disk;
    const QTemporaryDir home;
    ASSERT_TRUE(disk.isValid() && home.isValid());
    const QString linked = AddSlash(home.path()) + "data";
    ASSERT_TRUE(QFile::link(disk.path(), linked));
    const QString path = linked + "/own.csd";
    CreateGcsd(path, 1);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(AddCSDPhase(path, Salt(5.0F + 0.01F * float(i)), {QString("salt %1").arg(i), "Na Cl"}).Outcome,
                  GcsdAddOutcome::Added);
    ASSERT_EQ(AddCSDPhase(path, Salt(6.0F), {"replaced", "Na Cl"}, 2).Outcome, GcsdAddOutcome::Replaced);
    SetGcsdCategories(path, {1}, 3);
    MarkGcsdDeleted(path, 4, true);
    RenumberGcsd(path, {1, 2, 3, 4}, 101);
    SaveGcsdNotice(path, "a notice");
    EXPECT_EQ(CompactGcsd(path), 3);
    EXPECT_EQ(ListGcsd(path).size(), 3U);
    EXPECT_EQ(GcsdDamageText(path, ReadGcsdDirectory(path)), std::nullopt);
    EveryRecordHasItsFile(path);
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(AddSlash(disk.path()) + "own.csd")) << "written on the disk that the link names";
    EXPECT_TRUE(Leftovers(path).isEmpty());
}

TEST_F(GcsdSafety, TextsWithLineEndsOrControlCharactersOpenAgainAsTheyWereStoredAndAreTold)
{
    // A carriage return ended a line of the structure file, and a NUL the text that the part keeps: the record read
    // back as another name and said that the database may be damaged. Line ends become line feeds, as a note of lines
    // keeps them; other control characters but the tab are stored as "?" and told.
    const QString path = CsdFile("controls.csd");
    CreateGcsd(path, 1);
    struct Case {
        GcsdTexts Given;
        GcsdTexts Stored;
        const char* Told; // nothing told when empty
    };
    const std::vector<Case> cases{
        {{"salt\rtwo", "Na Cl", "a\r\nsource", "a note\r\nof lines\rthree"},
         {"salt\ntwo", "Na Cl", "a\nsource", "a note\nof lines\nthree"},
         ""},
        {{QString("salt") + QChar(0) + "x", "Na\x01 Cl", "src", "tab\tkept"},
         {"salt?x", "Na? Cl", "src", "tab\tkept"},
         "U+0000 U+0001"},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.Stored.PhaseId.toStdString());
        User().Statuses.clear();
        ASSERT_EQ(AddCSDPhase(path, Salt(5.0F + float(k)), c.Given).Outcome, GcsdAddOutcome::Added);
        const GcsdEntry entry = ReadGcsdDirectory(path).back();
        const GcsdRecord record = ReadGcsdStructure(path, entry);
        EXPECT_EQ(record.Texts, c.Stored);
        EXPECT_EQ(StructFileDisagreement(path, entry, record), std::nullopt);
        const QString told = User().Statuses.filter("Which a Structure Database Cannot Hold").join('|');
        if (*c.Told)
            EXPECT_THAT(told.toStdString(), testing::HasSubstr(c.Told));
        else
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
    }
    // Added again as given, each is the structure already there.
    for (std::size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(AddCSDPhase(path, Salt(5.0F + float(k)), cases[k].Given).Outcome, GcsdAddOutcome::Duplicate);

    // An atom's label, which a line of the structure file holds, keeps no line end either; a tab stays.
    int labelled = 0;
    for (const auto& [given, stored] : std::vector<std::pair<QString, QString>>{
             {"Na\r1", "Na?1"}, {"Na\n1", "Na?1"}, {QString("N") + QChar(0) + "a", "N?a"}, {"Na\t1", "Na\t1"}}) {
        SCOPED_TRACE(stored.toStdString());
        Structure s = Halite();
        s.Atoms[1].Label = given;
        User().Statuses.clear();
        ASSERT_EQ(AddCSDPhase(path, s, {QString("labelled %1").arg(++labelled), "Na Cl"}).Outcome,
                  GcsdAddOutcome::Added);
        const GcsdEntry entry = ReadGcsdDirectory(path).back();
        const GcsdRecord record = ReadGcsdStructure(path, entry);
        EXPECT_EQ(record.Phase.Atoms[1].Label, stored);
        EXPECT_EQ(StructFileDisagreement(path, entry, record), std::nullopt);
        EXPECT_EQ(User().Statuses.filter("Which a Structure Database Cannot Hold").isEmpty(), given == stored);
    }
}

/// Renames a folder away and makes a new empty one of its name, as another program may, at a step of a save.
struct FolderSwapAtStep {
    static inline int Steps = 0;
    static inline int At = 0;
    static inline QString Folder;
    static void Step()
    {
        if (++Steps == At) {
            QDir().rename(Folder, Folder + "-away");
            QDir().mkpath(Folder);
        }
    }
};

TEST_F(GcsdSafety, ADatabaseReachedByALinkToAnotherDiskOrByARelativeNameIsChangedWhereItLies)
{
    // Every step of a change goes through the folders that it holds: a folder that the user reaches by a link, on a
    // memory file system where there is one, or names from the current folder, is still the one changed.
    const QTemporaryDir other(QDir("/dev/shm").exists() ? "/dev/shm/kelo-XXXXXX" : QDir::tempPath() + "/kelo-XXXXXX");
    ASSERT_TRUE(other.isValid());
    const QString linked = QDir::cleanPath(Scratch()) + "/linked";
    ASSERT_TRUE(QFile::link(other.path(), linked));
    const QString current = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(current); });
    ASSERT_TRUE(QDir::setCurrent(other.path()));
    for (const QString& path : {linked + "/linked.csd", QString("./relative.csd")}) {
        SCOPED_TRACE(path.toStdString());
        CreateGcsd(path, 1);
        MakeFolder(CSDStructFolder(path));
        for (int i = 0; i < 3; ++i)
            AddCSDPhase(path, Salt(5.0F + 0.01F * float(i)), {QString("salt %1").arg(i), "Na Cl"});
        EXPECT_EQ(AddCSDPhase(path, Salt(6.0F), {"salt r", "Na Cl"}, 2).Outcome, GcsdAddOutcome::Replaced);
        MarkGcsdDeleted(path, 1, true);
        SetGcsdCategories(path, {2}, 3, {});
        RenumberGcsd(path, {3, 2, 1}, 100, {});
        EXPECT_EQ(CompactGcsd(path), 2);
        const QString there = other.path() + '/' + FilePart(path);
        ASSERT_EQ(ReadGcsdDirectory(there).size(), 2U);
        EXPECT_EQ(GcsdDamageText(there, ReadGcsdDirectory(there)), std::nullopt);
        EveryRecordHasItsFile(there);
        EXPECT_EQ(Leftovers(there), QStringList());
        RenameGcsd(path, SetFileExt(path, "") + " renamed.csd");
        EXPECT_EQ(ListGcsd(SetFileExt(there, "") + " renamed.csd").size(), 2U);
    }
    EXPECT_EQ(QDir(Scratch()).entryList({"*.cs?"}, QDir::Files), QStringList());
}

TEST_F(GcsdSafety, ADatabaseFolderReplacedAtAnyStepOfAChangeLeavesTheMovedDatabaseAsBeforeOrAfterAndTheNewOneEmpty)
{
    // Each step had gone on by name in the folder now at the database's: parts with no structure file were made
    // there, a journal and staged files stayed in the moved one, and a compaction stopped there half-way.
    struct Change {
        const char* Name;
        std::function<void(const QString&)> Run;
        int Records; // after it
        bool SecondDeleted;
    };
    const std::vector<Change> changes{
        {"add",
         [](const QString& path) {
             AddCSDPhase(path, Salt(6.0F), {"fourth", "Na Cl"});
         },
         4, true},
        {"replace",
         [](const QString& path) {
             AddCSDPhase(path, Salt(6.1F), {"renamed", "Na Cl"}, 1);
         },
         3, true},
        {"undelete", [](const QString& path) { MarkGcsdDeleted(path, 2, false); }, 3, false},
        {"renumber",
         [](const QString& path) {
             RenumberGcsd(path, {3, 2, 1}, 10);
         },
         3, true},
        {"compact", [](const QString& path) { CompactGcsd(path); }, 2, false},
    };
    const QString made = Scratch() + "/swapped";
    QDir().mkpath(made);
    CreateGcsd(made + "/moved.csd", 1);
    for (const char* name : {"first", "second", "third"})
        AddCSDPhase(made + "/moved.csd", Salt(5.0F + float(std::strlen(name)) / 10), {name, "Na Cl"});
    MarkGcsdDeleted(made + "/moved.csd", 2, true);
    const auto before = Contents(made + "/moved.csd");
    for (const Change& change : changes)
        for (int at = 1;; ++at) {
            SCOPED_TRACE(QString("%1 at step %2").arg(change.Name).arg(at).toStdString());
            ASSERT_LT(at, 200) << "the change never ends";
            const QString folder = Scratch() + QString("/swapped-%1-%2").arg(change.Name).arg(at);
            const QString path = folder + "/moved.csd";
            std::filesystem::copy(QFile::encodeName(made).toStdString(), QFile::encodeName(folder).toStdString(),
                                  std::filesystem::copy_options::recursive);
            FolderSwapAtStep::Steps = 0;
            FolderSwapAtStep::At = at;
            FolderSwapAtStep::Folder = folder;
            SwapStepWatcher = &FolderSwapAtStep::Step;
            const auto restore = qScopeGuard([] { SwapStepWatcher = nullptr; });
            QString told;
            try {
                change.Run(path);
            } catch (const Error& error) {
                told = error.Description();
            }
            SwapStepWatcher = nullptr;
            if (FolderSwapAtStep::Steps < at)
                break; // done before the folder went
            EXPECT_THAT(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                        testing::IsEmpty());
            const QString moved = folder + "-away/moved.csd";
            EXPECT_THAT(Leftovers(moved), testing::IsEmpty());
            const std::vector<GcsdEntry> entries = ReadGcsdDirectory(moved);
            EXPECT_EQ(GcsdDamageText(moved, entries), std::nullopt);
            EveryRecordHasItsFile(moved);
            if (!told.isEmpty()) {
                EXPECT_TRUE(Contents(moved) == before) << told.toStdString();
                // Refused where the database was still read, and where its files were saved: the folder named.
                EXPECT_TRUE(told == "Invalid GCSD File! [moved.csd]" ||
                            told == ResTextSub(Str::ErrorFolderReplaced, QDir::cleanPath(folder)))
                    << told.toStdString();
                continue;
            }
            ASSERT_EQ(entries.size(), std::size_t(change.Records));
            EXPECT_EQ(std::ranges::count_if(entries, [](const GcsdEntry& e) { return e.Deleted; }),
                      change.SecondDeleted ? 1 : 0);
        }
}

TEST_F(GcsdSafety, AStructureFolderRenamedAtAnyStepOfAReplacementKeepsOneFileOfTheLabelThatTheRecordAgreesWith)
{
    // The new file went to the folder now at the name, or the old one stayed beside the new in the moved folder.
    const QString made = Scratch() + "/relabel";
    QDir().mkpath(made);
    CreateGcsd(made + "/db.csd", 1);
    AddCSDPhase(made + "/db.csd", Salt(5.0F), {"first", "Na Cl"});
    AddCSDPhase(made + "/db.csd", Salt(5.1F), {"second", "Na Cl"});
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
        ASSERT_LT(at, 200) << "the replacement never ends";
        const QString folder = Scratch() + QString("/relabel%1").arg(at);
        const QString path = folder + "/db.csd";
        std::filesystem::copy(QFile::encodeName(made).toStdString(), QFile::encodeName(folder).toStdString(),
                              std::filesystem::copy_options::recursive);
        FolderSwapAtStep::Steps = 0;
        FolderSwapAtStep::At = at;
        FolderSwapAtStep::Folder = folder + "/db";
        SwapStepWatcher = &FolderSwapAtStep::Step;
        const auto restore = qScopeGuard([] { SwapStepWatcher = nullptr; });
        QString told;
        try {
            AddCSDPhase(path, Salt(6.0F), {"renamed", "Na Cl"}, 1);
        } catch (const Error& error) {
            told = error.Description();
        }
        SwapStepWatcher = nullptr;
        if (FolderSwapAtStep::Steps < at)
            break;
        EXPECT_THAT(QDir(folder + "/db").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                    testing::IsEmpty());
        const QStringList files =
            QDir(folder + "/db-away").entryList({"GCS1_*"}, QDir::Files | QDir::Hidden | QDir::System);
        const GcsdRecord record = ReadGcsdStructure(path, ReadGcsdDirectory(path)[0]);
        ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
        EXPECT_EQ(files[0], CSDStructFileName("GCS1", record.Texts.PhaseId, "Na Cl"));
        EXPECT_EQ(record.Texts.PhaseId, told.isEmpty() ? "renamed" : "first") << told.toStdString();
        EXPECT_THAT(QDir(folder + "/db-away").entryList({".kelo-*"}, QDir::Files | QDir::Hidden), testing::IsEmpty());
        EXPECT_THAT(QDir(folder).entryList({".kelo-*"}, QDir::Files | QDir::Hidden), testing::IsEmpty());
    }
}

TEST_F(GcsdSafety, AnAnisotropicValueThatTheStructureFileDidNotWriteIsTold)
{
    // Isotropic atoms of a structure of anisotropic values, which the structure file writes with their B.
    const QString path = CsdFile("kind.csd");
    CreateGcsd(path, 1);
    Structure s = Salt(5.5F);
    s.Header.ThermalKind = ThermalKind::UAniso;
    AddCSDPhase(path, s, {"salt", "Na Cl"});
    const GcsdEntry entry = ReadGcsdDirectory(path).at(0);
    GcsdRecord record = ReadGcsdStructure(path, entry);
    EXPECT_EQ(StructFileDisagreement(path, entry, record), std::nullopt);
    record.Phase.Atoms[2].Aniso[0] = 0.01F;
    EXPECT_TRUE(StructFileDisagreement(path, entry, record).has_value());
}

TEST_F(GcsdSafety, ANonZeroDeletedMarkOfAnyWriterIsDeletedAndSound)
{
    // The mark is non-zero when the record is deleted: 1 as this program writes it, all bits set as another writer's
    // true, or any other value. Such a record is no damage, and a compaction drops it.
    for (const std::int16_t mark : {std::int16_t(-1), std::int16_t(0x0101)}) {
        const QString path = Filled(QString("mark%1.csd").arg(quint16(mark)), 3);
        Overwrite(CSDPartPath(path, 1), GcsdHeaderSize + GcsdEntrySize + 20,
                  QByteArray(reinterpret_cast<const char*>(&mark), 2));
        EXPECT_TRUE(ReadGcsdDirectory(path).at(1).Deleted) << mark;
        EXPECT_TRUE(DamagedGcsdRecords(path, ReadGcsdDirectory(path)).empty()) << mark;
        EXPECT_EQ(CompactGcsd(path), 2) << mark;
    }
}

TEST_F(GcsdSafety, ARecordWhoseAtomHasATypeOfNoScatteringFactorAgreesWithItsStructureFile)
{
    // An atom whose type the scattering table does not hold is written with a blank type; the record takes the type
    // of its element.
    const QString path = CsdFile("untyped.csd");
    CreateGcsd(path, 1);
    Structure s = Salt(5.5F);
    s.Atoms[1].ScatIndex = -1;
    AddCSDPhase(path, s, {"untyped", "Na Cl"});
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    ASSERT_EQ(entries.size(), 1U);
    GcsdRecord record = ReadGcsdStructure(path, entries[0]);
    EXPECT_EQ(StructFileDisagreement(path, entries[0], record), std::nullopt);
    // The other atom's type, which the file writes, is still compared.
    record.Phase.Atoms[2].ScatIndex += 1;
    EXPECT_TRUE(StructFileDisagreement(path, entries[0], record).has_value());
}

TEST_F(GcsdSafety, AStructureFileLargerThanAnyThatTheProgramWritesIsNotReadWholeAndDiffers)
{
    // A sparse file of 64 GB in the place of a record's structure file, as a damaged disk or a planted file leaves it.
    const QString path = Filled("huge.csd", 1);
    const QString folder = CSDStructFolder(path);
    const QString file = folder + ListFiles(folder, "GCS1_*.csf").value(0);
    ASSERT_TRUE(QFile::resize(file, qint64(64) << 30));
    const GcsdEntry entry = ReadGcsdDirectory(path).at(0);
    const auto told = StructFileDisagreement(path, entry, ReadGcsdStructure(path, entry));
    ASSERT_TRUE(told.has_value());
    EXPECT_THAT(told->toStdString(), testing::HasSubstr("GCS1 Differs from Its Structure File"));
    EXPECT_EQ(EditorialFromCsf(folder, "GCS1"), std::nullopt);
    QFile::remove(file);
}

TEST_F(GcsdSafety, AnEntryWhoseDisplacementKindIsNotThatOfItsAtomBlockIsDamaged)
{
    // The entry repeats its atom block's kind of displacement values, below ten times a year of the ICSD.
    const QString path = Filled("kinds.csd", 3);
    EXPECT_TRUE(DamagedGcsdRecords(path, ReadGcsdDirectory(path)).empty());
    for (const int code : {1, 20263, -10}) {
        Overwrite(CSDPartPath(path, 1), GcsdHeaderSize + GcsdEntrySize + 18,
                  QByteArray(reinterpret_cast<const char*>(&code), 2));
        EXPECT_EQ(DamagedGcsdRecords(path, ReadGcsdDirectory(path)), std::vector<int>{2}) << code;
    }
}

TEST_F(GcsdSafety, ANameOrFormulaChangedInTheTextPartIsTold)
{
    // Names as the structure file wraps them over lines, with runs of blanks, and with characters that the text part
    // keeps as stand-ins: none differs from its file.
    const QString path = CsdFile("named.csd");
    CreateGcsd(path, 1);
    const QString names[] = {"salt", "rock salt " + QString(120, u'x') + " from a long description of its origin",
                             "halite,  two  blanks", QString::fromUtf8("\xce\xb1-salt \xe5\xb2\xa9\xe7\x9b\x90")};
    for (int i = 0; i < 4; ++i)
        AddCSDPhase(path, Salt(5.0F + 0.1F * float(i)), {names[i], "Na Cl"});
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    for (const GcsdEntry& entry : entries)
        EXPECT_EQ(StructFileDisagreement(path, entry, ReadGcsdStructure(path, entry)), std::nullopt) << entry.Number;
    // A letter of the first name changed in the text part, as a flipped bit changes it; and a formula changed.
    Overwrite(CSDPartPath(path, 3), entries[0].TextsAt - 1 + 4 + 2, "S");
    const auto told = StructFileDisagreement(path, entries[0], ReadGcsdStructure(path, entries[0]));
    ASSERT_TRUE(told.has_value());
    EXPECT_THAT(told->toStdString(),
                testing::StartsWith("GCS1 Differs from Its Structure File in Its Name, Formula, Source or Note ["));
    GcsdRecord otherFormula = ReadGcsdStructure(path, entries[1]);
    otherFormula.Texts.Formula = "K Cl";
    EXPECT_TRUE(StructFileDisagreement(path, entries[1], otherFormula).has_value());
}

TEST_F(GcsdSafety, AnOccupancyOrBThatItsStructureFileCannotHoldExactlyIsNoDisagreement)
{
    // The structure file floors an occupancy at 0.001 and cuts a value wider than its columns: a record of such
    // values agrees with its file.
    const QString path = CsdFile("wide.csd");
    CreateGcsd(path, 1);
    const std::pair<float, float> values[] = {{0.0004F, 0.5F},       {12.3456F, 1234.5678F}, {1040.71F, 2.5F},
                                              {54321, 98765.4F},     {1.5e6F, 5e6F},         {1, 0},
                                              {0.3333333F, 12345678}};
    int i = 0;
    for (const auto& [occupancy, b] : values) {
        Structure s = Salt(5.0F + 0.1F * float(i));
        for (AtomRec& atom : s.Atoms) {
            atom.Occupancy = occupancy;
            atom.Biso = b;
            atom.BisoGiven = b > 0;
        }
        AddCSDPhase(path, s, {QString("wide %1").arg(++i), "Na Cl"});
    }
    for (const GcsdEntry& entry : ReadGcsdDirectory(path))
        EXPECT_EQ(StructFileDisagreement(path, entry, ReadGcsdStructure(path, entry)), std::nullopt) << entry.Number;
}

TEST_F(GcsdSafety, ARecordOnAUserGroupThatADeletionMovedIsTold)
{
    // A record and its structure file keep the group by its place in the table: once a user group before it is
    // deleted, both name the group after it, which the file's symbol and number tell apart.
    const int shipped = SpaceGroupCount();
    for (const char* model : {"Pnma (62)", "P63 (173)", "Cmcm (63)"})
        AppendUserSpaceGroup(SpaceGroupTable[EntryNamed(model)], ReadSymOps(EntryNamed(model)));
    const QString path = CsdFile("moved.csd");
    CreateGcsd(path, 1);
    Structure own = RockSalt();
    SetSpaceGroup(own.Cell, shipped + 2);
    AddCSDPhase(path, own, {"on P63", "Na Cl"});
    AddCSDPhase(path, Corundum(), {"corundum", "Al2 O3"});
    const auto told = [&path](int i) {
        const GcsdEntry entry = ReadGcsdDirectory(path).at(std::size_t(i));
        return StructFileDisagreement(path, entry, ReadGcsdStructure(path, entry)).has_value();
    };
    EXPECT_FALSE(told(0));
    DeleteUserSpaceGroup(shipped + 1);
    ASSERT_EQ(SpaceGroupTable[shipped + 2].Symbol.trimmed(), "Cmcm");
    EXPECT_TRUE(told(0));
    EXPECT_FALSE(told(1)) << "a group of the shipped table stays";
    DeleteUserSpaceGroup(shipped + 1);
    DeleteUserSpaceGroup(shipped + 1);
}

TEST_F(GcsdSafety, ARecordOnEveryKindOfGroupLineAgreesWithItsStructureFile)
{
    // The structure file names a group with the marks of its axes or origin after the symbol: rhombohedral axes,
    // hexagonal axes in the obverse and the reverse setting, a second origin. None of them is told as a moved group.
    const auto first = [](const std::function<bool(const SpaceGroupRec&)>& kind) {
        for (int entry = 1; entry <= SpaceGroupCount(); ++entry)
            if (kind(SpaceGroupTable[entry]))
                return entry;
        return 0;
    };
    constexpr int ReverseCodes = 230;
    const auto rhombohedral = [](const SpaceGroupRec& group) { return group.Symbol.trimmed().startsWith(u'R'); };
    const struct {
        const char* kind;
        int entry;
        bool hexagonalAxes;
    } cases[] = {
        {"plain", EntryNamed("Pnma (62)"), false},
        {"second origin",
         first([](const SpaceGroupRec& group) { return group.EntryCode < 0 && group.SettingText.startsWith(u'o'); }),
         false},
        {"rhombohedral axes", first(rhombohedral), false},
        {"hexagonal axes",
         first([&](const SpaceGroupRec& g) { return rhombohedral(g) && g.EntryCode <= ReverseCodes; }), true},
        {"reverse setting",
         first([&](const SpaceGroupRec& g) { return rhombohedral(g) && g.EntryCode > ReverseCodes; }), true},
    };
    const QString path = CsdFile("kinds.csd");
    CreateGcsd(path, 1);
    for (const auto& c : cases) {
        ASSERT_GT(c.entry, 0) << c.kind;
        Structure phase = RockSalt();
        SetSpaceGroup(phase.Cell, c.entry);
        if (c.hexagonalAxes) {
            phase.Cell.Lengths = {5, 5, 13};
            phase.Cell.Angles = {90, 90, 120};
        }
        AddCSDPhase(path, phase, {c.kind, "Na Cl"});
    }
    for (const GcsdEntry& entry : ReadGcsdDirectory(path)) {
        const std::optional<QString> told = StructFileDisagreement(path, entry, ReadGcsdStructure(path, entry));
        EXPECT_FALSE(told.has_value()) << SpaceGroupTable[entry.SpaceGroup].Symbol.toStdString() << ": "
                                       << told.value_or("").toStdString();
    }
}

// One copy changes what it listed after another copy compacted, renumbered or added to the database.
TEST_F(GcsdSafety, AChangeOfAListOlderThanAnotherCopysChangeIsRefusedAndChangesNoOtherStructure)
{
    const struct {
        const char* Name;
        std::function<void(const QString&)> Other;
        bool RecordsStay; // the records listed still hold their numbers
    } others[] = {
        {"compaction", [](const QString& path) { CompactGcsd(path); }, false},
        {"renumbering",
         [](const QString& path) {
             RenumberGcsd(path, {4, 3, 2, 1}, 1);
         },
         false},
        {"add",
         [](const QString& path) {
             AddCSDPhase(path, Salt(7), {"added", "Na Cl"});
         },
         true},
    };
    const struct {
        const char* Name;
        std::function<void(const QString&, const std::vector<int>&)> Change; // given the numbers listed
        bool NeedsWholeList;
    } changes[] = {
        {"mark", [](const QString& path, const std::vector<int>& listed) { MarkGcsdDeleted(path, 3, true, listed[2]); },
         false},
        {"categories",
         [](const QString& path, const std::vector<int>& listed) {
             SetGcsdCategories(path, {2, 3}, 4, {listed[1], listed[2]});
         },
         false},
        {"replace",
         [](const QString& path, const std::vector<int>& listed) {
             AddCSDPhase(path, Salt(6.5F), {"replaced", "Na Cl"}, 3, {}, listed[2]);
         },
         false},
        {"renumbering",
         [](const QString& path, const std::vector<int>& listed) {
             std::vector<int> records(listed.size());
             std::iota(records.begin(), records.end(), 1);
             RenumberGcsd(path, records, 50, listed);
         },
         true},
    };
    int run = 0;
    for (const auto& other : others)
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(other.Name) + " then " + change.Name);
            const QString name = QString("listed%1.csd").arg(run++);
            const QString path = Filled(name, 4);
            MarkGcsdDeleted(path, 1, true);
            std::vector<int> listed;
            for (const CSDListEntry& item : ListGcsd(path))
                listed.push_back(item.Entry.Number);
            other.Other(path);
            const auto before = Contents(path);
            if (other.RecordsStay && !change.NeedsWholeList) {
                EXPECT_NO_THROW(change.Change(path, listed));
                continue;
            }
            try {
                change.Change(path, listed);
                ADD_FAILURE() << "the change was made";
            } catch (const Error& error) {
                EXPECT_EQ(error.Description(),
                          "Structure Database Changed by Another Copy of the Program - Please Try Again! [" + name +
                              "]");
            }
            EXPECT_TRUE(Contents(path) == before);
            // A list read again is taken.
            listed.clear();
            for (const CSDListEntry& item : ListGcsd(path))
                listed.push_back(item.Entry.Number);
            EXPECT_NO_THROW(change.Change(path, listed));
            EveryRecordHasItsFile(path);
        }
}

TEST_F(GcsdSafety, AKillAtAnyCallLeavesNoStagedFileAndNoRecordWithoutItsStructureFile)
{
    const QString path = Filled("killed.csd", 3);
    MarkGcsdDeleted(path, 2, true);
    const QString other = Filled("killedother.csd", 2);
    const QString merged = CsdFile("killedmerged.csd");
    const QString made = CsdFile("killedmade.csd");
    const auto saved = FolderContents(RefDbPaths.CsdFolder);
    const QString structures = CSDStructFolder(path);
    const auto savedStructures = FolderContents(structures);
    const struct {
        const char* Name;
        std::function<void()> Work;
        QString Changed;
    } cases[] = {
        {"add",
         [&] {
             AddCSDPhase(path, Salt(6), {"added", "Na Cl", "", "a note"});
         },
         path},
        {"replace",
         [&] {
             AddCSDPhase(path, Salt(6.2F), {"replaced", "Na Cl", "", "its note"}, 1);
         },
         path},
        {"compaction", [&] { CompactGcsd(path); }, path},
        {"renumbering",
         [&] {
             RenumberGcsd(path, {3, 1, 2}, 1);
         },
         path},
        {"merge", [&] { MergeGcsd(path, other, merged); }, merged},
        {"creation", [&] { CreateGcsd(made, 1); }, made},
        {"deletion mark", [&] { MarkGcsdDeleted(path, 1, true); }, path},
        {"categories",
         [&] {
             SetGcsdCategories(path, {1, 3}, 5);
         },
         path},
    };
    for (const auto& [name, work, changed] : cases) {
        SCOPED_TRACE(name);
        // What the database holds when the work has run whole, and before: the parts, and the structure files but for
        // the line that says when each was written, which a minute's turn changes.
        const auto held = [](const QString& gcsdPath) {
            auto [parts, files] = Contents(gcsdPath);
            for (QByteArray& bytes : files)
                if (const qsizetype at = bytes.indexOf("\nDATE: "); at >= 0)
                    bytes.remove(at, bytes.indexOf('\n', at + 1) - at);
            return std::pair{parts, files};
        };
        RestoreFolder(RefDbPaths.CsdFolder, saved);
        RestoreFolder(structures, savedStructures);
        const auto before = held(changed);
        work();
        const auto after = held(changed);
        bool finished = false;
        for (int step = 1; !finished; ++step) {
            ASSERT_LT(step, 300) << "the save never ends";
            SCOPED_TRACE(step);
            RestoreFolder(RefDbPaths.CsdFolder, saved);
            RestoreFolder(structures, savedStructures);
            finished = RunKilledAtSwapStep(step, work);
            AgeLeftovers(path); // as the next run finds them
            // The lock and the journal that a kill left as it made them hold up no later list.
            QElapsedTimer clock;
            clock.start();
            ASSERT_NO_THROW(ListGcsd(path));
            EXPECT_LT(clock.elapsed(), GcsdLock::Patience / 2);
            EXPECT_FALSE(QFileInfo::exists(GcsdLock::PathOf(path)));
            if (QFileInfo::exists(CSDPartPath(changed, 1))) {
                ASSERT_NO_THROW(ListGcsd(changed));
            }
            EXPECT_THAT(Leftovers(path), testing::IsEmpty()) << ReadLines(ErrLogPath()).join('\n').toStdString();
            if (changed == path)
                EveryRecordHasItsFile(path);
            for (const GcsdEntry& entry : ReadGcsdDirectory(changed))
                EXPECT_NO_THROW(ReadGcsdStructure(changed, entry));
            // A new database has all of its parts or none.
            const auto parts = std::ranges::count_if(GcsdPartPaths(changed),
                                                     [](const QString& part) { return QFileInfo::exists(part); });
            EXPECT_TRUE(parts == 0 || parts == 4) << parts;
            const auto now = held(changed);
            EXPECT_TRUE(now == before || now == after);
        }
    }
}

TEST_F(GcsdSafety, ACategoryChangeOfManyRecordsKilledAtAnyMomentChangesAllOrNone)
{
    // Killed by the clock, not at a step of a save: a change written record by record would be stopped half-way.
    constexpr int Records = 3000;
    const QString path = CsdFile("manymarks.csd");
    {
        GcsdWriter writer(path, GcsdSource::User);
        for (int i = 0; i < Records; ++i)
            writer.Append(Salt(5.0F + 0.001F * float(i)), {QString("salt %1").arg(i), "Na Cl"});
        writer.Close();
    }
    const auto saved = FolderContents(RefDbPaths.CsdFolder);
    std::vector<int> all(Records);
    std::iota(all.begin(), all.end(), 1);
    int stopped = 0;
    for (const useconds_t delay : {1000U, 3000U, 6000U, 10000U, 15000U, 25000U, 40000U, 60000U}) {
        RestoreFolder(RefDbPaths.CsdFolder, saved);
        const pid_t child = fork();
        if (child == 0) {
            SetGcsdCategories(path, all, 7);
            _exit(0);
        }
        usleep(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        stopped += WIFSIGNALED(status);
        AgeLeftovers(path);
        ASSERT_NO_THROW(ListGcsd(path));
        const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
        const auto changed = std::ranges::count_if(entries, [](const GcsdEntry& e) { return e.Categories == 7; });
        EXPECT_TRUE(changed == 0 || changed == Records) << delay << " us: " << changed << " changed";
    }
    EXPECT_GT(stopped, 0);
}

TEST_F(GcsdSafety, ADeletionKilledAtAnyMomentLeavesTheDatabaseListedToBeDeletedAgain)
{
    // Killed by the clock: the directory part, which makes the database a listed one, goes last.
    const QString path = Filled("doomed.csd", 30);
    const auto saved = FolderContents(RefDbPaths.CsdFolder);
    const QString structures = CSDStructFolder(path);
    const auto savedStructures = FolderContents(structures);
    const auto anyLeft = [&] {
        return std::ranges::any_of(std::array{0, 2, 3, 4},
                                   [&](int kind) { return QFileInfo::exists(CSDPartPath(path, kind)); }) ||
               QFileInfo::exists(structures);
    };
    int stopped = 0;
    for (useconds_t delay = 0; delay < 20000; delay += 1000) {
        RestoreFolder(RefDbPaths.CsdFolder, saved);
        RestoreFolder(structures, savedStructures);
        const pid_t child = fork();
        if (child == 0) {
            DeleteGcsd(path);
            _exit(0);
        }
        usleep(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFSIGNALED(status))
            break;
        ++stopped;
        EXPECT_TRUE(!anyLeft() || GcsdFilesOfFolder().contains(CSDPartPath(path, 1))) << delay << " us";
        DeleteGcsd(path);
        EXPECT_FALSE(anyLeft() || QFileInfo::exists(CSDPartPath(path, 1))) << delay << " us";
    }
    EXPECT_GT(stopped, 0);
}

TEST_F(GcsdSafety, ADeletionThatAFolderStopsNamesItsCauseAndTakesNothing)
{
    // A folder inside the structure folder that this user may not change, or not read, or that no one may change.
    // Run as a user whom the rights bind, where the test runs as the superuser.
    constexpr uid_t Nobody = 65534;
    struct Case {
        const char* Lock;
        mode_t Mode;
        bool Immutable;
        const char* Cause;
        const char* Named;
    };
    const Case cases[] = {
        {"a folder that may not be changed", 0555, false, "Permission denied", "inner"},
        {"a folder that may not be read", 0, false, "Permission denied", "inner"},
        {"a folder that no one may change", 0755, true, "Operation not permitted", "inner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Lock);
        const QString path = Filled("locked.csd", 2);
        const QString inner = CSDStructFolder(path) + "inner";
        ASSERT_TRUE(QDir().mkpath(inner));
        SaveBytes(inner + "/kept.txt", "the user's");
        const auto before = Contents(path);
        const bool root = ::geteuid() == 0;
        if (root && !c.Immutable) {
            // The other user reaches the database's folder, and it is theirs.
            if (!LetOthersReach(RefDbPaths.CsdFolder)) {
                std::cout << "[  SKIPPED ] a folder above the test's own keeps other users out\n";
                DeleteGcsd(path, false);
                continue;
            }
            ASSERT_EQ(std::system(("chown -R 65534:65534 '" + RefDbPaths.CsdFolder + "'").toUtf8().constData()), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(inner).constData(), c.Mode), 0);
        if (c.Immutable && !SetImmutable(inner, true)) {
            std::cout << "[  SKIPPED ] the file system or the rights of the test keep no folder from change\n";
            DeleteGcsd(path, false);
            continue;
        }
        const QString told =
            RunInChild([&] { return !root || c.Immutable || ::setresuid(Nobody, Nobody, Nobody) == 0; },
                       [&] { DeleteGcsd(path, false); });
        ::chmod(QFile::encodeName(inner).constData(), 0755);
        if (c.Immutable)
            SetImmutable(inner, false);
        EXPECT_EQ(told, QString(c.Cause) + " [" + CSDStructFolder(path) + c.Named + "]");
        EXPECT_TRUE(Contents(path) == before) << "nothing of the database is taken";
        DeleteGcsd(path, false);
    }
}

TEST_F(GcsdSafety, ADatabaseInAFolderThatTheUserMayNotEnterIsNotCalledMissing)
{
    constexpr uid_t Nobody = 65534;
    const QString path = Filled("closed.csd", 1);
    // The folder above the database's, which the user may not enter.
    const QString folder = QFileInfo(QDir::cleanPath(RefDbPaths.CsdFolder)).path();
    const bool root = ::geteuid() == 0;
    // The other user reaches the folders above it, which stay the superuser's.
    if (root && !LetOthersReach(QFileInfo(folder).path()))
        GTEST_SKIP() << "a folder above the test's own keeps other users out";
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0), 0);
    const QString told = RunInChild([&] { return !root || ::setresuid(Nobody, Nobody, Nobody) == 0; },
                                    [&] {
                                        AddCSDPhase(path, Salt(6), {"added", "Na Cl"});
                                    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_THAT(told.toStdString(), testing::StartsWith("Permission denied ["));
    EXPECT_EQ(ReadGcsdDirectory(path).size(), 1U);
}

TEST_F(GcsdSafety, ADatabaseWhoseStructureFolderHoldsANameOfNoUtf8IsDeletedWhole)
{
    const QString path = Filled("oddnames.csd", 2);
    const QByteArray folder = QFile::encodeName(CSDStructFolder(path));
    for (const QByteArray& name : {QByteArray("GCS1_\xff\xfe.csf"), QByteArray("notes \xc3\x28.txt")})
        ASSERT_TRUE(SaveRaw(folder + name));
    // A link there to a file of the user's elsewhere, or to a folder of theirs, goes itself: what it names stays.
    const QTemporaryDir elsewhere;
    const QString kept = elsewhere.filePath("kept.txt");
    SaveBytes(kept, "the user's");
    ASSERT_TRUE(QFile::link(kept, CSDStructFolder(path) + "link.csf"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), CSDStructFolder(path) + "folder link"));
    EXPECT_NO_THROW(DeleteGcsd(path));
    EXPECT_FALSE(QFileInfo::exists(CSDStructFolder(path)));
    for (const int kind : {0, 1, 2, 3, 4})
        EXPECT_FALSE(QFileInfo::exists(CSDPartPath(path, kind))) << kind;
    EXPECT_EQ(ReadBytes(kept), "the user's");
}

TEST_F(GcsdSafety, ARenameMovesThePartsAndTheStructureFolderTogetherOrNothing)
{
    const QString path = Filled("renamed.csd", 3);
    const QString renamed = CsdFile("newname.csd");
    const QString folder = FolderPart(CSDPartPath(path, 1));
    const auto before = Contents(path);
    const auto saved = FolderContents(RefDbPaths.CsdFolder);
    const auto savedStructures = FolderContents(CSDStructFolder(path));

    // A part that cannot take its new name: a link that names nothing has it, or the old part may not be moved (where
    // the test may mark it so).
    const QString link = CSDPartPath(renamed, 3);
    const QString fixed = CSDPartPath(path, 3);
    const struct {
        const char* Name;
        std::function<bool()> Make;
        std::function<void()> Undo;
    } faults[] = {
        {"a link at a new name", [&] { return QFile::link(folder + "nowhere", link); }, [&] { QFile::remove(link); }},
        {"an old part fixed in place", [&] { return SetImmutable(fixed, true); }, [&] { SetImmutable(fixed, false); }},
    };
    for (const auto& [name, make, undo] : faults) {
        SCOPED_TRACE(name);
        if (!make())
            continue;
        EXPECT_THROW(RenameGcsd(path, renamed), Error);
        undo();
        EXPECT_TRUE(Contents(path) == before);
        for (const int kind : {1, 2, 3, 4})
            EXPECT_FALSE(QFileInfo::exists(CSDPartPath(renamed, kind))) << kind;
        EXPECT_FALSE(QFileInfo::exists(CSDStructFolder(renamed)));
        EXPECT_THAT(Leftovers(path), testing::IsEmpty());
    }

    bool finished = false;
    for (int step = 1; !finished; ++step) {
        ASSERT_LT(step, 100) << "the rename never ends";
        SCOPED_TRACE(step);
        RestoreFolder(RefDbPaths.CsdFolder, saved);
        RestoreFolder(CSDStructFolder(path), savedStructures);
        finished = RunKilledAtSwapStep(step, [&] { RenameGcsd(path, renamed); });
        AgeLeftovers(path);
        AgeLeftovers(renamed);
        FinishGcsdSavesIn(folder); // as the program starts
        const bool moved = QFileInfo::exists(CSDPartPath(renamed, 1));
        EXPECT_TRUE(moved || !finished);
        const QString now = moved ? renamed : path;
        const QString gone = moved ? path : renamed;
        EXPECT_TRUE(Contents(now) == before);
        for (const int kind : {1, 2, 3, 4})
            EXPECT_FALSE(QFileInfo::exists(CSDPartPath(gone, kind))) << kind;
        EXPECT_FALSE(QFileInfo::exists(CSDStructFolder(gone)));
        EXPECT_THAT(Leftovers(now), testing::IsEmpty()) << ReadLines(ErrLogPath()).join('\n').toStdString();
        EXPECT_EQ(ListGcsd(now).size(), 3U);
        EveryRecordHasItsFile(now);
    }
}

TEST_F(GcsdSafety, TheLogIsDatedByMonthDayAndYearAndIsNeverWrittenThroughALink)
{
    const QLocale locale;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(GcsdLogLine(QDateTime(QDate(2026, 12, 29), QTime(10, 7)), "Add"), "12/29/26 10:07 - Add");
    QLocale::setDefault(locale);

    const QString path = Filled("linked.csd", 1);
    const QString outside = CsdFile("outside.txt");
    SaveBytes(outside, "keep");
    QFile::remove(CSDPartPath(path, 0));
    ASSERT_TRUE(QFile::link(outside, CSDPartPath(path, 0)));
    User().Messages.clear();
    EXPECT_EQ(AddCSDPhase(path, Salt(6), {"added", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    EXPECT_EQ(ReadBytes(outside), "keep");
    EXPECT_EQ(ListGcsd(path).size(), 2U);
    // The message names the log, and says no more than is so.
    ASSERT_FALSE(User().Messages.isEmpty());
    EXPECT_THAT(User().Messages.back().toStdString(), testing::HasSubstr("[" + CSDPartPath(path, 0).toStdString()));
    EXPECT_THAT(User().Messages.back().toStdString(), testing::Not(testing::HasSubstr("not allowed")));

    // A lock file that is a link is left as it is, and what it names too; the refusal names it and why.
    const QString lockFile = GcsdLock::PathOf(path);
    ASSERT_TRUE(QFile::link(outside, lockFile));
    const auto before = Contents(path);
    try {
        AddCSDPhase(path, Salt(7), {"refused", "Na Cl"});
        ADD_FAILURE() << "added through a linked lock file";
    } catch (const Error& error) {
        EXPECT_EQ(error.Description(), "Not a regular file, so a save leaves it as it is [" + lockFile + "]");
    }
    EXPECT_TRUE(Contents(path) == before);
    EXPECT_EQ(ReadBytes(outside), "keep");
    EXPECT_TRUE(QFileInfo(lockFile).isSymLink());
}

TEST_F(GcsdSafety, ARecordOfUnusualButSoundAtomsAgreesWithItsStructureFile)
{
    // Occupancies of 0 or below give an entry amounts of 0 or below, while the record keeps them unsigned; labels
    // longer than the record keeps or beyond ASCII, and uncertainties that the file writes as 0 or in fewer decimals.
    const QString path = CsdFile("unusual.csd");
    CreateGcsd(path, 1);
    const std::vector<std::pair<const char*, std::function<void(Structure&)>>> cases = {
        {"occupancy 0", [](Structure& s) { s.Atoms[2].Occupancy = 0; }},
        {"negative occupancy", [](Structure& s) { s.Atoms[2].Occupancy = -0.5F; }},
        {"long label", [](Structure& s) { s.Atoms[1].Label = "Na1a2"; }},
        {"label beyond ASCII", [](Structure& s) { s.Atoms[1].Label = QString::fromUtf8("N\u00e4\u00df"); }},
        {"negative uncertainty", [](Structure& s) { s.Atoms[1].OccEsd = -1; }},
        {"cell uncertainties", [](Structure& s) { s.Cell.Esd = {0.00012F, 0, 0, 0, 0.013F, 0}; }},
        {"large uncertainty",
         [](Structure& s) {
             s.Atoms[1].XyzEsd = {123.456F, 0, 0};
         }},
        // Edges after the first and angles beside it left at 0, which the file writes as the first and as the system's.
        {"edges of 0",
         [](Structure& s) {
             s.Cell.Lengths = {5.64F, 0, 0};
         }},
        {"angles of 0",
         [](Structure& s) {
             s.Cell.Angles = {90, 0, 0};
         }},
    };
    for (const auto& [what, change] : cases) {
        Structure s = Halite();
        s.Header.PrintEsd = true;
        change(s);
        AddCSDPhase(path, s, {what, "Na Cl", "a source", "a note"});
    }
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    ASSERT_EQ(entries.size(), cases.size());
    for (std::size_t k = 0; k < entries.size(); ++k)
        EXPECT_EQ(StructFileDisagreement(path, entries[k], ReadGcsdStructure(path, entries[k])), std::nullopt)
            << cases[k].first;
}

TEST_F(GcsdSafety, ADatabaseWhoseNameIsNoUtf8IsListedAndReadButChangedByNoSaveThatWouldWriteBesideIt)
{
    const QString made = Filled("made.csd", 2);
    const QByteArray folder = QFile::encodeName(FolderPart(CSDPartPath(made, 1)));
    // Its parts, log and structure folder given a name with a byte that is no UTF-8.
    LogGcsdEvent(made, "made");
    for (const char* ext : {".csd", ".csa", ".csc", ".csb", ".log", ""})
        ASSERT_EQ(::rename((folder + "made" + ext).constData(), (folder + "odd\xff" + ext).constData()), 0);
    const QString odd = DecodedName((folder + "odd\xff.csd").constData());
    const auto before = FolderContents(RefDbPaths.CsdFolder);

    EXPECT_TRUE(GcsdFilesOfFolder().contains(odd));
    const std::vector<CSDListEntry> listed = ListGcsd(odd);
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(ReadGcsdStructure(odd, listed[1].Entry).Phase.AtomCount(), 2);
    // Named with a stand-in for the byte.
    const QString refused =
        "The Name of [odd?.csd] Holds Bytes That Are Not UTF-8 - the Structure Database Can Be Read, but Changed Only "
        "Once It Is Renamed!";
    for (const auto& change : std::vector<std::function<void()>>{
             [&] {
                 AddCSDPhase(odd, Salt(7), {"added", "Na Cl"});
             },
             [&] { MarkGcsdDeleted(odd, 1, true); },
             [&] { CompactGcsd(odd); },
             [&] { DeleteGcsd(odd, false); },
         }) {
        try {
            change();
            ADD_FAILURE() << "changed";
        } catch (const Error& error) {
            EXPECT_EQ(error.Description(), refused);
        }
    }
    EXPECT_TRUE(FolderContents(RefDbPaths.CsdFolder) == before) << "no file made beside it";
    // Its log takes what is told of it, by its own name.
    LogGcsdEvent(odd, "told");
    EXPECT_THAT(ReadBytes(CSDPartPath(odd, 0)).toStdString(), testing::HasSubstr("told"));
    // Removed by their bytes, which the sandbox's own removal cannot name.
    for (const char* ext : {".csd", ".csa", ".csc", ".csb", ".log"})
        EXPECT_EQ(::unlink((folder + "odd\xff" + ext).constData()), 0);
    EXPECT_TRUE(RemoveFolderTree(DecodedName((folder + "odd\xff").constData())));
}

} // namespace
} // namespace kelo
