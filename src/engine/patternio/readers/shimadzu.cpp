// Shimadzu binary files. Angles and the wavelength are stored as whole numbers.

#include "engine/patternio/readers/binaryview.h"
#include "engine/patternio/readers/readers.h"

namespace kelo {
namespace {

constexpr int LastScanKind = 7; // Higher kinds are tables of peaks.
constexpr double AngleUnit = 1e-4;
constexpr double WavelengthUnit = 1e-5;

bool Matches(std::string_view bytes)
{
    return bytes.starts_with("Shimadzu XRD");
}

RawScans Read(const Source& source)
{
    const BinaryView file(source.Bytes);
    const qint64 count = file.U32(52) / 4;
    if (file.U32(32) > LastScanKind || count < 2)
        throw Refusal{ReadFault::NoData};

    // The stored step is cut to four decimals.
    RawScan scan{.Start = double(file.I32(300)) * AngleUnit,
                 .Step = double(file.I32(304) - file.I32(300)) * AngleUnit / double(count - 1),
                 .AnodeName = file.Text(220, 2),
                 .Wavelength = double(file.U32(224)) * WavelengthUnit,
                 .Comment = file.Text(100, 32)};
    scan.Header.Title = file.Text(76, 24);
    scan.Header.DwellTime = file.F32(324);
    if (scan.Header.Title.startsWith("Psi = "))
        scan.Header.Psi = scan.Header.Title.section('=', 1).toFloat();
    file.ReadValues<qint32>(scan, source.Mode, file.U32(48) + 56, count);
    return {scan};
}

} // namespace

const Reader ShimadzuReader{Matches, Read};

} // namespace kelo
