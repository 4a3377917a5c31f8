#pragma once

// Adding reference overlays to the plot, and removing them. The newest overlay becomes the selected one.

#include "engine/model/overlays.h"

#include <QStringList>

#include <optional>

namespace kelo {

enum class OverlayColor { Next, Keep };

/// Appends an overlay that has lines, and works out their angles. Refuses with a message when the list is full.
bool AddOverlay(OverlayRec overlay, OverlayColor color = OverlayColor::Next);

/// Removes an overlay. Fitted profiles that refer to overlays by number are the caller's concern.
void RemoveRefOverlay(int overlay);

/// The overlay that a card would make, with the corrections of its match; the card must have been read.
OverlayRec OverlayOfCard(const CardEntry& card);
/// Whether the card's lines are scaled to the pattern when first drawn, as the preference asks: a card at the scale
/// of 1 that it has before any scaling, which no search has matched and scaled.
bool ScalesToPattern(const CardEntry& card);

/// The number of the overlay that shows the card; 0 when none does.
int FindOverlay(const CardEntry& card);

/// ReadCard, unless the card is an overlay already, which is said on the status line.
bool ReadNewCard(CardEntry& card);

/// Adds a card that has been read. One that has no scale yet is fitted to the pattern, if the user prefers that.
bool AddCardOverlay(const CardEntry& card);

/// ReadNewCard and AddCardOverlay; the card becomes CurrentCard.
bool LoadOverlayCard(CardEntry card);

/// The card behind an overlay; nothing for a d-I list, when its database is gone, or when the number is another card's
/// now.
std::optional<CardEntry> ReadOverlayCard(int overlay);

/// These add several cards, and pass over those that are overlays already. They return how many were added.
int OverlayCards(std::span<const CardEntry> cards);
enum class ListedCards { Marked, All };
int OverlayCardList(ListedCards which);
int OverlayTaggedHits();

/// A new pattern keeps the overlays of the one before, at `previous`, for the user to look at; they are not phases
/// identified on it until the user overlays their cards again. Those kept from `current` itself are its own again, and
/// the same file loaded again keeps all as they are. The hits and the matched accepted phases are marked so too, and
/// the overlays made of them are kept ones. A file `rewritten` since it was read holds another pattern under the same
/// name, as a new measurement that an instrument writes over the last: nothing is its own. Those kept from `current`
/// stay kept where they were `keptFromAnother` measurement than the one it holds now.
void MarkKeptOverlays(const QString& previous, const QString& current, bool rewritten = false,
                      bool keptFromAnother = false);

/// Whether an overlay, a hit or an accepted phase is kept from the pattern at `path`.
bool AnyKeptFrom(const QString& path);

/// Removes the overlays kept from other patterns, as a search that starts a new hit list does.
void EraseKeptOverlays();

/// The captions of the overlays, among the first `count`, that were kept from other patterns.
QStringList KeptPhaseCaptions(int count);

/// Adds a hit of SMHits with its colour and its match.
bool OverlayHit(int hit);

/// Adds overlays of which only the card or d-I file and the settings are known, as saved lists have them.
int OverlayPhaseList(std::span<const OverlayRec> entries);

constexpr int MostOverlaidAtOnce = 5;
constexpr int PutIntoCardList = 999;

/// Overlays what the text names: a list file, an ICSD or GCSD code, a card number or a mineral. Returns how many cards
/// that is, or PutIntoCardList when there are too many; they are then in PhaseIdList to choose from.
int OverlayByText(const QString& text);

} // namespace kelo
