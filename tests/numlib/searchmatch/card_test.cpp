#include "numlib/searchmatch/card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace kelo::Sm {
namespace {

/// The keys as the whole list sorted from the strongest line gives them, for lines that no two of which blend.
KeyLines KeysOfTheWholeListSorted(std::vector<CardLine> lines, double strongest, bool& reachedPastCapacity)
{
    std::erase_if(lines, [](const CardLine& line) { return !(line.D > KeyLines::SmallestD && line.Intensity > 0); });
    std::ranges::sort(lines, [](const CardLine& a, const CardLine& b) {
        return a.Intensity != b.Intensity ? a.Intensity > b.Intensity : a.D > b.D;
    });
    KeyLines keys;
    reachedPastCapacity = false;
    if (lines.empty())
        return keys;
    strongest = std::max<double>(strongest, lines.front().Intensity);
    for (std::size_t i = 0; i < lines.size() && keys.Count < KeyLines::Capacity; ++i) {
        reachedPastCapacity = i >= std::size_t{KeyLines::Capacity};
        const double code = std::log(lines[i].D / KeyLines::SmallestD) / KeyLines::CodeStep + 0.5;
        const double weakness = std::log(strongest / lines[i].Intensity) / KeyLines::LevelStep + 0.5;
        if (code < KeyLines::CodeCount && weakness < 256) {
            keys.Code[keys.Count] = static_cast<std::uint16_t>(code);
            keys.Weakness[keys.Count] = static_cast<std::uint8_t>(weakness);
            ++keys.Count;
        }
    }
    return keys;
}

TEST(KeyLines, AreThoseOfTheWholeListSortedFromTheStrongestLineWhateverTheTiesCountsAndLinesThatAreNoKeys)
{
    // Spacings on steps of 0.4 % never blend; they run from below the smallest key spacing to above the largest,
    // so that among the strongest lines some are no keys and the keys go on in the weaker ones. Intensities of a
    // few levels tie often and are then taken by spacing; a few are too weak to be keys below the strongest.
    std::mt19937 random(8817);
    std::uniform_int_distribution<int> steps(0, 1500);
    std::uniform_int_distribution<int> counts(0, 70);
    std::uniform_int_distribution<int> levels(-1, 6);
    std::uniform_int_distribution<int> chance(0, 9);
    int reached = 0;
    int sorted = 0;
    for (int list = 0; list < 4000; ++list) {
        std::vector<int> places(static_cast<std::size_t>(counts(random)));
        for (int& place : places)
            place = steps(random);
        std::ranges::sort(places);
        places.erase(std::unique(places.begin(), places.end()), places.end());
        std::ranges::shuffle(places, random);
        if (list % 5 == 0)
            std::ranges::sort(places, std::greater{});

        std::vector<CardLine> lines;
        for (const int place : places) {
            const float scale = chance(random) == 0 ? 1e-28F : 1.0F;
            lines.push_back({static_cast<float>(0.45 * std::pow(1.004, place)), scale * levels(random), {}});
        }
        const double strongest = list % 7 == 0 ? 40.0 : 0.0;

        bool pastCapacity = false;
        const KeyLines expected = KeysOfTheWholeListSorted(lines, strongest, pastCapacity);
        const KeyLines keys = KeyLinesOf(lines, strongest);
        reached += pastCapacity ? 1 : 0;
        sorted += std::ranges::is_sorted(places, std::greater{}) ? 1 : 0;
        ASSERT_EQ(keys.Count, expected.Count) << list;
        EXPECT_EQ(keys.Code, expected.Code) << list;
        EXPECT_EQ(keys.Weakness, expected.Weakness) << list;
        EXPECT_FALSE(keys.Swells);
    }
    // The lists did reach past the strongest lines for their keys, and came in either order of spacing.
    EXPECT_GT(reached, 400);
    EXPECT_GT(sorted, 400);
}

TEST(CardKeys, BeyondTheStrongestLinesAreTheStrongestOfShorterSpacingWeighedFromTheCardsStrongest)
{
    // Forty lines of falling spacing whose intensities fall with it, and five weak ones of long spacing: the twenty
    // strongest end at the twentieth, and the keys beyond them are the next twenty, however weak beside the first.
    std::vector<CardLine> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back({static_cast<float>(12 * std::pow(0.95, i)), static_cast<float>(1000 * std::pow(0.85, i)), {}});
    for (int i = 0; i < 5; ++i)
        lines.push_back({static_cast<float>(20 + i), 1, {}});
    const CardKeys keys = CardKeysOf(lines);
    ASSERT_EQ(keys.Strongest.Count, KeyLines::Capacity);
    ASSERT_EQ(keys.Beyond.Count, KeyLines::Capacity);
    const auto spacing = [](const KeyLines& keys, int line) { return KeyLines::Spacing(keys.Code[line]); };
    const int shortest = *std::ranges::min_element(keys.Strongest.Code);
    for (int line = 0; line < keys.Beyond.Count; ++line) {
        EXPECT_LT(keys.Beyond.Code[line], shortest);
        EXPECT_NEAR(spacing(keys.Beyond, line), 12 * std::pow(0.95, 20 + line), 0.01);
        // Weaker than the card's strongest line by what the list says, not by what is left of it.
        EXPECT_NEAR(keys.Beyond.Weakness[line] * KeyLines::LevelStep, -std::log(std::pow(0.85, 20 + line)),
                    KeyLines::LevelStep);
    }

    // A card whose strongest lines are also its shortest has none beyond them.
    std::vector<CardLine> rising;
    for (int i = 0; i < 30; ++i)
        rising.push_back({static_cast<float>(12 * std::pow(0.95, i)), static_cast<float>(10 + i), {}});
    EXPECT_EQ(CardKeysOf(rising).Beyond.Count, 0);
}

} // namespace
} // namespace kelo::Sm
