/*
 * Checks the settings that RegWrite, RegUpdate and RegDelete keep in registry.ini in the profile
 * folder, and that RegRead and RegReadInt give back. Besides reading values back, the tests look
 * at the file itself: its bytes show what a failed write left, and its inode number shows whether
 * a write took place. Forked processes stand for copies of the program that write at the same
 * time. Many tests use the section "User", and several delete it at the end so that their values
 * do not stay behind.
 */
#include "platform/files.h"
#include "platform/places.h"
#include "platform/registry.h"
#include "platform/safesave.h"
#include "support/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelo;

TEST(Registry, GivesTheDefaultForWhatIsMissing)
{
    RegWrite("User", "Last", "a, b");
    RegWrite("User", "Show", "");
    EXPECT_EQ(RegRead("User", "Last", "x"), "a, b");
    // An empty value that was stored is not a missing one, so the default is not used. As an
    // integer it has no number to give, and there the default does apply.
    EXPECT_EQ(RegRead("User", "Show", "x"), "");
    EXPECT_EQ(RegReadInt("User", "Show", 3), 3);
    EXPECT_EQ(AutoFindLevel(), 4);
    // Once the level has been asked for, the registry holds it, as this read without a default
    // shows.
    EXPECT_EQ(RegRead("User", "AutoFind"), "4");
    RegDelete("User");
    EXPECT_EQ(RegRead("User", "Last", "x"), "x");
}

TEST(Registry, KeepsEveryValueAsWritten)
{
    // Most of these hold a character that means something in an ini file, such as a comma, quote,
    // backslash, semicolon, equals sign, percent sign or bracket. The "\x01" and the "7" are
    // separate literals because a hexadecimal escape would otherwise take in the 7 as well.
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
        // One digit replaces another, so the file keeps its size, and the writes may fall within
        // one step of the file clock. A reader that judged by size and time alone could give the
        // previous digit.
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
    // The room runs from nothing to the size of the present file. The added value makes the file
    // longer than that, so it fits in none of these.
    for (const rlim_t room : {rlim_t(0), rlim_t(100), rlim_t(before.size() / 2), rlim_t(before.size())}) {
        {
            const FullDisk disk(room);
            RegWrite("User", "Added", "a value that makes the file longer than it was");
            // A delete makes the file shorter, so with room for the whole file it would succeed
            // and rightly change the bytes; it is tried only where it must fail too.
            if (room < rlim_t(before.size()))
                RegDelete("User", "V0");
        }
        // The limit ended with the block above. The file must be the old one byte for byte,
        // neither cut short nor partly new, and the reads must not give values that never reached
        // the disk.
        EXPECT_EQ(ReadBytes(path), before) << room << " bytes of room";
        EXPECT_EQ(RegRead("User", "Added"), "");
        EXPECT_EQ(RegRead("User", "V0"), "value number 0");
    }
    RegWrite("User", "Added", "x");
    EXPECT_EQ(RegRead("User", "Added"), "x");
    EXPECT_EQ(RegRead("User", "V29"), "value number 29");
    // The failed writes must leave no other file with "registry" in its name in the folder, hidden
    // ones included.
    EXPECT_EQ(
        QDir(ProfileFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter("registry"),
        QStringList{"registry.ini"});
}

TEST(Registry, AValueThatTheFileHoldsIsNotWrittenAgainButOneThatAnotherCopyChangedIs)
{
    const QString path = ProfileFolder() + "registry.ini";
    // A write puts a new file in the place of the old one, so the inode number changes with it and
    // stays when nothing is written. If stat fails the result is 0.
    const auto fileId = [&] {
        struct stat info {};
        return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_ino : 0;
    };
    RegWrite("User", "Last", "kept, as is");
    const auto written = fileId();
    RegWrite("User", "Last", "kept, as is");
    EXPECT_EQ(fileId(), written) << "the file was written again with what it held";

    // This changes the file without going through the registry functions. The next RegWrite has
    // the same value as the last one, so it must compare with what the file holds now, not with
    // what this process wrote before.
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
        // The write has to read the damaged file first and carry over what it could read; V1 is
        // checked after it for that reason.
        RegWrite("User", "New", "x");
        EXPECT_EQ(RegRead("User", "New"), "x") << damaged.constData();
        // "[Us" is only three bytes long and ends before any value, so V1 is empty there. The
        // longer texts hold the line V1=a whole, ahead of the damage.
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
            // The two processes use different names, a0 to a14 and b0 to b14, in one file. A write
            // based on a reading older than the other's last write would drop a value, and the
            // count below would fall short of 30.
            for (int i = 0; i < 15; ++i)
                RegWrite("User", copy + QString::number(i), i);
            // _exit ends the child at once, so that it neither goes on with the tests nor runs the
            // exit handlers it took over from the parent.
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
            for (int i = 0; i < Additions; ++i) {
                // The function gets the stored text and returns the new one. Reading and writing
                // must be one step across processes: if both copies read 7, both write 8 and one
                // addition is lost. The count starts out missing, and toInt makes 0 of a text
                // without a number.
                RegUpdate("User", "Count", [](const QString& stored) { return QString::number(stored.toInt() + 1); });
                // With several names the function is called with each name and its stored text, so
                // one update can treat them differently: Ones grows by 1 and Twos by 2, to 50 and
                // 100 in the end.
                RegUpdate("User", {"Ones", "Twos"}, [](const QString& name, const QString& stored) {
                    return QString::number(stored.toInt() + (name == "Ones" ? 1 : 2));
                });
            }
            _exit(0);
        }
        copies.push_back(pid);
    }
    for (const pid_t pid : copies)
        waitpid(pid, nullptr, 0);
    EXPECT_EQ(RegReadInt("User", "Count"), 2 * Additions);
    EXPECT_EQ(RegReadInt("User", "Ones"), 2 * Additions);
    EXPECT_EQ(RegReadInt("User", "Twos"), 4 * Additions);
    // This appends to the text rather than adding: "50" becomes "500", which is 20 * 25.
    RegUpdate("User", "Count", [](const QString& stored) { return stored + "0"; });
    EXPECT_EQ(RegReadInt("User", "Count"), 20 * Additions);
    RegDelete("User");
}

TEST(Registry, ValuesWrittenAsTheyStandCostNoWrite)
{
    const auto fileNumber = [] {
        struct stat status {};
        return ::stat((ProfileFolder() + "registry.ini").toUtf8().constData(), &status) == 0 ? status.st_ino : 0;
    };
    RegWrite("User", {{"Last", "a"}, {"Show", "1"}});
    EXPECT_EQ(RegRead("User", "Last"), "a");
    EXPECT_EQ(RegRead("User", "Show"), "1");
    const auto written = fileNumber();
    const auto same = [](const QString&, const QString& stored) { return stored; };
    // Three ways to write what is already there: an update that returns its input, a group of
    // values in another order, and a single value. None may replace the file.
    RegUpdate("User", {"Last", "Show"}, same);
    RegWrite("User", {{"Show", "1"}, {"Last", "a"}});
    RegWrite("User", "Last", "a");
    EXPECT_EQ(fileNumber(), written);
    // A value that is not there yet is written, also when the others stand.
    RegUpdate("User", {"Last", "Average"}, same);
    // The missing "Average" reaches the function as an empty text and comes back empty. It is
    // still written, since missing and empty differ: the read below gives "" and not its default.
    EXPECT_NE(fileNumber(), written);
    EXPECT_EQ(RegRead("User", "Average", "x"), "");
    RegWrite("User", {{"Last", "a"}, {"Show", "2"}});
    EXPECT_EQ(RegRead("User", "Show"), "2");
    RegDelete("User");
}

TEST(Registry, OnlyAPlainFileIsReadOrWritten)
{
    const QString path = ProfileFolder() + "registry.ini";
    MakeFolder(ProfileFolder());
    QFile::remove(path);
    // Opening a named pipe for reading normally waits until some process opens it for writing, so
    // a plain open here would hang the test.
    ASSERT_EQ(mkfifo(path.toUtf8().constData(), 0600), 0);
    EXPECT_EQ(RegRead("User", "Last", "x"), "x"); // rather than wait for ever for a writer
    RegWrite("User", "Last", "y");
    // The write must not have put a regular file in place of the pipe either.
    EXPECT_FALSE(QFileInfo(path).isFile());
    QFile::remove(path);
}
