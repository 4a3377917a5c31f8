// The search for pattern files like the current one, over a folder, a listing file or a whole volume.
#pragma once

#include "engine/model/filetypes.h"
#include "engine/refdb/similar/peaksimilarity.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace kelo {

/// Marks a file that is listed for its keyword alone.
constexpr float KeywordOnlyFm = 99;
constexpr int MostFindHits = 10000;

struct FindHit {
    PatternFormat Code = PatternFormat::All;
    PeakComparison Comparison;
    QDateTime Stamp;
    QString Folder; // ends in a separator
    QString FileName;
    QString ScanId;
    /// Its file names another anode than the pattern's, or another wavelength of the user anode: its peaks of the
    /// same planes lie at other angles, where they are compared all the same.
    bool OtherAnode = false;

    QString Path() const { return Folder + FileName; }
};

enum class FindScope { Folder, Volume };

struct FindRequest {
    FindScope Scope = FindScope::Folder;
    QString Folder;          // the search folder, or the root of the volume
    QString ListingFile;     // a *.sff file in the search folder, whose lines name the files; empty for all files
    QString Keyword;         // of the listing file's lines
    bool AllKeyword = false; // files of the keyword are listed even when they are not similar
    int TopHits = 0;         // 0 for no limit
    PatternFormat FileType = PatternFormat::All;
    FindCriteria Criteria;
    bool BufferNetwork = false; // the thumbnails of a network folder are copied whole into a temporary file first
};

struct FindResult {
    bool ReferenceUsable = false;
    std::vector<FindHit> Hits; // by ascending figure of merit, then the files of the keyword alone
    int FilesChecked = 0;
    int FilesUncompared = 0; // of those checked: no thumbnail could be read, nor one made from the pattern
    int FoldersChecked = 0;
    int FoldersBrokenOff = 0; // of those checked: a fault ended their scan
    QString Fault;            // the first of those faults
    bool Stopped = false;
    bool HitsFull = false;       // it stopped at the most hits, with files or folders left unchecked
    bool ThumbnailsBuilt = true; // false once a thumbnail could not be written
};

/// What the search says while it runs, as a status text: the folder, or a file that it passes over, at most every
/// 0.2 s, and a fault that ends a folder's scan. False stops it. Called on the calling thread only.
using FindProgress = std::function<bool(const QString& status)>;

enum class ThumbBuild { Written, Unreadable, NotWritten };

/// What a search that runs on a thread of its own needs of the program's thread. Each may be empty.
struct FindHooks {
    /// The hits so far, in their order, after each hit taken.
    std::function<void(const std::vector<FindHit>& hits)> Hits;
    /// Runs the work, which reads the program's settings, on the program's thread and waits for it. Empty: the
    /// work runs where it stands.
    std::function<void(const std::function<void()>& work)> OnProgramThread;
};

/// Compares every file of the request with the thumbnail peaks of `reference`, a pattern file. Files without a valid
/// thumbnail, or with one older than the file, get one first; one that cannot be made leaves the file uncompared, and
/// a reference whose thumbnail is older than it is not usable. The volume is walked depth first, without following
/// links or leaving it. What reads the program's settings (building thumbnails, scan IDs, the file type's mask) goes
/// through OnProgramThread.
FindResult FindSimilarFiles(const QString& reference, const FindRequest& request, const FindProgress& progress,
                            const FindHooks& hooks = {});

/// Reads a pattern file and writes its thumbnail, in place of one that is not valid; on the program's thread.
ThumbBuild BuildThumbnail(const QString& path, PatternFormat type);

/// The file names of a listing file's lines, and their keywords: one name a line, then a tab and the keyword. Names
/// that would leave the listing's folder are dropped; those of files that are not there are kept. Throws Error when
/// the listing cannot be read.
struct ListingLine {
    QString Name;
    QString Keyword;
};
std::vector<ListingLine> ReadListingFile(const QString& path);

enum class FindSortKey { FileName = 1, Stamp = 3, ScanId = 4, Folder = 6, Fm = 7, N0 = 8, N1 = 9, N2 = 10 };

/// Sorts by the key, then reverses the order when `descending`.
void SortFindHits(std::vector<FindHit>& hits, FindSortKey key, bool descending);

/// The last search, as the find window and the macro steps after it see it.
struct FindSession {
    FindScope Scope = FindScope::Folder;
    QString Folder;
    FindResult Result;
    FindSortKey SortKey = FindSortKey::Fm;
    bool Descending = false;
    int Selected = 0;        // of the hits, from 1; 0 for none
    bool StopWanted = false; // the running search ends after the file at hand, as on ESC

    bool HasHits() const { return !Result.Hits.empty(); }
    const FindHit* SelectedHit() const;
};

inline FindSession SimilarFiles;

/// The request of the saved settings: their folder, listing file, keyword, file type and level, and the program's
/// 2-theta window as the tolerance. `scope` chooses a folder or its whole volume.
FindRequest FindRequestFromSettings(FindScope scope = FindScope::Folder);

/// The type of the files that a search looks at: the one chosen for it, or else that of the current pattern.
PatternFormat SearchedFileType();

/// Writes the current pattern's thumbnail, the reference of every search, where it is missing, not valid or older
/// than the pattern's file, whose peaks it would not hold. Whether there is one that can be used; whether its peaks
/// will do is the search's to say.
bool PrepareReferenceThumbnail();

/// Searches as the request says, from the current pattern's thumbnail, made first as PrepareReferenceThumbnail does,
/// and keeps the result in SimilarFiles with the best hit selected. Shows its progress with ESC, or StopWanted, to
/// stop.
void RunSimilarSearch(const FindRequest& request);

/// Keeps a finished search in SimilarFiles, sorted by fm with the best hit selected.
void KeepSimilarSearch(const FindRequest& request, FindResult result);

/// What the counts of a search leave out: files that it could not compare, which are not found dissimilar, and
/// folders that a fault kept it from searching whole; or that it searched nothing, without the pattern's own peaks.
/// And hits of another anode, compared at the angles where their peaks lie.
QStringList FindDoubts(const FindResult& result);
/// The doubts of a search that compared files, which go with its hits; none where the pattern's thumbnail was of no
/// use, which the summary says.
QStringList HitDoubts(const FindResult& result);

/// What a search found, in how many files of which folders, without its doubts.
QString FindSummaryText(const FindSession& session);

/// The summary of a search followed by its doubts, as a line of the status bar gives it.
QString FindOutcomeText(const FindSession& session);

} // namespace kelo
