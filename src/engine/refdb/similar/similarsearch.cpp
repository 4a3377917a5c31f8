#include "engine/refdb/similar/similarsearch.h"

#include "engine/core/errorhandler.h"
#include "engine/core/keystate.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/openoptions.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/patternio/patternfile.h"
#include "engine/patternio/scanid.h"
#include "engine/refdb/similar/strings.h"
#include "engine/refdb/strings.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/view/treetexts.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/parallel.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr int LeastListedBytes = 80;
constexpr qint64 StatusInterval = 200; // milliseconds between status texts
constexpr std::size_t CompareBatch = 32;

/// A file to compare, and what came of it.
struct Candidate {
    QString Folder;
    QString Name;
    QString Keyword;
    bool KeywordTaken = false; // listed for the keyword, whatever the comparison says
    bool Missing = false;      // listed, but no pattern file is there: it is not compared
    QString Thumbnail;         // its path; empty while there is none
    std::optional<ThumbTrailer> Trailer;
    PeakComparison Comparison;
};

QString WithSeparator(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

/// The files of a folder by their names in lower case: thumbnails are found in any letter case without listing the
/// folder again for each.
using FolderFiles = QHash<QString, QFileInfo>;

FolderFiles FilesOf(const QString& folder)
{
    FolderFiles files;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks))
        files.insert(file.fileName().toLower(), file);
    return files;
}

/// The thumbnail of a pattern file, when it exists.
std::optional<QFileInfo> ThumbnailOf(const FolderFiles& files, const QString& name)
{
    const auto found = files.constFind(FilePart(ThumbFile(name)).toLower());
    return found == files.cend() ? std::nullopt : std::optional(*found);
}

bool ValidThumbSize(qint64 size)
{
    return size >= MinThumbBytes && size <= MaxThumbBytes;
}

/// The thumbnail's peaks, without the error handling of the program, so that any thread may read them.
std::optional<ThumbTrailer> ReadTrailer(const QString& thumb)
{
    const qint64 size = QFileInfo(thumb).size();
    if (!ValidThumbSize(size))
        return std::nullopt;
    try {
        return DecodeThumbTrailer(ReadBytes(thumb, MaxThumbBytes));
    } catch (const Error&) {
        return std::nullopt;
    }
}

/// The same from a copy in a temporary file, made in one read.
std::optional<ThumbTrailer> ReadBufferedTrailer(const QString& thumb)
{
    QFile file(thumb);
    if (!ValidThumbSize(file.size()) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        QTemporaryFile copy(TempFolder() + "/thumbXXXXXX.gip");
        const QByteArray bytes = file.read(MaxThumbBytes);
        if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
            return std::nullopt;
        return ReadTrailer(copy.fileName());
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::vector<PeakPair> UsablePeaks(const ThumbTrailer& trailer)
{
    std::vector<PeakPair> peaks;
    std::ranges::copy_if(trailer.Peaks, std::back_inserter(peaks), [](const PeakPair& p) { return p.Pct != 0; });
    return peaks;
}

class Search {
public:
    Search(const FindRequest& request, const FindProgress& progress, const FindHooks& hooks)
        : m_request(request), m_progress(progress), m_hooks(hooks)
    {
        m_clock.start();
    }

    FindResult Run(const QString& reference)
    {
        // One older than the pattern's file holds the peaks of what the file held before, and is none.
        const auto trailer =
            IsOutdatedThumbnail(reference) ? std::nullopt : ReadTrailer(FindFile(ThumbFile(reference)));
        m_result.ReferenceUsable = trailer.has_value();
        if (!trailer)
            return std::move(m_result);
        m_reference = UsablePeaks(*trailer);
        m_referencePath = QFileInfo(reference).canonicalFilePath();
        m_referenceName = QFileInfo(reference).fileName();
        std::tie(m_referenceAnode, m_referenceWavelength) = ReferenceAnode(reference);
        const QString folder = WithSeparator(m_request.Folder);
        if (m_request.Scope == FindScope::Volume)
            m_device = QStorageInfo(folder).device();
        ScanFolder(folder, m_request.Scope == FindScope::Folder && !m_request.ListingFile.isEmpty());
        FinishHits();
        return std::move(m_result);
    }

private:
    template <typename Work>
    auto OnProgramThread(Work work) const
    {
        if (!m_hooks.OnProgramThread)
            return work();
        decltype(work()) result{};
        m_hooks.OnProgramThread([&] { result = work(); });
        return result;
    }

    /// That of the pattern's file, with the wavelength that the file states; none where every file is read as of
    /// the anode in use.
    std::pair<int, double> ReferenceAnode(const QString& reference) const
    {
        return OnProgramThread([&] {
            const auto summary = ReadScanSummary(reference);
            return !Prefs.ForceAnode && summary && IsAnode(summary->Header.Anode)
                       ? std::pair{summary->Header.Anode, summary->Wavelength}
                       : std::pair{UnknownAnode, 0.0};
        });
    }

    /// Whether the file was measured at another anode than the pattern's, or at another wavelength of the user's:
    /// its peaks of the same planes lie at other angles.
    bool OfOtherRadiation(const std::optional<ScanSummary>& summary) const
    {
        if (!IsAnode(m_referenceAnode) || !summary || !IsAnode(summary->Header.Anode))
            return false;
        if (summary->Header.Anode != m_referenceAnode)
            return true;
        return m_referenceAnode == UserAnode && IsUsableWavelength(m_referenceWavelength) &&
               IsUsableWavelength(summary->Wavelength) && !AreOneWavelength(summary->Wavelength, m_referenceWavelength);
    }

    bool Say(const QString& status, bool always = false)
    {
        if (always || m_clock.elapsed() >= StatusInterval) {
            m_clock.restart();
            if (m_progress && !m_progress(status))
                m_result.Stopped = true;
        }
        return !m_result.Stopped;
    }

    std::vector<Candidate> Candidates(const QString& folder, bool listed, const FolderFiles& files) const
    {
        std::vector<Candidate> candidates;
        if (listed) {
            for (const ListingLine& line : ReadListingFile(folder + m_request.ListingFile)) {
                if (!m_request.Keyword.isEmpty() && !line.Keyword.isEmpty() && line.Keyword != m_request.Keyword)
                    continue;
                const bool keyword = !m_request.Keyword.isEmpty() && m_request.AllKeyword;
                const QFileInfo file(folder + line.Name);
                candidates.push_back({.Folder = WithSeparator(file.absolutePath()),
                                      .Name = file.fileName(),
                                      .Keyword = line.Keyword,
                                      .KeywordTaken = keyword,
                                      .Missing = SafeFileLen(folder + line.Name) < LeastListedBytes});
            }
        } else {
            const QString mask = OnProgramThread([this] { return FileTypeMask(m_request.FileType); });
            QStringList names;
            for (const QFileInfo& file : files)
                if (MatchesMask(file.fileName(), mask))
                    names << file.fileName();
            names.sort(Qt::CaseInsensitive);
            for (const QString& name : names)
                candidates.push_back({.Folder = folder, .Name = name});
        }
        return candidates;
    }

    /// Finds the thumbnails, and builds those that are missing, not valid or older than their files, on this thread:
    /// reading a pattern uses the program's settings.
    void FindThumbnails(std::vector<Candidate>& candidates, const FolderFiles& folderFiles)
    {
        for (Candidate& candidate : candidates) {
            // A thumbnail left behind by a file that is gone is not that file's.
            if (candidate.Missing)
                continue;
            // The files of a listing may lie in folders below it.
            const FolderFiles below = candidate.Folder == m_folder ? FolderFiles() : FilesOf(candidate.Folder);
            const FolderFiles& files = candidate.Folder == m_folder ? folderFiles : below;
            const auto thumb = ThumbnailOf(files, candidate.Name);
            const bool valid = thumb && ValidThumbSize(thumb->size());
            // One older than its file, as IsOutdatedThumbnail tells from the dates listed here, holds the peaks of
            // what the file held before: it is made again, and is none where that cannot be done.
            const bool outdated = valid && thumb->lastModified() < files.value(candidate.Name.toLower()).lastModified();
            if (valid && !outdated)
                candidate.Thumbnail = thumb->filePath();
            if ((valid && !outdated) || !m_result.ThumbnailsBuilt || m_result.Stopped)
                continue;
            const QString path = candidate.Folder + candidate.Name;
            // One made for another file of the name beside it, as a.xy's beside a.dif, is left to that file, as
            // making a folder's thumbnails leaves it: each file would replace the other's in turn.
            if (valid && OnProgramThread([&] { return IsAnothersThumbnail(path); }))
                continue;
            if (thumb && !valid)
                QFile::remove(thumb->filePath()); // not valid, and perhaps of another letter case
            const ThumbBuild built = OnProgramThread([&] { return BuildThumbnail(path, m_request.FileType); });
            if (built == ThumbBuild::Written) {
                if (outdated && thumb->filePath() != ThumbFile(path))
                    QFile::remove(thumb->filePath()); // of another letter case
                candidate.Thumbnail = ThumbFile(path);
            } else if (built == ThumbBuild::NotWritten) {
                m_result.ThumbnailsBuilt = false;
            }
        }
    }

    bool IsReference(const QString& path) const
    {
        return QFileInfo(path).fileName().compare(m_referenceName, Qt::CaseInsensitive) == 0 &&
               QFileInfo(path).canonicalFilePath() == m_referencePath;
    }

    void Compare(std::vector<Candidate>& candidates, bool buffered) const
    {
        InParallel(candidates.size(), CompareBatch, 0,
                   [&](Batch batch) {
                       for (std::size_t i = batch.First; i < batch.End; ++i) {
                           Candidate& candidate = candidates[i];
                           if (!candidate.Thumbnail.isEmpty())
                               candidate.Trailer = buffered ? ReadBufferedTrailer(candidate.Thumbnail)
                                                            : ReadTrailer(candidate.Thumbnail);
                           if (candidate.Trailer)
                               candidate.Comparison =
                                   ComparePeakLists(m_reference, UsablePeaks(*candidate.Trailer),
                                                    candidate.Trailer->PeakToNoise, m_request.Criteria);
                       }
                   },
                   {});
    }

    /// A thumbnail made for another file of the name beside it, as a.xy's beside a.dif that a listing names, holds the
    /// other file's peaks: the file stays uncompared, and the thumbnail is left to the file that it was made for.
    void ForgetOthersThumbnails(std::vector<Candidate>& candidates) const
    {
        OnProgramThread([&] {
            for (Candidate& candidate : candidates) {
                if (MadeForAnother(candidate.Folder + candidate.Name, candidate.Trailer)) {
                    candidate.Trailer.reset();
                    candidate.Comparison = {};
                }
            }
            return true;
        });
    }

    /// A fault ends the folder's scan, and says so; a walk goes on with the next folder.
    void ScanFolder(const QString& folder, bool listed)
    {
        if (!Say(ResTextSub(Str::SearchingIndex, folder), true))
            return;
        try {
            ScanFiles(folder, listed);
        } catch (const Error& error) {
            Say(OopsText(error.Description()), true);
            if (m_result.FoldersBrokenOff++ == 0)
                m_result.Fault = error.Description();
        }
        ++m_result.FoldersChecked;

        if (m_request.Scope != FindScope::Volume)
            return;
        const QDir dir(folder);
        for (const QFileInfo& sub :
             dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase)) {
            if (m_result.Stopped || HitsFull())
                return;
            // Mount points of other volumes are not entered.
            if (QStorageInfo(sub.absoluteFilePath()).device() != m_device)
                continue;
            ScanFolder(WithSeparator(sub.absoluteFilePath()), false);
        }
    }

    void ScanFiles(const QString& folder, bool listed)
    {
        m_folder = folder;
        const FolderFiles files = FilesOf(folder);
        std::vector<Candidate> candidates = Candidates(folder, listed, files);
        std::erase_if(candidates, [&](const Candidate& c) { return IsReference(c.Folder + c.Name); });
        FindThumbnails(candidates, files);
        Compare(candidates, m_request.BufferNetwork && DriveKindOf(folder) == DriveKind::Remote);
        ForgetOthersThumbnails(candidates);
        for (Candidate& candidate : candidates) {
            if (m_result.Stopped || HitsFull())
                break;
            ++m_result.FilesChecked;
            if (candidate.Trailer && candidate.Comparison.Similar)
                AddHit(candidate, false);
            else if (candidate.Trailer && candidate.KeywordTaken)
                AddHit(candidate, true);
            else
                Say(candidate.Folder + candidate.Name);
            m_result.FilesUncompared += candidate.Trailer ? 0 : 1;
        }
    }

    void AddHit(const Candidate& candidate, bool keywordOnly)
    {
        const int top = m_request.TopHits;
        if (top > 0 && keywordOnly && CountOf(m_result.Hits) >= top)
            return;
        FindHit hit;
        const PatternFormat code = candidate.Trailer ? candidate.Trailer->FormatCode : PatternFormat::All;
        hit.Code = code == PatternFormat::All ? m_request.FileType : code;
        hit.Comparison = candidate.Comparison;
        if (keywordOnly)
            hit.Comparison.Fm = KeywordOnlyFm;
        hit.Folder = candidate.Folder;
        hit.FileName = candidate.Name;
        hit.Stamp = FileDateTime(hit.Path());
        const auto summary = OnProgramThread([&] { return ReadScanSummary(hit.Path(), hit.Code); });
        hit.ScanId = ScanIDOf(summary);
        hit.OtherAnode = OfOtherRadiation(summary);
        if (hit.ScanId.startsWith(QChar(27)))
            hit.ScanId = " ";
        m_result.Hits.push_back(std::move(hit));
        if (!keywordOnly && top > 0) {
            SortFindHits(m_result.Hits, FindSortKey::Fm, false);
            if (CountOf(m_result.Hits) > top)
                m_result.Hits.resize(static_cast<std::size_t>(top));
        }
        if (m_hooks.Hits)
            m_hooks.Hits(m_result.Hits);
    }

    void FinishHits() { SortFindHits(m_result.Hits, FindSortKey::Fm, false); }

    /// Whether the hits have reached their most, asked before a file or folder that is then left unchecked.
    bool HitsFull()
    {
        if (CountOf(m_result.Hits) < MostFindHits)
            return false;
        m_result.HitsFull = true;
        return true;
    }

    const FindRequest& m_request;
    const FindProgress& m_progress;
    const FindHooks& m_hooks;
    FindResult m_result;
    std::vector<PeakPair> m_reference;
    QString m_referencePath;
    QString m_referenceName;
    int m_referenceAnode = UnknownAnode; // of the pattern's file
    double m_referenceWavelength = 0;    // that its file states
    QString m_folder;                    // being scanned
    QByteArray m_device;
    QElapsedTimer m_clock;
};

qint64 SortValue(const FindHit& hit, FindSortKey key)
{
    const PeakComparison& c = hit.Comparison;
    switch (key) {
    case FindSortKey::Fm:
        return std::lround(c.Fm * 100);
    case FindSortKey::N0:
        return std::lround(c.N0 * 1000 + c.Fm * 10);
    case FindSortKey::N1:
        return std::lround(c.N1 * 1000 + c.Fm * 10);
    case FindSortKey::N2:
        return std::lround(c.N2 * 1000 + c.Fm * 10);
    default:
        return 0;
    }
}

} // namespace

FindResult FindSimilarFiles(const QString& reference, const FindRequest& request, const FindProgress& progress,
                            const FindHooks& hooks)
{
    return Search(request, progress, hooks).Run(reference);
}

ThumbBuild BuildThumbnail(const QString& path, PatternFormat type)
{
    ShowBusy(Status::Transient, GetResText(Str::MakingThumbnail) + FilePart(path));
    const PatternFile file = ReadPatternFile(path, type);
    if (!file)
        return ThumbBuild::Unreadable;
    return WriteIconBmp(path, file.Scans.front().Scan) ? ThumbBuild::Written : ThumbBuild::NotWritten;
}

std::vector<ListingLine> ReadListingFile(const QString& path)
{
    std::vector<ListingLine> files;
    const QString folder = QFileInfo(path).absolutePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    for (const QString& raw : ReadLines(path)) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        ListingLine file{(tab < 0 ? line : line.left(tab)).trimmed(),
                         tab < 0 ? QString() : line.mid(tab + 1).trimmed()};
        // A listing names files of its own folder and below it, never elsewhere, not even through a link. A file
        // that is not there stays listed, to be counted among those not compared; it is never read.
        file.Name.replace(u'\\', u'/');
        const QString resolved = QFileInfo(folder + u'/' + file.Name).canonicalFilePath();
        if (QDir::isAbsolutePath(file.Name) || file.Name.split(u'/').contains("..") ||
            (!resolved.isEmpty() && !resolved.startsWith(canonicalFolder + u'/')))
            continue;
        files.push_back(std::move(file));
    }
    return files;
}

void SortFindHits(std::vector<FindHit>& hits, FindSortKey key, bool descending)
{
    const auto text = [key](const FindHit& hit) -> const QString& {
        switch (key) {
        case FindSortKey::ScanId:
            return hit.ScanId;
        case FindSortKey::Folder:
            return hit.Folder;
        default:
            return hit.FileName;
        }
    };
    const TextOrder textBefore;
    const auto before = [&](const FindHit& a, const FindHit& b) {
        switch (key) {
        case FindSortKey::Stamp:
            return a.Stamp < b.Stamp;
        case FindSortKey::Fm:
        case FindSortKey::N0:
        case FindSortKey::N1:
        case FindSortKey::N2:
            return SortValue(a, key) < SortValue(b, key);
        default:
            return textBefore(text(a), text(b));
        }
    };
    // The falling order compares the other way round rather than reversing the rising one, so that hits equal in the
    // key keep their order however often a column is sorted either way.
    std::ranges::stable_sort(
        hits, [&](const FindHit& a, const FindHit& b) { return descending ? before(b, a) : before(a, b); });
}

const FindHit* FindSession::SelectedHit() const
{
    return Selected >= 1 && Selected <= CountOf(Result.Hits) ? &Result.Hits[static_cast<std::size_t>(Selected - 1)]
                                                             : nullptr;
}

FindRequest FindRequestFromSettings(FindScope scope)
{
    FindRequest request{.Scope = scope,
                        .Folder = FindSpec.Folder.isEmpty() ? PatternFileFolder() : FindSpec.Folder,
                        .ListingFile = scope == FindScope::Folder ? FindSpec.Mask : QString(),
                        .Keyword = FindSpec.Text.trimmed(),
                        .AllKeyword = OpenOptions.FindAllKeyword,
                        .TopHits = std::max(OpenOptions.FindTopHits, 0),
                        .FileType = SearchedFileType()};
    request.Criteria.Level = static_cast<FindLevel>(std::clamp(OpenOptions.FindLevel, 0, 2));
    request.Criteria.Tolerance =
        std::clamp(static_cast<int>(std::lround(100 * SMParams.TwoThetaWindow * SMParamsRec::WindowStep)), 10, 900);
    if (scope == FindScope::Volume)
        request.Folder = QStorageInfo(request.Folder).rootPath();
    return request;
}

PatternFormat SearchedFileType()
{
    const auto chosen = static_cast<PatternFormat>(OpenOptions.FindFileType);
    return FileTypeIndex(chosen) > 0 ? chosen : CurrentScan.FormatCode;
}

bool PrepareReferenceThumbnail()
{
    return WriteThumbnail(ThumbRefresh::IfOutdated);
}

void RunSimilarSearch(const FindRequest& request)
{
    EscFlush();
    const BusyCursor busy;
    PrepareReferenceThumbnail();
    KeepSimilarSearch(request, FindSimilarFiles(PatternFilePath(), request, [](const QString& where) {
                          ShowStatus(Status::Transient, where);
                          return !EscPressed() && !SimilarFiles.StopWanted;
                      }));
}

void KeepSimilarSearch(const FindRequest& request, FindResult result)
{
    SimilarFiles.Scope = request.Scope;
    SimilarFiles.Folder = request.Folder;
    SimilarFiles.SortKey = FindSortKey::Fm;
    SimilarFiles.Descending = false;
    SimilarFiles.Result = std::move(result);
    SimilarFiles.StopWanted = false;
    SimilarFiles.Selected = SimilarFiles.HasHits() ? 1 : 0;
    ShowIdle();
}

QStringList FindDoubts(const FindResult& result)
{
    if (!result.ReferenceUsable)
        return {GetResText(Str::InvalidThumbnail)};
    QStringList doubts;
    if (result.FilesUncompared > 0)
        doubts << ResTextNum(Str::FilesUncompared, result.FilesUncompared);
    if (result.FoldersBrokenOff > 0)
        doubts << ResTextSub(Str::FoldersBrokenOff, NumText(result.FoldersBrokenOff), result.Fault);
    if (result.HitsFull)
        doubts << ResTextSub(Str::HitsFull, NumText(MostFindHits));
    if (const auto other = std::ranges::count_if(result.Hits, &FindHit::OtherAnode); other > 0)
        doubts << ResTextNum(Str::HitsOfOtherAnode, int(other));
    return doubts;
}

QStringList HitDoubts(const FindResult& result)
{
    return result.ReferenceUsable ? FindDoubts(result) : QStringList();
}

QString FindSummaryText(const FindSession& session)
{
    const FindResult& result = session.Result;
    const QString hits = NumText(CountOf(result.Hits));
    if (!result.ReferenceUsable)
        return GetResText(Str::InvalidThumbnail);
    if (result.FoldersChecked > 1)
        return ResTextSub(Str::SimilarFilesChecked, hits, NumText(result.FilesChecked), NumText(result.FoldersChecked));
    return ResTextSub(Str::SimilarFilesAmong, hits, NumText(result.FilesChecked), session.Folder);
}

QString FindOutcomeText(const FindSession& session)
{
    QString text = FindSummaryText(session);
    for (const QString& doubt : HitDoubts(session.Result))
        text += " - " + doubt;
    return text;
}

} // namespace kelo
