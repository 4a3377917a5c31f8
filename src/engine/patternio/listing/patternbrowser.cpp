/*
 * Runs the file list of the open dialog: which folder, format or search is shown, which row is
 * current, and what is done to that row's file. The listing itself lives in Kept, outside the
 * browser, so a later browser can take it over if it is still good. A new listing comes in through
 * Adopt, which replaces Kept and calls m_relisted; SelectWantedFile then looks for m_fileToSelect
 * and makes its row current. Rows count from 1, and an m_current of 0 means that there is none.
 * Settle m_format before calling VisitFolder, which writes it into the history.
 */
#include "engine/patternio/listing/patternbrowser.h"

#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/model/globals.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/patternio/datafolder.h"
#include "engine/patternio/filenames.h"
#include "engine/patternio/listing/filechanges.h"
#include "engine/patternio/listing/recentfolders.h"
#include "engine/patternio/listing/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/volumes.h"

#include <QFileInfo>

#include <algorithm>

namespace kelo {
namespace {

/// A click reads the scan data only of files below this size, so that the arrow keys stay quick.
constexpr qint64 QuickReadBytes = 256 * 1024;

/// The last listing, and what it was made for.
struct KeptListing {
    FileListing Listing;
    QString Folder;
    PatternFormat Format = PatternFormat::All;
    // The folder's date from before it was listed. LoadFileList sets it; for a search it stays
    // invalid and is not asked about.
    QDateTime FolderDate;

    bool IsOfDataFolder() const
    {
        return Listing.Origin != ListOrigin::Recent && SamePath(Folder, PatternDataFolder());
    }

    bool IsValid() const
    {
        // The folder's date changes when files are added or removed, but not when one is
        // rewritten, which RefreshChangedFiles looks after. Hits can lie in deeper folders that
        // this date does not cover, so for them only the first file is checked.
        return IsOfDataFolder() && Format == PatternDataFormat() && !Listing.Files.empty() &&
               SafeFileLen(Listing.Files.front().Path()) > 0 &&
               (Listing.Origin == ListOrigin::Found || FolderDate == QFileInfo(Folder).lastModified());
    }
};

KeptListing Kept;
const WorkData resetKept{Kept};

PatternSources ListedPatterns()
{
    PatternSources files;
    // A listing that belongs to another folder, or that of the recent files, answers with an empty
    // list.
    if (Kept.IsOfDataFolder())
        std::ranges::transform(Kept.Listing.Files, std::back_inserter(files), &ListedFile::Source);
    return files;
}

const Registration registration{[] { Command::ListedPatterns.Handle(ListedPatterns); }};

} // namespace

PatternBrowser::PatternBrowser(std::function<void()> relisted) : m_relisted(std::move(relisted))
{
    if (RecentFolderCount() < BrowsedFolderLine)
        UseDemoFolder();
    if (FileListIndex < BrowsedFolderLine || FileListIndex > RecentFolderCount())
        FileListIndex = BrowsedFolderLine;
    m_folder = PatternDataFolder();
    m_format = PatternDataFormat();
    m_fileToSelect = ScanCount() > 0 ? CurrentScan.Path() : QString();
    // A stale listing gives way to one marked incomplete, which has no caption until Open fills
    // it. IsValid rules out the recent files, which RefreshChangedFiles must not be given.
    if (!Kept.IsValid())
        Kept = {.Listing = {.Complete = false}};
    else
        RefreshChangedFiles(Kept.Listing);
}

void PatternBrowser::Open(OpenView view)
{
    if (view == OpenView::RecentFiles)
        ShowRecentFiles();
    else if (Kept.IsValid())
        SelectWantedFile();
    else
        ChooseHistoryLine(FileListIndex);
}

const FileListing& PatternBrowser::Listing() const
{
    return Kept.Listing;
}

// Makes the folder current and enters it in the history, but lists nothing; callers that want its
// files go on to LoadFileList.
void PatternBrowser::VisitFolder(const QString& folder)
{
    m_folder = AddSlash(folder);
    // The entry is the folder followed by the mask of the format, from which FolderPart gets the
    // folder back.
    FileListHistory[BrowsedFolderLine] = {m_folder + FileTypeMask(m_format), m_format};
    FileListIndex = BrowsedFolderLine;
    Notify(Changed::Files);
}

void PatternBrowser::ShowFolder(const QString& folder)
{
    ShowFolder(folder, m_format);
}

void PatternBrowser::ShowFolder(const QString& folder, PatternFormat format)
{
    // Leaves before anything is changed, so the former listing stays on show.
    if (!FolderExists(folder) || !QFileInfo(folder).isReadable())
        return ShowNotAccessible(folder);
    m_format = format;
    VisitFolder(folder);
    LoadFileList();
}

void PatternBrowser::ShowFormat(PatternFormat format)
{
    m_format = format;
    VisitFolder(m_folder);
    LoadFileList();
}

bool PatternBrowser::ShowFile(const QString& path)
{
    // A chosen format whose masks cover the file is kept; otherwise the extension decides. If that
    // tells nothing, the answer is false and nothing has changed.
    const bool listed = m_format != PatternFormat::All && MatchesMask(path, ListingMasks(m_format));
    const std::optional<PatternFormat> format = listed ? m_format : FileTypeFromExt(path);
    if (!format)
        return false;
    // A list of all types stays one, while a list of a single format switches to that of the file.
    if (m_format != PatternFormat::All)
        m_format = *format;
    // Must be set before the folder is shown, because loading the list ends by selecting this
    // path.
    m_fileToSelect = path;
    ShowFolder(FolderPart(path));
    return true;
}

void PatternBrowser::LoadFileList()
{
    m_showsRecent = false;
    // Taken before the listing starts, so that a file added meanwhile makes the dates differ, and
    // the next browser lists the folder again.
    const QDateTime folderDate = QFileInfo(m_folder).lastModified();
    // Clears the old rows at once. Adopt then also serves as the watcher and shows each unfinished
    // listing.
    Adopt({.Complete = false});
    Adopt(ListPatternFiles(m_folder, m_format, std::bind_front(&PatternBrowser::Adopt, this)));
    // Comes after the last Adopt, which replaces Kept whole and with it the date.
    Kept.FolderDate = folderDate;
    SelectWantedFile();
}

void PatternBrowser::Find(FindBy by, const QString& text)
{
    Adopt({.Origin = ListOrigin::Found, .Complete = false});
    Adopt(FindFiles(m_folder, Format(), by, text, std::bind_front(&PatternBrowser::Adopt, this)));
    // A search started from the recent files leaves them for the folder searched. The mark must be
    // off before a row is selected, since Select treats recent files differently.
    if (std::exchange(m_showsRecent, false))
        VisitFolder(m_folder);
    SelectWantedFile();
}

void PatternBrowser::ShowRecentFiles()
{
    m_showsRecent = true;
    Adopt(ListRecentFiles());
    CompleteColumns();
    SelectWantedFile();
}

void PatternBrowser::Adopt(FileListing listing)
{
    Kept = {std::move(listing), m_folder, m_format};
    // The old row number would point into the new listing at some other file.
    m_current = 0;
    m_relisted();
}

void PatternBrowser::SelectWantedFile()
{
    const std::vector<ListedFile>& files = Listing().Files;
    const auto wanted = std::ranges::find(files, m_fileToSelect, &ListedFile::Path);
    // A file at index 4 gets row 5. If the wanted file is missing, row 1 is asked for, which
    // Select turns into 0 for an empty listing.
    Select(wanted == files.end() ? 1 : int(wanted - files.begin()) + 1);
    m_relisted();
}

void PatternBrowser::Sort(ListOrder order)
{
    ChooseListOrder(order);
    SortListing(Kept.Listing);
    // After sorting, the old row number no longer stands for the same file, so a row is selected
    // afresh.
    SelectWantedFile();
}

void PatternBrowser::CompleteColumns()
{
    CompleteListing(Kept.Listing);
    m_relisted();
}

int PatternBrowser::HistoryLine() const
{
    return ShowsRecent() ? 0 : FileListIndex;
}

void PatternBrowser::ChooseHistoryLine(int line)
{
    if (line == 0)
        return ShowRecentFiles();
    const FileListEntry entry = FileListHistory[line];
    // Checked before any member changes, so that LeaveMissingFolder still finds what was shown
    // until now.
    if (!FolderExists(FolderPart(entry.Path)))
        return LeaveMissingFolder(line);
    m_folder = FolderPart(entry.Path);
    m_format = entry.Code;
    FileListIndex = line;
    Notify(Changed::Files);
    LoadFileList();
}

void PatternBrowser::LeaveMissingFolder(int line)
{
    // Both values are taken before the line is removed, after which its number may stand for
    // another folder.
    const QString folder = FolderPart(FileListHistory[line].Path);
    const bool wasShown = line == HistoryLine();
    if (line > BrowsedFolderLine)
        RemoveRecentFolder(line);

    // With this option, a network folder that is out of reach gives way to the user's folder
    // without a message.
    if (Prefs.CopyNetworkFiles && IsOnNetwork(folder)) {
        m_format = PatternFormat::All;
        return ShowFolder(UserFolder);
    }
    ShowMsg(GetResText(Str::UnableToAccess) + SpInBrackets(folder));
    // If another line was on show, its listing simply stays.
    if (!wasShown)
        return;
    // Climbs to the nearest folder that exists, and ends at the root, which is its own parent. If
    // only /data is left of /data/a/b, that is where it stops.
    while (!FolderExists(m_folder) && m_folder != ParentFolder(m_folder))
        m_folder = ParentFolder(m_folder);
    ShowFolder(m_folder);
}

void PatternBrowser::EraseHistoryLine()
{
    const int line = HistoryLine();
    if (!FolderIsFree(line))
        return ShowMsg(Str::PathInUse, Msg::Information);
    RemoveRecentFolder(line);
    // The next folder moves up into the erased line. If the last line was erased, the one before
    // it is taken.
    ChooseHistoryLine(std::min(line, RecentFolderCount()));
}

void PatternBrowser::TrimHistory()
{
    TrimRecentFolders(HistoryLine());
    ChooseHistoryLine(BrowsedFolderLine);
}

void PatternBrowser::RememberFolder() const
{
    // Among the recent files m_folder merely follows the selected row, so it is no choice to
    // remember.
    if (!ShowsRecent())
        SelectFolderMask(m_format, m_folder + FileTypeMask(m_format));
}

// The pointer goes into Kept and holds only until the listing is replaced, sorted or shortened.
const ListedFile* PatternBrowser::Current() const
{
    return m_current > 0 ? &Listing().Files.at(std::size_t(m_current - 1)) : nullptr;
}

ListedFile& PatternBrowser::CurrentFile()
{
    // Needs a current row; with m_current at 0, the index wraps round and at() throws.
    return Kept.Listing.Files.at(std::size_t(m_current - 1));
}

// Makes the row current and reads its file if that is quick. Returns whether anything shown in the
// row may have changed, so that the caller can draw it again. A row past the end becomes the last
// one.
bool PatternBrowser::Select(int row)
{
    m_current = std::min(row, Listing().Count());
    if (m_current == 0)
        return false;

    ListedFile& file = CurrentFile();
    if (ShowsRecent()) {
        m_folder = file.FileFolder;
    } else if (file.FileFolder != m_folder) {
        // A hit may lie in a lower folder, which then becomes the browsed one. Kept.Folder has to
        // follow, so that the kept hits still go with the folder now visited.
        VisitFolder(file.FileFolder);
        Kept.Folder = m_folder;
    }

    const auto known = [&file] { return std::pair(file.FileDate.isValid(), file.IdState); };
    const auto knownBefore = known();
    // A file changed since it was listed, by another program or a new measurement under its name, is read again.
    const bool forgotten = !ShowsRecent() && ForgetIfChanged(file);
    if (FileExists(file.Path())) {
        ReadSizeAndDate(file);
        // A larger file is read here only if its old data was just dropped and the options show
        // scan data, since its cells would otherwise turn blank.
        if (file.FileSize < QuickReadBytes || (forgotten && ScanDataShown()))
            ReadScanData(file);
    }
    // A reread file can end in the same state as before with other contents, so `forgotten` counts
    // by itself.
    return forgotten || known() != knownBefore;
}

PatternSources PatternBrowser::SourcesOf(const QList<int>& rows) const
{
    PatternSources files;
    for (const int row : rows)
        files.push_back(Listing().Files.at(std::size_t(row - 1)).Source());
    return files;
}

void PatternBrowser::RenameCurrent(const QString& typed)
{
    // An edit can end because the listing was replaced.
    if (Current())
        RenameListedFile(CurrentFile(), typed);
}

void PatternBrowser::DeleteCurrent()
{
    if (ShowsRecent() || !Current() || !DeleteListedFile(*Current()))
        return;
    Kept.Listing.Files.erase(Kept.Listing.Files.begin() + m_current - 1);
    --Kept.Listing.TotalFound;
    // The same number now stands for the next file. After deleting row 10 of 10, Select goes to
    // row 9; after the only row, to none.
    Select(m_current);
    m_relisted();
}

void PatternBrowser::SetCurrentScanId(const QString& id)
{
    if (!Current() || !RewriteScanId(CurrentFile(), id.trimmed()))
        return;
    // The rewrite gave the file a new date, and a text file perhaps another size. The recent files show the dates of
    // their reading.
    if (!ShowsRecent()) {
        // ReadSizeAndDate passes over a file whose date is valid, so the old one must go first.
        CurrentFile().FileDate = {};
        ReadSizeAndDate(CurrentFile());
    }
    m_relisted();
}

void PatternBrowser::FollowLoadedPattern()
{
    // Only a pattern loaded from the current row's file concerns the listing.
    if (!Current() || Current()->Path() != CurrentScan.Path())
        return;
    m_fileToSelect = CurrentScan.Path();
    CurrentFile().TypeCode = CurrentScan.FormatCode;
    // Without this ReadScanData would return at once. TypeCode is set before it, because the
    // reading is given that code.
    CurrentFile().IdState = ScanIdState::Unread;
    ReadScanData(CurrentFile());
    if (Listing().Origin == ListOrigin::Folder)
        m_format = CurrentScan.FormatCode;
}

} // namespace kelo
