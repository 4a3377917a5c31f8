#pragma once

// A sort of short lists by a number of each item.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kelo {

/// Puts items that lie nearly in order in order by `less`, by moving each back past those that it comes before,
/// keeping the order of those that it takes for equal. False, with the items in some order, once more than `mostMoves`
/// moves were made.
template <class T, class Less>
bool MoveIntoOrder(std::vector<T>& items, Less less, std::size_t mostMoves = std::size_t(-1))
{
    std::size_t moves = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (!less(items[i], items[i - 1]))
            continue;
        T item = std::move(items[i]);
        std::size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j)
            items[j] = std::move(items[j - 1]);
        items[j] = std::move(item);
        moves += i - j;
        if (moves > mostMoves)
            return false;
    }
    return true;
}

/// The room that SortByPlace works in, kept from one sort to the next.
template <class T>
struct SortRoom {
    std::vector<T> Items;
    std::vector<std::uint16_t> Keys;
    std::vector<std::uint16_t> KeysAfter; // of the items in their order after the first pass
    std::vector<std::uint32_t> Counts;    // of each place, for numbers spread evenly
};

/// How the numbers of the items of a sort by place lie over their range.
enum class Spread : std::uint8_t {
    Any,   // clustered in places, or with a few far off
    Evenly // about evenly, with none far off: a place of its own for about every item sets most of them apart
};

/// Sorts `items` by `less`, which orders them as the numbers `place` gives them, and ties as it will: first by a
/// coarse key of the number, by counting, and then exactly, by moving each item back past the few of its key that it
/// comes before. For the many short lists of numbers that a search for a cell sorts, a fraction of the time of a sort
/// by comparison. Numbers of any spread take a key of two digits, in two passes; numbers spread evenly one pass over
/// about twice as many places as items, which costs less than counting over the digits of a short list.
template <class T, class Place, class Less>
void SortByPlace(std::vector<T>& items, SortRoom<T>& room, Place place, Less less, Spread spread = Spread::Any)
{
    const std::size_t n = items.size();
    // Counting over the keys' digits costs as much as a sort by comparison of a few dozen; over places for numbers
    // spread evenly, of a dozen, whose steps cannot be foreseen.
    const std::size_t fewItems = spread == Spread::Evenly ? 16 : 64;
    if (n < fewItems) {
        std::sort(items.begin(), items.end(), less);
        return;
    }
    double lowest = place(items[0]);
    double highest = lowest;
    for (const T& item : items) {
        lowest = std::min(lowest, place(item));
        highest = std::max(highest, place(item));
    }
    if (spread == Spread::Evenly) {
        // A key that never falls as the number rises, so that items of different keys stand in their order.
        constexpr std::size_t MostPlaces = std::size_t(1) << 16;
        const std::size_t places = std::min(MostPlaces, std::bit_ceil(2 * n));
        const double last = double(places - 1);
        const double scale = highest > lowest ? last / (highest - lowest) : 0;
        room.Counts.assign(places, 0);
        std::uint32_t* counts = room.Counts.data();
        const auto keyOf = [&](const T& item) {
            return std::size_t(std::clamp((place(item) - lowest) * scale, 0.0, last));
        };
        for (const T& item : items)
            ++counts[keyOf(item)];
        std::uint32_t at = 0;
        for (std::size_t k = 0; k < places; ++k)
            at += std::exchange(counts[k], at);
        room.Items.resize(n);
        T* sorted = room.Items.data();
        for (const T& item : items)
            sorted[counts[keyOf(item)]++] = item;
        items.swap(room.Items);
        MoveIntoOrder(items, less);
        return;
    }
    // A key that never falls as the number rises, so that items of different keys stand in their order; each item's
    // taken once.
    constexpr double Keys = 65535;
    const double scale = highest > lowest ? Keys / (highest - lowest) : 0;
    constexpr std::size_t Digits = 256;
    std::array<std::uint32_t, Digits> low{};
    std::array<std::uint32_t, Digits> high{};
    room.Keys.resize(n);
    std::uint16_t* keys = room.Keys.data();
    for (std::size_t i = 0; i < n; ++i) {
        const auto k = std::uint16_t(std::clamp((place(items[i]) - lowest) * scale, 0.0, Keys));
        keys[i] = k;
        ++low[k & 0xff];
        ++high[k >> 8];
    }
    const auto starts = [](std::array<std::uint32_t, Digits>& counts) {
        std::uint32_t at = 0;
        for (std::uint32_t& c : counts)
            at += std::exchange(c, at);
    };
    starts(low);
    starts(high);
    room.Items.resize(n);
    room.KeysAfter.resize(n);
    T* scratch = room.Items.data();
    std::uint16_t* keysAfter = room.KeysAfter.data();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t to = low[keys[i] & 0xff]++;
        scratch[to] = items[i];
        keysAfter[to] = keys[i];
    }
    for (std::size_t i = 0; i < n; ++i)
        items[high[keysAfter[i] >> 8]++] = scratch[i];
    MoveIntoOrder(items, less);
}

} // namespace kelo
