#pragma once

// A sort of short lists by a number of each item.

#include <algorithm>
#include <array>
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

/// Sorts `items` by `less`, which orders them as the numbers `place` gives them, and ties as it will: first by a
/// coarse key of the number, in two passes of counting, and then exactly, by moving each item back past the few of
/// its key that it comes before. For the many short lists of numbers that a search for a cell sorts, a fraction of the
/// time of a sort by comparison.
template <class T, class Place, class Less>
void SortByPlace(std::vector<T>& items, std::vector<T>& scratch, Place place, Less less)
{
    const std::size_t n = items.size();
    // Counting over the keys' digits costs as much as a sort by comparison of a few dozen.
    constexpr std::size_t FewItems = 64;
    if (n < FewItems) {
        std::sort(items.begin(), items.end(), less);
        return;
    }
    double lowest = place(items[0]);
    double highest = lowest;
    for (const T& item : items) {
        lowest = std::min(lowest, place(item));
        highest = std::max(highest, place(item));
    }
    // A key that never falls as the number rises, so that items of different keys stand in their order.
    constexpr double Keys = 65535;
    const double scale = highest > lowest ? Keys / (highest - lowest) : 0;
    const auto key = [&](const T& item) {
        return std::uint32_t(std::clamp((place(item) - lowest) * scale, 0.0, Keys));
    };
    constexpr std::size_t Digits = 256;
    std::array<std::uint32_t, Digits> low{};
    std::array<std::uint32_t, Digits> high{};
    for (const T& item : items) {
        const std::uint32_t k = key(item);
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
    scratch.resize(n);
    for (const T& item : items)
        scratch[low[key(item) & 0xff]++] = item;
    for (const T& item : scratch)
        items[high[key(item) >> 8]++] = item;
    MoveIntoOrder(items, less);
}

} // namespace kelo
