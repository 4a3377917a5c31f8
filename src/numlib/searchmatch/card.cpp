/*
 * Turns a card's lines into the compact logarithmic keys that screening compares. Lines are first
 * merged into blends, as a diffractometer would see them, and the strongest blends are then coded
 * by spacing and weakness. CardKeysOf does the coding twice, the second time on blends of shorter
 * spacing than the first set, with both sets on one intensity scale. CardList stores the keys
 * beside their cards.
 */
#include "numlib/searchmatch/card.h"

#include "numlib/searchmatch/reflections.h"

#include <algorithm>
#include <cmath>

namespace kelo::Sm {
namespace {

// Lines whose spacings differ by less than this fraction make one peak on an ordinary diffractometer.
constexpr float Unresolved = 0.0025F;

struct Blend {
    float D;
    float Intensity;
};

std::vector<Blend> BlendsOf(std::span<const CardLine> lines)
{
    std::vector<Blend> blends;
    blends.reserve(lines.size());
    for (const CardLine& line : lines) {
        if (line.D > KeyLines::SmallestD && line.Intensity > 0)
            blends.push_back({line.D, line.Intensity});
    }
    if (!std::ranges::is_sorted(blends, std::greater{}, &Blend::D))
        std::ranges::sort(blends, std::greater{}, &Blend::D);

    // Merges in place: `kept` never passes the element being read, and the descending order brings
    // neighbours together.
    std::size_t kept = 0;
    for (const Blend line : blends) {
        if (kept > 0 && blends[kept - 1].D - line.D < Unresolved * line.D) {
            Blend& last = blends[kept - 1];
            last.Intensity += line.Intensity;
            // The intensity is already the sum, so this gives the weighted mean: 2.000 Å at 100
            // and 1.996 Å at 50 make 1.9987 Å at 150.
            last.D += (line.D - last.D) * line.Intensity / last.Intensity;
        } else {
            blends[kept++] = line;
        }
    }
    blends.resize(kept);
    return blends;
}

// The strongest of the blends, strongest first, their weakness counted from `strongest`.
KeyLines KeysOfBlends(std::vector<Blend> blends, double strongest)
{
    KeyLines keys;
    if (blends.empty())
        return keys;
    const auto stronger = [](Blend a, Blend b) {
        return a.Intensity != b.Intensity ? a.Intensity > b.Intensity : a.D > b.D;
    };
    const auto first = blends.begin() + std::min<std::ptrdiff_t>(blends.size(), KeyLines::Capacity);
    std::nth_element(blends.begin(), first, blends.end(), stronger);
    std::sort(blends.begin(), first, stronger);
    strongest = std::max<double>(strongest, blends.front().Intensity);
    for (auto next = blends.begin(); next != blends.end(); ++next) {
        // Reached only when some of the first blends were skipped below; the rest are left
        // unsorted until then.
        if (next == first)
            std::sort(first, blends.end(), stronger);
        const Blend line = *next;
        // The 0.5 rounds to the nearest step: 1 Å gets code 2310, and half the strongest intensity
        // gets weakness 3.
        const double code = std::log(line.D / KeyLines::SmallestD) / KeyLines::CodeStep + 0.5;
        const double weakness = std::log(strongest / line.Intensity) / KeyLines::LevelStep + 0.5;
        // Values too large for their fields are dropped, such as spacings above about 68 Å, and
        // take no place in the count.
        if (!(code < KeyLines::CodeCount && weakness < 256))
            continue;
        keys.Code[keys.Count] = static_cast<std::uint16_t>(code);
        keys.Weakness[keys.Count] = static_cast<std::uint8_t>(weakness);
        if (++keys.Count == KeyLines::Capacity)
            break;
    }
    return keys;
}

} // namespace

KeyLines KeyLinesOf(std::span<const CardLine> lines, double strongest)
{
    return KeysOfBlends(BlendsOf(lines), strongest);
}

CardKeys CardKeysOf(std::span<const CardLine> lines)
{
    std::vector<Blend> blends = BlendsOf(lines);
    CardKeys keys{KeysOfBlends(blends, 0), {}};
    if (keys.Strongest.Count == 0)
        return keys;
    const int shortest =
        *std::ranges::min_element(keys.Strongest.Code.begin(), keys.Strongest.Code.begin() + keys.Strongest.Count);
    const double strongest = std::ranges::max(blends, {}, &Blend::Intensity).Intensity;
    // The margin of one code outweighs the rounding, so no blend already among the strongest keys
    // comes back.
    std::erase_if(blends, [&](Blend line) { return line.D >= KeyLines::Spacing(shortest - 1); });
    keys.Beyond = KeysOfBlends(std::move(blends), strongest);
    return keys;
}

void CardList::Add(Card card)
{
    // The keys must be taken before the card is moved from; both vectors share one index.
    m_keys.push_back(ScreeningKeys(card));
    m_cards.push_back(std::move(card));
}

} // namespace kelo::Sm
