/*
 * Turns a pattern file into stored scans with notes on what was cut, evened out or left out, or
 * into a brief summary for a listing. Both ways lead through Decode, which loads the bytes, turns
 * away the program's own reports and offers the rest to the readers in turn through Attempt. Read
 * then stores the scans one by one, while the summary is made from the first scan's header.
 * Within, a failure travels as a thrown Refusal; FaultOf catches it, so that callers see a Fault
 * or an empty optional instead.
 */
#include "engine/patternio/patternfile.h"

#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/textview.h"
#include "engine/patternio/storedscan.h"
#include "engine/services/files/idreportfile.h"
#include "engine/services/files/textreports.h"
#include "engine/services/formats/dlistfile.h"
#include "platform/convert.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <algorithm>

namespace kelo {
namespace {

// An empty Scans means that the reader did not take the file; what Decode returns has at least one
// scan.
struct Decoding {
    PatternFormat Format;
    RawScans Scans;
    int ScansLeftOut = 0; ///< That hold too few points to be a pattern.
};

QByteArray BytesOf(const QString& path)
{
    // A path that exists and yet is no file, such as a folder, is told apart from a missing one.
    if (!FileExists(path))
        throw Refusal{QFileInfo::exists(path) ? ReadFault::NotAFile : ReadFault::Missing};
    // Checked before reading, so that an oversized file is not loaded into memory first.
    if (SafeFileLen(path) > LargestPatternFile)
        throw Refusal{ReadFault::TooLarge};
    try {
        const QByteArray bytes = ReadBytes(path);
        // Signature tests and readers work on bytes, so UTF-16 text is brought to UTF-8 before
        // they see it.
        return IsUtf16(bytes) ? DecodeText(bytes).toUtf8() : bytes;
    } catch (const Error&) {
        throw Refusal{ReadFault::NoAccess};
    }
}

/// Returns no scans when the file is not of the entry's format. A file with its signature is no other format's either,
/// so that a fault in such a file is final.
Decoding Attempt(const ReaderEntry& entry, const Source& source, bool namedByCaller)
{
    const Reader& reader = entry.Use;
    // A reader without a signature test is tried on any text, so its refusal says little about the
    // file.
    if (!(reader.Matches ? reader.Matches(source.Bytes) : IsText(source.Bytes)))
        return {};
    try {
        RawScans scans = reader.Read(source);
        // A lone title without points is enough for a header. It has to bypass the count below,
        // which would drop it and end in NoData.
        const bool titleOnly = source.Mode == ReadMode::Header && scans.size() == 1 && scans.front().TitleOnly;
        // Points count whether they were stored or, in header mode, merely skipped: 0 values with
        // 500 skipped stays, 1 with 1 goes.
        const auto leftOut = titleOnly ? 0 : std::erase_if(scans, [](const RawScan& scan) {
            return scan.Values.size() < 2 && scan.SkippedValues < 2;
        });
        if (scans.empty())
            throw Refusal{ReadFault::NoData};
        if (!titleOnly)
            CheckAngles(scans.front());
        return {entry.Code, std::move(scans), int(leftOut)};
    } catch (const Refusal&) {
        // Rethrowing ends the whole trial. Otherwise the empty result lets Decode go on to the
        // next reader.
        if (reader.Matches || namedByCaller)
            throw;
        return {};
    }
}

/// The program's own reports and d-I lists hold columns of numbers too, but d-spacings or peak lists are no pattern;
/// nor is a phase-ID report file, whose records no reader knows.
bool IsOwnReport(const QByteArray& whole, std::string_view bytes)
{
    if (IsReportFile(whole))
        return true;
    TextLines lines(bytes.substr(0, 4096));
    const QString first = Decoded(lines.Next());
    const QString second = Decoded(lines.Next());
    return IsReport({first, second}) || IsDList(second);
}

/// `format` is the one to read as; All stands for any enabled one but those in `tried`.
Decoding Decode(const QString& path, PatternFormat format, const QList<PatternFormat>& tried, Source source)
{
    const QByteArray bytes = BytesOf(path);
    // This view points into `bytes`, which ends with this call, so the scans returned must not
    // refer to it.
    source.Bytes = {bytes.constData(), size_t(bytes.size())};
    source.Path = path;
    const bool named = format != PatternFormat::All;
    source.Trial = !named;
    if (named && !CanRead(format))
        throw Refusal{ReadFault::Undescribed};
    if (IsOwnReport(bytes, source.Bytes))
        throw Refusal{ReadFault::OwnReport};

    // Formats that share a reader are accepted for one another, and the file keeps its true one.
    const auto wanted = [&](const ReaderEntry& entry) {
        if (!named)
            return FileTypes[FileTypeIndex(entry.Code)].Enabled && !tried.contains(entry.Code);
        return std::ranges::any_of(Readers(),
                                   [&](const ReaderEntry& e) { return e.Code == format && &e.Use == &entry.Use; });
    };
    const auto hasSignature = [&](const ReaderEntry& entry) {
        return entry.Use.Matches && entry.Use.Matches(source.Bytes);
    };
    // The order of Readers() decides: where several formats would fit, the first to yield scans
    // wins.
    for (const ReaderEntry& entry : Readers()) {
        if (!wanted(entry) || (entry.IsOwn && !entry.IsOwn(source.Bytes)))
            continue;
        // The numbers in another format's file could pass for columns.
        if (named && entry.Code == PatternFormat::XYColumns && std::ranges::any_of(Readers(), hasSignature))
            continue;
        if (Decoding decoded = Attempt(entry, source, named); !decoded.Scans.empty())
            return decoded;
    }
    throw Refusal();
}

/// What `read` refused the file for. Running off the end of a damaged file is a refusal too.
ReadFault FaultOf(const auto& read)
{
    try {
        read();
        return ReadFault::None;
    } catch (const Refusal& refusal) {
        return refusal.Fault;
    } catch (const Error&) {
        return ReadFault::NotThisFormat;
    }
}

void NameAfterFile(PatternRec& header, const QString& path, PatternFormat format)
{
    const QFileInfo file(FindFile(path));
    header.FormatCode = format;
    header.Folder = AddSlash(file.absolutePath());
    header.FileName = file.fileName();
    // A date given by the file's contents takes precedence over that of the file system.
    if (!header.FileDate.isValid())
        header.FileDate = file.lastModified();
}

PatternFile Read(const QString& path, PatternFormat format, const QList<PatternFormat>& tried, Choosing choosing)
{
    // Format starts as the one asked for, and so remains that if decoding is refused.
    PatternFile file{.Format = format};
    file.Fault = FaultOf([&] {
        auto [found, scans, leftOut] = Decode(path, format, tried, {.MayAsk = choosing == Choosing::AskUser});
        file.Format = found;
        file.ScansLeftOut = leftOut;
        for (RawScan& scan : scans) {
            // These are copied now because the scan is moved into Store below and must not be read
            // afterwards.
            const qint64 points = std::max(scan.PointsInFile, qint64(scan.Values.size()));
            const qint64 stated = scan.PointsStated;
            const bool cutAfter = scan.CutAfter;
            const qint64 uneven = scan.UnevenPoints;
            const bool descending = scan.Step < 0;
            // True for the first scan alone: if that one cannot be stored, the refusal below ends
            // the loop.
            if (file.Scans.empty()) {
                file.UnreadWavelength = scan.UnreadWavelength;
                file.UnreadDate = scan.UnreadDate;
                file.LinesWithoutCount = scan.LinesWithoutCount;
                file.FirstLineWithoutCount = scan.FirstLineWithoutCount;
                file.LinesWithoutAngle = scan.LinesWithoutAngle;
                file.FirstLineWithoutAngle = scan.FirstLineWithoutAngle;
                file.Anode = AnodeDoubtOf(scan);
                file.Range = RangeDoubtOf(scan);
            }
            NameAfterFile(scan.Header, path, found);
            if (file.Scans.empty())
                file.Counting = CountingUnappliedOf(scan);
            // Caught here for each scan, so that damage in a later one does not discard those
            // already stored.
            const ReadFault fault = FaultOf([&] { file.Scans.push_back(Store(std::move(scan))); });
            if (fault != ReadFault::None && file.Scans.empty()) // A later scan that is damaged is only left out.
                throw Refusal{fault};
            if (fault != ReadFault::None) {
                ++file.ScansLeftOut;
                continue;
            }
            const Pattern& kept = file.Scans.back().Scan;
            // In a scan measured downwards the last point is the lowest: run from 90 to 10
            // degrees, it ends at StartAngle, 10.
            const double lastAngle = descending ? kept.StartAngle : kept.EndAngle;
            // Cut, Even and Short are each taken from the first scan they apply to, which may be
            // three different scans.
            if (points > MaxScanPoints && !file.Cut)
                file.Cut = PatternFile::PointsCut{points, lastAngle};
            if (uneven > 0 && !file.Even)
                file.Even = PatternFile::StepMadeEven{uneven, kept.NumPoints(), std::abs(kept.StepSize)};
            if ((stated > 0 || cutAfter) && !file.Short)
                file.Short = PatternFile::PointsMissing{stated, lastAngle};
        }
    });
    return file;
}

} // namespace

PatternFile ReadPatternFile(const QString& path, PatternFormat format, Choosing choosing)
{
    return Read(path, format, {}, choosing);
}

PatternFile TryOtherFormats(const QString& path, const QList<PatternFormat>& tried, Choosing choosing)
{
    return Read(path, PatternFormat::All, tried, choosing);
}

std::optional<ScanSummary> ReadScanSummary(const QString& path, PatternFormat format)
{
    std::optional<ScanSummary> summary;
    // The fault is dropped on purpose, as an empty summary is sign enough of failure.
    FaultOf([&] {
        auto [found, scans, leftOut] = Decode(path, format, {}, {.Mode = ReadMode::Header});
        RawScan& scan = scans.front();
        NameAfterFile(scan.Header, path, found);
        const int count = Narrow<int>(std::max(scan.SkippedValues, qint64(scan.Values.size())));
        summary = {HeaderOf(scan, count), count, scan.Id, scan.Wavelength};
    });
    // A failure under a named format is tried once more with All. That second call returns
    // whatever it has, so the recursion ends there.
    return summary || format == PatternFormat::All ? summary : ReadScanSummary(path);
}

// Decode asks this before reading as a named format, and refuses one without a reader as
// Undescribed.
bool CanRead(PatternFormat format)
{
    return std::ranges::find(Readers(), format, &ReaderEntry::Code) != Readers().end();
}

} // namespace kelo
