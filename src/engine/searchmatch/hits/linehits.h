// The hits of the line-based search, which are kept in PhaseIdList. What changes them notifies Changed::Hits.
#pragma once

#include "engine/core/table.h"

namespace kelo {

/// Each place has its own sort key: SMView.SortKey, and HitSortColumn.
enum class LineHitPlace { Window, SideList };

/// Sorts them, and selects the first.
void ListLineHits(LineHitPlace place);
/// The same by that column of the table, from 0; in reverse if it is the sort key already.
void SortLineHits(LineHitPlace place, int column);
Table TabulateLineHits(LineHitPlace place);

/// Lets the user choose among the elements of the hits, and removes the hits that fail.
void TrimLineHitsByChemistry();
/// Asks first.
void ClearLineHits();

/// As a text report or, to the path of an XML document, as a phase list.
bool SaveGSM(const QString& path);
/// As a hit file or, likewise, as a phase list.
bool SaveLineHits(const QString& path);
/// The hits that are the current pattern's own, as the hit file `plf` and the text report `gsm` beside it; an empty
/// path is left out. Nothing is written when it has none.
bool FileOwnLineHits(const QString& plf, const QString& gsm);

} // namespace kelo
