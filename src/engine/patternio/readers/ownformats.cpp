// Kelo's own text and binary pattern files.

#include "engine/patternio/readers/readers.h"
#include "engine/services/formats/scanfiles.h"

namespace kelo {
namespace {

QByteArray Shared(std::string_view bytes)
{
    return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
}

bool Matches(std::string_view bytes)
{
    return ScanFileFormat(Shared(bytes)) != PatternFormat::All;
}

RawScans Read(const Source& source)
{
    RawScans scans;
    for (const auto& [scan, wavelength, countsPerSecond] : DecodeScanFile(Shared(source.Bytes))) {
        scans.push_back({.Header = scan,
                         .Start = scan.StartAngle,
                         .Step = scan.StepSize,
                         .Values = {scan.Counts.begin(), scan.Counts.end()},
                         .Weights = {scan.Weights.begin(), scan.Weights.end()},
                         .Wavelength = wavelength,
                         .CountsPerSecond = countsPerSecond});
    }
    return scans;
}

} // namespace

const Reader OwnFormatsReader{Matches, Read};

} // namespace kelo
