/*
 * Keeps track of the folder that patterns come from and turns names into pattern files with their
 * formats. Folder, mask and format are one entry of FileListHistory, chosen by FileListIndex; the
 * code here reads it through EntryInUse and changes it through UseEntry, which gives notice.
 * Relative names are completed from that folder, so a change of entry also changes what a later
 * name means. Resolving a name that has a folder part can itself cause such a change.
 */
#include "engine/patternio/datafolder.h"

#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/status.h"
#include "engine/model/recentfiles.h"
#include "engine/patternio/filenames.h"
#include "engine/patternio/strings.h"
#include "engine/services/files/fileactions.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QDir>

#include <algorithm>

namespace kelo {
namespace {

/// The entry of the history that folders take in passing; those after it are kept.
constexpr int ScratchEntry = 1;

constexpr int LongestTypedName = 255;
constexpr int RecallHelpTopic = 61;
constexpr std::size_t MaxListedFiles = 32000;

FileListEntry EntryInUse()
{
    // An index below the scratch entry counts as that entry. If the history does not reach so far,
    // an empty entry stands in, which leads PatternDataFolder to the work folder.
    const int index = std::max(FileListIndex, ScratchEntry);
    return FileListHistory.Has(index) ? FileListHistory[index] : FileListEntry{};
}

void UseEntry(int index, const FileListEntry& entry)
{
    if (!FileListHistory.Has(index))
        FileListHistory.resize(std::size_t(index) + 1);
    // Using the same entry again gives no notice.
    if (FileListIndex == index && FileListHistory[index] == entry)
        return;
    FileListHistory[index] = entry;
    FileListIndex = index;
    // Comes last, so that listeners find the new entry and index in place.
    Notify(Changed::Files);
}

QString InFolder(const QString& folder, const QString& name)
{
    // A name with an absolute path ignores the folder, and steps such as ".." are resolved.
    return QDir::cleanPath(QDir(folder).absoluteFilePath(ForwardSlashes(name.trimmed())));
}

/// Several formats share an extension; the data folder's is then the likeliest.
std::optional<PatternFormat> FormatOfName(const QString& path)
{
    const PatternFormat listed = PatternDataFormat();
    if (listed != PatternFormat::All && MatchesMask(path, ListingMasks(listed)))
        return listed;
    return FileTypeFromExt(path);
}

} // namespace

QString PatternDataFolder()
{
    const QString folder = FolderPart(EntryInUse().Path);
    return folder.isEmpty() ? WorkFolder : folder;
}

PatternFormat PatternDataFormat()
{
    return EntryInUse().Code;
}

void SelectFolderMask(PatternFormat format, const QString& folderAndMask)
{
    // The search starts behind the scratch entry and ends at a match or at the first free number.
    int index = ScratchEntry + 1;
    while (FileListHistory.Has(index) &&
           !(FileListHistory[index].Code == format && SamePath(FileListHistory[index].Path, folderAndMask)))
        ++index;
    const FileListEntry entry{folderAndMask, format};
    // Without this, a first choice stored at entry 2 would leave an empty entry 1 before it.
    if (!FileListHistory.Has(ScratchEntry))
        UseEntry(ScratchEntry, entry);
    // When the history is full and has no match, the scratch entry is overwritten instead of a
    // kept one.
    UseEntry(index <= MaxRecentFolders ? index : ScratchEntry, entry);
}

void VisitFolderOf(const PatternSource& file)
{
    const QString folder = FolderPart(file.Path);
    // A file from the current folder leaves the entry alone, and with it the mask the user chose.
    if (!SamePath(folder, PatternDataFolder()))
        UseEntry(ScratchEntry, {folder + FileTypeMask(file.Format), file.Format});
}

PatternSources DataFolderPatterns()
{
    const QString folder = PatternDataFolder();
    const QString mask = FilePart(EntryInUse().Path);
    // The format's usual mask stands for all its listing masks, while a different one is applied
    // as it is.
    const bool usualMask = mask.isEmpty() || mask == FileTypeMask(PatternDataFormat());

    PatternSources files;
    // Names whose format cannot be told are left out. Folder and name are joined directly, so the
    // folder has to end in a separator.
    for (const QString& name : ListFiles(folder, usualMask ? ListingMasks(PatternDataFormat()) : mask))
        if (const auto format = FormatOfName(folder + name))
            files.push_back({folder + name, *format});
    return files;
}

std::optional<PatternSource> FindLatestFile()
{
    ShowBusy(Status::Plain, Str::SeekingLatestFile);
    const PatternSources files = DataFolderPatterns();
    // Of several files with the same latest time, the first listed wins.
    const auto latest = std::ranges::max_element(files, {}, [](const auto& file) { return FileDateTime(file.Path); });
    ShowIdle();
    // The result is copied, since the list ends with this function. An empty folder gives nothing.
    return latest == files.end() ? std::nullopt : std::optional(*latest);
}

std::optional<PatternSource> ResolvePatternFile(const QString& name)
{
    QString wanted = InFolder(PatternDataFolder(), name);
    // A name without an extension takes that of the folder's mask; when all formats are listed it
    // stays as typed.
    if (ExtDotPos(wanted) < 0 && PatternDataFormat() != PatternFormat::All)
        wanted = SetFileExt(wanted, FileTypeMask(PatternDataFormat()));

    const std::optional<PatternFormat> format = FormatOfName(wanted);
    const QString path = FindFile(wanted);
    // An unknown format is reported before a missing file, so only one message appears.
    if (!format) {
        ShowStatus(Status::Logged, UnableToReadText(wanted));
        return std::nullopt;
    }
    if (path.isEmpty()) {
        ShowCantFind(wanted);
        return std::nullopt;
    }
    // Only a name typed with a folder moves the data folder: sub/run.xy selects that folder with
    // the mask *.xy, while run.xy changes nothing.
    if (!FolderPart(name).isEmpty())
        SelectFolderMask(*format, FolderPart(path) + "*." + FileExt(path));
    return PatternSource{path, *format};
}

std::optional<PatternSource> PromptPatternFile()
{
    const std::optional<QString> name = InputText(Str::EnterFileNameToRead, {}, LongestTypedName, RecallHelpTopic);
    return name ? ResolvePatternFile(*name) : std::nullopt;
}

PatternSources ReadFileList(const QString& listName)
{
    // The list itself is sought from the user folder, but the names in it are completed from the
    // data folder.
    const QString list = FindFile(InFolder(UserFolder, listName));
    if (list.isEmpty()) {
        ShowMsg(ResTextSub(Str::CantFind, listName));
        return {};
    }
    QStringList names;
    if (!Guarded("nlf", [&] { names = ReadLines(list); }))
        return {};

    PatternSources files;
    for (const QString& name : names) {
        const QString path = InFolder(PatternDataFolder(), name);
        // Blank lines and unknown formats are skipped without a message. Whether the files exist
        // is not tested here.
        if (const auto format = FormatOfName(path); format && !name.trimmed().isEmpty())
            files.push_back({path, *format});
    }
    // The minimum matters, because resize would fill a shorter list up with empty sources.
    files.resize(std::min(files.size(), MaxListedFiles));
    if (files.empty())
        ShowMsg(ResTextSub(Str::InvalidFileList, listName));
    return files;
}

QString UnableToReadText(const QString& path)
{
    return ResTextSub(Str::UnableToRead, FilePart(path));
}

} // namespace kelo
