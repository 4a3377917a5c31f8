#pragma once

// Reference patterns as the search sees them, and the source that supplies them.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelo::Sm {

struct CardLine {
    float D = 0;         // Å
    float Intensity = 0; // on any scale
    std::array<std::int16_t, 3> Hkl{};
};

// What is known of a card apart from the pattern.
struct CardStanding {
    std::uint64_t Compound = 0; // the same for all cards of one compound; 0 when unknown
    std::uint64_t Name = 0;     // the same for all cards of one name; 0 for none
    std::uint64_t Elements = 0; // the same for all cards of the same elements, hydrogen aside; 0 when unknown
    double Prior = 0;           // ln of the odds that it is present, relative to a common phase
    double FomFactor = 1;       // below 1 promotes the hit

    bool IsSameCompound(const CardStanding& other) const { return Compound != 0 && Compound == other.Compound; }
    // Of one compound, or named alike: a mineral's cards may differ a little in what substitutes in it.
    bool IsNamesake(const CardStanding& other) const
    {
        return IsSameCompound(other) || (Name != 0 && Name == other.Name);
    }
    // Of one name, or of one compound and the same elements: a card of the compound with an element substituted in
    // small part is one of another phase.
    bool IsMeasurementOf(const CardStanding& other) const
    {
        return (Name != 0 && Name == other.Name) ||
               (IsSameCompound(other) && (Elements == 0 || other.Elements == 0 || Elements == other.Elements));
    }
};

struct Card {
    std::vector<CardLine> Lines;
    std::array<float, 6> Cell{}; // a, b, c in Å and the angles in degrees; zeros when unknown
    CardStanding Standing{};
};

// The strongest lines of a card, strongest first: all that screening needs, in one cache line.
// Spacings are logarithmic, so that a change of the cell's size is a shift.
struct alignas(64) KeyLines {
    static constexpr int Capacity = 20;
    static constexpr int CodeCount = 1 << 14;
    static constexpr double SmallestD = 0.5;   // Å, at code 0
    static constexpr double CodeStep = 0.0003; // in ln d
    static constexpr double LevelStep = 0.25;  // in ln intensity

    std::array<std::uint16_t, Capacity> Code{};
    std::array<std::uint8_t, Capacity> Weakness{}; // levels below the card's strongest line
    std::uint8_t Count = 0;
    bool Swells = false; // the card's layers swell, and its key lines are those of their bands

    static double Spacing(int code) { return SmallestD * std::exp(code * CodeStep); }
};

// Weakness is counted from `strongest` where that is the intensity of a line of the card that is stronger than these.
KeyLines KeyLinesOf(std::span<const CardLine> lines, double strongest = 0);

// What screening needs of a card: its strongest lines, and the strongest of those of shorter spacing than all of them,
// which place it on a pattern that begins beyond its strongest lines (none where it has no such lines).
struct CardKeys {
    KeyLines Strongest;
    KeyLines Beyond;
};

CardKeys CardKeysOf(std::span<const CardLine> lines);

class CardSource {
public:
    virtual ~CardSource() = default;

    virtual std::size_t Count() const = 0;

    // Null for a card that a filter rules out. Called from several threads at once.
    virtual const CardKeys* Keys(std::size_t index) const = 0;

    // Called from the searching thread only, and for a few hundred cards.
    virtual Card Read(std::size_t index) const = 0;
};

// A source of cards that are already in memory.
class CardList : public CardSource {
public:
    void Add(Card card);

    std::size_t Count() const override { return m_cards.size(); }
    const CardKeys* Keys(std::size_t index) const override { return &m_keys[index]; }
    Card Read(std::size_t index) const override { return m_cards[index]; }

private:
    std::vector<Card> m_cards;
    std::vector<CardKeys> m_keys;
};

} // namespace kelo::Sm
