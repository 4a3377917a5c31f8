#include "engine/indexing/hitfile.h"

#include "engine/indexing/indexinghits.h"
#include "engine/indexing/indexingrun.h"
#include "engine/model/anodes.h"
#include "engine/model/cellcodec.h"
#include "engine/model/scans.h"
#include "engine/refdb/cardcell.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/formats/checks.h"
#include "engine/services/formats/peakfile.h"
#include "engine/structures/formula.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/safesave.h"

namespace kelo {

namespace {

constexpr QByteArrayView HitTag = "G6";
constexpr int PeakBytes = 52;
constexpr int CellBytes = 200;
constexpr qint64 ListedBytes = 70000; // enough for any label

QString SlotExtension(int slot)
{
    return "is" + QString::number(slot);
}

} // namespace

void Xfer(Codec& c, IndexHitFile& f)
{
    c.Tag(HitTag).Text16(f.Label).Text16(f.Formula).F32(f.Units);
    for (bool& on : f.SystemOn)
        c.Flag16(on);
    c.I16(f.Depth).F32(f.ErrWindow).I16(f.MaxCell, f.FomCutoff).F32(f.AngleLimit);
    Require(c, UpTo(f.Depth, IndexingDepth::Exhaustive));
    int peakCount = f.Peaks.Count();
    int paintCount = 0;
    XferHeader(c, f.Header, peakCount, paintCount);
    Require(c, peakCount >= 0 && (!c.Reading() || qint64(peakCount + 1) * PeakBytes <= c.Remaining()));
    c.Pad(PeakBytes).Items(f.Peaks, peakCount);
    int hitCount = f.Hits.Count();
    c.I16(hitCount);
    Require(c, hitCount >= 0 && hitCount <= MaxIndexHits &&
                   (!c.Reading() || qint64(StoredCells) * CellBytes <= c.Remaining()));
    c.Pad(CellBytes).Items(f.Hits, hitCount, [&](CellRec& cell) {
        XferCellRec(c, cell);
        Require(c, UpTo(cell.CrystalSystem, CrystalSystem::Unknown) && UpTo(cell.LaueCode, LaueClass::MonoclinicA) &&
                       UpTo(cell.Depth, IndexingDepth::Exhaustive));
    });
    // The rest of the 52 cells carry nothing.
    c.Pad(qint64(StoredCells - 1 - hitCount) * CellBytes);
}

IndexHitFile MakeIndexHitFile(const QString& label, const IndexingState& state, const CellRec& options,
                              float angleLimit)
{
    IndexHitFile file{.Label = label,
                      .Formula = CellFormula,
                      .Units = CellUnits,
                      .SystemOn = options.SystemOn,
                      .Depth = options.Depth,
                      .ErrWindow = options.ErrWindow,
                      .MaxCell = options.MaxCell,
                      .FomCutoff = options.FomCutoff,
                      .AngleLimit = angleLimit,
                      .Header = PeakHeader,
                      .Peaks = PeakList,
                      .Hits = state.Hits};
    return file;
}

void UseIndexHitFile(const IndexHitFile& file, IndexingState& state, CellRec& options)
{
    if (!file.Formula.isEmpty())
        CellFormula = file.Formula;
    CellUnits = file.Units;
    options.SystemOn = file.SystemOn;
    options.Depth = file.Depth;
    options.ErrWindow = file.ErrWindow;
    options.MaxCell = file.MaxCell;
    options.FomCutoff = file.FomCutoff;
    PeakHeader = file.Header;
    const PeakPlaces before = PeakPlacesNow();
    PeakList = file.Peaks;
    PeakListKeptFrom.clear(); // read for this pattern
    KeepFixedMarksWithTheirPeaks(state, before);
    state.Hits = file.Hits;
    state.SelHit = state.Hits.Empty() ? 0 : 1;
    state.AngleLimit = file.AngleLimit;
    state.RunOptions = options;
    state.InvDMax = float(ReciprocalD(file.AngleLimit));
    state.InvDMin = float(ReciprocalD(CurrentScan.StartAngle));
    // The hits were judged by the lines of the stored peaks up to the stored limit, which order them and which the
    // report counts; the lines of a run before, on other peaks or to another limit, are not theirs.
    state.Observed = ObservedLines(file.AngleLimit, state.FixedMarks);
    state.Lambda = Lambda();
    state.Faint = FaintLines(file.AngleLimit);
    state.Counts = CountsOfThePattern();
    state.ForeignShare = false;
    // The file keeps the hits in the order of the list when they were stored; the status names the order of the list
    // now, which they take.
    SortHits(state, state.SortKey);
}

QString IndexHitFileName(int slot)
{
    return CompanionOutput(SlotExtension(slot));
}

QString IndexHitFilePath(int slot)
{
    return CompanionFile(SlotExtension(slot));
}

std::optional<int> FreeIndexHitSlot()
{
    for (int slot = 0; slot < HitFileSlots; ++slot)
        if (IndexHitFilePath(slot).isEmpty())
            return slot;
    return std::nullopt;
}

void SaveIndexHitFile(int slot, IndexHitFile file)
{
    Codec out;
    out.Put(file);
    SaveBytes(IndexHitFileName(slot), out.Bytes());
}

std::optional<IndexHitFile> ReadIndexHitFile(int slot)
{
    const QString path = IndexHitFilePath(slot);
    if (path.isEmpty())
        return std::nullopt;
    Codec in(ReadBytes(path));
    IndexHitFile file;
    in.Get(file);
    // A file left beside the pattern's name by another measurement keeps that measurement's peaks and their cells.
    if (!PeaksFitCurrentScan(path, file.Peaks))
        return std::nullopt;
    return file;
}

std::vector<std::pair<int, QString>> ListIndexHitFiles()
{
    std::vector<std::pair<int, QString>> slots;
    for (int slot = 0; slot < HitFileSlots; ++slot) {
        const QString path = IndexHitFilePath(slot);
        if (path.isEmpty())
            continue;
        try {
            Codec in(ReadBytes(path, ListedBytes));
            QString label;
            if (in.Remaining() < 4 || !in.TakeTag(HitTag))
                continue;
            in.Text16(label);
            slots.emplace_back(slot, label.trimmed());
        } catch (const Error&) {
            continue; // no label to show
        }
    }
    return slots;
}

} // namespace kelo
