#pragma once

// Files that list reference cards. A name without a folder is looked for in the output, work and user folders.

#include "engine/model/overlays.h"

#include <optional>

namespace kelo {

enum class ListKind {
    None,
    Overlays, // .pdf: the overlay list as a report
    Hits,     // .plf: a hit file
    Names,    // .who: number, name and formula
    Rirs,     // .own: number, RIR and caption
    Xml,
};
ListKind PhaseListKind(const QString& name);

/// The file's cards that a database has; the others, and a missing or damaged file, are reported.
/// A name that has none of the extensions gets ".xml".
std::vector<CardEntry> CardsOfListFile(const QString& name);

/// The entries of a saved overlay list or an XML document with their settings, for OverlayPhaseList.
std::vector<OverlayRec> ReadOverlayList(const QString& name);

/// Appends the cards that PhaseIdList does not have yet, and returns how many those were.
int AppendToPhaseList(std::span<const CardEntry> cards);
int ReadPhaseList(const QString& name);

/// Writes a .own file, or for any other extension numbers and names as in a .who file.
bool WritePhaseList(const QString& path, std::span<const CardEntry> cards);
bool WritePhaseList(const QString& path, std::span<const OverlayRec> overlays);

enum class ListOf { Cards, Overlays, Hits };
/// Opens where lists of that kind are saved (card lists in the user folder, the others in the output folder), showing
/// the hit files that both the retrieval and the search/match windows save first.
std::optional<QString> AskReadListName(ListOf what);
std::optional<QString> AskSaveListName(ListOf what);

/// The entries of the main window's card box, kept from one session to the next.
QStringList LoadCardEntryList();
void SaveCardList(const QStringList& entries);

} // namespace kelo
