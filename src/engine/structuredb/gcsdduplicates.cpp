#include "engine/structuredb/gcsdduplicates.h"

#include "engine/structuredb/gcsdfiles.h"
#include "engine/structuredb/structfilecheck.h"
#include "engine/structures/cellmass.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "numlib/cell/metric.h"
#include "platform/codec.h"
#include "platform/files.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>
#include <vector>

namespace kelo {
namespace {

constexpr int KeyBytes = 8; // a record's key in the keys part

// A structure is the same as a stored one where its structure file, read back, would be: that file writes coordinates
// and cell edges with five decimals and cell angles with three, or a coordinate as the simple fraction that they would
// give; a structure file written by an earlier build may hold the fraction for a coordinate within a ten-thousandth of
// it.
constexpr float CoordinateTolerance = 1e-4F;
constexpr double VolumeTolerance = 1e-5; // of the volume, for the single precision of the record
constexpr float EdgeRounding = 5e-6F;    // Å, half the last decimal of an edge in the structure file
constexpr float AngleRounding = 5e-4F;   // degrees, half the last decimal of an angle there

/// How far the volume of a cell may lie from that of the same cell read back from its structure file: the sum of
/// what each lattice constant's rounding there moves it, an angle of an oblique cell the most (a rhombohedral cell's
/// angle of 55°, rounded by half a thousandth of a degree, moves it by 1.3e-5 of itself), beside the precision of the
/// record.
double VolumeMargin(const CellRec& cell)
{
    // Each constant is moved by a hundred times its rounding and the change divided by a hundred, so that the volume's
    // single precision does not swamp it; the volume is near linear in each over such a step.
    constexpr float Step = 100;
    CellRec base = cell;
    CalcVolume(base);
    double margin = VolumeTolerance * base.Volume;
    for (std::size_t i = 0; i < 3; ++i)
        for (const bool angle : {false, true}) {
            CellRec moved = cell;
            float& constant = (angle ? moved.Angles : moved.Lengths)[i];
            if (constant == 0) // not given: the file writes another constant in its place, as exact as that one
                continue;
            constant += Step * (angle ? AngleRounding : EdgeRounding);
            CalcVolume(moved);
            margin += std::abs(double(moved.Volume) - base.Volume) / Step;
        }
    return margin;
}

/// Whether each lattice constant of one cell lies within the structure file's rounding of the other's, as a cell
/// read back from that file does; a cell whose angle differs in its third decimal, which the file keeps, is another,
/// even where the volume hardly moves, as in a monoclinic or triclinic cell.
bool SameCell(const CellRec& a, const CellRec& b)
{
    const CellRec x = WrittenCell(a);
    const CellRec y = WrittenCell(b);
    const auto near = [](float u, float v, float rounding) {
        // The single precision of a value read back beside the rounding.
        const double precision = 2.0 * std::numeric_limits<float>::epsilon() * std::max(std::abs(u), std::abs(v));
        return std::abs(double(u) - double(v)) <= rounding + precision;
    };
    for (std::size_t i = 0; i < 3; ++i)
        if (!near(x.Lengths[i], y.Lengths[i], EdgeRounding) || !near(x.Angles[i], y.Angles[i], AngleRounding))
            return false;
    return true;
}

bool SameAtoms(const Structure& a, const Structure& b)
{
    if (a.AtomCount() != b.AtomCount() || a.Header.ThermalKind != b.Header.ThermalKind)
        return false;
    for (int i = 1; i <= a.AtomCount(); ++i) {
        const AtomRec& x = a.Atoms[i];
        const AtomRec& y = b.Atoms[i];
        if (x.ScatIndex != y.ScatIndex || x.Multiplicity != y.Multiplicity)
            return false;
        for (int j = 0; j < 3; ++j)
            if (!(std::abs(x.Xyz[j] - y.Xyz[j]) <= CoordinateTolerance))
                return false;
    }
    return true;
}

/// Whether a stored key may be that of the structure's: the same group and atom counts, and a volume within a cubic
/// angstrom, which takes in a cell read back from its structure file and the keys of sets written before.
bool KeyMayMatch(qint64 stored, qint64 own)
{
    constexpr qint64 CountsPlace = 1000000000; // the volume term, ten thousand times the volume, stays below it
    constexpr qint64 CubicAngstrom = 10000;
    return stored / CountsPlace == own / CountsPlace &&
           std::abs(stored % CountsPlace - own % CountsPlace) <= CubicAngstrom;
}

} // namespace

std::optional<int> FindDuplicateCSD(const QString& gcsdPath, const Structure& structure, const GcsdTexts& texts,
                                    std::optional<int> except)
{
    const auto counts = ReadGcsdCounts(gcsdPath);
    if (!counts || counts->RecordCount < 1 || counts->RecordCount > MostUserRecords)
        return std::nullopt;
    // Only the keys are read in full; a record and its blocks only where its key is near.
    const QByteArray keys =
        ReadBytesAt(GcsdPartPath(gcsdPath, GcsdPart::Keys), GcsdHeaderSize, qint64(counts->RecordCount) * KeyBytes);
    const GcsdEntry own = MakeGcsdEntry(structure, 0, -1);
    const double volumeMargin = VolumeMargin(structure.Cell);
    // The atoms per cell of the key count the hydrogens or not, as the option was when a structure was stored.
    Structure measured = structure;
    CalcVolume(measured.Cell);
    std::vector<float> cellAtoms{own.CellAtoms};
    for (const bool hydrogens : {false, true})
        cellAtoms.push_back(float(CalcCellContents(measured, 0, false, hydrogens).Atoms));
    // A structure file keeps an occupancy to three decimals: the sites of a mixed site that fill it then sum to just
    // below or just above a whole atom, and the whole atoms per cell of the key, read back, are one fewer or one more.
    std::vector<qint64> ownKeys;
    for (const float atoms : cellAtoms)
        for (const float off : {0.0F, -1.0F, 1.0F})
            ownKeys.push_back(StructureKey(own.Volume, own.SpaceGroup, own.AtomCount, atoms + off));
    // The texts are compared as the text part would keep them: a name with a character beyond its character set
    // reads back with a stand-in.
    const GcsdTexts stored = AsStored(texts);
    for (int record = 1; record <= int(keys.size() / KeyBytes); ++record) {
        // Read where they lie, as ten thousand keys take a while through a codec.
        const qint64 storedKey = qFromLittleEndian<qint64>(keys.constData() + qsizetype(record - 1) * KeyBytes);
        if (record == except || std::ranges::none_of(ownKeys, [&](qint64 key) { return KeyMayMatch(storedKey, key); }))
            continue;
        Codec bytes(ReadBytesAt(GcsdPartPath(gcsdPath, GcsdPart::Directory),
                                GcsdHeaderSize + qint64(record - 1) * GcsdEntrySize, GcsdEntrySize));
        if (bytes.Remaining() < GcsdEntrySize)
            ThrowInvalidGcsd(gcsdPath);
        GcsdEntry entry;
        bytes.Get(entry);
        // A record marked deleted goes with the next compaction: the structure is not in the database to keep.
        if (entry.Deleted || !(std::abs(double(entry.Volume) - own.Volume) <= volumeMargin))
            continue;
        const GcsdRecord same = ReadStoredStructure(gcsdPath, entry);
        if (same.Texts.PhaseId == stored.PhaseId && same.Texts.Formula == stored.Formula &&
            SameCell(same.Phase.Cell, structure.Cell) && SameAtoms(same.Phase, structure))
            return record;
    }
    return std::nullopt;
}

} // namespace kelo
