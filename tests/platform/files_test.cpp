#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/programs.h"
#include "platform/registry.h"
#include "platform/safesave.h"
#include "platform/setlock.h"
#include "platform/text.h"
#include "support/fulldisk.h"
#include "support/killedswap.h"
#include "support/sandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelo;

namespace {

/// A judge that takes any file of a folder for one of the program's own.
JournalJudge AnyFile()
{
    return FilesMatching({"*"});
}

QStringList EverythingInScratch()
{
    return QDir(Scratch()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

/// The contents of a, b and c, with "-" for a missing file.
QString SetInScratch()
{
    QStringList contents;
    for (const char* name : {"a", "b", "c"})
        contents << (QFileInfo::exists(Scratch(name)) ? QString(BytesOf(Scratch(name))) : "-");
    return contents.join(", ");
}

/// Moves the files of the scratch folder an hour back, as if a later run of the program looked at them.
void AgeScratch()
{
    for (const QFileInfo& file : QDir(Scratch()).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile handle(file.filePath());
        if (handle.open(QIODevice::ReadWrite))
            handle.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
}

} // namespace

TEST(Files, AreFoundInAnyCaseAndByMask)
{
    const QString path = WriteScratch("SCAN.PKS", "text\n");
    EXPECT_EQ(FindFile(Scratch("scan.pks")), path);
    EXPECT_EQ(FindFile(Scratch("*.pks")), path);
    EXPECT_FALSE(FileExists(Scratch()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_THROW(ReadBytes(Scratch("none")), Error);
    EXPECT_FALSE(IsBinaryFile(path));

    SaveBytes(Scratch("SCAN.pks"), QByteArray("R5\0\1", 4));
    EXPECT_EQ(EverythingInScratch(), QStringList{"SCAN.PKS"});
    EXPECT_TRUE(IsBinaryFile(path));
}

TEST(Files, AFolderMarkedReadOnlyTakesNoFilesWhoeverRunsTheProgram)
{
    const QString folder = Scratch("kept") + '/';
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = WriteScratch("kept/scan.xy", "1 2\n");
    EXPECT_TRUE(CanWriteFile(file));
    EXPECT_TRUE(CanWriteFile(folder + "new.gip"));

    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_FALSE(IsWritable(file));
    EXPECT_FALSE(CanWriteFile(file));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    EXPECT_FALSE(IsWritable(folder)) << "also for a user, such as root, whom the system lets write anywhere";
    EXPECT_FALSE(CanWriteFile(folder + "new.gip"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

TEST(Files, AFolderThatIsYetToBeMadeHasFreeSpace)
{
    EXPECT_GT(DiskFreeKB(Scratch("not/made/yet") + '/'), 0);
}

TEST(Files, ACopyGoesToTheTrashOfTheUsersDataEvenBeforeThatFolderIsMade)
{
    // Where the user's data folder is yet to be made, a trash made relative to the working folder would leave the copy
    // in "files" and "info" folders wherever the program was started.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_FALSE(data.isEmpty());
    QDir(data).removeRecursively();
    const QString started = Scratch("started");
    QDir().mkpath(started);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(started);
    const QString path = WriteScratch("report.xml", "old");
    const bool copied = CopyToTrash(path);
    QDir::setCurrent(previous);
    EXPECT_TRUE(copied);
    EXPECT_EQ(QDir(started).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(BytesOf(data + "/Trash/files/report.xml"), "old");
    // A restore from the trash puts it back where it was.
    const QByteArray info = BytesOf(data + "/Trash/info/report.xml.trashinfo");
    EXPECT_TRUE(info.contains("\nPath=" + QUrl::toPercentEncoding(path, "/") + '\n')) << info.toStdString();
    EXPECT_EQ(BytesOf(path), "old");
    EXPECT_EQ(QDir(Scratch()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"report.xml", "started"}));
}

TEST(Files, ACopyWhoseRestorePlaceCannotBeWrittenIsNotKeptAsIfItCould)
{
    // The trash notes the copy's place as it stands and this file's place with its letters escaped, which can take
    // more room: a disk that has room for the trash's note but not for ours.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_FALSE(data.isEmpty());
    QDir(data).removeRecursively();
    const QString name = "Messung für Jörg – Käse über Nacht, Nr. 1.xml";
    const QString path = WriteScratch(name, "old");
    constexpr qsizetype OtherLines = 52; // "[Trash Info]", "Path=" and the deletion date
    const qsizetype trashs = OtherLines + (Scratch() + "/.kelo-trash-XXXXXX/" + name).toUtf8().size();
    const qsizetype ours = OtherLines + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/").size();
    ASSERT_GT(ours - trashs, 10);
    bool copied = true;
    {
        const FullDisk full(rlim_t((trashs + ours) / 2));
        copied = CopyToTrash(path);
    }
    const QString notes = data + "/Trash/info/";
    const QByteArray info = BytesOf(notes + name + ".trashinfo");
    EXPECT_FALSE(copied) << info.toStdString();
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=") && info.contains("\nDeletionDate=") && info.endsWith('\n'))
        << "the trash's own note is whole: " << info.toStdString();
    EXPECT_EQ(QDir(notes).entryList(QDir::Files | QDir::Hidden), QStringList(name + ".trashinfo"));
    EXPECT_EQ(BytesOf(path), "old");
}

TEST(Files, TheTemporaryFolderIsOnlyEverOneOfTheUsersOwn)
{
    constexpr QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // The system clears it out while the program runs: it is made again where it was, for this user alone.
    const QString first = TempFolder();
    ASSERT_TRUE(QDir(first).removeRecursively());
    EXPECT_EQ(TempFolder(), first);
    EXPECT_EQ(QFile::permissions(first) & others, 0);

    // Meanwhile another user has taken the name, with a folder of theirs or a link: the program makes a new folder.
    // Only the administrator can give a folder to another user.
    const QString elsewhere = Scratch("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    for (const bool link : {false, true}) {
        const QString taken = TempFolder();
        ASSERT_TRUE(QDir(taken).removeRecursively());
        if (link) {
            ASSERT_TRUE(QFile::link(elsewhere, taken));
        } else if (::geteuid() == 0) {
            ASSERT_TRUE(QDir().mkdir(taken));
            ASSERT_EQ(::chown(taken.toUtf8().constData(), 12345, 12345), 0);
            ASSERT_TRUE(QFile::setPermissions(taken, QFile::permissions(taken) | others));
        } else {
            continue;
        }
        const QString path = TempFileName("txt");
        SaveBytes(path, "private");
        EXPECT_FALSE(path.startsWith(taken + '/')) << link;
        EXPECT_TRUE(QDir(elsewhere).isEmpty()) << link;
        EXPECT_EQ(QFile::permissions(FolderPart(path)) & others, 0) << link;
        EXPECT_EQ(BytesOf(path), "private");
        QFile::remove(taken);
        QDir().rmdir(taken);
    }
}

TEST(SafeSave, AWriteThatFailsMidwayLeavesTheOldBytes)
{
    const QString path = WriteScratch("a", "old");
    {
        const FullDisk full(100);
        try {
            SaveBytes(path, QByteArray(1000, 'x'));
            ADD_FAILURE() << "saved on a full disk";
        } catch (const Error& error) {
            EXPECT_FALSE(error.Description().contains("Unknown")) << error.Description().toStdString();
            EXPECT_TRUE(error.Description().endsWith(SpInBrackets(path))) << error.Description().toStdString();
        }
        EXPECT_THROW(AppendBytes(path, QByteArray(1000, 'x')), Error);
    }
    EXPECT_EQ(BytesOf(path), "old");
    EXPECT_EQ(EverythingInScratch(), QStringList{"a"});
}

TEST(FileSwap, AFullDiskIsNamedAsTheSystemSaysItAtEveryStep)
{
    const QString a = WriteScratch("a", "old a");
    const QString b = WriteScratch("b", "old b");
    // From a disk that takes nothing to one that takes the journal and the first file but not the second.
    for (const rlim_t room : {0, 20, 60, 100, 200, 400, 500}) {
        SCOPED_TRACE(room);
        try {
            const FullDisk full(room);
            FileSwap swap;
            swap.Add(a, QByteArray(300, 'a'));
            swap.Add(b, QByteArray(600, 'b'));
            swap.Commit();
            ADD_FAILURE() << "saved on a full disk";
        } catch (const Error& error) {
            EXPECT_FALSE(error.Description().contains("Unknown")) << error.Description().toStdString();
            EXPECT_TRUE(error.Description().contains("File too large")) << error.Description().toStdString();
        }
        EXPECT_EQ(BytesOf(a), "old a");
        EXPECT_EQ(BytesOf(b), "old b");
        EXPECT_EQ(EverythingInScratch(), (QStringList{"a", "b"}));
    }
    try {
        const FullDisk full(10);
        AppendBytes(a, QByteArray(100, 'x'));
        ADD_FAILURE() << "appended on a full disk";
    } catch (const Error& error) {
        EXPECT_FALSE(error.Description().contains("Unknown")) << error.Description().toStdString();
    }
    EXPECT_EQ(BytesOf(a), "old a");
}

TEST(FileSwap, ReplacesAllOrNone)
{
    WriteScratch("a", "old a");
    WriteScratch("b", "old b");
    const auto replace = [](bool obstructed) {
        FileSwap swap;
        swap.Add(Scratch("a"), "new a");
        swap.Remove(Scratch("b"));
        swap.Add(Scratch("c"), "new c");
        swap.Add(Scratch("d"), "new d");
        if (obstructed)
            MakeFolder(Scratch("d"));
        swap.Commit();
    };

    EXPECT_THROW(replace(true), Error);
    QDir().rmdir(Scratch("d"));
    EXPECT_EQ(EverythingInScratch(), (QStringList{"a", "b"}));
    EXPECT_EQ(BytesOf(Scratch("a")), "old a");

    replace(false);
    EXPECT_EQ(EverythingInScratch(), (QStringList{"a", "c", "d"}));
    EXPECT_EQ(BytesOf(Scratch("a")), "new a");
}

TEST(FileSwap, TwoCopiesPuttingASetInPlaceAtOnceLeaveTheWholeSetOfOne)
{
    const QString first = WriteScratch("set.idx", "start");
    const QString second = WriteScratch("set.key", "start");
    for (int round = 0; round < 10; ++round) {
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> copies;
        for (const char* copy : {"first copy", "second copy"}) {
            const pid_t child = fork();
            if (child == 0) {
                FileSwap swap;
                swap.Add(first, copy);
                swap.Add(second, copy);
                SwapStepWatcher = [] { QThread::msleep(2); }; // a slow disk, on which the two overlap
                char go = 0;
                ::read(start[0], &go, 1);
                swap.Commit();
                _exit(0);
            }
            copies.push_back(child);
        }
        ::write(start[1], "gg", 2);
        for (const pid_t child : copies)
            waitpid(child, nullptr, 0);
        ::close(start[0]);
        ::close(start[1]);
        ASSERT_EQ(BytesOf(first), BytesOf(second)) << "round " << round;
    }
    EXPECT_EQ(EverythingInScratch(), (QStringList{"set.idx", "set.key"}));
}

TEST(FileSwap, AKillDuringTheSwapLeavesEachFileOldOrNew)
{
    constexpr int Files = 40;
    const auto name = [](int file) { return Scratch(QString("part%1").arg(file)); };
    for (int trial = 0; trial < 15; ++trial) {
        for (int file = 0; file < Files; ++file)
            WriteScratch(QFileInfo(name(file)).fileName(), "old");
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileSwap swap;
            for (int file = 0; file < Files; ++file)
                swap.Add(name(file), "new");
            (void)!write(ready[1], "!", 1);
            swap.Commit();
            _exit(0);
        }
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        usleep(QRandomGenerator::global()->bounded(1000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(ready[0]);
        close(ready[1]);

        for (int file = 0; file < Files; ++file) {
            const QByteArray bytes = BytesOf(name(file));
            ASSERT_TRUE(bytes == "old" || bytes == "new")
                << "trial " << trial << ", file " << file << ": " << bytes.toStdString();
        }
    }
}

TEST(FileSwap, AProgramKilledAtAnyStepLeavesTheOldSetOrTheNewOne)
{
    const QString oldSet = "old a, old b, -";
    const QString newSet = "new a, -, new c";
    for (const bool obstructed : {false, true}) {
        bool finished = false;
        for (int step = 1; !finished; ++step) {
            QDir(Scratch()).removeRecursively();
            WriteScratch("a", "old a");
            WriteScratch("b", "old b");
            if (obstructed)
                MakeFolder(Scratch("d"));
            finished = RunKilledAtSwapStep(step, [obstructed] {
                try {
                    FileSwap swap;
                    swap.Add(Scratch("a"), "new a");
                    swap.Remove(Scratch("b"));
                    swap.Add(Scratch("c"), "new c");
                    if (obstructed)
                        swap.Add(Scratch("d"), "new d");
                    swap.Commit();
                } catch (const Error&) {
                }
            });

            EXPECT_EQ(FinishFileSwaps(Scratch(), AnyFile()), QStringList());
            const QString set = SetInScratch();
            EXPECT_TRUE(set == oldSet || (set == newSet && !obstructed))
                << "killed at step " << step << (obstructed ? " of a failing swap: " : ": ") << set.toStdString();
            EXPECT_EQ(QDir(Scratch()).entryList({".kelo-swap-*"}, QDir::Files | QDir::Hidden), QStringList()) << step;
            AgeScratch();
            EXPECT_EQ(FinishFileSwaps(Scratch(), AnyFile()), QStringList());
            EXPECT_EQ(QDir(Scratch()).entryList({".kelo-*"}, QDir::Files | QDir::Hidden), QStringList()) << step;
            if (finished) {
                EXPECT_EQ(set, obstructed ? oldSet : newSet);
            }
        }
    }
}

TEST(FileSwap, FilesMovedAndSwappedWithTheSetInAFolderWithinAreAllOldOrAllNewAtEveryStep)
{
    const auto set = [] {
        QStringList contents;
        for (const char* name : {"a", "sub/x", "sub/y", "sub/m", "sub/n"})
            contents << (QFileInfo::exists(Scratch(name)) ? QString(BytesOf(Scratch(name))) : "-");
        return contents.join(", ");
    };
    const QString oldSet = "old a, X, Y, M, -";
    const QString newSet = "new a, Y, X, -, M";
    bool finished = false;
    for (int step = 1; !finished; ++step) {
        ASSERT_LT(step, 100) << "the swap never ends";
        QDir(Scratch()).removeRecursively();
        WriteScratch("a", "old a");
        WriteScratch("sub/x", "X");
        WriteScratch("sub/y", "Y");
        WriteScratch("sub/m", "M");
        finished = RunKilledAtSwapStep(step, [] {
            FileSwap swap;
            swap.Add(Scratch("a"), "new a");
            swap.AddCopyOf(Scratch("sub/x"), Scratch("sub/y"));
            swap.AddCopyOf(Scratch("sub/y"), Scratch("sub/x"));
            swap.AddCopyOf(Scratch("sub/n"), Scratch("sub/m"));
            swap.Remove(Scratch("sub/m"));
            swap.Commit();
        });
        EXPECT_EQ(FinishFileSwaps(Scratch(), AnyFile()), QStringList());
        const QString now = set();
        EXPECT_TRUE(now == oldSet || now == newSet) << "killed at step " << step << ": " << now.toStdString();
        if (finished) {
            EXPECT_EQ(now, newSet);
            EXPECT_EQ(QDir(Scratch("sub")).entryList(QDir::Files | QDir::Hidden), (QStringList{"n", "x", "y"}));
        }
    }
    EXPECT_THROW(FileSwap().AddCopyOf(Scratch("sub/z"), Scratch("sub/none")), Error);
}

TEST(FileSwap, AJournalChangesNothingOutsideItsOwnFolder)
{
    const QString outside = WriteScratch("outside/precious", "keep");
    WriteScratch("swaps/mine", "old");
    // Sealed as the program's own, so that only what they name keeps them from being obeyed.
    const auto journal = [](const QString&, const QString& target) {
        return PlantJournal(Scratch("swaps"), "forward\nF " + target.toUtf8().toBase64() + "  \n");
    };
    // A folder directly within its own is the journal's too, but not one deeper, nor a link to somewhere else.
    WriteScratch("swaps/sub/mine", "old");
    const QString deeper = WriteScratch("swaps/sub/deeper/precious", "keep");
    ASSERT_TRUE(QFile::link(Scratch("outside"), Scratch("swaps/linked")));
    const QStringList hostile = {journal("far", outside), journal("up", Scratch("swaps/../outside/precious")),
                                 journal("dot", Scratch("swaps/..")), journal("deep", deeper),
                                 journal("link", Scratch("swaps/linked/precious"))};
    journal("own", Scratch("swaps/mine")); // removing a file of its own folder is what a journal may ask
    journal("sub", Scratch("swaps/sub/mine"));
    // The same, but not sealed by the program's key, or sealed under another name, or changed after its seal.
    WriteScratch("swaps/unsealed", "old");
    const QByteArray unsealed = "forward\nF " + Scratch("swaps/unsealed").toUtf8().toBase64() + "  \n";
    const QString sealed = PlantJournal(Scratch("swaps"), unsealed);
    const QByteArray seal = ReadBytes(sealed);
    const QStringList forged = {
        PlantJournal(Scratch("swaps"), unsealed, false), WriteScratch("swaps/.kelo-swap-abc", seal),
        WriteScratch("swaps/" + FilePart(OwnStagingName(Scratch("swaps"))).replace(".kelo-", ".kelo-swap-"), seal),
        WriteScratch("swaps/" + FilePart(sealed), QByteArray(seal).replace("forward", "back"))};

    QStringList refused = FinishFileSwaps(Scratch("swaps"), AnyFile());
    refused.sort();
    QStringList expected = hostile + forged;
    expected.sort();
    EXPECT_EQ(refused, expected);
    EXPECT_EQ(BytesOf(outside), "keep");
    EXPECT_EQ(BytesOf(Scratch("swaps/unsealed")), "old");
    EXPECT_FALSE(QFileInfo::exists(Scratch("swaps/mine")));
    EXPECT_FALSE(QFileInfo::exists(Scratch("swaps/sub/mine")));
    EXPECT_EQ(BytesOf(deeper), "keep");
    // Those that were not obeyed stay as they are.
    QStringList left = QDir(Scratch("swaps")).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : expected + QStringList{"unsealed"})
        EXPECT_TRUE(left.removeOne(FilePart(name))) << name.toStdString();
    EXPECT_EQ(left, QStringList());

    FileSwap swap;
    swap.Add(Scratch("swaps/one"), "1");
    swap.Add(Scratch("swaps/sub/one"), "1");
    EXPECT_THROW(swap.Add(Scratch("outside/two"), "2"), Error);
    EXPECT_THROW(swap.Add(Scratch("swaps/sub/deeper/two"), "2"), Error);
    EXPECT_THROW(swap.Add(Scratch("swaps/linked/two"), "2"), Error);
    EXPECT_EQ(QDir(Scratch("outside")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"precious"});
}

TEST(SafeSave, ALinkIsFollowedToAFileAndNothingElseIsReplaced)
{
    const QString file = WriteScratch("real.prn", "old");
    ASSERT_TRUE(QFile::link(file, Scratch("link.prn")));
    SaveBytes(Scratch("link.prn"), "new");
    {
        FileSwap swap;
        swap.Add(Scratch("link.prn"), "newer");
        swap.Commit();
    }
    EXPECT_TRUE(QFileInfo(Scratch("link.prn")).isSymLink());
    EXPECT_EQ(BytesOf(file), "newer");

    // A device of its own, where the test may make one, so that a fault here harms no device of the system.
    ASSERT_EQ(mkfifo(Scratch("pipe").toUtf8().constData(), 0600), 0);
    const bool device = mknod(Scratch("null").toUtf8().constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    ASSERT_TRUE(QFile::link(Scratch(device ? "null" : "pipe"), Scratch("device.ini")));
    ASSERT_TRUE(QFile::link(Scratch("pipe"), Scratch("pipe.ini")));
    ASSERT_TRUE(QFile::link(Scratch("nothing"), Scratch("dangling.ini")));
    MakeFolder(Scratch("folder.ini"));
    for (const char* name : {"device.ini", "pipe.ini", "pipe", "dangling.ini", "folder.ini"}) {
        for (const auto& save : std::initializer_list<std::function<void()>>{[&] { SaveBytes(Scratch(name), "x"); },
                                                                             [&] { AppendBytes(Scratch(name), "x"); },
                                                                             [&] {
                                                                                 FileSwap swap;
                                                                                 swap.Add(Scratch(name), "x");
                                                                                 swap.Commit();
                                                                             }}) {
            try {
                save();
                ADD_FAILURE() << name << " was replaced";
            } catch (const Error& error) {
                EXPECT_TRUE(error.Description().contains(name)) << error.Description().toStdString();
            }
        }
    }
    EXPECT_FALSE(QFileInfo(Scratch("null")).isFile());
    EXPECT_FALSE(QFileInfo(Scratch("pipe")).isFile());
    EXPECT_TRUE(QFileInfo(Scratch("device.ini")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(Scratch("nothing")));
}

TEST(FileSwap, WhatAKilledSaveLeftIsRemovedByALaterRunUnlessASaveHoldsIt)
{
    const auto own = [] { return FilePart(OwnStagingName(Scratch())); };
    const QString stale = own();
    const QString held = own();
    const QString second = own();
    const QString young = own();
    WriteScratch(stale, "x");
    WriteScratch(held, "x");
    WriteScratch("mine", "x");
    WriteScratch("moved", "x");
    // Named as the program names its own, but not by its key: files of the user's, or of another program.
    const QStringList others = {".kelo-abc", ".kelo-" + QString(32, u'0'), ".kelo-" + stale.mid(6, 16) + young.mid(22)};
    for (const QString& name : others)
        WriteScratch(name, "the user's");
    // The journal of a save killed as it began, empty or cut short in its first line, and one not of the program's.
    WriteScratch(FilePart(PlantJournal(Scratch(), "")), "st");
    WriteScratch(FilePart(PlantJournal(Scratch(), "")), "");
    const QString foreign = WriteScratch(".kelo-swap-abc", "");
    // A file that a save moves has a second name of its own beside it, which needs no lock while the first stays.
    ASSERT_EQ(link(Scratch("moved").toUtf8().constData(), Scratch(second).toUtf8().constData()), 0);
    AgeScratch();
    WriteScratch(young, "x");
    QStringList kept = others + QStringList{FilePart(foreign), "mine"};
    {
        const FileLock holding(Scratch(held));
        EXPECT_EQ(FinishFileSwaps(Scratch(), AnyFile()), QStringList{foreign});
        QStringList expected = kept + QStringList{held, second, young, "moved"};
        expected.sort();
        EXPECT_EQ(EverythingInScratch(), expected);
    }
    EXPECT_EQ(FinishFileSwaps(Scratch(), AnyFile()), QStringList{foreign});
    QStringList expected = kept + QStringList{second, young, "moved"};
    expected.sort();
    EXPECT_EQ(EverythingInScratch(), expected);
    QFile::remove(Scratch("moved"));
    EXPECT_EQ(FinishFileSwaps(Scratch(), AnyFile()), QStringList{foreign});
    expected = kept + QStringList{young};
    expected.sort();
    EXPECT_EQ(EverythingInScratch(), expected);
}

TEST(FileSwap, ThousandsOfFilesMoveTogetherWithFewHandles)
{
    constexpr int Files = 300;
    for (int file = 0; file < Files; ++file)
        WriteScratch(QString("sub/%1").arg(file), QByteArray::number(file));
    EXPECT_TRUE(RunKilledAtSwapStep(0, [] {
        const rlimit few{64, 64};
        setrlimit(RLIMIT_NOFILE, &few);
        FileSwap swap;
        swap.Add(Scratch("index"), "new");
        for (int file = 0; file < Files; ++file)
            swap.AddCopyOf(Scratch(QString("sub/%1").arg((file + 1) % Files)), Scratch(QString("sub/%1").arg(file)));
        swap.Commit();
    }));
    EXPECT_EQ(BytesOf(Scratch("index")), "new");
    for (int file = 0; file < Files; ++file)
        EXPECT_EQ(BytesOf(Scratch(QString("sub/%1").arg((file + 1) % Files))), QByteArray::number(file));
}

TEST(SafeSave, ANameNearTheLongestAllowedCanBeReplaced)
{
    const QString name = QString(250, 'n') + ".prn";
    for (const char* bytes : {"one", "two"}) {
        SaveBytes(Scratch(name), bytes);
        FileSwap swap;
        swap.Add(Scratch(name), bytes);
        swap.Commit();
        EXPECT_EQ(BytesOf(Scratch(name)), bytes);
    }

    // One beyond it is refused with the system's reason.
    const QString tooLong = Scratch(QString(300, 'n') + ".prn");
    const std::vector<std::pair<const char*, std::function<void()>>> saves{
        {"save", [&] { SaveBytes(tooLong, "x"); }},
        {"swap",
         [&] {
             FileSwap swap;
             swap.Add(tooLong, "x");
             swap.Commit();
         }},
        {"append", [&] { AppendBytes(tooLong, "x"); }},
        {"append to no link", [&] { AppendBytes(tooLong, "x", Links::Refuse); }},
    };
    for (const auto& [what, save] : saves) {
        try {
            save();
            ADD_FAILURE() << what;
        } catch (const Error& error) {
            EXPECT_TRUE(error.Description().startsWith("File name too long [")) << error.Description().toStdString();
        }
    }
    EXPECT_EQ(EverythingInScratch(), QStringList{name});
}

TEST(SetLock, IsHeldByOneCopyAtATimeAndEndsWithItsHolder)
{
    const QString path = WriteScratch("set.xid", "");
    {
        const SetLock outer(path);
        const SetLock again(Scratch() + "/./set.xid", 0); // the same program takes it again at once
    }
    EXPECT_EQ(EverythingInScratch(), QStringList{"set.xid"}) << "a lock file was left";
    {
        auto first = std::make_unique<SetLock>(path);
        auto second = std::make_unique<SetLock>(path);
        first.reset(); // the one taken first goes first
        EXPECT_TRUE(QFileInfo::exists(SetLock::PathOf(path)));
        second.reset();
    }
    EXPECT_EQ(EverythingInScratch(), QStringList{"set.xid"}) << "the lock outlived its last holder";

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        try {
            const SetLock lock(path);
            (void)!::write(ready[1], "x", 1);
            for (;;)
                pause();
        } catch (const Error&) {
            _exit(1);
        }
    }
    ::close(ready[1]); // so that a holder that ends early is seen
    char byte = 0;
    const bool held = ::read(ready[0], &byte, 1) == 1;
    EXPECT_TRUE(held) << "the other copy could not take the lock";
    if (held) {
        try {
            const SetLock refused(path, 200);
            ADD_FAILURE() << "two copies held one lock";
        } catch (const Error& error) {
            EXPECT_EQ(error.Description(), "In Use by Another Copy of the Program - Please Try Again! [set.xid]");
        }
    }
    ::kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    EXPECT_NO_THROW(SetLock(path, 0)) << "the lock of a killed copy was kept";

    // Where no lock file can be made, nor can any save.
    const QString folder = Scratch("kept") + '/';
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    if (!IsWritable(folder)) {
        EXPECT_NO_THROW(SetLock(folder + "set.xid", 0));
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(Registry, GivesTheDefaultForWhatIsMissing)
{
    RegWrite("User", "Last", "a, b");
    RegWrite("User", "Show", "");
    EXPECT_EQ(RegRead("User", "Last", "x"), "a, b");
    EXPECT_EQ(RegRead("User", "Show", "x"), "");
    EXPECT_EQ(RegReadInt("User", "Show", 3), 3);
    EXPECT_EQ(AutoFindLevel(), 4);
    EXPECT_EQ(RegRead("User", "AutoFind"), "4");
    RegDelete("User");
    EXPECT_EQ(RegRead("User", "Last", "x"), "x");
}

TEST(Registry, KeepsEveryValueAsWritten)
{
    const QString values[] = {"plain",
                              "a,b",
                              "q\"uote",
                              "C:\\Kelo 6\\x.raw",
                              "semi;colon",
                              "eq=ual",
                              "Å ü €",
                              "tab\there",
                              "@at",
                              "\x01"
                              "7",
                              "1|0|0",
                              "%20",
                              "[User]"};
    for (const QString& value : values) {
        RegWrite("User", "Last", value);
        EXPECT_EQ(RegRead("User", "Last"), value);
    }
    // Values that follow each other quickly, of one length, as a window's options are written.
    for (int i = 0; i < 20; ++i) {
        RegWrite("Data", "Today", i % 10);
        EXPECT_EQ(RegReadInt("Data", "Today"), i % 10);
    }
}

TEST(Registry, AWriteThatTheDiskCannotTakeLeavesTheOtherValues)
{
    const QString path = ProfileFolder() + "registry.ini";
    for (int i = 0; i < 30; ++i)
        RegWrite("User", "V" + QString::number(i), "value number " + QString::number(i));
    const QByteArray before = ReadBytes(path);
    for (const rlim_t room : {rlim_t(0), rlim_t(100), rlim_t(before.size() / 2), rlim_t(before.size())}) {
        {
            const FullDisk disk(room);
            RegWrite("User", "Added", "a value that makes the file longer than it was");
            if (room < rlim_t(before.size()))
                RegDelete("User", "V0");
        }
        EXPECT_EQ(ReadBytes(path), before) << room << " bytes of room";
        EXPECT_EQ(RegRead("User", "Added"), "");
        EXPECT_EQ(RegRead("User", "V0"), "value number 0");
    }
    RegWrite("User", "Added", "x");
    EXPECT_EQ(RegRead("User", "Added"), "x");
    EXPECT_EQ(RegRead("User", "V29"), "value number 29");
    EXPECT_EQ(
        QDir(ProfileFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter("registry"),
        QStringList{"registry.ini"});
}

TEST(Registry, AValueThatTheFileHoldsIsNotWrittenAgainButOneThatAnotherCopyChangedIs)
{
    const QString path = ProfileFolder() + "registry.ini";
    const auto fileId = [&] {
        struct stat info {};
        return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_ino : 0;
    };
    RegWrite("User", "Last", "kept, as is");
    const auto written = fileId();
    RegWrite("User", "Last", "kept, as is");
    EXPECT_EQ(fileId(), written) << "the file was written again with what it held";

    SaveBytes(path, "[User]\nLast=changed by another copy\n");
    RegWrite("User", "Last", "kept, as is");
    EXPECT_EQ(RegRead("User", "Last"), "kept, as is");
    // A line that a person wrote without quotes is a list, which the value replaces.
    SaveBytes(path, "[User]\nLast=a,b\n");
    RegWrite("User", "Last", "a,b");
    EXPECT_EQ(ReadBytes(path), "[User]\nLast=\"a,b\"\n");
    RegDelete("User");
}

TEST(Registry, AFileCutShortOrDamagedIsReadAsFarAsItGoesAndWrittenAgain)
{
    const QString path = ProfileFolder() + "registry.ini";
    for (const QByteArray& damaged : {QByteArray("[User]\nV1=a\nV2=val"), QByteArray("[User]\nV1=a\nV2"),
                                      QByteArray("[User]\nV1=a\n\x01\xff=\n="), QByteArray("[Us")}) {
        MakeFolder(ProfileFolder());
        SaveBytes(path, damaged);
        RegWrite("User", "New", "x");
        EXPECT_EQ(RegRead("User", "New"), "x") << damaged.constData();
        EXPECT_EQ(RegRead("User", "V1"), damaged.size() > 5 ? "a" : "") << damaged.constData();
    }
    RegDelete("User");
}

TEST(Registry, TwoCopiesWritingAtOnceKeepEachOthersValues)
{
    std::vector<pid_t> copies;
    for (const QString copy : {"a", "b"}) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < 15; ++i)
                RegWrite("User", copy + QString::number(i), i);
            _exit(0);
        }
        copies.push_back(pid);
    }
    for (const pid_t pid : copies)
        waitpid(pid, nullptr, 0);
    int kept = 0;
    for (const QString copy : {"a", "b"}) {
        for (int i = 0; i < 15; ++i)
            kept += RegRead("User", copy + QString::number(i)) == QString::number(i);
    }
    EXPECT_EQ(kept, 30);
}

TEST(Registry, TwoCopiesAddingToOneCountAtOnceLoseNothing)
{
    constexpr int Additions = 25;
    RegDelete("User", "Count");
    std::vector<pid_t> copies;
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < Additions; ++i)
                RegUpdate("User", "Count", [](const QString& stored) { return QString::number(stored.toInt() + 1); });
            _exit(0);
        }
        copies.push_back(pid);
    }
    for (const pid_t pid : copies)
        waitpid(pid, nullptr, 0);
    EXPECT_EQ(RegReadInt("User", "Count"), 2 * Additions);
    RegUpdate("User", "Count", [](const QString& stored) { return stored + "0"; });
    EXPECT_EQ(RegReadInt("User", "Count"), 20 * Additions);
    RegDelete("User", "Count");
}

TEST(Registry, OnlyAPlainFileIsReadOrWritten)
{
    const QString path = ProfileFolder() + "registry.ini";
    MakeFolder(ProfileFolder());
    QFile::remove(path);
    ASSERT_EQ(mkfifo(path.toUtf8().constData(), 0600), 0);
    EXPECT_EQ(RegRead("User", "Last", "x"), "x"); // rather than wait for ever for a writer
    RegWrite("User", "Last", "y");
    EXPECT_FALSE(QFileInfo(path).isFile());
    QFile::remove(path);
}

TEST(Programs, AFileNameStaysOneArgument)
{
    EXPECT_THROW(StartProgram(Scratch("none")), Error);

    QStringList started;
    const ScopedLauncher launcher([&](const QString& program, const QStringList& arguments) {
        started = QStringList{program} + arguments;
        return true;
    });
    StartCommandLine("\"/opt/my editor\" -n", {"a \"b\"; rm c"});
    EXPECT_EQ(started, (QStringList{"/opt/my editor", "-n", "a \"b\"; rm c"}));
}

TEST(Programs, TheDesktopsApplicationForAFileTypeStartsWithoutAFile)
{
    const QString data = Scratch("data"), config = Scratch("config");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldDirs = qgetenv("XDG_DATA_DIRS");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_DATA_DIRS", Scratch("none").toUtf8());
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    const auto write = [](const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(data + "/applications/hidden.desktop", "[Desktop Entry]\nType=Application\nHidden=true\nExec=/bin/sh\n");
    write(data + "/applications/gone.desktop", "[Desktop Entry]\nType=Application\nExec=/no/such/program %f\n");
    write(data + "/applications/editor.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/sh -e %U\n");
    write(config + "/mimeapps.list", "[Added Associations]\ntext/plain=hidden.desktop;\n"
                                     "[Default Applications]\napplication/x-other=editor.desktop;\n"
                                     "text/plain=hidden.desktop;terminal.desktop;gone.desktop;\n");
    write(data + "/applications/terminal.desktop", "[Desktop Entry]\nType=Application\nTerminal=true\nExec=/bin/sh\n");
    write(data + "/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=../x.desktop;editor.desktop;\n");

    QStringList started;
    const ScopedLauncher launcher([&](const QString& program, const QStringList& arguments) {
        started = QStringList{program} + arguments;
        return true;
    });
    EXPECT_FALSE(StartDesktopApplication({"application/vnd.oasis.opendocument.text"}));
    EXPECT_TRUE(StartDesktopApplication({"application/vnd.oasis.opendocument.text", "text/plain"}));
    EXPECT_EQ(started, (QStringList{"/bin/sh", "-e"}));

    // A file type in place of a program in a command line: the desktop's application for it.
    EXPECT_TRUE(ProgramFound("text/plain"));
    EXPECT_EQ(ProgramOf("text/plain"), "/bin/sh");
    StartCommandLine("text/plain -x");
    EXPECT_EQ(started, (QStringList{"/bin/sh", "-e", "-x"}));
    EXPECT_FALSE(ProgramFound("application/vnd.oasis.opendocument.spreadsheet"));
    EXPECT_EQ(ProgramOf("application/vnd.oasis.opendocument.spreadsheet"),
              "application/vnd.oasis.opendocument.spreadsheet");

    // The program for an extension, through the file types that the system knows.
    const auto restore = [](const char* name, const QByteArray& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_DATA_DIRS", oldDirs);
    write(config + "/mimeapps.list", "[Default Applications]\ntext/plain=gone.desktop;editor.desktop;\n");
    EXPECT_EQ(DesktopProgramFor("txt"), "/bin/sh");
    EXPECT_EQ(DesktopProgramFor(""), "");
    restore("XDG_DATA_HOME", oldData);
    restore("XDG_CONFIG_HOME", oldConfig);
}
