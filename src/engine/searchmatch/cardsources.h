#pragma once

// The cards of a search: those of whole databases, or those of a list.

#include "engine/searchmatch/cardrules.h"
#include "numlib/searchmatch/options.h"
#include "numlib/searchmatch/search.h"

#include <memory>
#include <span>
#include <vector>

namespace kelo {

class SearchCards : public Sm::CardSource {
public:
    explicit SearchCards(CardRules rules) : m_rules(std::move(rules)) {}

    Sm::Card Read(std::size_t index) const final;

    /// The card as a list shows it, with the hit's match but without its lines.
    CardEntry EntryOf(const Sm::Hit& hit) const;

protected:
    const CardRules& Rules() const { return m_rules; }

private:
    virtual CardEntry Entry(std::size_t index) const = 0;
    virtual std::vector<LineRec> Lines(std::size_t index) const = 0;

    CardRules m_rules;
};

/// Why a search matched no card because it had none to weigh: there were no cards to search (`offered`, before its
/// rules barred any), or its rules barred all of them. Empty where it had cards.
QString WhyNoCardSearched(const SearchCards& cards, std::size_t offered);

/// Gives the card the figure of merit, group, offset, ratio and scale of the hit.
void TakeMatch(CardEntry& card, const Sm::Hit& hit);

/// The databases of a search whose main database is `mainDb`, a number of RefDB or a MainDb.
std::vector<int> SearchedDatabases(int mainDb);

class DatabaseCards : public SearchCards {
public:
    /// Null when stopped. The first search of a database reads all its lines; what screening needs of them is kept.
    static std::unique_ptr<DatabaseCards> Open(std::span<const int> databases, CardRules rules,
                                               const Sm::Progress& progress);

    using SearchCards::SearchCards;

    std::size_t Count() const override { return m_keys.size(); }
    const Sm::CardKeys* Keys(std::size_t index) const override { return m_keys[index]; }

private:
    struct Digest;
    struct Part {
        std::shared_ptr<const CardIndex> Index;
        std::shared_ptr<const Digest> Digested;
        std::size_t First = 0;
    };

    static std::shared_ptr<const Digest> DigestOf(const std::shared_ptr<const CardIndex>& index,
                                                  const Sm::Progress& progress);
    bool Add(int db, const Sm::Progress& progress);
    std::pair<const CardIndex&, int> Locate(std::size_t index) const;
    CardEntry Entry(std::size_t index) const override;
    std::vector<LineRec> Lines(std::size_t index) const override;

    std::vector<Part> m_parts;
    std::vector<const Sm::CardKeys*> m_keys; // null for the cards that the rules bar
};

/// Card i is entry i of the list.
class ListedCardSource : public SearchCards {
public:
    ListedCardSource(std::span<const CardEntry> cards, CardRules rules);

    std::size_t Count() const override { return m_cards.size(); }
    const Sm::CardKeys* Keys(std::size_t index) const override { return &m_keys[index]; }

private:
    CardEntry Entry(std::size_t index) const override { return m_cards[index]; }
    std::vector<LineRec> Lines(std::size_t index) const override { return m_cards[index].Lines; }

    std::vector<CardEntry> m_cards;
    std::vector<Sm::CardKeys> m_keys;
};

} // namespace kelo
