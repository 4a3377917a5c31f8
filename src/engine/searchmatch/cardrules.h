#pragma once

// What the user's parameters say about a card before any pattern is looked at: whether it may be a hit, and how
// likely it is.

#include "engine/model/searchmatch.h"
#include "engine/refdb/index/cardindex.h"
#include "numlib/searchmatch/card.h"

#include <QSet>

#include <functional>

namespace kelo {

/// The same for cards whose atoms are in the same proportions, give or take hydrogen and small substitutions; 0 when
/// the chemistry names no atom but hydrogen.
std::uint64_t CompoundOf(const CardChemistry& chemistry);

/// The part of a card's records that every search tests.
struct CardTraits {
    CardId Id;
    std::uint8_t ClassBits = 0;
    bool IsOrganic = false;

    static CardTraits Of(const CardId& id, const CardSummary& summary);
};

class CardRules {
public:
    /// Reads the exclusion list and the frequent hits if `params` asks for them. The filters must have been set.
    explicit CardRules(const SMParamsRec& params);

    /// For a card of a database. Threads may share these rules.
    bool Admits(const CardTraits& traits, const CardIndex& index, int record) const;
    bool Admits(const CardEntry& card) const;

    Sm::CardStanding StandingOf(const CardEntry& card) const;

private:
    bool AdmitsKind(const CardTraits& traits) const;
    bool HasFilters() const;
    bool PassesFilters(const CardChemistry& chemistry, const std::function<QString()>& formula,
                       const CardSummary& summary) const;

    SMParamsRec m_params;
    QSet<int> m_excluded; // card keys
    QSet<int> m_frequent;
};

} // namespace kelo
