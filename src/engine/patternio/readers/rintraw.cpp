// The older Rigaku RINT binary files, of which only some offsets are known.

#include "engine/patternio/readers/binaryview.h"
#include "engine/patternio/readers/readers.h"
#include "platform/paths.h"

#include <cmath>

namespace kelo {
namespace {

constexpr int DataOffset = 3058;

bool Matches(std::string_view bytes)
{
    return bytes.starts_with("FI") && BinaryView(bytes).Has(22, "BU");
}

RawScans Read(const Source& source)
{
    const BinaryView file(source.Bytes);
    RawScan scan{.Start = file.F32(3004), .Step = file.F32(3012), .Wavelength = file.F64(984)};
    scan.Header.Title = BaseName(source.Path);
    scan.Header.DwellTime = -file.F32(3000);

    // Descriptions of this layout disagree, so the file must bear it out.
    const qint64 count = file.U32(3054);
    const double expected = (file.F32(3008) - scan.Start) / scan.Step + 1;
    if (!(std::abs(expected - double(count)) <= 1.01) || !file.Holds(DataOffset, 4 * count))
        throw Refusal();
    file.ReadValues<float>(scan, source.Mode, DataOffset, count);
    return {scan};
}

} // namespace

const Reader RintRawReader{Matches, Read};

} // namespace kelo
