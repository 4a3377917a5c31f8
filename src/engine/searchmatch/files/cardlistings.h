#pragma once

// The two lists of cards that steer a search: those to leave out, and those found often. A missing file is an empty
// list; one that cannot be read is reported.

#include "engine/model/cards.h"

#include <optional>
#include <vector>

namespace kelo {

/// A search reads no more entries of either list.
constexpr int MaxListingEntries = 1000;

QString ExclusionFile();
/// The card of a line of that file: "05-0586", a tab and a caption.
std::optional<CardId> ParseExclusion(const QString& line);
std::vector<CardId> ReadExclusions();

/// Appends the card unless it is there or the list is full, and switches SMParams.ApplyExclusions on. Throws Error.
void ExcludeHit(const CardEntry& card);

struct FrequentHit {
    CardId Id;
    int Count = 0;
    QString Name;
};

/// The listing of that name, in the user's folder whatever the name may hold.
QString HitListingFile(const QString& name);
/// A line of a listing: the count, a tab, "05-0586", a blank and the name.
std::optional<FrequentHit> ParseFrequentHit(const QString& line);
/// Of the current listing, RefDbPaths.HitListName.
std::vector<FrequentHit> ReadHitFrequencies();

/// Counts the checked hits once more in the current listing. A failure is reported.
void UpdateHitListing();

} // namespace kelo
