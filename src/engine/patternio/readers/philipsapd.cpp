// Philips PC-APD binary files, versions 3 and 5.

#include "engine/patternio/readers/binaryview.h"
#include "engine/patternio/readers/readers.h"
#include "platform/convert.h"

#include <cmath>

namespace kelo {
namespace {

// Read takes the title from this same field, so a change of offset or width moves both the reading
// and the rewriting.
constexpr IdField Id{146, 20};

bool Matches(std::string_view bytes)
{
    return bytes.starts_with("V3RD") || bytes.starts_with("V5RD");
}

RawScans Read(const Source& source)
{
    const BinaryView file(source.Bytes);
    RawScan scan{.Start = file.F64(222),
                 .Step = file.F64(214),
                 .AnodeName = QStringList{"Cu", "Mo", "Fe", "Cr"}.value(file.U8(85)),
                 .Wavelength = file.F64(94),
                 .Id = Id};
    scan.Header.Title = file.Text(Id.IdPos, Id.IdLen);
    scan.Header.DwellTime = 0;
    scan.Header.TubeKV = int(file.U16(90));
    scan.Header.TubeMA = int(file.U16(92));

    // Both ends count as points: 10 to 20 in steps of 0.5 gives 20 + 1 = 21.
    const int count = ClampToInt((file.F64(230) - scan.Start) / scan.Step + 1, 0);
    file.ReadValues<quint16>(scan, source.Mode, file.Has(0, "V3") ? 250 : 810, count);
    // A stored 123 becomes 15129 / 100 = 151.29, and so 151.
    for (double& stored : scan.Values) // Ten times the root of the count is what is stored.
        stored = std::floor(stored * stored / 100);
    return {scan};
}

} // namespace

const Reader PhilipsApdReader{Matches, Read};

} // namespace kelo
