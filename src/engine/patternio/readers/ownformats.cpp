// Kelo's own text and binary pattern files.

#include "engine/patternio/readers/readers.h"
#include "engine/services/formats/scanfiles.h"

namespace kelo {
namespace {

// Wraps the bytes without copying them, so they must outlive the returned array and whatever still
// shares its data.
QByteArray Shared(std::string_view bytes)
{
    return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
}

// PatternFormat::All is the answer that stands for no recognised format here.
bool Matches(std::string_view bytes)
{
    return ScanFileFormat(Shared(bytes)) != PatternFormat::All;
}

// The iterator pairs copy the numbers, so the result does not lean on the vectors of `stored`.
RawScan ToRaw(const StoredScan& stored)
{
    const Pattern& scan = stored.Scan;
    return {.Header = scan,
            .Start = scan.StartAngle,
            .Step = scan.StepSize,
            .Values = {scan.Counts.begin(), scan.Counts.end()},
            .Weights = {scan.Weights.begin(), scan.Weights.end()},
            .Wavelength = stored.Wavelength,
            .CountsPerSecond = stored.CountsPerSecond,
            .Ka2Stripped = stored.Ka2Stripped,
            .RemovedBackground = {stored.RemovedBackground.begin(), stored.RemovedBackground.end()},
            .SmoothedFrom = {stored.SmoothedFrom.begin(), stored.SmoothedFrom.end()}};
}

RawScans Read(const Source& source)
{
    RawScans scans;
    // A head that cannot be decoded is no failure: control falls through to the full decoding
    // below, as in the other modes.
    if (const auto head = source.Mode == ReadMode::Header ? DecodeScanFileHead(Shared(source.Bytes)) : std::nullopt) {
        RawScan& scan = scans.emplace_back(ToRaw(head->First));
        // Only the first scan is returned here, with its number of points in place of the values.
        scan.SkippedValues = head->NumPoints;
        if (head->TitleOffset > 0)
            scan.Id = {head->TitleOffset, IdField::ToLineEnd};
        return scans;
    }
    std::ranges::transform(DecodeScanFile(Shared(source.Bytes)), std::back_inserter(scans), ToRaw);
    return scans;
}

} // namespace

const Reader OwnFormatsReader{Matches, Read};

} // namespace kelo
