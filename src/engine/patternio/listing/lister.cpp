/*
 * Builds listings from a folder, from a search through a folder tree, or from the list of recent
 * files, and brings existing ones up to date. For a folder, names are matched to formats first,
 * then filtered, and the remaining files are read in parallel, lot by lot. A search goes depth
 * first on one thread and tests file after file. Both hand unfinished listings to a watcher in the
 * order found, and sort only at the end. A stop by the user ends the work but keeps what has been
 * gathered.
 */
#include "engine/patternio/listing/lister.h"

#include "engine/core/activitylog.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/status.h"
#include "engine/model/recentfiles.h"
#include "engine/patternio/filenames.h"
#include "engine/patternio/listing/listfilter.h"
#include "engine/patternio/listing/strings.h"
#include "numlib/parallel.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <bit>

namespace kelo {
namespace {

constexpr std::size_t MaxListed = 10000;
constexpr int MaxFound = 1000;
constexpr std::size_t FirstLot = 32;
constexpr std::size_t FilesPerBatch = 4;
constexpr int SlowListingMs = 5000;
constexpr int SlowListingCount = 100;

// Whether files in Kelo's own formats are listed along with those of another format that was asked
// for.
enum class OwnFormats { Left, Included };

bool IsOwnFormat(PatternFormat format)
{
    // Relies on the own formats standing next to each other in the enumeration, from KeloAscii to
    // KeloBinary.
    return format >= PatternFormat::KeloAscii && format <= PatternFormat::KeloBinary;
}

// Answers the format to list a name under, or nothing if it is to be left out. With a format
// named, an own file joins in only if own formats are included and the named format is not one of
// them itself.
std::optional<PatternFormat> ListedAs(const QString& name, PatternFormat format, OwnFormats own)
{
    if (format == PatternFormat::All)
        return FileTypeFromExt(name);
    if (MatchesMask(name, ListingMasks(format)))
        return format;
    const std::optional<PatternFormat> other = FileTypeFromExt(name);
    return own == OwnFormats::Included && !IsOwnFormat(format) && other && IsOwnFormat(*other) ? other : std::nullopt;
}

/// The files that their names make out to be of that format.
std::vector<ListedFile> Candidates(const QString& folder, PatternFormat format, OwnFormats own)
{
    // Keeps the answer for each extension, so that a large folder does not match its masks for
    // every name. The first name with an extension decides for the others, so ListedAs must depend
    // on nothing else in the name.
    QHash<QString, std::optional<PatternFormat>> byExtension;
    std::vector<ListedFile> files;
    for (const QString& name : ListFiles(folder)) {
        const QString extension = FileExt(name);
        // Asks whether there is an entry, not whether it holds a format, since "not listed" is an
        // answer to keep too.
        if (!byExtension.contains(extension))
            byExtension[extension] = ListedAs(name, format, own);
        if (const std::optional<PatternFormat> code = byExtension[extension])
            files.push_back({.TypeCode = *code, .FileFolder = folder, .FileName = name});
    }
    return files;
}

/// A format that the user has named stands; one that was guessed from the extension gives way to the true one.
void ReadScanDataAs(PatternFormat listed, ListedFile& file)
{
    const PatternFormat found = ReadScanData(file);
    if (listed == PatternFormat::All)
        file.TypeCode = found;
}

/// On all cores, since a text file tells its last angle only at its end. Returns whether `proceed` let it finish.
bool ReadShownData(PatternFormat listed, std::span<ListedFile> files, const std::function<bool(double)>& proceed)
{
    // Runs on several threads at once without a lock. Each batch covers its own stretch of
    // `files`, with End exclusive, and writes to nothing else.
    const auto read = [&](Batch batch) {
        for (ListedFile& file : files.subspan(batch.First, batch.End - batch.First)) {
            if (OpenOptions.ShowSizeDate)
                ReadSizeAndDate(file);
            if (ScanDataShown())
                ReadScanDataAs(listed, file);
        }
    };
    return InParallel(files.size(), FilesPerBatch, 0, read, proceed);
}

void SuggestFewerColumns()
{
    // Gives one tip at most, and the scan IDs come first. The tip's "&&" becomes a single "&" for
    // the status line.
    if (OpenOptions.ShowScanID || OpenOptions.ShowSizeDate)
        ShowStatus(Status::Plain, OpenOptions.ShowScanID ? GetResText(Str::OmitScanIdTip)
                                                         : GetResText(Str::OmitSizeAndDateTip).replace("&&", "&"));
}

// The state of one search, shared by all levels of the recursion. FindFiles fills the first four
// fields by position, so their order matters. A false from SearchFolder or SearchFiles passes up
// through every level and ends the whole search.
struct FileSearch {
    PatternFormat Format;
    FindBy By;
    QString Text;
    ListingWatcher Watcher;
    FileListing Hits{.Origin = ListOrigin::Found, .Complete = false};
    QSet<QString> Visited; // A link may lead back up.
    Progress Gauge{WorkingText()};

    /// Returns whether to go on. The folder and those below it take `share` of the gauge, after `done`.
    bool SearchFolder(const QString& folder, double done, double share)
    {
        // The canonical path has its links resolved, so a folder that is reached by two ways is
        // searched once.
        const QString place = QFileInfo(folder).canonicalFilePath();
        if (Visited.contains(place))
            return true;
        Visited << place;

        const QStringList subfolders = ListFolders(folder);
        // The folder's own files and each subfolder get equal parts. With three subfolders and a
        // share of 1, the files take 0 to 0.25 and the subfolders start at 0.25, 0.5 and 0.75.
        share /= double(subfolders.size() + 1);
        if (!SearchFiles(folder, done, share))
            return false;
        for (const QString& name : subfolders) {
            done += share;
            // The slash is needed because ListedFile::Path joins folder and name as they are.
            if (!Gauge.Update(done) || !SearchFolder(folder + name + '/', done, share))
                return false;
        }
        return true;
    }

    bool SearchFiles(const QString& folder, double done, double share)
    {
        std::vector<ListedFile> files = Candidates(folder, Format, OwnFormats::Left);
        for (ListedFile& file : files) {
            done += share / double(files.size());
            // The limit is tested before a file is looked at, so the search ends at the first
            // candidate after the 1,000th hit.
            if (Hits.Count() == MaxFound || !Gauge.Update(done))
                return false;
            // A folder counts, with all its files, once the search has come to its first file; one that it stopped
            // before does not.
            if (&file == files.data()) {
                ++Hits.FolderCount;
                Hits.TotalFound += int(files.size());
            }
            if (!IsHit(file))
                continue;
            ReadSizeAndDate(file);
            Hits.Files.push_back(std::move(file));
            // True after 1, 2, 4, 8 hits and so on, which makes ten calls at most up to the limit
            // of 1,000.
            if (Watcher && std::has_single_bit(Hits.Files.size()))
                Watcher(Hits);
        }
        return true;
    }

    bool IsHit(ListedFile& file) const
    {
        // The name is tested first, since a file that fails here need not be opened.
        if (By == FindBy::Name && !file.FileName.contains(Text, Qt::CaseInsensitive))
            return false;
        ReadScanDataAs(Format, file);
        // A search by name takes unreadable files too. A search by scan ID must leave them out,
        // because their ScanIdText holds a notice that could match the text by chance.
        return By == FindBy::Name ||
               (file.IdState != ScanIdState::Unreadable && file.ScanIdText.contains(Text, Qt::CaseInsensitive));
    }
};

} // namespace

FileListing ListPatternFiles(const QString& folder, PatternFormat format, const ListingWatcher& watcher)
{
    FileListing listing{.FolderCount = 1, .Complete = false};
    if (!FolderExists(folder)) {
        listing.Complete = true;
        ShowNotAccessible(folder);
        return listing;
    }

    QElapsedTimer clock;
    clock.start();
    Progress progress(Str::ListingPatternFiles);
    std::vector<ListedFile> files =
        Candidates(folder, format, OpenOptions.ListRawFiles ? OwnFormats::Included : OwnFormats::Left);
    // May read sizes and dates already, which stay in the records for the columns and the sort.
    std::erase_if(files, [](ListedFile& file) { return !PassesListFilter(file); });
    // Counted after the filter but before the cut: of 12,000 files that pass, 10,000 are listed
    // and TotalFound says 12,000.
    const int candidates = int(files.size());
    // The cut comes before the sort, so it keeps the first files that ListFiles gave, not the
    // first in the chosen order.
    files.resize(std::min(files.size(), MaxListed));
    // Each lot doubles the listing, so that showing the rows after each costs no more than twice the whole.
    for (std::span rest(files); !rest.empty() && !progress.Stopped();) {
        // A folder of 100 files is read in lots of 32, 32 and 36. The spans point into `files`,
        // which must not change its size from here on.
        const std::span lot = rest.first(std::min(rest.size(), std::max(listing.Files.size(), FirstLot)));
        rest = rest.subspan(lot.size());
        // `share` is the part of this lot that is done. Halfway through the second lot of 100
        // files, the gauge shows (32 + 16) / 100 = 0.48.
        const auto proceed = [&](double share) {
            return progress.Update((listing.Count() + share * double(lot.size())) / double(files.size()));
        };
        // A lot that was stopped halfway is dropped whole, so each listed file has had its shown
        // data read.
        if (!ReadShownData(format, lot, proceed))
            break;
        listing.Files.insert(listing.Files.end(), lot.begin(), lot.end());
        // The last lot is not announced, because the caller gets the full listing right after it.
        if (watcher && !rest.empty())
            watcher(listing);
    }
    progress.End();

    listing.Complete = true;
    // A listing cut at its limit or stopped says how many files the folder has.
    listing.TotalFound = candidates;
    SortListing(listing);
    WriteLog(ResTextSub(Str::FilesInFolders, NumText(listing.Count()), "1") + SpInBrackets(folder));
    if (clock.elapsed() > SlowListingMs && listing.Count() > SlowListingCount)
        SuggestFewerColumns();
    return listing;
}

FileListing FindFiles(const QString& folder, PatternFormat format, FindBy by, const QString& text,
                      const ListingWatcher& watcher)
{
    FileSearch search{format, by, text, watcher};
    search.SearchFolder(folder, 0, 1);
    SortListing(search.Hits);
    search.Hits.Complete = true;
    // A member is not moved by a plain return, which would copy all the hits.
    return std::move(search.Hits);
}

FileListing ListRecentFiles()
{
    FileListing listing{.Origin = ListOrigin::Recent};
    for (const RecentFileRec& file : RecentFiles) {
        // IdState stays Unread although the title is known, so that CompleteListing can still read
        // the scan parameters. The date given here keeps ReadSizeAndDate from replacing it with
        // the file's own.
        listing.Files.push_back({.TypeCode = file.FormatCode,
                                 .FileFolder = file.Folder,
                                 .FileName = file.FileName,
                                 .FileSize = file.FileSize,
                                 .FileDate = file.LastRead,
                                 .ScanIdText = file.Title});
    }
    SortListing(listing);
    return listing;
}

void CompleteListing(FileListing& listing)
{
    // Recent files bring their titles along, so the scan ID column alone is no reason to open
    // them.
    const bool scanData = listing.Origin == ListOrigin::Recent ? OpenOptions.ShowScanParams : ScanDataShown();
    Progress progress(scanData ? Str::ReadingScanId : Str::ReadingSizeAndDate);
    for (int done = 0; ListedFile & file : listing.Files) {
        if (!progress.Update(done++, listing.Count()))
            break;
        if (OpenOptions.ShowSizeDate)
            ReadSizeAndDate(file);
        if (scanData)
            ReadScanData(file);
    }
}

void RefreshChangedFiles(FileListing& listing)
{
    bool changed = false;
    for (ListedFile& file : listing.Files) {
        // The order matters: a file that has gone must lose its old data before it is skipped, and
        // nothing is read for it.
        if (!ForgetIfChanged(file) || !FileExists(file.Path()))
            continue;
        changed = true;
        if (OpenOptions.ShowSizeDate)
            ReadSizeAndDate(file);
        if (ScanDataShown())
            ReadScanData(file);
    }
    if (changed)
        SortListing(listing);
}

void ShowNotAccessible(const QString& folder)
{
    ShowMsg(ResTextSub(Str::FolderNotAccessible, folder), Msg::Information);
}

} // namespace kelo
