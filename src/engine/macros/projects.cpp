/*
 * Manages projects, each a folder below DataFolder with a settings file of its own, beside the
 * general user, whose files lie in DataFolder itself. ListProjects finds them on disk and
 * AddProject and EnterProject switch to one. Both go through MoveToFolders first, since what
 * follows works with the folders then in use, and stop if that fails.
 */
#include "engine/macros/projects.h"

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/settings/defaults.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/macros/strings.h"
#include "engine/model/globals.h"
#include "engine/model/scans.h"
#include "engine/refdb/phaselists.h"
#include "engine/workspace/cardentry.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/reinitialize.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>

namespace kelo {
namespace {

constexpr int LongestId = 61;
constexpr int ProjectHelpTopic = 167;
constexpr qint64 ShortestSettingsFile = 1025; // bytes

bool HasSettings(const ProjectEntry& project)
{
    // A file of 1024 bytes is still too short, and its project is left out of the list.
    return SafeFileLen(project.SettingsFile()) >= ShortestSettingsFile;
}

std::optional<QString> AskNewId()
{
    // Keeps the last answer, so that a refused name is offered again for correction. IDIsNew has
    // then already said why the question returns.
    QString typed;
    while (true) {
        const std::optional<QString> answer = InputText(Str::EnterProjectId, typed, LongestId, ProjectHelpTopic);
        if (!answer)
            return std::nullopt;
        typed = *answer;
        if (const QString id = CheckFileName(typed); IDIsNew(id))
            return id;
    }
}

/// When the new folders cannot be made, the old ones stay in use.
bool MoveToFolders(const QString& id)
{
    // Has to happen while the old folders are still in use.
    if (ScanCount() > 0)
        GHideSave();
    // A copy, taken before SetupFolders can change UserBase, to find the way back.
    const QString left = UserBase;
    if (SetupFolders(id))
        return true;
    SetupFolders(left);
    return false;
}

} // namespace

QString ProjectEntry::SettingsFile() const
{
    // Folder is joined as it is and must end with a slash, which ListProjects sees to.
    return Folder + SetFileExt(ProgBaseName, "ini");
}

bool ProjectEntry::InUse() const
{
    return SameText(Id, UserBase);
}

bool ProjectEntry::CanRemove() const
{
    // The general user stays even when another project is in use.
    return !InUse() && !SameText(Id, CurrentUser);
}

std::vector<ProjectEntry> ListProjects()
{
    std::vector<ProjectEntry> projects{{CurrentUser, Str::GeneralUser, DataFolder}};
    for (const QString& name : ListFolders(DataFolder)) {
        const QString folder = AddSlash(DataFolder + name);
        // A folder counts as a project only with this marker file in it; others below DataFolder
        // are passed over.
        if (FileExists(folder + SetFileExt(ProgBaseName, "me")))
            projects.push_back({name, name, folder});
    }
    // Applies to the general user too, so the list can be empty.
    std::erase_if(projects, std::not_fn(HasSettings));
    return projects;
}

bool IDIsNew(const QString& id)
{
    // A folder whose name begins with a dot is hidden, and would never be listed.
    const bool isNew = IsProjectId(id) && !id.startsWith(u'.') && !SameText(id, CurrentUser) &&
                       !ListFolders(DataFolder).contains(id, Qt::CaseInsensitive) && !FileExists(DataFolder + id);
    // The check itself tells the user, so callers need no message of their own.
    if (!isNew)
        MsgNote(Str::InvalidProjectId);
    return isNew;
}

bool AddProject()
{
    const std::optional<QString> id = AskNewId();
    if (!id)
        return false;
    // Asked before the folders change, but acted on only after that has succeeded. Any answer but
    // Yes keeps the present settings.
    const Answer initialize =
        AskYesNo(ResTextSub(Str::InitializeForProject, *id), Msg::YesNo | Msg::Question, ProjectHelpTopic);
    if (!MoveToFolders(*id))
        return false;
    InitKelo(initialize == Answer::Yes ? SettingsAfterReset::BuiltIn : SettingsAfterReset::Kept);
    return true;
}

bool EnterProject(const QString& id)
{
    if (!MoveToFolders(id))
        return false;
    ClearPlot(ClearScope::Everything);
    InitGlobals();
    // Defaults come before ReadSettings; the other way round they would replace what was read for
    // the project.
    LoadDefaults();
    ReadSettings();
    ReadDisplayFiles();
    CardHistory = LoadCardEntryList();
    return true;
}

bool BelongsToProject(const QString& fileName)
{
    // The program's name may stand anywhere in the file name.
    return fileName.contains(ProgBaseName, Qt::CaseInsensitive) || FileExt(fileName) == "log";
}

void RemoveProjectFiles(const QString& folder, const QStringList& fileNames)
{
    for (const QString& name : fileNames) {
        // A file that is already gone is no error. The first one that cannot be removed ends the
        // work by an exception, with those before it deleted and the folder still there.
        if (QFile file(folder + name); file.exists() && !file.remove())
            throw Error(ErrorNumber::PathAccess, file.errorString() + SpInBrackets(file.fileName()));
    }
    // Subfolders and hidden files, which the user was not shown, keep it.
    QDir().rmdir(folder);
}

} // namespace kelo
