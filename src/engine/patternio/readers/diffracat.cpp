// Siemens Diffrac-AT files, in their versions "RAW " and "RAW2".

#include "engine/patternio/readers/binaryview.h"
#include "engine/patternio/readers/readers.h"
#include "platform/dates.h"

namespace kelo {
namespace {

// The character after "RAW" is part of the test: "RAW1.01" and "RAW4.00" fail it and are left to
// the Diffrac-Plus reader.
bool Matches(std::string_view bytes)
{
    return bytes.starts_with("RAW ") || bytes.starts_with("RAW2");
}

// The ranges form a chain: each header gives its own point count at 0 and, at 148, whether another
// range follows.
RawScans ReadFirstVersion(BinaryView range, ReadMode mode)
{
    // Offsets count from behind the signature, which a further range may lack.
    constexpr int header = 152;
    // Counts from the start of the file, signature included, hence 4 more than the 36 at which the
    // title is read below.
    constexpr IdField id{40, 32};

    RawScans scans;
    bool more = true;
    while (more && range.Size() > header) {
        if (range.Has(0, "RAW "))
            range = range.From(4);
        RawScan& scan = scans.emplace_back(
            RawScan{.Start = range.F32(20), .Step = range.F32(8), .Wavelength = range.F32(68), .Id = id});
        scan.Header.DwellTime = range.F32(4);
        scan.Header.Title = range.Text(36, id.IdLen);
        range.ReadValues<float>(scan, mode, header, range.U32(0));
        more = range.U32(148) != 0;
        // Steps over the header and its 4-byte values: 1000 points take 152 + 4000 = 4152 bytes.
        range = range.From(header + 4 * range.U32(0));
    }
    if (more && !scans.empty())
        scans.back().CutAfter = true; // a range says that another follows, which the file does not hold
    return scans;
}

// Offsets in the file header include the signature here, and the number of ranges is stated up
// front.
RawScans ReadSecondVersion(const BinaryView& file, ReadMode mode)
{
    constexpr int fileHeader = 256;
    constexpr int shortestRangeHeader = 48;
    constexpr IdField id{8, 32};

    RawScan common{
        .AnodeName = file.Text(188, 2), .Wavelength = file.F32(190), .Comment = file.Text(40, 128), .Id = id};
    common.Header.Title = file.Text(id.IdPos, id.IdLen);
    common.Header.FileDate = ParseDate(file.Text(168, 10) + ' ' + file.Text(178, 10), DateOrder::DayFirst);

    RawScans scans;
    BinaryView range = file.From(fileHeader);
    for (qint64 left = file.U16(4); left > 0 && range.Size() >= shortestRangeHeader; --left) {
        const qint64 header = range.U16(0);
        // This length also leads to the values and the next range; 0 with no points would leave
        // `range` where it stands.
        if (header < shortestRangeHeader)
            throw Refusal();
        // Each scan starts as a copy of what the file header gives for all ranges.
        RawScan& scan = scans.emplace_back(common);
        scan.Header.DwellTime = range.F32(8);
        scan.Step = range.F32(12);
        scan.Start = range.F32(16);
        range.ReadValues<float>(scan, mode, header, range.U16(2));
        range = range.From(header + 4 * range.U16(2));
    }
    if (file.U16(4) > qint64(scans.size()) && !scans.empty())
        scans.back().CutAfter = true; // the header gives more ranges than the file holds
    return scans;
}

RawScans Read(const Source& source)
{
    const BinaryView file(source.Bytes);
    return file.Has(0, "RAW2") ? ReadSecondVersion(file, source.Mode) : ReadFirstVersion(file, source.Mode);
}

} // namespace

const Reader DiffracAtReader{Matches, Read};

} // namespace kelo
