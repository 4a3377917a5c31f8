// The hit files of indexing: ten slots beside each pattern, each with the options, the peaks and the hits of a run.
#pragma once

#include "engine/model/indexing.h"
#include "engine/model/peaks.h"

#include <QString>

#include <optional>
#include <vector>

namespace kelo {

class Codec;

constexpr int HitFileSlots = 10;
constexpr int StoredCells = MaxIndexHits + 2; // the control record, the hits and a spare

struct IndexHitFile {
    QString Label;
    QString Formula;
    float Units = 1; // Z
    std::array<bool, 6> SystemOn{};
    IndexingDepth Depth = IndexingDepth::Rapid;
    float ErrWindow = 0.3F; // degrees 2-theta
    int MaxCell = 25;
    int FomCutoff = 60;
    float AngleLimit = 0; // degrees 2-theta
    PeakHeaderRec Header;
    NumberedList<PeakRec> Peaks;
    NumberedList<CellRec> Hits; // at most MaxIndexHits
};

/// Tag "G6", then the label, the formula, the options, the peaks and all the cells.
void Xfer(Codec& c, IndexHitFile& file);

/// The current work as a hit file.
IndexHitFile MakeIndexHitFile(const QString& label, const IndexingState& state, const CellRec& options,
                              float angleLimit);

/// Takes a file's options into `options`, its peaks into the peak list and its hits into the state.
void UseIndexHitFile(const IndexHitFile& file, IndexingState& state, CellRec& options);

/// The name of a slot beside the current pattern, and the path of the one that exists (empty when none does).
QString IndexHitFileName(int slot);
QString IndexHitFilePath(int slot);

/// The first free slot; none when all are taken.
std::optional<int> FreeIndexHitSlot();

/// Writes the file into a slot. Throws Error.
void SaveIndexHitFile(int slot, IndexHitFile file);

/// Reads the file of a slot; none when it is missing, or when none of its peaks lies within the current pattern's
/// scan, which it says. Throws Error on a damaged file.
std::optional<IndexHitFile> ReadIndexHitFile(int slot);

/// The slots that hold a hit file, with its label.
std::vector<std::pair<int, QString>> ListIndexHitFiles();

} // namespace kelo
