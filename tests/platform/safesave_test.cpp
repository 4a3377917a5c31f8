/*
 * Checks that saves through SaveBytes, AppendBytes and FileSwap survive a full disk, a killed
 * process or a rival copy without torn or mixed files, and that SetLock admits one process at a
 * time. The tests work on real files in the scratch folder, then compare contents and the complete
 * listing, so a leftover staging file, journal or lock counts as a failure. Kills happen in a
 * second process, after which FinishFileSwaps plays the part of the next run. FolderSyncWatcher
 * and SwapStepWatcher are global hooks, so a test that sets one must reset it or set it only in a
 * forked child.
 */
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/setlock.h"
#include "platform/text.h"
#include "support/fulldisk.h"
#include "support/killedswap.h"
#include "support/sandbox.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>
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

/// The contents of a, b and c, with "-" for a missing file.
QString SetInScratch()
{
    // A set reads as one string, such as "old a, old b, -" when c is missing. The files d and sub/
    // are not looked at, so tests that use them check them separately.
    QStringList contents;
    for (const char* name : {"a", "b", "c"})
        contents << (QFileInfo::exists(Scratch(name)) ? QString(BytesOf(Scratch(name))) : "-");
    return contents.join(", ");
}

/// Moves the files of the scratch folder an hour back, as if a later run of the program looked at them.
void AgeScratch()
{
    // Hidden is needed because staging files and journals start with a dot. Subfolders are not
    // entered, so files within them keep their times.
    for (const QFileInfo& file : QDir(Scratch()).entryInfoList(QDir::Files | QDir::Hidden)) {
        // setFileTime works only on an open file. ReadWrite opens it without cutting it short, so
        // the contents stay as they were.
        QFile handle(file.filePath());
        if (handle.open(QIODevice::ReadWrite))
            handle.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
}

} // namespace

TEST(SafeSave, AWriteThatFailsMidwayLeavesTheOldBytes)
{
    const QString path = WriteScratch("a", "old");
    {
        // The room of 100 is less than the 1000 bytes to be saved, so the write stops partway and
        // not at the start. The block ends before the bytes are compared, so those checks run
        // without the limit.
        const FullDisk full(100);
        try {
            SaveBytes(path, QByteArray(1000, 'x'));
            ADD_FAILURE() << "saved on a full disk";
        } catch (const Error& error) {
            EXPECT_FALSE(error.Description().contains("Unknown")) << error.Description().toStdString();
            EXPECT_TRUE(error.Description().endsWith(SpInBrackets(path))) << error.Description().toStdString();
        }
        // An append has no untouched old file to fall back on: what it managed to write behind
        // "old" has to be taken off again for the comparison below to hold.
        EXPECT_THROW(AppendBytes(path, QByteArray(1000, 'x')), Error);
    }
    EXPECT_EQ(BytesOf(path), "old");
    // The listing shows that the half-written staging file was removed as well.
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
            // The order of declaration matters: swap is destroyed before full, so the swap also
            // has to clean up while the disk is still full. Both are gone by the time the catch
            // block runs.
            const FullDisk full(room);
            FileSwap swap;
            swap.Add(a, QByteArray(300, 'a'));
            // The largest room tried is 500, so these 600 bytes do not fit in any round, and
            // reaching the line after Commit is a failure. Rooms of 400 and 500 do hold the 300
            // bytes of a.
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
        // The file already holds 5 bytes, so room for 10 lets the append begin but not end.
        const FullDisk full(10);
        AppendBytes(a, QByteArray(100, 'x'));
        ADD_FAILURE() << "appended on a full disk";
    } catch (const Error& error) {
        EXPECT_FALSE(error.Description().contains("Unknown")) << error.Description().toStdString();
    }
    EXPECT_EQ(BytesOf(a), "old a");
}

TEST(FileSwap, TheNamesOfASaveAreWrittenToTheDiskBeforeItsJournalGoes)
{
    // A power cut could lose a rename that only the system's buffers held, once the journal that would finish it
    // had gone: an old file, or none, in the place of the new one.
    struct Seen {
        QString Folder;
        QString A;
        QString Sub;
        bool Journal = false;
        QByteArray Way; // the first line of the journal
    };
    // Static, because the watcher below captures nothing and could not reach an ordinary local. It
    // outlives the test, hence the clearing before use.
    static std::vector<Seen> seen;
    seen.clear();
    // Takes a snapshot whenever a folder is synced: which folder, what the files hold at that
    // moment, and whether a journal is there and which way it points. The order of the snapshots
    // is what the test judges.
    FolderSyncWatcher = [](const QString& folder) {
        const QStringList journals = QDir(Scratch()).entryList({".kelo-swap-*"}, QDir::Files | QDir::Hidden);
        // The first field of the joined set is the contents of a: "saved a, -, -" gives "saved a".
        seen.push_back({folder, SetInScratch().section(", ", 0, 0),
                        QFileInfo::exists(Scratch("sub/b")) ? QString(BytesOf(Scratch("sub/b"))) : "-",
                        !journals.isEmpty(),
                        journals.isEmpty() ? QByteArray() : BytesOf(Scratch(journals[0])).split('\n')[0]});
    };
    // A failed ASSERT returns from the test at once, so the hook is reset by a guard and not by a
    // last line. Otherwise later tests would go on calling the watcher.
    const auto restore = qScopeGuard([] { FolderSyncWatcher = nullptr; });
    // Folders are compared as text, so a trailing slash or a doubled one would make equal folders
    // differ.
    const QString scratch = QDir::cleanPath(Scratch());

    SaveBytes(Scratch("a"), "saved a");
    // A single file needs one sync, made when the new bytes already stand under the final name.
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].Folder, scratch);
    EXPECT_EQ(seen[0].A, "saved a");

    seen.clear();
    MakeFolder(Scratch("sub"));
    FileSwap swap;
    swap.Add(Scratch("a"), "new a");
    swap.Add(Scratch("sub/b"), "new b");
    swap.Commit();
    // Once when the journal has its name, before any file changes; once when every file is in place.
    ASSERT_EQ(seen.size(), 4U);
    for (const int i : {0, 1}) {
        EXPECT_TRUE(seen[std::size_t(i)].Journal);
        EXPECT_EQ(seen[std::size_t(i)].A, "saved a");
    }
    // The last two calls are one for each folder that received a file. The journal must still be
    // there in both: if it went after the first, a power cut could lose the name in sub with
    // nothing left to finish it.
    for (const int i : {2, 3}) {
        EXPECT_TRUE(seen[std::size_t(i)].Journal);
        EXPECT_EQ(seen[std::size_t(i)].A, "new a");
        EXPECT_EQ(seen[std::size_t(i)].Sub, "new b");
    }
    EXPECT_EQ(QStringList({seen[2].Folder, seen[3].Folder}), QStringList({scratch, scratch + "/sub"}));

    // One that fails says so in its journal, and that lasts, before any file goes back.
    seen.clear();
    FileSwap failing;
    failing.Add(Scratch("a"), "failed a");
    failing.Add(Scratch("d"), "no d");
    // The folder takes the place of d only after Add has accepted the name, so the failure arises
    // in Commit, when the journal is already written.
    MakeFolder(Scratch("d"));
    EXPECT_THROW(failing.Commit(), Error);
    QDir().rmdir(Scratch("d"));
    // Here a is back at the contents of the earlier successful swap, not at "saved a".
    EXPECT_EQ(SetInScratch().section(", ", 0, 0), "new a");
    ASSERT_GE(seen.size(), 3U);
    EXPECT_EQ(seen[0].Way, "forward");
    EXPECT_EQ(seen[1].Way, "back");
    // At this second call a still holds the failed bytes, which proves that the journal turned to
    // "back" before the rollback touched it. With the order reversed, a crash in between would
    // leave a journal saying "forward" over files already put back.
    EXPECT_EQ(seen[1].A, "failed a");

    // A swap that a kill stopped while it put its files in place is finished, and its names written, before its
    // journal goes.
    const bool ended = RunKilledAtSwapStep(12, [] {
        FileSwap swap;
        swap.Add(Scratch("a"), "last a");
        swap.Add(Scratch("sub/b"), "last b");
        swap.Commit();
    });
    ASSERT_FALSE(ended);
    AgeScratch();
    seen.clear();
    EXPECT_TRUE(FinishFileSwaps(Scratch(), AnyFile()).isEmpty());
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_TRUE(seen[0].Journal && seen[1].Journal);
    // At the first sync the two files must agree: if sub/b is already "last b" then a is "last a",
    // and otherwise a is still "new a". One new file beside an old one would mean that a folder
    // was synced too early.
    EXPECT_EQ(seen[0].A, seen[0].Sub == "last b" ? "last a" : "new a");
    QStringList folders{seen[0].Folder, seen[1].Folder};
    // A finished swap may sync its folders in either order, so they are sorted before comparing.
    folders.sort();
    EXPECT_EQ(folders, QStringList({scratch, scratch + "/sub"}));
    EXPECT_TRUE(QDir(Scratch()).entryList({".kelo-swap-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(FileSwap, ReplacesAllOrNone)
{
    WriteScratch("a", "old a");
    WriteScratch("b", "old b");
    // The set holds a replacement, a removal and two new files, so a failure has to spare each
    // kind. The folder is put in the way of d after the four names were accepted, which leaves the
    // refusal to Commit.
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
    // The obstruction itself goes first, so that the listing shows only what the swap left:
    // neither c nor a staging file, and b still there.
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
        // The pipe is a starting gate. Both children prepare their swap and then block in read,
        // and the parent lets them go together by writing two bytes, one for each.
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> copies;
        for (const char* copy : {"first copy", "second copy"}) {
            const pid_t child = fork();
            if (child == 0) {
                FileSwap swap;
                swap.Add(first, copy);
                swap.Add(second, copy);
                // Set after the fork, so it slows this child alone and leaves the hook of the
                // parent as it was.
                SwapStepWatcher = [] { QThread::msleep(2); }; // a slow disk, on which the two overlap
                char go = 0;
                ::read(start[0], &go, 1);
                swap.Commit();
                // _exit ends the child without the cleanup of the test program, which belongs to
                // the parent.
                _exit(0);
            }
            copies.push_back(child);
        }
        ::write(start[1], "gg", 2);
        for (const pid_t child : copies)
            waitpid(child, nullptr, 0);
        ::close(start[0]);
        ::close(start[1]);
        // Either copy may come last, so the test does not ask which one won, only that both files
        // come from the same one.
        ASSERT_EQ(BytesOf(first), BytesOf(second)) << "round " << round;
    }
    EXPECT_EQ(EverythingInScratch(), (QStringList{"set.idx", "set.key"}));
}

// FinishFileSwaps is not called here, so the set may be a mix of old and new. What is checked is
// the weaker promise that holds even before recovery: no single file is torn, empty or missing.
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
        // Waits until the child has prepared its swap, so that the delay below is measured from
        // about the start of Commit and not from the fork.
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        // A delay of 0 to 999 microseconds lets the kill land at a different point in each trial.
        // If the child has already ended, the signal does no harm, since its process id stays
        // taken until waitpid.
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
        // Kills at step 1, then 2, and so on until a run gets to its end before the step is
        // reached, so the test covers the steps without knowing how many there are.
        for (int step = 1; !finished; ++step) {
            // Starts from an empty folder, so that what the previous kill left cannot help or
            // hinder this round.
            QDir(Scratch()).removeRecursively();
            WriteScratch("a", "old a");
            WriteScratch("b", "old b");
            if (obstructed)
                MakeFolder(Scratch("d"));
            finished = RunKilledAtSwapStep(step, [obstructed] {
                // A failing swap is caught in the child, so it too counts as having run to its
                // end, which is what ends the loop in the obstructed case.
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

            // The list returned names the journals that were refused, so an empty one means that
            // the program obeyed its own.
            EXPECT_EQ(FinishFileSwaps(Scratch(), AnyFile()), QStringList());
            const QString set = SetInScratch();
            // A swap that is bound to fail may not end up new even when killed halfway: recovery
            // has to see that it cannot go forward, and go back.
            EXPECT_TRUE(set == oldSet || (set == newSet && !obstructed))
                << "killed at step " << step << (obstructed ? " of a failing swap: " : ": ") << set.toStdString();
            EXPECT_EQ(QDir(Scratch()).entryList({".kelo-swap-*"}, QDir::Files | QDir::Hidden), QStringList()) << step;
            // The first run settles journals at once, whatever their age. Staging files without a
            // journal might belong to a save still under way, so they go only when they are old,
            // which is why a second run follows the ageing.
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
    // Traced from the old set: x takes Y, y takes X, n takes M and m is removed.
    const QString newSet = "new a, Y, X, -, M";
    bool finished = false;
    for (int step = 1; !finished; ++step) {
        // The loop ends only when a run completes, so this bound turns a swap that does not end
        // into a failure instead of a hang.
        ASSERT_LT(step, 100) << "the swap never ends";
        QDir(Scratch()).removeRecursively();
        WriteScratch("a", "old a");
        WriteScratch("sub/x", "X");
        WriteScratch("sub/y", "Y");
        WriteScratch("sub/m", "M");
        finished = RunKilledAtSwapStep(step, [] {
            FileSwap swap;
            swap.Add(Scratch("a"), "new a");
            // The target comes first, the source second. The next line copies the other way, so
            // both must use the contents from before the swap: done one after the other in place,
            // x would become Y and y would then receive Y again.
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
    // A source that is missing is refused when it is added, before anything is staged or
    // committed.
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
    // The second path begins with the text of the journal's own folder and still leads out of it,
    // so comparing the beginnings of paths would not be enough. The last one looks like a folder
    // directly within, but is a link to the outside.
    const QStringList hostile = {journal("far", outside), journal("up", Scratch("swaps/../outside/precious")),
                                 journal("dot", Scratch("swaps/..")), journal("deep", deeper),
                                 journal("link", Scratch("swaps/linked/precious"))};
    journal("own", Scratch("swaps/mine")); // removing a file of its own folder is what a journal may ask
    journal("sub", Scratch("swaps/sub/mine"));
    // The same, but not sealed by the program's key, or sealed under another name, or changed after its seal.
    WriteScratch("swaps/unsealed", "old");
    const QByteArray unsealed = "forward\nF " + Scratch("swaps/unsealed").toUtf8().toBase64() + "  \n";
    const QString sealed = PlantJournal(Scratch("swaps"), unsealed);
    // Read before the list below writes over this same journal with its altered copy. The bytes
    // carry a valid seal, but one that fits only this name.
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
    // The four forged journals all ask for this file to be removed, so obeying any one of them
    // would show here.
    EXPECT_EQ(BytesOf(Scratch("swaps/unsealed")), "old");
    EXPECT_FALSE(QFileInfo::exists(Scratch("swaps/mine")));
    EXPECT_FALSE(QFileInfo::exists(Scratch("swaps/sub/mine")));
    EXPECT_EQ(BytesOf(deeper), "keep");
    // Those that were not obeyed stay as they are.
    QStringList left = QDir(Scratch("swaps")).entryList(QDir::Files | QDir::Hidden);
    // Takes the refused journals and the file they named off the listing. Nothing may then remain,
    // which shows that the two obeyed journals were removed along with their targets.
    for (const QString& name : expected + QStringList{"unsealed"})
        EXPECT_TRUE(left.removeOne(FilePart(name))) << name.toStdString();
    EXPECT_EQ(left, QStringList());

    FileSwap swap;
    swap.Add(Scratch("swaps/one"), "1");
    swap.Add(Scratch("swaps/sub/one"), "1");
    // With files of swaps already in the set, a swap refuses the same places that a journal may
    // not name. Otherwise it could write a journal that recovery would later refuse.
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
    // The link is given, but the bytes go to real.prn, and the link stays a link. The swap below
    // has to do the same.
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
    // Making a device needs privileges, so without them the link leads to the pipe instead and the
    // name is tested all the same.
    ASSERT_TRUE(QFile::link(Scratch(device ? "null" : "pipe"), Scratch("device.ini")));
    ASSERT_TRUE(QFile::link(Scratch("pipe"), Scratch("pipe.ini")));
    ASSERT_TRUE(QFile::link(Scratch("nothing"), Scratch("dangling.ini")));
    MakeFolder(Scratch("folder.ini"));
    // Each name is tried with a plain save, an append and a swap. A pipe without a reader would
    // block whoever opens it for writing, so a save has to look at the kind of file before opening
    // it.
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
                // The message must hold the name that was given, such as "device.ini", and not
                // only the target of the link.
                EXPECT_TRUE(error.Description().contains(name)) << error.Description().toStdString();
            }
        }
    }
    EXPECT_FALSE(QFileInfo(Scratch("null")).isFile());
    EXPECT_FALSE(QFileInfo(Scratch("pipe")).isFile());
    EXPECT_TRUE(QFileInfo(Scratch("device.ini")).isSymLink());
    // Saving through a dangling link must not create the file it points to.
    EXPECT_FALSE(QFileInfo::exists(Scratch("nothing")));
}

TEST(FileSwap, ARemovedLinkGoesItselfAndOneNotFollowedIsReplacedItself)
{
    // What the links name, among them another file of the set's own folder, stays as it was.
    const QString named = WriteScratch("named.dat", "named");
    const QString other = WriteScratch("other.dat", "other");
    ASSERT_TRUE(QFile::link(named, Scratch("removed.dat")));
    ASSERT_TRUE(QFile::link(other, Scratch("replaced.dat")));
    ASSERT_TRUE(QFile::link(other, Scratch("copied.dat")));
    const QString source = WriteScratch("source.dat", "source");
    {
        FileSwap swap;
        swap.Remove(Scratch("removed.dat"));
        // With Links::Refuse the link is not followed: the new file takes its place, and
        // other.dat, which it named, keeps its bytes. The default, used in the test before, writes
        // through the link.
        swap.Add(Scratch("replaced.dat"), "new", Spelling::AsGiven, Links::Refuse);
        swap.AddCopyOf(Scratch("copied.dat"), source, Spelling::AsGiven, Links::Refuse);
        swap.Commit();
    }
    // Both checks are needed: exists follows links and is false for a dangling one too, so it
    // alone would not prove that the link went.
    EXPECT_FALSE(QFileInfo(Scratch("removed.dat")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(Scratch("removed.dat")));
    for (const char* name : {"replaced.dat", "copied.dat"})
        EXPECT_FALSE(QFileInfo(Scratch(name)).isSymLink()) << name;
    EXPECT_EQ(BytesOf(Scratch("replaced.dat")), "new");
    EXPECT_EQ(BytesOf(Scratch("copied.dat")), "source");
    EXPECT_EQ(BytesOf(named), "named");
    EXPECT_EQ(BytesOf(other), "other");
    EXPECT_EQ(BytesOf(source), "source");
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
    // Written after the ageing, so it is the one staging file with a current time, and it has to
    // outlast all three runs below.
    WriteScratch(young, "x");
    QStringList kept = others + QStringList{FilePart(foreign), "mine"};
    {
        const FileLock holding(Scratch(held));
        // The foreign journal is reported and left alone, while the two cut short under names of
        // the program are removed without being reported.
        EXPECT_EQ(FinishFileSwaps(Scratch(), AnyFile()), QStringList{foreign});
        // Of the aged staging files only stale has gone: held is locked, and second is still
        // another name of the file moved.
        QStringList expected = kept + QStringList{held, second, young, "moved"};
        expected.sort();
        EXPECT_EQ(EverythingInScratch(), expected);
    }
    // The lock ended with the block, so this run may remove held.
    EXPECT_EQ(FinishFileSwaps(Scratch(), AnyFile()), QStringList{foreign});
    QStringList expected = kept + QStringList{second, young, "moved"};
    expected.sort();
    EXPECT_EQ(EverythingInScratch(), expected);
    // With its first name gone, second is an ordinary leftover and goes in the next run.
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
    // The other tests count steps from 1, so step 0 stands for no kill, and the swap is expected
    // to run to its end.
    EXPECT_TRUE(RunKilledAtSwapStep(0, [] {
        // The set has 301 files and the process may have 64 handles open, so a swap that held one
        // for each file until the end would fail here.
        const rlimit few{64, 64};
        setrlimit(RLIMIT_NOFILE, &few);
        FileSwap swap;
        swap.Add(Scratch("index"), "new");
        // Shifts the contents round by one: sub/1 receives "0", and sub/0 receives "299". Each of
        // these files is both source and target, so none may be overwritten before its old
        // contents are secured.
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
    // That makes 254 characters, where common file systems allow 255. A staging name formed by
    // adding even two characters to the file's own would be too long.
    const QString name = QString(250, 'n') + ".prn";
    // The first pass creates the file and the second replaces it, since the two may take different
    // ways.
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

// A copy that saves again and again, taking the lock anew as soon as it has let it go, lets a copy that waits have
// its turn within its patience; and the last holder leaves no lock file.
TEST(SetLock, ACopyThatTakesItAgainAndAgainLetsAWaitingCopyHaveItsTurn)
{
    const QString path = WriteScratch("set.xid", "");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t busy = fork();
    if (busy == 0) {
        // The busy copy goes on for 1500 ms while the other waits at most 1000, so the waiting
        // copy cannot succeed merely by outlasting it.
        const QDeadlineTimer end(1500);
        bool told = false;
        try {
            while (!end.hasExpired()) {
                const SetLock lock(path);
                // The byte is sent once, from within the first hold, so the parent starts waiting
                // when the lock is known to be in use.
                if (!told)
                    told = ::write(ready[1], "x", 1) == 1;
                QThread::usleep(2000); // a save
            }
        } catch (const Error&) {
            _exit(1);
        }
        _exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own writing end, so a child that ends without sending makes read
    // return 0 instead of blocking.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the busy copy could not take the lock";
    ::close(ready[0]);
    EXPECT_NO_THROW(SetLock(path, 1000)) << "the waiting copy never had its turn";
    int status = 0;
    waitpid(busy, &status, 0);
    // The busy copy must not fail either: it has to wait in turn while the other holds the lock.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the busy copy was refused the lock";
    EXPECT_EQ(EverythingInScratch(), QStringList{"set.xid"}) << "a lock file was left";
}

TEST(SetLock, IsHeldByOneCopyAtATimeAndEndsWithItsHolder)
{
    const QString path = WriteScratch("set.xid", "");
    {
        const SetLock outer(path);
        // The path is spelled differently but means the same file, and the patience of 0 leaves no
        // time to wait. It succeeds only if the program recognises the lock as already its own.
        const SetLock again(Scratch() + "/./set.xid", 0); // the same program takes it again at once
    }
    EXPECT_EQ(EverythingInScratch(), QStringList{"set.xid"}) << "a lock file was left";
    {
        // Pointers allow the locks to be released in the order they were taken, which plain locals
        // in a block would not do. The lock file must stay until the second one goes too.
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
            // The holder keeps the lock until it is killed, so its destructor does not run and
            // nothing in the program releases the lock.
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
    // kill returns before the process is surely gone. Waiting for its end matters because the next
    // lock is tried with a patience of 0.
    waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    EXPECT_NO_THROW(SetLock(path, 0)) << "the lock of a killed copy was kept";

    // Where no lock file can be made, nor can any save.
    const QString folder = Scratch("kept") + '/';
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Some users, such as root, can write despite the permissions. The case cannot be staged for
    // them, so it is left out.
    if (!IsWritable(folder)) {
        EXPECT_NO_THROW(SetLock(folder + "set.xid", 0));
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
