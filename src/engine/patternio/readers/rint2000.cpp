// Rigaku RINT-2000 binary files: a chain of blocks, each with two letters and its length in a head of 12 bytes.

#include "engine/patternio/readers/binaryview.h"
#include "engine/patternio/readers/readers.h"

namespace kelo {
namespace {

constexpr int BlockHead = 12;

bool Matches(std::string_view bytes)
{
    return bytes.starts_with("FI") && BinaryView(bytes).Has(24, "BU");
}

void ReadInstrument(const BinaryView& block, RawScan& scan)
{
    scan.Header.Title = block.Text(80, 100);
    scan.Wavelength = block.F64(1188);
    scan.AnodeName = block.Text(1214, 2);
}

void ReadConditions(const BinaryView& block, RawScan& scan)
{
    if (const qint64 began = block.U32(30); began > 0)
        scan.Header.FileDate = QDateTime::fromSecsSinceEpoch(began);
    scan.Header.TubeKV = int(block.U16(814));
    scan.Header.TubeMA = int(block.U16(816));
    scan.Start = block.F32(826);
    scan.Step = block.F32(834);
    scan.Header.DwellTime = block.F32(838) > 0 ? block.F32(838) : -block.F32(822);
}

/// `end` is that of the scan conditions before the data.
void ReadData(const BinaryView& block, ReadMode mode, double end, RawScan& scan)
{
    const qint64 stated = block.U32(16);
    const qint64 held = std::min(stated, (block.U32(8) - 8) / 4);
    block.ReadValues<float>(scan, mode, 20, held);
    scan.NoteStated(stated, held); // a block that ends before the points it gives
    scan.FaceEnd(end);
}

RawScans Read(const Source& source)
{
    RawScans scans;
    RawScan current;
    double end = 0;
    for (BinaryView block(source.Bytes); block.Size() >= 2 * BlockHead; block = block.From(BlockHead + block.U32(8))) {
        if (block.Has(0, "BU"))
            ReadInstrument(block, current);
        else if (block.Has(0, "PI")) {
            ReadConditions(block, current);
            end = block.F32(830);
        } else if (block.Has(0, "DA"))
            ReadData(block, source.Mode, end, scans.emplace_back(current));
    }
    return scans;
}

} // namespace

const Reader Rint2000Reader{Matches, Read};

} // namespace kelo
