#pragma once

// Ordering a list of cards by one of its columns.

#include "engine/model/cards.h"

namespace kelo {

/// A sort key is one of these, or its negative for the reverse order.
namespace SortBy {
enum : int {
    Name = 1,
    Formula,
    Class,
    Number,
    Source,
    Fom,
    Intensity,
    Offset,
    DRatio,
    Density,
    Pearson,
    SpaceGroup,
    EdgeA,
    EdgeB,
    EdgeC,
    Z,
    RIR,
    Frequency,
    Group,
    StructureNumber,
    Checked,
    MostLikely,
    Alpha = 91,
    Beta,
    Gamma,
    LineCount = 96,
    AxialRatio,
    Volume = 99
};
}

/// The lattice letter of a Pearson symbol as a number: P 1, R 2, A, B and C 3, I 4, F 5; 0 for any other.
int CentringCode(char letter);

/// What orders cards of equal value: the better figure of merit, or the higher number or set, comes first.
enum class TieMode { Set = -1, Number = 0, Fom = 1 };

void SortHitList(NumberedList<CardEntry>& list, int key, TieMode tie);

/// The key of the column with this two-letter code; its negative when that is the `current` key already.
int FieldCodeIndex(const QString& code, int current);

/// For instance "12 Hits Sorted on Density".
QString SortKeyCaption(int count, int key);

} // namespace kelo
