#pragma once

// A reference pattern in full: what goes into the index files, whatever its source.

#include "engine/model/cards.h"

namespace kelo {

struct ReferencePattern {
    CardId Id;
    QString Name;
    QString Formula; // or a label in square brackets
    QString Note;
    int MineralGroup = 0; // as in CardEntry
    CardSummary Summary;
    CardChemistry Chemistry;
    std::vector<LineRec> Lines; // by falling d
};

/// The largest intensity; 0 without lines.
int LargestIntensity(std::span<const LineRec> lines);

/// Whether a cell angle is known, and not a right angle.
bool IsOblique(float angle);

/// With the cell constants that cards leave out because their system fixes them.
CardSummary WithAllConstants(CardSummary summary);

/// The cell volume in cubic angstrom; 0 when the cell is incomplete.
float VolumeOf(const CardSummary& summary);

/// Works out the elements, amounts and chemical groups from the formula.
void StoreChemistry(ReferencePattern& pattern);

/// StoreChemistry, and all else that follows from formula and cell and is still 0: volume, Z, atoms per cell,
/// and whether the phase is inorganic, organic, a mineral or metallic.
void DeriveCardData(ReferencePattern& pattern);

} // namespace kelo
