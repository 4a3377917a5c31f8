/*
 * Works out which user and project a session belongs to, and derives from that the folders and
 * file paths of its settings. UserNameSetup sets CurrentUser first, because SetupFolders compares
 * the project ID with it before it fills the shared folder variables. The functions that name the
 * user's files only join those variables with a file name, so their results follow each switch of
 * project and mean nothing before the first setup.
 */
#include "engine/core/folders.h"

#include "engine/core/datetext.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/strings.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/registry.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

constexpr auto Version = "6.0";
constexpr auto WorkFolderName = "data";
constexpr int FoldersHelpTopic = 31;

QString OwnFileName(const QString& ext)
{
    // Only the last three characters count, so "ini" and "*.ini" both give "kelo6.ini".
    return ProgBaseName + '.' + ext.right(3);
}

/// The project chooser knows a project's folder by this file.
bool MarkUserFolder()
{
    const QString marker = ProgFileName("me");
    // Saving the marker doubles as the test that the folder can be used: an existing marker is
    // enough, and a failed save makes SetupFolders fail.
    return FileExists(marker) || !ErrorOf([&] { SaveLines(marker, {CurrentUser}); });
}

bool ReportUnusable(const QString& folder)
{
    ShowMsg(ResTextSub(Str::UnableToCreateUserFolder, folder), Msg::Critical, FoldersHelpTopic);
    return false;
}

} // namespace

namespace {

QString LoginUser()
{
    const QString login = LoginName();
    return login.isEmpty() ? MachineValue("User", Str::GeneralUser) : login;
}

/// The project ID that a start takes: the last one, where the user asked for it, else the user's own name.
QString StartProjectId(const QString& user)
{
    const QString last = RegRead("User", "Last");
    // An empty or unusable "Last" falls back to the user's own name, so a damaged registry entry
    // does not stop the start.
    return RegReadInt("User", "Show") != 0 && IsProjectId(last) ? last : user;
}

QString UserFolderOf(const QString& projectId, const QString& user)
{
    return SameText(projectId, user) ? ProfileFolder() : AddSlash(ProfileFolder() + projectId);
}

} // namespace

void UserNameSetup()
{
    CurrentUser = LoginUser();
    UseLastUser = RegReadInt("User", "Show") != 0;
    UserAverage = RegReadInt("User", "Average");
    UserSettings = SetupFolders(StartProjectId(CurrentUser));
}

QString StartUserFolder()
{
    const QString user = LoginUser();
    return UserFolderOf(StartProjectId(user), user);
}

bool SetupFolders(const QString& projectId)
{
    const bool isProject = !SameText(projectId, CurrentUser);
    // The login name needs no check, as its folder is the profile folder itself and not one named
    // after it. A refused ID returns before any folder variable has changed.
    if (isProject && !IsProjectId(projectId))
        return ReportUnusable(projectId);

    DataFolder = AllUsersDir = ProfileFolder();
    UserFolder = UserFolderOf(projectId, CurrentUser);
    WorkFolder = isProject ? UserFolder : AddSlash(DataFolder + WorkFolderName);
    UserBase = projectId;
    MakeFolder(WorkFolder);
    // The marker's path is built from UserFolder, so this comes after the assignments and
    // MakeFolder. When it fails, the new folders stay set.
    return MarkUserFolder() || ReportUnusable(UserFolder);
}

bool IsProjectId(const QString& name)
{
    // A name that CheckFileName would alter is refused, not corrected.
    return !name.isEmpty() && CheckFileName(name) == name;
}

void SaveUserRegistry()
{
    RegWrite("User", "Show", int(UseLastUser));
    RegWrite("User", "Last", UserBase);
    RegWrite("User", "Average", UserAverage);
}

QString ProgFileName(const QString& ext)
{
    return UserFolder + OwnFileName(ext);
}

QString DefFileName(const QString& ext)
{
    return AllUsersDir + OwnFileName(ext);
}

QString ProgDirFile(const QString& ext)
{
    return ShippedFile(OwnFileName(ext));
}

QString FindProgFile(const QString& ext)
{
    const QString own = FindFile(ProgFileName(ext));
    return own.isEmpty() ? ProgDirFile(ext) : own;
}

QString DataFileName(const QString& name, const QString& ext)
{
    // A leading dot would hide the file from every list of its folder, the preset lists too.
    QString bare = CheckFileName(name);
    while (bare.startsWith(u'.'))
        bare.remove(0, 1);
    // The extension decides the folder, so it is set before the masks are tried: "..clay" with
    // "aff" gives "clay.aff" in AllUsersDir.
    const QString file = SetFileExt(bare, ext);
    return (MatchesMask(file, "*.aff;*.dff;*.2th") ? AllUsersDir : UserFolder) + file;
}

void FinishSavesIn(const QString& folder, const QStringList& masks)
{
    FinishSavesIn(folder, FilesMatching(masks));
}

void FinishSavesIn(const QString& folder, const JournalJudge& judge)
{
    for (const QString& journal : FinishFileSwaps(folder, judge))
        LogError("swp", ResTextSub(Str::SwapJournalRefused, journal));
}

QString FreeSpaceText(const QString& path)
{
    constexpr double Kilo = 1024;
    const double kilobytes = double(DiskFreeKB(path));
    // The sizes count in kilobytes: 2560 is past the first limit and gives 2560 / 1024 = 2.5,
    // which reads "2.5MB" with the B added below.
    const QString size = kilobytes < Kilo          ? Format(kilobytes, "#K")
                         : kilobytes < Kilo * Kilo ? Format(kilobytes / Kilo, "#0.0#M")
                                                   : Format(kilobytes / Kilo / Kilo, "#0.0#G");
    return AddParen(GetResText(Str::FreeSpace) + size + 'B');
}

QString ReleaseText()
{
    const QDateTime built = FileDateTime(ProgramFile());
    return GetResText(Str::Release) + ' ' + Version + " @" +
           DateText(built.isValid() ? built : QDateTime::currentDateTime());
}

} // namespace kelo
