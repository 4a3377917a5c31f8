#include "engine/services/files/thumbnails.h"

#include "engine/core/commands/thumbnails.h"
#include "engine/core/errorhandler.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/filetypes.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/safesave.h"

#include <QFile>
#include <QImage>

namespace kelo {
namespace {

QByteArray ThumbBytes(const QString& path)
{
    constexpr int LargestAccepted = 1 << 20;
    QByteArray bytes;
    ErrorOf([&] { bytes = ReadBytes(ThumbFile(path), LargestAccepted); });
    return bytes;
}

ThumbTrailer TrailerOf(const Pattern& scan)
{
    const std::vector<PeakRec> peaks = Command::QuickPeakSearch(scan);
    ThumbTrailer trailer{.Peaks = ThumbPeaks(peaks), .FormatCode = scan.FormatCode};
    for (const PeakRec& peak : peaks)
        trailer.PeakToNoise = std::max(trailer.PeakToNoise, CountESD(peak.Height, peak.Background));
    return trailer;
}

} // namespace

bool MadeForAnother(const QString& path, const std::optional<ThumbTrailer>& trailer)
{
    // A thumbnail file is named after every pattern file of its name: one whose format is not that of a file so named,
    // and is that of another file of the name beside it, was made for that other file.
    if (!trailer || FileTypeIndex(trailer->FormatCode) == 0 || MatchesMask(path, "*.gip"))
        return false;
    const QString masks = ListingMasks(trailer->FormatCode);
    if (MatchesMask(path, masks))
        return false;
    return std::ranges::any_of(masks.split(';'), [&path](const QString& mask) {
        return mask.startsWith("*.") && !mask.mid(2).contains(u'*') && FileExists(SetFileExt(path, mask.mid(2)));
    });
}

QString ThumbFile(const QString& path)
{
    return SetFileExt(path, "gip");
}

bool HasThumbnail(const QString& path)
{
    const qint64 size = SafeFileLen(ThumbFile(path));
    return size >= MinThumbBytes && size <= MaxThumbBytes;
}

bool IsOutdatedThumbnail(const QString& patternPath)
{
    return FileDateTime(ThumbFile(patternPath)) < FileDateTime(patternPath);
}

bool HasUpToDateThumbnail(const QString& path)
{
    return HasThumbnail(path) && !IsOutdatedThumbnail(path) && !IsAnothersThumbnail(path);
}

bool IsAnothersThumbnail(const QString& path)
{
    return HasThumbnail(path) && MadeForAnother(path, DecodeThumbTrailer(ThumbBytes(path)));
}

void KeepThumbnailCurrent(const QString& patternPath, bool wasCurrent)
{
    if (!wasCurrent || !IsOutdatedThumbnail(patternPath))
        return;
    QFile thumbnail(FindFile(ThumbFile(patternPath)));
    if (thumbnail.open(QIODevice::Append))
        thumbnail.setFileTime(FileDateTime(patternPath), QFileDevice::FileModificationTime);
}

QImage LoadThumbnail(const QString& path)
{
    // One older than its pattern file may show what the file held before it was measured again under its name.
    if (IsOutdatedThumbnail(path))
        return {};
    const QByteArray bytes = ThumbBytes(path);
    return MadeForAnother(path, DecodeThumbTrailer(bytes)) ? QImage() : DecodeThumbImage(bytes);
}

std::optional<ThumbTrailer> ReadThumbPeaks(const QString& path)
{
    // The peaks, the ratio and the format of one older than its pattern file may be of what the file held before.
    if (IsOutdatedThumbnail(path))
        return std::nullopt;
    std::optional<ThumbTrailer> trailer = DecodeThumbTrailer(ThumbBytes(path));
    return MadeForAnother(path, trailer) ? std::nullopt : trailer;
}

QString ThumbnailPN(const QString& path)
{
    const float ratio = ReadThumbPeaks(path).value_or(ThumbTrailer{}).PeakToNoise;
    return "P/N=" + (ratio > 0 ? FormatNum(ratio, 1) : "?");
}

bool MayHaveThumbnail(const QString& path)
{
    return !path.startsWith(ShippedFolder());
}

bool WriteIconBmp(const QString& path, const Pattern& scan, Spelling spelling)
{
    const bool written = MayHaveThumbnail(path) && CanWriteFile(ThumbFile(path)) && !ErrorOf([&] {
                             SaveBytes(ThumbFile(path), EncodeThumbnail(scan.Counts, TrailerOf(scan)), spelling);
                         });
    // A pattern file dated ahead of the clock, as another computer may give it, still has a thumbnail of its own.
    KeepThumbnailCurrent(path, written);
    return written;
}

bool WriteThumbnail(ThumbRefresh refresh)
{
    const QString path = PatternFilePath();
    const bool upToDate = HasUpToDateThumbnail(path);
    // A thumbnail lies beside its pattern wherever output files go: the explorer, the open dialog and the search for
    // similar files look for it there.
    return (upToDate && refresh == ThumbRefresh::IfOutdated) || WriteIconBmp(path, CurrentScan);
}

} // namespace kelo
