#pragma once

#include "engine/graphics/page/printing.h"
#include "engine/model/cards.h"

#include <QStringList>

// What the user does with the retrieved cards, PhaseIdList, in the retrieval window or the side list.

namespace kelo {

/// A longer list may be shown in part. It cannot be searched or moved to another window, and goes with its window.
constexpr int ShortListLimit = 500;

/// Sorts the list by HitSortColumn, selects its first card and notifies Changed::Hits.
void ShowHits();
void ClearList();
/// Erases these entries or, when only a part of the list is shown and the user agrees, all.
void EraseListedCards(std::span<const int> entries);

/// Null when none is selected.
CardEntry* SelectedCard();
/// The height of the selected card's lines in percent; for a card without intensities, that of all short sticks.
int LineMarkerPercent();
void SetLineMarkerPercent(int percent);
void ResetLineMarkerPercent();
/// Makes the card with this number the current one and draws its lines, without listing it.
void ShowCardNumber(const QString& number);

/// Marks those of the entries that have lines, and no others.
void MarkSelected(std::span<const int> entries);
/// Hands them to the window that owns the list (see SearchContext), or else overlays them.
void HandOverCards(std::span<const int> entries);
/// Scores the listed cards against the current pattern, and shows the hits.
void SearchListedCards();

/// The names of the list files in the user's folder.
QStringList UserListFiles();
/// Replaces the list.
void ReadListFile(const QString& name);
/// The extension chooses the kind of file; for one that names none, the list is written as it is shown.
bool SaveListFile(const QString& path);
void PrintCardList(PrinterDialog dialog);

} // namespace kelo
