#pragma once

#include "engine/refdb/indexscans.h"

#include <functional>
#include <optional>
#include <span>

// Thinning PhaseIdList. The cards that stay keep their order. Each returns whether any went.

namespace kelo {

struct CardEntry;

enum class TrimMode { Off, KeepPassing, RemovePassing };

/// An error in the test, or ESC, leaves the list as it is.
bool TrimCards(TrimMode mode, const std::function<bool(const CardEntry&)>& passes);
/// By the criteria that SearchByCell and SearchByTop3 apply to a database.
bool FilterListedCards(TrimMode mode, ChemistryTest test);
bool TrimByCardFilters(TrimMode mode, SummaryTest test);

/// The test of SearchByTop3 for these cards, which reads their strongest lines from their databases' indexes while
/// TopLinesOn. Nothing, with a message, when the lines of one of them cannot be read: it would pass for a card that
/// lacks them.
std::optional<std::function<bool(const CardEntry&)>> SummaryFilter(SummaryTest test, std::span<const CardEntry> cards);

enum class NamedCards { Pass, Fail };
/// `name` is read as a NameKey. When no card has it, all stay.
bool TrimByName(TrimMode mode, NamedCards named, const QString& name);

} // namespace kelo
