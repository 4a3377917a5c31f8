#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/programs.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "support/fulldisk.h"
#include "support/sandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelo;

TEST(Files, AreFoundInAnyCaseButNeverByAMask)
{
    const QString path = WriteScratch("SCAN.PKS", "text\n");
    EXPECT_EQ(FindFile(Scratch("scan.pks")), path);
    for (const char* mask : {"*.pks", "scan.pk?", "SCAN.*"}) {
        EXPECT_EQ(FindFile(Scratch(mask)), QString()) << mask;
        EXPECT_EQ(SafeFileLen(Scratch(mask)), 0) << mask;
        EXPECT_THROW(ReadBytes(Scratch(mask)), Error) << mask;
    }
    EXPECT_EQ(ListFiles(Scratch(), "*.pks"), QStringList{"SCAN.PKS"});
    EXPECT_FALSE(FileExists(Scratch()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_THROW(ReadBytes(Scratch("none")), Error);
    EXPECT_FALSE(IsBinaryFile(path));

    SaveBytes(Scratch("SCAN.pks"), QByteArray("R5\0\1", 4));
    EXPECT_EQ(EverythingInScratch(), QStringList{"SCAN.PKS"});
    EXPECT_TRUE(IsBinaryFile(path));
    // A name that holds a star is a name like any other.
    const QString starred = WriteScratch("a*.pks", "starred\n");
    EXPECT_EQ(FindFile(Scratch("A*.PKS")), starred);
}

// A table read over and over is kept, but a file put in its place is read, even at the same size and time.
TEST(Files, KeptBytesAreThoseOfTheFileAsItIsNow)
{
    const QString path = WriteScratch("table.sym", "first");
    const auto& held = KeptBytes(path);
    EXPECT_EQ(held, "first");
    const QDateTime stamp = QFileInfo(path).lastModified();
    WriteScratch("table.sym", "other");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();
    ASSERT_EQ(QFileInfo(path).lastModified(), stamp);
    EXPECT_EQ(KeptBytes(path), "other");
    EXPECT_EQ(held, "first") << "the bytes of an earlier ask stay as they were";
    EXPECT_EQ(KeptBytes(WriteScratch("other.sym", "another table")), "another table");
    EXPECT_EQ(KeptBytes(path), "other");
    QFile::remove(path);
    EXPECT_THROW(KeptBytes(path), Error);
}

// A table whose times have settled is kept, and still read again when a file of the same size and times is put in its
// place by a rename, or when it is rewritten where it lies and given back its time.
TEST(Files, KeptBytesOfASettledFileAreReadAgainWhenItIsReplacedOrRewritten)
{
    const QString renamed = WriteScratch("renamed.sym", "first");
    const QString rewritten = WriteScratch("rewritten.sym", "third");
    const QString copy = WriteScratch("copy.sym", "other");
    const QDateTime stamp = QFileInfo(renamed).lastModified();
    const auto setTime = [](const QString& path, const QDateTime& time) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
    };
    ASSERT_TRUE(setTime(renamed, stamp) && setTime(copy, stamp) && setTime(rewritten, stamp));
    const auto changed = [](const QString& path) {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ctim.tv_sec : time_t(0);
    };
    const time_t latest = std::max(changed(renamed), changed(rewritten));
    while (std::time(nullptr) - latest <= 2) // the times of a file changed within the file clock's step are not trusted
        usleep(100'000);

    EXPECT_EQ(KeptBytes(renamed), "first");
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(renamed).constData()), 0);
    ASSERT_EQ(QFileInfo(renamed).lastModified(), stamp);
    EXPECT_EQ(KeptBytes(renamed), "other") << "put in place by a rename";

    EXPECT_EQ(KeptBytes(rewritten), "third");
    WriteScratch("rewritten.sym", "fifth");
    ASSERT_TRUE(setTime(rewritten, stamp));
    EXPECT_EQ(KeptBytes(rewritten), "fifth") << "rewritten in place at the same size and time";
}

TEST(Files, NamesWhoseBytesAreNoUtf8KeepEveryByteAndTheRestReadsAsUtf8)
{
    struct Case {
        QByteArray Bytes;
        QString Name; // empty where the bytes are no UTF-8
    };
    const QString smile = QString::fromUcs4(U"\U0001F600");
    for (const auto& [bytes, name] : {
             Case{"plain name.raw", "plain name.raw"},
             Case{"caf\xc3\xa9 \xe2\x82\xac " + smile.toUtf8() + ".xy",
                  QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac ") + smile + ".xy"},
             Case{"caf\xe9.raw", {}},          // Latin-1
             Case{"\xe9t\xe9", {}},            // at the start and the end
             Case{"end\xc3", {}},              // a sequence cut by the end
             Case{"\xc0\xaf.raw", {}},         // the long form of a slash
             Case{"\xed\xa0\x80.raw", {}},     // a surrogate
             Case{"\xf4\x90\x80\x80.raw", {}}, // beyond the last code point
             Case{"a\xe9y\xc3\xa9z\xff\x80", {}},
         }) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString decoded = DecodedName(bytes.constData());
        EXPECT_EQ(NativeName(decoded), bytes);
        EXPECT_EQ(HoldsUndecodedBytes(decoded), name.isEmpty());
        if (!name.isEmpty()) {
            EXPECT_EQ(decoded, name);
        }
    }
    EXPECT_EQ(DecodedName("a\xe9y\xc3\xa9z"), "a" + QString(QChar(0xDCE9)) + QString::fromUtf8("y\xc3\xa9z"));
}

// The size and the date of a file taken from one look are those that the two lookups give apart: of the file found in
// any letter case, of what a link names, of a name whose bytes are no UTF-8, of a file that no one may read; none for
// a file that is missing, a link to nothing or a folder.
TEST(Files, TheSizeAndTheDateOfAFileFromOneLookAreThoseOfEachLookedUpAlone)
{
    const QString folder = Scratch("dated") + '/';
    ASSERT_TRUE(QDir().mkpath(folder + "sub"));
    const QDateTime noon = QDateTime(QDate(2026, 7, 1), QTime(12, 0, 5));
    const auto write = [&](const QString& name, const QByteArray& bytes, int minutes) {
        const QByteArray native = NativeName(folder + name);
        const int file = ::open(native.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(file, 0) << native.constData();
        ASSERT_EQ(::write(file, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        ::close(file);
        const timespec times[2] = {{noon.addSecs(60 * minutes).toSecsSinceEpoch(), 0},
                                   {noon.addSecs(60 * minutes).toSecsSinceEpoch(), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    };
    write("scan.xy", "1 2\n", 0);
    write("Upper.XY", "1 2\n3 4\n", 1);
    const QString undecoded = DecodedName("caf\xe9.raw");
    write(undecoded, "12345", 2);
    write("locked.xy", "123456", 3);
    ASSERT_TRUE(QFile::setPermissions(folder + "locked.xy", {}));
    // The sandbox cannot remove a name that it cannot decode.
    const auto cleanUp = qScopeGuard([&] {
        QFile::setPermissions(folder + "locked.xy", QFile::ReadOwner | QFile::WriteOwner);
        ::unlink(NativeName(folder + undecoded).constData());
    });
    ASSERT_TRUE(QFile::link(folder + "scan.xy", folder + "link.xy"));
    ASSERT_TRUE(QFile::link(folder + "gone.xy", folder + "dangling.xy"));

    struct Case {
        QString Name;
        qint64 Size;
        int Minutes; // after noon; -1 for no date
    };
    for (const auto& [name, size, minutes] :
         {Case{"scan.xy", 4, 0}, Case{"upper.xy", 8, 1}, Case{undecoded, 5, 2}, Case{"locked.xy", 6, 3},
          Case{"link.xy", 4, 0}, Case{"gone.xy", 0, -1}, Case{"dangling.xy", 0, -1}, Case{"sub", 0, -1}}) {
        SCOPED_TRACE(NativeName(name).toStdString());
        const FileSizeAndDate found = SizeAndDateOf(folder + name);
        EXPECT_EQ(found.Size, size);
        EXPECT_EQ(found.Date.isValid(), minutes >= 0);
        if (minutes >= 0) {
            EXPECT_EQ(found.Date, noon.addSecs(60 * minutes));
        }
        EXPECT_EQ(SafeFileLen(folder + name), found.Size);
        EXPECT_EQ(FileDateTime(folder + name), found.Date);
    }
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

TEST(Files, ACopyGoesToTheTrashOfTheUsersDataEvenBeforeThatFolderIsMadeAndNowhereElse)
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

    // Where no trash can be made, a file stays where it was.
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    if (QFile blocker(data + "/Trash"); !blocker.open(QIODevice::WriteOnly)) // where the trash would be made
        FAIL();
    QDir::setCurrent(started);
    const QString moved = MoveToTrash(path);
    const bool copiedAgain = CopyToTrash(path);
    QDir::setCurrent(previous);
    QFile::remove(data + "/Trash");
    EXPECT_EQ(moved, QString());
    EXPECT_FALSE(copiedAgain);
    EXPECT_EQ(BytesOf(path), "old");
    EXPECT_EQ(QDir(started).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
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

TEST(Files, ATemporaryFolderThatTakesNoFolderOfTheUsersIsToldByTheSystemsReason)
{
    // The name that the program had is taken by a link, and the place for temporary files refuses a new folder even
    // to the administrator, or is a file: the error names the place and why, not a file that is missing or no file.
    const QString taken = TempFolder();
    ASSERT_TRUE(QDir(taken).removeRecursively());
    ASSERT_TRUE(QFile::link(Scratch("elsewhere"), taken));
    const QByteArray before = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", before);
        QFile::remove(taken);
    });
    for (const QString& place : {QString("/sys"), WriteScratch("not-a-folder", "x")}) {
        qputenv("TMPDIR", place.toUtf8());
        try {
            TempFolder();
            ADD_FAILURE() << place.toStdString();
        } catch (const Error& error) {
            const QString told = error.Description();
            EXPECT_TRUE(told.endsWith(SpInBrackets(place))) << told.toStdString();
            EXPECT_FALSE(told.startsWith("Not a regular file") || told.startsWith("File not found"))
                << told.toStdString();
        }
    }
    qputenv("TMPDIR", before);
    EXPECT_TRUE(QFileInfo(TempFolder()).isDir());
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
