/*
 * Runs the storage of user card files against a real index folder: what bytes a save writes, what
 * survives a failed or killed save, how running copies share a file, and how older versions are
 * imported. Most tests start from three stored cards, numbers 1 Beta, 2 Alpha and 3 Gamma, in
 * database 0, named USERFILE. They change a UserfileList or call AutoAdd, call LoadPDFIndex to
 * read the folder anew into RefDB, then compare files, counts and messages. Dialogs are answered
 * from User().Texts and User().Answers, so these must be filled before the call that asks. The
 * later part builds old files byte by byte and checks each imported field.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/model/globals.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/builder/indexbuilder.h"
#include "engine/refdb/card/formattedcard.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/indexwriter.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/phaselists.h"
#include "engine/refdb/samplecards.h"
#include "engine/refdb/userfiles/olduserfiles.h"
#include "engine/refdb/userfiles/userfilelist.h"
#include "engine/services/formats/hitfile.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/setlock.h"
#include "support/engine/scriptedfeedback.h"
#include "support/fulldisk.h"
#include "support/killedswap.h"
#include "support/sandbox.h"

#include <QScopeGuard>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelo {
namespace {

using testing::HasSubstr;

// The list is loaded once, here, so it holds the cards as they were at that moment. Tests that
// change the file behind it, through AutoAdd or another process, rely on that difference or load
// the list again.
struct Userfiles : testing::Test {
    // The cards must be in the file before the load; in the other order the list would start empty
    // and the tests that erase or rename cards would have nothing to work on.
    Userfiles()
    {
        AddThreeCards();
        List.LoadUserfile(0);
    }

    UserfileList List;
};

// Pins the stored bytes first and the reading of them second, so that a writer and a reader that
// change together are still noticed: files already on a user's disk have the old layout.
TEST_F(Userfiles, HaveTheirFixedLayoutAndSurviveARestart)
{
    const auto files = IndexFolderContents();
    // With three cards the xid is a 12-byte header and 16 bytes a card, 12 + 3 * 16 = 60. The
    // others have a 6-byte header: cid 6 + 3 * 44 = 138 and zid 6 + 3 * 60 = 186, so a card's
    // record has one size and can be found by its position.
    EXPECT_EQ(files["USERFILE.xid"].size(), 60);
    EXPECT_EQ(files["USERFILE.lid"].size(), 402);
    EXPECT_EQ(files["USERFILE.cid"].size(), 138);
    EXPECT_EQ(files["USERFILE.zid"].size(), 186);
    // Little-endian: the count 3 stands at offset 8, and the first record follows at 12 with the
    // card number 1, the place of its texts and the place of its lines. Places count from 1, so 7
    // is the byte at offset 6, just after the header of the sid and rid; the two checks below
    // start there.
    EXPECT_EQ(files["USERFILE.xid"].left(28).toHex(), "473600000000ffff03000000"
                                                      "01000000070000000700000000000000");
    // The record opens with a length word, 0x17 = 23, and the formula, name and note are parted by
    // a byte of value 1. The explicit size 27 is needed because the literal contains zero bytes.
    EXPECT_EQ(files["USERFILE.sid"].mid(6, 27), QByteArray("\x17\0CaCO3\1Beta\1by hand\0\1\0\0\0\0\0", 27));
    // A word of 100 and the line count 2 come first. Each line is a float d, an intensity word and
    // its indices: 3d0a7740 is 3.86 with intensity 12 and the single byte ff for no indices,
    // 713d4240 is 3.035 with intensity 100 and three index bytes. Lines therefore differ in
    // length, and a reader has to walk them in order.
    EXPECT_EQ(files["USERFILE.rid"].mid(6, 20).toHex(), "64000200"
                                                        "3d0a77400c00ff"
                                                        "713d42406400"
                                                        "01fd04");

    // Resetting the globals before the load makes the reads below depend on the files, not on what
    // the fixture left in memory.
    InitGlobals();
    LoadPDFIndex();
    const auto pattern = ReadPattern({.Id = {0, 2}});
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->Name, "Alpha");
    EXPECT_EQ(pattern->Note, "by hand");
    EXPECT_EQ(pattern->Lines, SamplePattern("").Lines);
    EXPECT_THAT(pattern->Chemistry.Amounts, testing::ElementsAre(100, 300, 100, 0, 0, 0));
    EXPECT_EQ(OpenIndex(0)->LineIndex()[1].Code[0], 1470);
}

// A file size limit makes writes fail partway without a full disk. The fourth card is only in the
// list at first, so the folder must keep its three-card state through each failed save, and the
// list must keep its change for the last, successful one.
TEST_F(Userfiles, StayIntactWhenASaveFailsAtAnySize)
{
    List.AddCardByNumber("99-100");
    const auto before = IndexFolderContents();
    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignored, it
    // leaves the write to fail with an error that the save can report. The guard puts the old
    // handler back even when a check leaves the test early.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    const auto restore = qScopeGuard([&] { std::signal(SIGXFSZ, handler); });

    // The limits stop the save in different files. Four cards need 12 + 4 * 16 = 76 bytes of xid,
    // so 70 is too little for it; 150 is too little for the cid, 6 + 4 * 44 = 182, and 240 for the
    // zid, 6 + 4 * 60 = 246.
    for (const rlim_t bytes : {0, 8, 70, 150, 240, 500}) {
        // Only the soft limit is lowered. The hard limit keeps its value, since an ordinary
        // process could not raise it again afterwards.
        const rlimit limit{bytes, usual.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = List.SaveUserfile(UserfileList::Target::Same);
        // The limit holds for the whole process, so it is lifted before the checks, whose output
        // may itself go to a file.
        setrlimit(RLIMIT_FSIZE, &usual);
        EXPECT_FALSE(saved) << bytes;
        EXPECT_TRUE(User().LastMessage().startsWith("Unable to Save - "));
        EXPECT_EQ(IndexFolderContents(), before) << bytes;
    }
    // A failed save must leave the list marked as changed, or the card added above would be taken
    // for stored and lost.
    EXPECT_TRUE(List.Changed());
    EXPECT_TRUE(List.SaveUserfile(UserfileList::Target::Same));
    EXPECT_EQ(RefDB[0].Count, 4);
}

// Here the new files can be written but one of them cannot take its final name. As each extension
// has its turn, the failure comes with different numbers of files already in place, and those have
// to be put back.
TEST_F(Userfiles, AreRolledBackWhenAnyFileCannotBePutInPlace)
{
    for (const QString extension : IndexExtensions) {
        const QString path = DBFileName(0, extension);
        const QByteArray bytes = BytesOf(path);
        // A directory under the file's name cannot be replaced by renaming a file onto it, and the
        // folder inside keeps it from being removed as an empty one.
        ASSERT_TRUE(QFile::remove(path) && QDir().mkpath(path + "/in the way"));
        const auto before = IndexFolderContents();
        EXPECT_FALSE(List.SaveUserfile(UserfileList::Target::Same));
        EXPECT_EQ(IndexFolderContents(), before) << extension;
        QDir(path).removeRecursively();
        // The next round needs a whole set again, so the saved bytes go back; the file is closed
        // at the end of the round, before the next save looks at it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes));
    }
}

// Kills an addition at each step of putting its files in place, then loads the table as the next
// start would. The load has to settle what the kill left, so that the folder matches one of two
// known states exactly, without a message to the user.
TEST_F(Userfiles, AreTheOldSetOrTheNewOneAfterAKillAtAnyStepOfAnAddition)
{
    const auto before = IndexFolderFiles();
    const auto addDelta = [] {
        ReferencePattern delta = SamplePattern("Delta");
        // A given number makes each run produce the same bytes, which the comparison with the one
        // finished set needs.
        delta.Id = {0, 9};
        AutoAdd(0, delta);
    };
    // Step 0 lets the run go to its end, which yields the finished set to compare with; the
    // counted steps start at 1. The table here still has the old count until LoadPDFIndex reads
    // the folder.
    ASSERT_TRUE(RunKilledAtSwapStep(0, addDelta));
    LoadPDFIndex();
    const auto after = IndexFolderFiles();
    ASSERT_EQ(RefDB[0].Count, 4);

    bool finished = false;
    // The number of steps is not written down anywhere: a run that finishes before it reaches the
    // asked step returns true and ends the loop. New steps in a save are thus covered without a
    // change here.
    for (int step = 1; !finished; ++step) {
        RestoreIndexFolder(before);
        finished = RunKilledAtSwapStep(step, addDelta);
        User().Messages.clear();
        LoadPDFIndex();
        const auto now = IndexFolderFiles();
        EXPECT_TRUE(now == before || now == after) << "killed at step " << step;
        // The count must agree with the set that is on disk: 4 with the new files, 3 with the old
        // ones.
        EXPECT_EQ(RefDB[0].Count, now == after ? 4 : 3) << step;
        EXPECT_EQ(User().Messages, QStringList()) << step;
    }
}

/// Runs `adds` in `count` running copies of the program at once, each given its number from 0; all must succeed.
void ExpectCopiesSucceed(int count, const std::function<bool(int copy)>& adds)
{
    std::vector<pid_t> copies;
    for (int number = 0; number < count; ++number) {
        // All copies are started before the first wait below, so that they really run against each
        // other. A child reports through its exit code, because a failed expectation inside it
        // would not reach this process. It leaves with _exit, which skips the exit handlers and
        // the output buffers inherited from the parent.
        const pid_t copy = fork();
        if (copy == 0)
            _exit(adds(number) ? 0 : 1);
        copies.push_back(copy);
    }
    for (const pid_t copy : copies) {
        int status = 0;
        waitpid(copy, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy's addition failed";
    }
}

// The load has to wait for the lock and only then look at the files. Looking first would find
// names that are gone by the time they are opened, and would report a damaged file where there is
// simply none.
TEST_F(Userfiles, ACopyThatLoadsTheTableWhileAnotherDeletesAFileSaysNothingOfIt)
{
    int held[2] = {-1, -1};
    ASSERT_EQ(pipe(held), 0);
    const pid_t other = fork();
    if (other == 0) {
        // The lock is never released by its destructor, as _exit does not run it; the system drops
        // it when the process ends, after the files are removed.
        const SetLock lock(IndexSetLockPath("USERFILE"));
        const char byte = 1;
        const bool told = write(held[1], &byte, 1) == 1;
        usleep(500'000); // while this copy's table waits for the lock
        for (const QString& path : IndexFilesOf(IndexFolder() + "USERFILE"))
            QFile::remove(path);
        _exit(told ? 0 : 1);
    }
    char byte = 0;
    // The read blocks until the child has sent its byte, which it does only while holding the
    // lock. So the load below is certain to start with the lock taken.
    ASSERT_EQ(read(held[0], &byte, 1), 1);
    User().Messages.clear();
    LoadPDFIndex();
    int status = 0;
    waitpid(other, &status, 0);
    EXPECT_EQ(User().Messages, QStringList());
    EXPECT_EQ(RefDB[0].Count, 0);
    for (const int end : held)
        close(end);
}

// Each addition reads the set, adds a card and writes the whole set back. Without a lock around
// all three, the later writer would put back a set that lacks the other's card, and the count
// would fall short of 3 + 2 * 25 = 53.
TEST_F(Userfiles, TwoCopiesAddingAtOnceLoseNoCard)
{
    constexpr int adds = 25;
    ExpectCopiesSucceed(2, [](int copy) {
        // Copy 0 uses the numbers 100 to 124 and copy 1 uses 200 to 224, so no addition can be
        // refused for a number already taken.
        const int first = 100 * (copy + 1);
        bool added = true;
        for (int i = 0; i < adds; ++i) {
            ReferencePattern pattern = SamplePattern("Copy" + QString::number(first + i));
            pattern.Id = {0, first + i};
            // AutoAdd stands first so that it runs even after an earlier failure; the other order
            // would skip the remaining additions.
            added = AutoAdd(0, pattern) && added;
        }
        return added;
    });
    LoadPDFIndex();
    ASSERT_EQ(RefDB[0].Count, 3 + 2 * adds);
    for (const int first : {100, 200})
        for (int i = 0; i < adds; ++i) {
            const auto pattern = ReadPattern({.Id = {0, first + i}});
            ASSERT_TRUE(pattern) << first + i;
            EXPECT_EQ(pattern->Name, "Copy" + QString::number(first + i));
        }
}

// Without a number in the pattern, the free number has to be chosen under the same lock as the
// write. Chosen before it, both copies could pick the same one and the second would be refused.
TEST_F(Userfiles, TwoCopiesAddingUnnumberedCardsAtOnceGiveEachANumberOfItsOwn)
{
    constexpr int adds = 20;
    const QStringList copyNames{"A", "B"};
    ExpectCopiesSucceed(2, [&](int copy) {
        bool added = true;
        for (int i = 0; i < adds; ++i)
            added = AutoAdd(0, SamplePattern(copyNames[copy] + QString::number(i))) && added;
        return added;
    });
    LoadPDFIndex();
    ASSERT_EQ(RefDB[0].Count, 3 + 2 * adds);
    QStringList names;
    // The comma expression loads the list first and then yields its entries, so the loop sees the
    // cards of both copies.
    for (const CardEntry& card : (List.LoadUserfile(0), List.Entries()))
        names << card.Name;
    for (const QString& copyName : copyNames)
        for (int i = 0; i < adds; ++i)
            EXPECT_TRUE(names.contains(copyName + QString::number(i))) << copyName.toStdString() << i;
    // The 3 + 40 = 43 cards fill the numbers 1 to 43 without a gap or a repeat, which makes 44 the
    // next one free.
    EXPECT_EQ(NextFreeId(0), (CardId{0, 4 + 2 * adds}));
}

/// A user who reads each message at leisure, while another running copy tries to take the user file's lock.
struct SlowReader : ScriptedFeedback {
    Answer Ask(const Message& message) override
    {
        // A copy of its own, which shares none of this one's locks.
        const QByteArray lockFile =
            QFile::encodeName(SetLock::PathOf(QFileInfo(IndexSetLockPath("USERFILE")).absoluteFilePath()));
        // flock belongs to an open file, not to a process. A handle opened separately therefore
        // conflicts with a lock held elsewhere in this same process, just as another program's
        // would.
        const int handle = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // LOCK_NB gives the answer at once; a waiting call would hang here if the message were
        // shown under the lock.
        const bool free = handle >= 0 && ::flock(handle, LOCK_EX | LOCK_NB) == 0;
        // The open may have created the lock file, so it is removed again, and while the lock is
        // still held. Closing the handle afterwards gives the lock up.
        if (free)
            ::unlink(lockFile.constData());
        if (handle >= 0)
            ::close(handle);
        OthersCouldTakeTheLock.push_back(free);
        return ScriptedFeedback::Ask(message);
    }
    // One entry for each message asked, in order, so a test can check the number of messages along
    // with the state of the lock.
    std::vector<bool> OthersCouldTakeTheLock;
};

// The refusal is found under the lock, but it may be told only after the lock is released: a user
// can leave a message open for any length of time, and other copies would wait just as long.
TEST_F(Userfiles, AMessageAboutARefusedCardKeepsNoOtherCopyFromTheFile)
{
    SlowReader reader;
    const FeedbackScope scope(reader);
    ReferencePattern again = SamplePattern("Again");
    again.Id = {0, 2};
    EXPECT_FALSE(AutoAdd(0, again));
    EXPECT_EQ(reader.LastMessage(), "PDF 00-0002 Already in [USERFILE]");
    EXPECT_EQ(reader.OthersCouldTakeTheLock, std::vector<bool>{true});
}

// The list was loaded before Delta came into the file. A save therefore cannot write the list as
// it stands; it has to apply the list's own change, the removal of Alpha, to what the file holds
// now. 3 + 1 - 1 leaves three cards.
TEST_F(Userfiles, AListSavedAfterAnotherCopyAddedToTheFileKeepsThatCopysCards)
{
    ExpectCopiesSucceed(1, [](int) { return AutoAdd(0, SamplePattern("Delta")); });
    List.Erase(std::array{List.FindInList({0, 2})});
    ASSERT_TRUE(List.SaveUserfile(UserfileList::Target::Same));
    QStringList names;
    for (const CardEntry& card : List.Entries())
        names << card.Name;
    EXPECT_THAT(names, testing::UnorderedElementsAre("Beta", "Gamma", "Delta"));
    EXPECT_EQ(RefDB[0].Count, 3);
}

// Clearing the list removes the cards it knew, not the file. Delta was never in the list, so it
// stays, and the save brings it into the list as entry 1; entries count from 1. Cleared a second
// time the list does know Delta, nothing is left to keep, and the files go.
TEST_F(Userfiles, AListEmptiedAfterAnotherCopyAddedToTheFileKeepsThatCopysCardsAndOtherwiseDeletesTheFile)
{
    ExpectCopiesSucceed(1, [](int) { return AutoAdd(0, SamplePattern("Delta")); });
    List.Clear();
    ASSERT_TRUE(List.SaveUserfile(UserfileList::Target::Same));
    ASSERT_EQ(List.Entries().Count(), 1);
    EXPECT_EQ(List.Entries()[1].Name, "Delta");
    EXPECT_EQ(RefDB[0].Count, 1);

    List.Clear();
    ASSERT_TRUE(List.SaveUserfile(UserfileList::Target::Same));
    EXPECT_EQ(RefDB[0].Count, 0);
    EXPECT_TRUE(IndexFolderFiles().isEmpty());
}

// The writer is halted at each step in turn while this process loads and reads. With the order
// reversed the records lie at other places, so a directory of one set used with the texts of the
// other would give a number the wrong name.
TEST_F(Userfiles, ACopyThatLoadsTheTableWhileAnotherPutsTheFileInPlaceReadsTheOldSetOrTheNew)
{
    // The same cards in the opposite order: in either set each number has its own name.
    std::vector<StoredCard> reversed;
    const CardIndex index(DBBasePath(0));
    for (int record = index.Count() - 1; record >= 0; --record)
        reversed.push_back(index.Stored(record));
    const std::vector<std::pair<int, QString>> names{{1, "Beta"}, {2, "Alpha"}, {3, "Gamma"}};
    const auto before = IndexFolderFiles();

    bool reached = true;
    // The loop ends with the first step that a run never reaches. Ended has to hold as well, so
    // the writer must get to its end after the pause.
    for (int step = 1; reached; ++step) {
        RestoreIndexFolder(before);
        const PausedRun run = RunPausedAtSwapStep(
            step, [&] { WriteUserfile("USERFILE", reversed); },
            [&] {
                User().Messages.clear();
                LoadPDFIndex();
                EXPECT_EQ(User().Messages, QStringList()) << "step " << step;
                EXPECT_EQ(RefDB[0].Count, 3) << step;
                for (const auto& [number, name] : names) {
                    const auto pattern = ReadPattern({.Id = {0, number}});
                    EXPECT_EQ(pattern ? pattern->Name : QString(), name) << step;
                }
            });
        EXPECT_TRUE(run.Ended) << step;
        reached = run.Reached;
    }
}

TEST_F(Userfiles, AreTheOldSetOrTheNewOneAfterAKillAtAnyStepOfARename)
{
    const auto before = IndexFolderFiles();
    // Rename takes the new name from User().Texts, so it is set inside the function and each run
    // finds it afresh.
    const auto rename = [this] {
        User().Texts = {"Minerals"};
        List.Rename();
    };
    ASSERT_TRUE(RunKilledAtSwapStep(0, rename));
    LoadPDFIndex();
    const auto after = IndexFolderFiles();
    // If the rename did nothing, both sets would be equal and the loop below would pass without
    // testing anything.
    ASSERT_NE(after, before);

    bool finished = false;
    for (int step = 1; !finished; ++step) {
        RestoreIndexFolder(before);
        finished = RunKilledAtSwapStep(step, rename);
        LoadPDFIndex();
        const auto now = IndexFolderFiles();
        EXPECT_TRUE(now == before || now == after) << "killed at step " << step;
    }
}

// The same promise for a database written directly with WritePatternDatabase. FinishSavesIn
// settles an interrupted save here, without a load of the table. The old set has one card and the
// new one two, so the two outcomes cannot be confused.
TEST_F(Userfiles, AWrittenPatternDatabaseIsTheOldOrTheNewOneAfterAKillAtAnyStep)
{
    const QString base = IndexFolder() + "written";
    const std::vector<ReferencePattern> old{SamplePattern("Alpha")};
    const std::vector<ReferencePattern> changed{SamplePattern("Beta", "ZnO", 2.476F), SamplePattern("Gamma")};
    // Only the files of this database are compared; those of the fixture's user file lie in the
    // same folder.
    const auto files = [] {
        auto contents = IndexFolderContents();
        contents.removeIf([](const auto& file) { return !file.key().startsWith("written."); });
        return contents;
    };
    const auto write = [&] { WritePatternDatabase(changed, base, "new"); };
    WritePatternDatabase(old, base, "old");
    const auto before = files();
    ASSERT_TRUE(RunKilledAtSwapStep(0, write));
    FinishSavesIn(IndexFolder(), IndexFileMasks);
    const auto after = files();
    ASSERT_NE(after, before);

    bool finished = false;
    for (int step = 1; !finished; ++step) {
        // Names that start with a dot are hidden on Unix and listed only with QDir::Hidden. What
        // an interrupted save left under them has to go too, or it could act on the set written
        // for the next round.
        for (const QString& name : QDir(IndexFolder()).entryList({"written.*", ".kelo-*"}, QDir::Files | QDir::Hidden))
            QFile::remove(IndexFolder() + name);
        WritePatternDatabase(old, base, "old");
        finished = RunKilledAtSwapStep(step, write);
        FinishSavesIn(IndexFolder(), IndexFileMasks);
        const auto now = files();
        EXPECT_TRUE(now == before || now == after) << "killed at step " << step;
    }
}

// One byte missing from any one file is enough to refuse the set. The count then reads 0, and an
// addition must not take that for an empty file and write over cards that could still be
// recovered.
TEST_F(Userfiles, ThatAreCutShortGiveAMessageAndAreNotOverwritten)
{
    const auto whole = IndexFolderContents();
    for (const QString& name : whole.keys()) {
        QFile file(IndexFolder() + name);
        ASSERT_TRUE(file.resize(file.size() - 1));
        User().Messages.clear();
        LoadPDFIndex();
        EXPECT_THAT(User().LastMessage().toStdString(), HasSubstr("Unable to Load PDF Index Files - USERFILE")) << name;
        EXPECT_EQ(RefDB[0].Count, 0);
        EXPECT_FALSE(AutoAdd(0, SamplePattern("Delta")));
        // Opening for writing empties the file first, so the original bytes replace the shortened
        // ones and the next round damages one file only.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(whole[name]));
    }
}

// A count that is too low would hide the cards behind it, and the next addition would drop them
// for good. A count of 0 is the hardest case, since it looks like a user file without cards.
TEST_F(Userfiles, WhoseCountIsShortOfTheirRecordsGiveAMessageAndAreNotOverwritten)
{
    const QString directory = DBFileName(0, "xid");
    const QByteArray whole = BytesOf(directory);
    // The offset of the count in the directory header. Its value 3 fits the lowest byte, so
    // changing that byte alone gives 0, 1 or 2.
    constexpr int countAt = 8;
    for (const char count : {0, 1, 2}) {
        SaveBytes(directory, QByteArray(whole).replace(countAt, 1, &count, 1));
        const auto damaged = IndexFolderFiles();
        User().Messages.clear();
        LoadPDFIndex();
        EXPECT_THAT(User().LastMessage().toStdString(), HasSubstr("Unable to Load PDF Index Files - USERFILE"))
            << int(count);
        EXPECT_EQ(RefDB[0].Count, 0);
        EXPECT_FALSE(AutoAdd(0, SamplePattern("Delta")));
        EXPECT_EQ(IndexFolderFiles(), damaged) << int(count);
    }
}

// Each number stays valid and each place lies inside its file, so only a comparison of the records
// with each other can tell that two cards share one.
TEST_F(Userfiles, WhoseDirectoryGivesACardTheRecordOfAnotherGiveAMessageAndAreNotOverwritten)
{
    const QString directory = DBFileName(0, "xid");
    const QByteArray whole = BytesOf(directory);
    constexpr int firstRecord = 12, recordBytes = 16;
    for (const int field : {4, 8}) { // the places of the card's texts and of its lines
        QByteArray pointing = whole;
        // The second record starts at 12 + 16 = 28. For field 4 its bytes 32 to 35 take the value
        // at 16 to 19, which is 7, and its texts are then those of the first card; field 8 does
        // the same with the lines.
        pointing.replace(firstRecord + recordBytes + field, 4, whole.mid(firstRecord + field, 4));
        SaveBytes(directory, pointing);
        User().Messages.clear();
        LoadPDFIndex();
        EXPECT_THAT(User().LastMessage().toStdString(), HasSubstr("Unable to Load PDF Index Files - USERFILE"))
            << field;
        EXPECT_EQ(RefDB[0].Count, 0);
        EXPECT_FALSE(AutoAdd(0, SamplePattern("Delta")));
        EXPECT_EQ(BytesOf(directory), pointing);
    }
}

TEST_F(Userfiles, ACardWhoseRecordClaimsMoreThanItHoldsIsDamagedAndNeverTakesTheNextCardsBytes)
{
    // The first card's line count and the length of its texts, each one more than the record holds.
    for (const auto& [extension, at, claimed] : {std::tuple{"rid", 8, "\3\0"}, std::tuple{"sid", 6, "\x18\0"}}) {
        const QString path = DBFileName(0, extension);
        const QByteArray whole = BytesOf(path);
        SaveBytes(path, QByteArray(whole).replace(at, 2, QByteArray(claimed, 2)));
        LoadPDFIndex();
        // This damage is not noticed by the load, which still counts three cards. It shows when
        // the card itself is read, and then costs only that card.
        ASSERT_EQ(RefDB[0].Count, 3) << extension;
        EXPECT_THROW(ReadPattern({.Id = {0, 1}}), Error) << extension;
        EXPECT_EQ(ReadPattern({.Id = {0, 2}}).value().Name, "Alpha") << extension;
        SaveBytes(path, whole);
    }
}

TEST_F(Userfiles, SaveUnderAnotherNameKeepsFlagsAndChoices)
{
    ReferencePattern flagged = SamplePattern("Delta");
    flagged.Id = {90, 7, 1234};
    ASSERT_TRUE(AutoAdd(0, flagged));
    List.LoadUserfile(0);
    // The first three names are refused, each with a message, and the question is asked again
    // until Zinc is accepted; hence the three equal messages below.
    User().Texts = {"../x", "usertemp", "STARTER", "Zinc"};
    ASSERT_TRUE(List.SaveUserfile(UserfileList::Target::Ask));
    EXPECT_EQ(User().Messages, QStringList(3, "Filename Invalid or Already in Use!"));
    EXPECT_EQ(List.Entries()[List.FindInList({90, 7})].Id.Flags, 1234);

    // The choice is kept as a place in the table. When Argon comes in or goes out before Zinc, the
    // places after it shift, and the stored number has to shift too or it would name another
    // database.
    RefDbOptions.SMMainDb = List.Db();
    User().Texts = {"Argon"};
    ASSERT_TRUE(List.SaveUserfile(UserfileList::Target::Ask));
    EXPECT_EQ(DBName(RefDbOptions.SMMainDb), "Zinc");
    User().Answers = {Answer::Ok};
    List.Delete();
    EXPECT_FALSE(FindDB("Argon"));
    EXPECT_EQ(DBName(RefDbOptions.SMMainDb), "Zinc");
}

TEST_F(Userfiles, DeletingOneGoesOnWithTheOneThatTakesItsPlace)
{
    for (const char* name : {"Argon", "Boron"}) {
        User().Texts = {name};
        ASSERT_TRUE(List.SaveUserfile(UserfileList::Target::Ask));
    }
    // Saving under a new name leaves the list on that new file, here Boron, so Argon has to be
    // loaded again before it is deleted.
    List.LoadUserfile(FindDB("Argon").value());
    const int argon = List.Db();
    ASSERT_EQ(FindDB("Boron"), argon + 1);

    // Each deletion asks once, so two answers are needed. The first makes Boron move down into
    // Argon's place, and the list must load its cards rather than keep the deleted ones.
    User().Answers = {Answer::Ok, Answer::Ok};
    List.Delete();
    EXPECT_EQ(DBName(List.Db()), "Boron");
    EXPECT_EQ(List.Db(), argon);
    EXPECT_EQ(List.Entries().Count(), 3);
    List.Delete();
    EXPECT_EQ(List.Db(), 0) << "the last one leaves the default userfile";
    EXPECT_FALSE(FindDB("Boron"));
}

/// A card list names a user card by its number, which goes to another card once the first is deleted.
TEST_F(Userfiles, ACardListOfACardWhoseNumberWentToAnotherListsNoneOfIt)
{
    CardEntry gamma{.Id = {0, 3}};
    ASSERT_TRUE(ReadCard(gamma));
    const QString names = Scratch("cards.who");
    // The same card is stored in three ways: a list by name, a hit file, and a hit file with a
    // name and formula typed by the user. The first check makes sure that each still finds its
    // card, so a typed name does not count as a different card.
    const QString hits = WriteScratch("cards.plf", EncodeHitBlock(HitBlock::CardList, {gamma}));
    ASSERT_TRUE(WritePhaseList(names, std::array{gamma}));
    // A hit file holds the name and the formula that the user gave the entry, and keeps its chemistry.
    CardEntry typed = gamma;
    typed.Name = "Mine";
    typed.Formula = "CaCO3 wet";
    const QString own = WriteScratch("own.plf", EncodeHitBlock(HitBlock::CardList, {typed}));
    for (const QString& path : {names, hits, own})
        ASSERT_EQ(CardsOfListFile(path).size(), 1U) << qPrintable(path);

    const std::array entry{List.FindInList(gamma.Id)};
    List.Erase(entry);
    ASSERT_TRUE(List.SaveUserfile(UserfileList::Target::Same));
    // With Gamma gone the highest number is 2, so the unnumbered Delta gets 3, the number that the
    // three files still name.
    ASSERT_TRUE(AutoAdd(0, SamplePattern("Delta", "SrCO3")));
    for (const QString& path : {names, hits, own}) {
        User().Statuses.clear();
        EXPECT_TRUE(CardsOfListFile(path).empty()) << qPrintable(path);
        EXPECT_TRUE(User().LastStatus().startsWith("PDF 00-0003 Is [SrCO3 - Delta] Now, not [CaCO3"))
            << qPrintable(path);
    }
    // The last file read is the one with the typed name, and the message has to quote what the
    // user sees in that list, not the name once stored in the database.
    EXPECT_EQ(User().LastStatus(),
              "PDF 00-0003 Is [SrCO3 - Delta] Now, not [CaCO3 wet - Mine] as Listed - not Loaded!");
}

/// The card window, the cell and the saved documents of an overlay take its card from the database, where a number of
/// the user's own may have gone to another card since.
TEST_F(Userfiles, AnOverlayWhoseCardsNumberWentToAnotherIsShownWithItsOwnLines)
{
    ASSERT_TRUE(LoadOverlayCard({.Id = {0, 3}}));
    // A changed title alone must not cut an overlay off from its card.
    RefOverlay[1].Name = "Renamed";
    EXPECT_TRUE(ReadOverlayCard(1));

    const std::array entry{List.FindInList({0, 3})};
    List.Erase(entry);
    ASSERT_TRUE(List.SaveUserfile(UserfileList::Target::Same));
    ASSERT_TRUE(AutoAdd(0, SamplePattern("Delta", "SrCO3", 3.5F)));
    EXPECT_FALSE(ReadOverlayCard(1));
    constexpr int copper = 0; // the first anode of the table
    // The overlay's own two lines are used instead. The second is Gamma's 3.035; a line taken from
    // the database now would show the 3.5 given to Delta.
    const FormattedCard card = FormatOverlayCard(1, copper);
    ASSERT_EQ(card.LineCount(), 2);
    EXPECT_FLOAT_EQ(card.Lines[1].D, 3.035F);

    // The card that has the number now is no overlay yet.
    ASSERT_TRUE(LoadOverlayCard({.Id = {0, 3}}));
    EXPECT_EQ(RefOverlay[2].Name, "Delta");
    EXPECT_TRUE(ReadOverlayCard(2));
}

/// The card list and the hits hold the cards that they were given, which a number of the user's own may no longer be.
TEST_F(Userfiles, ListedCardsOrHitsWhoseNumberWentToAnotherAreNotOverlaid)
{
    CardEntry gamma{.Id = {0, 3}};
    ASSERT_TRUE(ReadCard(gamma));
    PhaseIdList.Add(gamma);
    SMHits.Add(gamma);
    const std::array entry{List.FindInList(gamma.Id)};
    List.Erase(entry);
    ASSERT_TRUE(List.SaveUserfile(UserfileList::Target::Same));
    ASSERT_TRUE(AutoAdd(0, SamplePattern("Delta", "SrCO3", 3.5F)));

    const QString note = "PDF 00-0003 Is [SrCO3 - Delta] Now, not [CaCO3 - Gamma] as Listed - not Loaded!";
    // Three ways to an overlay: the whole card list, a hit by its place, and a single listed card.
    // Each has to compare the entry with the stored card, as the number alone finds Delta.
    for (const auto& overlay : std::initializer_list<std::function<bool()>>{
             [] { return OverlayCardList(ListedCards::All) > 0; }, [] { return OverlayHit(1); },
             [] { return LoadOverlayCard(PhaseIdList[1]); }}) {
        User().Statuses.clear();
        EXPECT_FALSE(overlay());
        EXPECT_EQ(User().LastStatus(), note);
    }
    EXPECT_EQ(OverlayCount(), 0);

    // Nor is it shown as its card, or copied to another user file.
    EXPECT_FALSE(FormatCard(PhaseIdList[1], 0));
    EXPECT_EQ(User().LastStatus(), note);
    ReferencePattern other = SamplePattern("Epsilon");
    other.Id = {0, 1};
    // A second user file with one card numbered 1, so number 3 is free there and a refusal can
    // only come from the changed card.
    WriteUserfile("OTHER", std::array{EncodeCard(other, 1)});
    const int db = FindDB("OTHER").value();
    EXPECT_FALSE(AddCardToUserFile(db, PhaseIdList[1]));
    EXPECT_EQ(User().LastMessage(), note);
    UserfileList otherList;
    otherList.LoadUserfile(db);
    // AddHits takes marked cards from PhaseIdList. The count has to stay 1, the Epsilon written
    // above.
    PhaseIdList[1].Mark = true;
    User().Statuses.clear();
    otherList.AddHits();
    EXPECT_EQ(otherList.Entries().Count(), 1);
    EXPECT_EQ(User().LastStatus(), note);
}

// A rename has to move the files by name. Making copies and deleting the originals would fail on a
// nearly full disk, where the user may be renaming just to tidy up.
TEST_F(Userfiles, ARenameNeedsNoRoomForTheFiles)
{
    std::vector<ReferencePattern> more(200, SamplePattern("More"));
    ASSERT_TRUE(WriteUserIndex(0, more));
    List.LoadUserfile(0);
    // At the 132 bytes a card that the lid has in the layout test, 203 cards come to 6 + 203 * 132
    // = 26802 bytes, and a third of that leaves 8934 bytes of room.
    const qint64 largest = QFileInfo(DBFileName(0, "lid")).size();
    ASSERT_GT(largest, 20000);
    {
        const FullDisk disk(largest / 3); // room for the swap's own notes, not for a copy of the files
        User().Texts = {"Minerals"};
        List.Rename();
    }
    EXPECT_EQ(User().Messages, QStringList());
    ASSERT_TRUE(FindDB("Minerals"));
    EXPECT_EQ(RefDB[*FindDB("Minerals")].Count, 203);
    EXPECT_EQ(RefDB[0].Count, 0);
}

// Database 0 has to exist at all times, so renaming it moves its cards away and leaves an empty
// one in its place.
TEST_F(Userfiles, RenamingTheDefaultLeavesAnEmptyOne)
{
    User().Texts = {"Minerals"};
    List.Rename();
    EXPECT_EQ(RefDB[0].Count, 0);
    EXPECT_TRUE(List.Entries().Empty());
    EXPECT_EQ(RefDB[FindDB("Minerals").value()].Count, 3);

    ASSERT_TRUE(AutoAdd(0, SamplePattern("Other", "ZnO", 2.476F)));
    // Number 1 now exists twice, as Other in USERFILE and as Beta in Minerals. The Db field
    // decides which one is read, and SameCard has to compare the database along with the number.
    CardEntry old{.Id = {0, 1}, .Db = "Minerals"};
    ASSERT_TRUE(ReadCard(old));
    EXPECT_EQ(old.Name, "Beta");
    EXPECT_FALSE(SameCard({0, 1}, "USERFILE", old));
}

TEST_F(Userfiles, RefuseWhatTheyCannotHold)
{
    // With copper radiation of 1.5406, d = 1.14 gives 2 * asin(1.5406 / 2.28), about 85.02
    // degrees, so this single line lies just past the limit.
    EXPECT_FALSE(AutoAdd(0, {.Name = "High angles", .Lines = {{.D = 1.14F, .Intensity = 100}}}));
    EXPECT_EQ(User().LastMessage(), "Phases without reflection below 85 degs in Cu space can't be added!");
    EXPECT_FALSE(AddCardToUserFile(0, {.Id = {0, 2}}));
    EXPECT_EQ(User().LastMessage(), "PDF 00-0002 Already in [USERFILE]");

    // Together with the three stored cards this makes ListLimit + 1, one too many. The whole
    // addition is refused, and no part of it is stored.
    std::vector many(ListLimit - 2, SamplePattern("Many"));
    for (int i = 0; i < CountOf(many); ++i)
        many[i].Id = {90, i + 1};
    EXPECT_FALSE(WriteUserIndex(0, many));
    EXPECT_EQ(RefDB[0].Count, 3);
}

// The values that must fit, -54 to 200, are 255 in number, and the remaining value of a byte marks
// a line without indices. One index out of range drops all three of that line, since two out of
// three would name another reflection; the line itself stays.
TEST_F(Userfiles, KeepTheIndicesOfALineOnlyWhenEachFitsItsByte)
{
    ReferencePattern entry = SamplePattern("Long axis");
    entry.Lines = {{.D = 3.5F, .Intensity = 100, .H = 1, .K = 0, .L = 200},
                   {.D = 3.4F, .Intensity = 90, .H = 0, .K = -54, .L = 1},
                   {.D = 3.3F, .Intensity = 80, .H = 0, .K = 1, .L = 233},
                   {.D = 3.2F, .Intensity = 70, .H = -55, .K = 0, .L = 1}};
    ASSERT_TRUE(AutoAdd(0, entry));
    std::vector<Miller> read;
    for (const LineRec& line : ReadCardLines({.Id = {0, 4}}))
        read.push_back(line.Hkl());
    EXPECT_EQ(read, (std::vector<Miller>{{1, 0, 200}, {0, -54, 1}, {}, {}}));
}

// The stored text has no place for β and takes a question mark instead, while µ and ° are kept. As
// no window shows the entry before it is stored, the status line is the only place where the user
// can learn of the loss.
TEST_F(Userfiles, AnEntryAddedWithoutTheEntryWindowSaysWhichCharactersItHoldsAsMarks)
{
    ReferencePattern entry = SamplePattern("[Scan 3 of β-SiC.raw]");
    entry.Note = "grains of 5 µm";
    ASSERT_TRUE(AutoAdd(0, entry, AddedReport::None));
    EXPECT_THAT(User().LastStatus().toStdString(), HasSubstr("00-0004 Added to"));
    EXPECT_THAT(User().LastStatus().toStdString(), HasSubstr("with '?' for the Characters β,"));
    const std::optional<ReferencePattern> stored = ReadPattern({.Id = {0, 4}});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Name, "[Scan 3 of ?-SiC.raw]");
    EXPECT_EQ(stored->Note, "grains of 5 µm");

    User().Statuses.clear();
    ASSERT_TRUE(AutoAdd(0, SamplePattern("Held whole, 20 °C"), AddedReport::None));
    EXPECT_TRUE(User().Statuses.filter("'?'").isEmpty());
}

TEST_F(Userfiles, AFullListSaysSoOfTheCardsAndFilesItCannotTake)
{
    // ListLimit - 3 new cards and the three stored ones fill the list exactly, so nothing is
    // refused yet and the next card is the first that finds no room.
    std::vector many(ListLimit - 3, SamplePattern("Many"));
    for (int i = 0; i < CountOf(many); ++i)
        many[i].Id = {90, i + 1};
    ASSERT_TRUE(WriteUserIndex(0, many));
    List.LoadUserfile(0);
    ASSERT_EQ(List.Entries().Count(), ListLimit);

    // A card of the list is no card refused.
    PhaseIdList.Clear();
    PhaseIdList.Add({.Id = {0, 2}, .Mark = true});
    User().Messages.clear();
    List.AddHits();
    EXPECT_TRUE(User().Messages.empty());
    PhaseIdList.Add({.Id = {0, 7}, .Mark = true});
    List.AddHits();
    EXPECT_EQ(List.Entries().Count(), ListLimit);
    EXPECT_EQ(User().LastMessage(), "List Full - Max 9999 Hits Allowed!");

    User().Messages.clear();
    // The return value counts the cards added, so it is 0 with a full list.
    EXPECT_EQ(List.AddCardByNumber("00-8"), 0);
    EXPECT_EQ(User().LastMessage(), "List Full - Max 9999 Hits Allowed!");
    PhaseIdList.Clear();

    User().Messages.clear();
    const QByteArray dsp = "Dropped\n2 DSPACE\n3.2 100\n2.1 40\n";
    List.AddDIFiles({WriteScratch("A.DSP", dsp), WriteScratch("B.DSP", dsp)});
    EXPECT_EQ(List.Entries().Count(), ListLimit);
    // Two files were dropped, but the message comes once: reading ends for the whole batch when
    // the list is full.
    EXPECT_EQ(User().Messages, QStringList{"List Full - Max 9999 Hits Allowed!"});
}

// The number after the last is normally the highest plus one. At the highest possible number that
// would run over into the next set, so the search goes back to the first gap, 4 after the cards 1
// to 3.
TEST_F(Userfiles, NumberOnInTheGapsAfterTheLastNumber)
{
    ReferencePattern last = SamplePattern("Last");
    last.Id = {0, ListLimit};
    ASSERT_TRUE(AutoAdd(0, last));
    EXPECT_EQ(NextFreeId(0), (CardId{0, 4})) << "not 01-0000, which no user file may hold";
    ASSERT_TRUE(AutoAdd(0, SamplePattern("Next")));
    EXPECT_TRUE(OpenIndex(0)->Find({0, 4}));
    EXPECT_EQ(RefDB[0].Count, 5);
}

TEST_F(Userfiles, TakeEditsAndDroppedFiles)
{
    // Takes the part of the entry window: it changes the formula and hands the pattern to the
    // writer it was given. It is taken out again after the edit, so that it does not answer in
    // other tests.
    Command::EditUserEntry.Handle([](ReferencePattern pattern, const EntryWriter& write) {
        pattern.Formula = "ZnO";
        return write(pattern);
    });
    List.EditEntry(1);
    Command::EditUserEntry.Handle({});
    EXPECT_EQ(List.Entries().Count(), 3);
    // 30 is the atomic number of zinc: the elements are worked out anew from the edited formula,
    // not kept from the old card.
    EXPECT_EQ(List.Entries()[1].Chemistry.Elements[0], 30);

    // The text file is no pattern and adds nothing, so three cards become four. The dropped one
    // gets the next number, 4, and its caption shows the file name where a formula would stand.
    List.AddDIFiles(
        {WriteScratch("A.DSP", "Dropped\n2 DSPACE RIR=1.5\n3.2 100\n2.1 40\n"), WriteScratch("b.txt", "x")});
    ASSERT_EQ(List.Entries().Count(), 4);
    const CardEntry& dropped = List.Entries()[List.FindInList({0, 4})];
    EXPECT_EQ(PhaseCaption(dropped), "[A.DSP] - Dropped");
    EXPECT_EQ(dropped.Chemistry.ElementCount(), 0);
    // The manager names each file it reads; the cards it adds are not announced one by one.
    const QStringList& history = StatusLine().History; // newest first
    // As the newest text comes first, the range from the beginning to this one is what was shown
    // after the reading started. Older texts, such as those of the fixture's additions, lie behind
    // it and do not count.
    const auto reading = std::ranges::find(history, "Reading [A.DSP]");
    ASSERT_NE(reading, history.end());
    EXPECT_TRUE(std::none_of(history.begin(), reading, [](const QString& text) { return text.contains("Added to"); }))
        << history.join(" | ").toStdString();
    EXPECT_EQ(StatusLine().Text, IdleHint());
}

/// Writes a one-card user file of an earlier version: each part is its extension and its bytes after the header.
QString WriteOldUserfile(const QByteArray& tag, const std::vector<std::pair<QString, QByteArray>>& parts)
{
    for (const auto& [extension, hex] : parts) {
        // The first part is the directory, whose header differs. Version 3, the one with the long
        // tag, stores its count negated, so ffffffff is -1 for one entry. The later versions put
        // three words, here zero, before a count of 1.
        const bool directory = extension == parts[0].first;
        const char* header = !directory ? "01000000" : tag.size() > 2 ? "ffffffff" : "00000000000001000000";
        WriteScratch("OLD." + extension, tag + QByteArray::fromHex(header + hex));
    }
    return Scratch("OLD." + parts[0].first);
}

TEST(OldUserfiles, OfEveryVersionAreImported)
{
    // These are 200 hex digits, not characters of the file: fromHex makes 100 zero bytes of them,
    // enough to fill the rest of a record. It also skips the spaces that group the digits below.
    const QByteArray zeros(200, '0');
    const std::function<QString()> writers[]{
        [&] {
            // The texts start at place 13 = 0x0d, after the 8-byte tag and the 4-byte count. A
            // positive d word is in ten-thousandths, a861 = 25000 or 2.5, and a negative one in
            // thousandths, 30f8 = -2000 or 2.0. The three words before the second are its indices
            // -1 1 0.
            return WriteOldUserfile("KELO 3.0", {{"idx", "05000000 0d000000"},
                                                 {"ids", "0200 4e61 0100 58 0200 a861 64 ffff 0100 0000 30f8 32"},
                                                 {"idc", "0000 0800 6400" + zeros},
                                                 {"idz", "4443" + zeros}});
        },
        [&] {
            // The lines have a part of their own here, and d is a float: 00002040 is 2.5. Indices
            // are bytes, with ff for none and fe for -1, so fe0100 is -1 1 0.
            return WriteOldUserfile("G4", {{"idx", "05000000 07000000 07000000"},
                                           {"ids", "02 4e61 01 58 0000 0000"},
                                           {"idc", "00000000 0800" + zeros},
                                           {"idz", "0007" + zeros},
                                           {"idr", "0200 00002040 64 ff 00000040 32 fe0100"}});
        },
        [&] {
            // Here the formula comes before the name, the intensity is a word, and a further word
            // stands before the line count. All three writers describe the same card, so one set
            // of expectations serves them.
            return WriteOldUserfile("R5", {{"xid", "05000000 07000000 07000000 00000000"},
                                           {"sid", "01 58 02 4e61 0000 0000"},
                                           {"cid", "00000000 00000000 0800" + zeros},
                                           {"zid", "0007" + zeros},
                                           {"rid", "0000 0200 00002040 6400 ff 00000040 3200 fe0100"}});
        }};
    LoadPDFIndex();
    UserfileList list;
    for (int version = 3; version <= 5; ++version) {
        // Each version brings in number 5, so the user file is emptied first; otherwise the second
        // import would be refused for a number already taken.
        KillDBIndex(0);
        list.LoadUserfile(0);
        ASSERT_TRUE(list.Import(writers[version - 3](), version)) << version;
        const ReferencePattern pattern = ReadPattern({.Id = {0, 5}}).value();
        EXPECT_EQ(pattern.Name + '/' + pattern.Formula, "Na/X");
        EXPECT_EQ(pattern.Chemistry.Elements[0], 6);
        EXPECT_EQ(pattern.Summary.System, CardSystem::Cubic);
        EXPECT_EQ(pattern.Lines,
                  (std::vector<LineRec>{{.D = 2.5F, .Intensity = 100}, {.D = 2, .Intensity = 50, .H = -1, .K = 1}}));
    }

    const auto before = IndexFolderContents();
    // The name OLD.idx was last written for version 4, so its tag does not fit the version 3 that
    // is asked for.
    EXPECT_FALSE(list.Import(Scratch("OLD.idx"), 3));
    EXPECT_EQ(User().LastMessage(), "[OLD.idx] is invalid or obsolete!");
    EXPECT_EQ(IndexFolderContents(), before);
    // More lines than a card can hold is a damaged entry, in every version.
    const QByteArray tooManyLines = "0000 e803" + QByteArray("00002040 6400 ff").repeated(1000);
    EXPECT_FALSE(list.Import(WriteOldUserfile("R5", {{"xid", "06000000 07000000 07000000 00000000"},
                                                     {"sid", "01 58 02 4e61 0000 0000"},
                                                     {"cid", "00000000 00000000 0800" + zeros},
                                                     {"zid", "0007" + zeros},
                                                     {"rid", tooManyLines}}),
                             5));
    EXPECT_EQ(User().LastMessage(), "[OLD.xid] is invalid or obsolete!");
    EXPECT_EQ(IndexFolderContents(), before);

    // An entry that is left out, here one without lines, is told; the others are imported.
    User().Messages.clear();
    KillDBIndex(0);
    list.LoadUserfile(0);
    const QByteArray count = QByteArray::fromHex("02000000");
    const auto part = [&](const char* extension, const QByteArray& hex) {
        WriteScratch(QString("TWO.") + extension, "R5" + count + QByteArray::fromHex(hex));
    };
    // The second entry's lines are at place 0x1b = 27. The first record takes 4 bytes, then 7 for
    // the line without indices and 9 for the one with them, 20 in all, and 7 + 20 = 27. The record
    // there has a line count of 0.
    WriteScratch("TWO.xid", "R5" + QByteArray::fromHex("000000000000") + count +
                                QByteArray::fromHex("05000000 07000000 07000000 00000000"
                                                    "06000000 07000000 1b000000 00000000"));
    part("sid", "01 58 02 4e61 0000 0000");
    part("cid", "00000000 00000000 0800" + zeros + zeros);
    part("zid", "0007" + zeros + zeros);
    part("rid", "0000 0200 00002040 6400 ff 00000040 3200 fe0100 0000 0000");
    ASSERT_TRUE(list.Import(Scratch("TWO.xid"), 5));
    EXPECT_EQ(RefDB[0].Count, 1);
    EXPECT_EQ(User().Messages, QStringList{"1 of the 2 Entries of [TWO.xid] Left Out: Their Cards Are in No Installed "
                                           "Database, or They Hold No Lines"});

    // An entry of no number takes the next one free in the user file that it goes into, whatever the numbers that the
    // imported file leaves free.
    const auto single = [&](const QString& name, const char* entry) {
        WriteScratch(name + ".xid", "R5" + QByteArray::fromHex("000000000000") + QByteArray::fromHex("01000000") +
                                        QByteArray::fromHex(entry));
        for (const char* extension : {"sid", "cid", "zid", "rid"})
            WriteScratch(name + '.' + extension, "R5" + QByteArray::fromHex("01000000") +
                                                     ReadBytes(Scratch(QString("TWO.") + extension)).mid(6));
        return Scratch(name + ".xid");
    };
    User().Messages.clear();
    KillDBIndex(0);
    list.LoadUserfile(0);
    ASSERT_TRUE(list.Import(single("FIRST", "01000000 07000000 07000000 00000000"), 5));
    ASSERT_TRUE(list.Import(single("NONE", "00000000 07000000 07000000 00000000"), 5));
    EXPECT_EQ(RefDB[0].Count, 2);
    EXPECT_EQ(ReadPattern({.Id = {0, 2}}).value().Name, "Na");
    EXPECT_EQ(User().Messages, QStringList());

    // An entry of the number of a card in the user file, or of an entry before it in the imported file, refuses the
    // import with that number named; the user file stays as it was.
    const auto kept = IndexFolderContents();
    EXPECT_FALSE(list.Import(single("AGAIN", "01000000 07000000 07000000 00000000"), 5));
    EXPECT_EQ(User().LastMessage(), "PDF 00-0001 Already in [USERFILE]");
    // Both entries have number 5 and point to the first record. They hold lines, so neither is
    // left out and the repeated number is what stops the import.
    WriteScratch("DUP.xid", "R5" + QByteArray::fromHex("000000000000") + count +
                                QByteArray::fromHex("05000000 07000000 07000000 00000000"
                                                    "05000000 07000000 07000000 00000000"));
    for (const char* extension : {"sid", "cid", "zid", "rid"})
        WriteScratch(QString("DUP.") + extension, ReadBytes(Scratch(QString("TWO.") + extension)));
    EXPECT_FALSE(list.Import(Scratch("DUP.xid"), 5));
    EXPECT_EQ(User().LastMessage(), "PDF 00-0005 Already in [USERFILE]");
    EXPECT_EQ(IndexFolderContents(), kept);
    EXPECT_EQ(RefDB[0].Count, 2);

    // Entries of the directory that its other files end before are not read, and the user learns of them.
    User().Messages.clear();
    KillDBIndex(0);
    list.LoadUserfile(0);
    // The directory lists two entries while the other parts count one. The extra entry has places
    // that could be read, so the counts have to decide.
    WriteScratch("CUT.xid", "R5" + QByteArray::fromHex("000000000000") + count +
                                QByteArray::fromHex("05000000 07000000 07000000 00000000"
                                                    "06000000 07000000 07000000 00000000"));
    for (const char* extension : {"sid", "cid", "zid", "rid"})
        WriteScratch(QString("CUT.") + extension,
                     "R5" + QByteArray::fromHex("01000000") + ReadBytes(Scratch(QString("TWO.") + extension)).mid(6));
    ASSERT_TRUE(list.Import(Scratch("CUT.xid"), 5));
    EXPECT_EQ(RefDB[0].Count, 1);
    EXPECT_EQ(User().Messages, QStringList{"1 of the 2 Entries That the Directory of [CUT.xid] Lists Left Out: Its "
                                           "Other Files End Before Them"});

    // One of Kelo 5 in the index folder is no database of its own, and the user learns how to take its cards.
    User().Messages.clear();
    const QString earlier = writers[2]();
    for (const char* extension : {"xid", "sid", "cid", "zid", "rid"})
        SaveBytes(IndexFolder() + "KELO5." + extension, ReadBytes(SetFileExt(earlier, extension)));
    SaveBytes(IndexFolder() + "BROKEN.xid", "XX damaged");
    LoadPDFIndex();
    EXPECT_FALSE(FindDB("KELO5"));
    EXPECT_EQ(User().Messages, (QStringList{"[BROKEN.xid] is invalid or obsolete!",
                                            "[KELO5.xid] Is a Userfile of an Earlier Version: Import Userfiles "
                                            "Created before Kelo 6 Reads It"}));
    for (const char* extension : {"xid", "sid", "cid", "zid", "rid"})
        QFile::remove(IndexFolder() + "KELO5." + extension);
    QFile::remove(IndexFolder() + "BROKEN.xid");
    // Loads the table again without the two removed files, as the rename below works on the
    // databases listed in it.
    LoadPDFIndex();

    User().Texts = {"Minerals"};
    list.Rename();
    const int minerals = FindDB("Minerals").value();
    list.LoadUserfile(minerals);
    // The list shows Minerals, yet the import goes into the default user file and takes the list
    // there. Minerals keeps its one card.
    ASSERT_TRUE(list.Import(writers[0](), 3));
    EXPECT_EQ(RefDB[0].Count, 1);
    EXPECT_EQ(RefDB[minerals].Count, 1);
    EXPECT_EQ(list.Db(), 0);
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

/// The bytes of one part of an earlier user file, written field by field.
class OldPart : public Codec {
public:
    OldPart& W(std::initializer_list<int> words) { return Each<std::int16_t>(words); }
    OldPart& L(std::initializer_list<int> longs) { return Each<std::int32_t>(longs); }
    OldPart& B(std::initializer_list<int> bytes) { return Each<std::uint8_t>(bytes); }
    OldPart& F(std::initializer_list<float> reals) { return Each<float>(reals); }
    OldPart& C(const QByteArray& chars) { return WriteRaw(chars), *this; }
    OldPart& Zeros(int count) { return Pad(count), *this; }
    /// The place of the next byte, counted from 1 as the directories give it.
    int Next() const { return int(Bytes().size()) + 1; }

private:
    // Stored gives the width in the file, T the type of the values written in the braces. Each
    // value is converted to Stored, so B({254}) is one byte and W({254}) two. Returning the part
    // lets the calls be chained in the order of the bytes.
    template <class Stored, class T>
    OldPart& Each(std::initializer_list<T> values)
    {
        for (const T value : values)
            Write<Stored>(value);
        return *this;
    }
};

/// Saves the parts of a user file under one base name; returns the name of the first, its directory.
QString SaveParts(const QString& base, std::initializer_list<std::pair<const char*, const OldPart*>> parts)
{
    for (const auto& [extension, part] : parts)
        SaveBytes(Scratch(base + '.' + extension), part->Bytes());
    return Scratch(base + '.' + parts.begin()->first);
}

/// Every field of an entry, as the import should make it.
std::string Describe(const ReferencePattern& p)
{
    // Six significant digits hide the rounding of a float, so 2.65F reads as 2.65 and the expected
    // texts can be written by hand.
    const auto n = [](auto value) { return QString::number(value, 'g', 6); };
    QStringList out{QString("%1-%2").arg(p.Id.Set).arg(p.Id.Number), p.Name, p.Formula, p.Note};
    const CardChemistry& c = p.Chemistry;
    out << QString::number(c.ColorBits) << QString::number(c.GroupBits);
    for (int i = 0; i < CardChemistry::MaxElements; ++i)
        out << QString("%1:%2").arg(c.Elements[i]).arg(c.Amounts[i]);
    const CardSummary& s = p.Summary;
    out << QString("src%1 sys%2 sg%3 cls%4 sub%5")
               .arg(int(s.Source))
               .arg(int(s.System))
               .arg(s.SGNumber)
               .arg(s.ClassBits)
               .arg(s.SubfileBits);
    out << "Z" + n(s.Z) + " D" + n(s.Density) + " RIR" + n(s.RIR) + " V" + n(s.Volume) + " N" + n(s.Atoms);
    out << n(s.Edge[0]) + " " + n(s.Edge[1]) + " " + n(s.Edge[2]) + " / " + n(s.Angle[0]) + " " + n(s.Angle[1]) + " " +
               n(s.Angle[2]);
    // The symbol is a field of eight characters without an end mark, so the length has to be
    // given; the spaces that fill it are compared too.
    out << "[" + QString::fromLatin1(s.SGSymbol.data(), 8) + "]";
    for (const LineRec& line : p.Lines)
        out << n(line.D) + "/" + QString("%1/%2 %3 %4/").arg(line.Intensity).arg(line.H).arg(line.K).arg(line.L) +
                   n(line.TwoTheta);
    return out.join(" | ").toStdString();
}

std::vector<std::string> DescribeAll(const OldUserfile& file)
{
    std::vector<std::string> all;
    for (const ReferencePattern& pattern : file.Patterns)
        all.push_back(Describe(pattern));
    return all;
}

// Version 3: a user entry, a card of the reference database, a card that no database holds and a second user entry.
QString WriteKelo3(int storedCount = -4, int classFlags = 2)
{
    const QByteArray tag = "KELO 3.0";
    OldPart texts;
    texts.C(tag).L({4});
    const int first = texts.Next();
    // Each text has a length word before it. The last word is the number of lines.
    texts.W({6}).C("Quartz").W({4}).C("SiO2").W({4});
    texts.W({50}).B({80});               // on the first line a small value is a code: d = 0.005
    // A byte above 100 changes the scale: 150 stands for intensity 50 and puts d in hundredths, so
    // -2000 is 20 here, while the same word with intensity 50 is 2 on the last line.
    texts.W({1, 0, -1, -2000}).B({150}); // indices, then d = 20 and intensity 50
    texts.W({25000}).B({100});           // d = 2.5
    texts.W({-2000}).B({50});            // d = 2
    const int second = texts.Next();
    // A negative length in the place of the formula announces a note, here the five letters of
    // hello.
    texts.W({0, -5}).C("hello").W({1, 30000}).B({90});

    OldPart directory;
    // A number holds set and card as set * 10000 + number: 50586 is 05-0586 and 900007 is 90-0007.
    // Place 0 means that the entry has no texts here and that its card is taken from a reference
    // database.
    directory.C(tag).L({storedCount}).L({5, first, 50586, 0, 50587, 0, 900007, second});
    OldPart chemistry;
    // A record is 26 bytes: the colour word and six pairs of element and amount. Codes above 3 are
    // the atomic number plus 2, so 16 is 14 and 8 is 6, while 1, 2 and 3 all become 1. The two
    // middle entries have nothing here but still take up their records.
    chemistry.C(tag).L({4}).W({0x1234, 16, 100, 8, 200, 3, 50, 1, 10, 2, 5, 0, 0}).Zeros(2 * 26);
    chemistry.W({7, 14, 300}).Zeros(20);
    OldPart summary;
    // A record is 30 bytes. Cell edges are in hundredths, or in tenths when negative: 1234 is
    // 12.34 and -123 is 12.3. The density 2650 is in thousandths and the 350 after it, the RIR, in
    // hundredths.
    summary.C(tag).L({4}).C("CH").C("P6322   ").W({182, 6, -123, 1234, 500, classFlags, 2650, 350}).C("xx").W({9});
    summary.Zeros(2 * 30).C("QZ").C("        ").Zeros(20);
    return SaveParts("OLD3", {{"idx", &directory}, {"ids", &texts}, {"idc", &chemistry}, {"idz", &summary}});
}

// Version 4 (tag "G4") and 5 (tag "R5"): two user entries; the directory may list more than the other parts hold.
QString WriteKelo4(int directoryCount = 2, int linesCount = 2, int zeroWord = 0, float density = 2.65F,
                   float secondD = 4.26F)
{
    const QByteArray tag = "G4";
    OldPart texts;
    texts.C(tag).L({2});
    const int firstText = texts.Next();
    texts.B({6}).C("Quartz").B({4}).C("SiO2").W({77, 5}).C("by me");
    const int secondText = texts.Next();
    texts.B({0, 0}).W({0, 0});
    OldPart lines;
    lines.C(tag).L({linesCount});
    const int firstLines = lines.Next();
    // The line with 255 ends after that byte, while the other carries three index bytes. The
    // second record therefore begins at 7 + 2 + 8 + 6 = 23, which Next works out.
    lines.W({2}).F({3.34F}).B({100, 1, 0, 1}).F({secondD}).B({35, 255});
    const int secondLines = lines.Next();
    lines.W({1}).F({2.5F}).B({60, 254, 1, 0});

    OldPart directory;
    directory.C(tag).W({zeroWord, 11, 12}).L({directoryCount});
    directory.L({5, firstText, firstLines, 900007, secondText, secondLines});
    // The third entry reuses the places of the second, so what keeps it out is only that the other
    // parts count fewer entries.
    if (directoryCount > 2)
        directory.L({900008, secondText, secondLines});
    OldPart chemistry;
    chemistry.C(tag).L({2}).L({0x12345}).W({16, 8, 3, 2, 1, 0, 100, 200, 50, 10, 5, 0});
    chemistry.L({9}).W({26, 0, 0, 0, 0, 0, 300, 0, 0, 0, 0, 0});
    OldPart summary;
    // This version gives the six cell values before Z, density and RIR; WriteKelo5 writes those
    // figures first and adds volume and atoms.
    summary.C(tag).L({2}).B({3, 5, 154, 1}).F({4.913F, 4.913F, 5.405F, 90, 90, 120, 3, density, 3.4F}).C("P3221   ");
    summary.B({9, 0, 0, 0}).F({0, 0, 0, 0, 0, 0, 0, 0, 0}).C("        ");
    return SaveParts("OLD4",
                     {{"idx", &directory}, {"ids", &texts}, {"idc", &chemistry}, {"idz", &summary}, {"idr", &lines}});
}

QString WriteKelo5()
{
    const QByteArray tag = "R5";
    OldPart texts;
    texts.C(tag).L({1});
    const int text = texts.Next();
    texts.B({4}).C("SiO2").B({6}).C("Quartz").W({77, 5}).C("by me");
    OldPart lines;
    lines.C(tag).L({1});
    const int line = lines.Next();
    // The first word is not the line count; that is the 2 after it. Intensities are words in this
    // version, the indices still bytes.
    lines.W({33, 2}).F({3.34F}).W({100}).B({1, 0, 1}).F({2.5F}).W({60}).B({254, 1, 0});
    OldPart directory;
    directory.C(tag).W({0, 11, 12}).L({1}).L({900007, text, line, 0x7fff});
    OldPart chemistry;
    chemistry.C(tag).L({1}).L({0x12345, 0x40}).W({16, 8, 3, 2, 1, 0}).L({100, 200, 50, 10, 5, 0});
    OldPart summary;
    // The four small fields are source, system, space group and class, followed by the subfile
    // bits, 0x21 = 33. With eleven floats and the eight-character symbol the record has 4 + 4 + 44
    // + 8 = 60 bytes.
    summary.C(tag).L({1}).B({1, 5, 154, 2}).L({0x21}).F({3, 2.65F, 3.4F, 113, 9, 4.913F, 4.913F, 5.405F, 90, 90, 120});
    summary.C("P3221   ");
    return SaveParts("OLD5",
                     {{"xid", &directory}, {"sid", &texts}, {"cid", &chemistry}, {"zid", &summary}, {"rid", &lines}});
}

// Almost every field has a value of its own, so two fields read in the wrong order show up in the
// description.
TEST(OldUserfiles, PutEveryFieldOfAnEntryWhereItBelongs)
{
    LoadPDFIndex();
    // Puts card 05-0586 into a reference database, because the version 3 file only names it.
    // Without it that entry would be left out like 05-0587, which is missing on purpose.
    ASSERT_TRUE(
        BuildIndex(
            {IndexSource::PdfDataFile, WriteScratch("cards.dat", MineralCard("050586").join()), {Subfile::Minerals}})
            .Done);
    const ReferencePattern calcite = ReadPattern({.Id = {5, 586}}).value();

    const OldUserfile kelo3 = ReadOldUserfile(WriteKelo3(), 3);
    EXPECT_THAT(
        DescribeAll(kelo3),
        testing::ElementsAre("0-5 | Quartz | SiO2 |  | 4660 | 0 | 14:100 | 6:200 | 1:50 | 1:10 | 1:5 | 0:0 | "
                             "src1 sys5 sg182 cls2 sub0 | Z6 D2.65 RIR3.5 V0 N0 | 12.3 12.34 5 / 0 0 0 | [P6322   ] | "
                             "0.005/80/0 0 0/0 | 20/50/1 0 -1/0 | 2.5/100/0 0 0/0 | 2/50/0 0 0/0",
                             Describe(calcite),
                             "90-7 |  |  | hello | 7 | 0 | 12:300 | 0:0 | 0:0 | 0:0 | 0:0 | 0:0 | "
                             "src4 sys0 sg0 cls0 sub0 | Z0 D0 RIR0 V0 N0 | 0 0 0 / 0 0 0 | [        ] | 3/90/0 0 0/0"));
    // The order of the directory is kept: the reference card stays second, and the entry left out
    // leaves no gap.
    EXPECT_EQ(kelo3.Patterns[1].Id, (CardId{5, 586}));
    EXPECT_EQ(kelo3.LeftOut, 1) << "card 05-0587 is in no database";
    EXPECT_EQ(kelo3.BeyondParts, 0);

    const OldUserfile kelo4 = ReadOldUserfile(WriteKelo4(), 4);
    EXPECT_THAT(DescribeAll(kelo4),
                testing::ElementsAre(
                    "0-5 | Quartz | SiO2 | by me | 74565 | 0 | 14:100 | 6:200 | 1:50 | 1:10 | 1:5 | 0:0 | "
                    "src3 sys5 sg154 cls1 sub0 | Z3 D2.65 RIR3.4 V0 N0 | 4.913 4.913 5.405 / 90 90 120 | [P3221   ] | "
                    "3.34/100/1 0 1/0 | 4.26/35/0 0 0/0",
                    "90-7 |  |  |  | 9 | 0 | 24:300 | 0:0 | 0:0 | 0:0 | 0:0 | 0:0 | "
                    "src9 sys0 sg0 cls0 sub0 | Z0 D0 RIR0 V0 N0 | 0 0 0 / 0 0 0 | [        ] | 2.5/60/-1 1 0/0"));

    const OldUserfile kelo5 = ReadOldUserfile(WriteKelo5(), 5);
    EXPECT_THAT(
        DescribeAll(kelo5),
        testing::ElementsAre("90-7 | Quartz | SiO2 | by me | 74565 | 64 | 14:100 | 6:200 | 1:50 | 1:10 | 1:5 | 0:0 | "
                             "src1 sys5 sg154 cls2 sub33 | Z3 D2.65 RIR3.4 V113 N9 | 4.913 4.913 5.405 / 90 90 120 | "
                             "[P3221   ] | 3.34/100/1 0 1/0 | 2.5/60/-1 1 0/0"));
}

TEST(OldUserfiles, ThatAreDamagedAreRefusedAndTheEntriesAreThoseOfTheLastPart)
{
    // The count of a version 3 directory is stored negated; a class flag is a byte; the header of a version 4
    // directory has a zero word.
    EXPECT_THROW(ReadOldUserfile(WriteKelo3(4), 3), Error);
    // 300 does not fit a byte; cut down to one it would read as 300 - 256 = 44, a flag value that
    // the file never held.
    EXPECT_THROW(ReadOldUserfile(WriteKelo3(-4, 300), 3), Error);
    EXPECT_THROW(ReadOldUserfile(WriteKelo4(2, 2, 1), 4), Error);
    // A part that counts no entries is refused, and so is one that counts 10000, one more than the
    // 9999 a list may have.
    EXPECT_THROW(ReadOldUserfile(WriteKelo4(2, 0), 4), Error);
    EXPECT_THROW(ReadOldUserfile(WriteKelo4(2, 10000), 4), Error);
    // A figure that is no number is damage too, not a density or a line of the card.
    constexpr float none = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(ReadOldUserfile(WriteKelo4(2, 2, 0, none), 4), Error);
    EXPECT_THROW(ReadOldUserfile(WriteKelo4(2, 2, 0, 2.65F, std::numeric_limits<float>::infinity()), 4), Error);
    // Zero is a number and is accepted, so the two refusals above are about figures that are not
    // finite.
    EXPECT_NO_THROW(ReadOldUserfile(WriteKelo4(2, 2, 0, 0), 4));

    // The lowest count among the parts decides how many entries are read. Here the directory lists
    // three and the others hold two; below, the lines part alone counts one, which leaves only
    // Quartz although the other parts hold both.
    const OldUserfile cut = ReadOldUserfile(WriteKelo4(3, 2), 4);
    EXPECT_EQ(cut.Patterns.size(), 2U);
    EXPECT_EQ(cut.BeyondParts, 1);
    const OldUserfile one = ReadOldUserfile(WriteKelo4(2, 1), 4);
    ASSERT_EQ(one.Patterns.size(), 1U);
    EXPECT_EQ(one.Patterns[0].Name, "Quartz");
    EXPECT_EQ(one.BeyondParts, 1);
}

} // namespace
} // namespace kelo
