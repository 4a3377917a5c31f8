#include "numlib/indexing/sortbyplace.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace kelo {
namespace {

/// Both ways of counting give the order of a sort by comparison for short and long lists, numbers spread evenly or
/// clustered with a few far off, ties and all, and a room kept from one sort to the next.
TEST(SortByPlace, GivesTheOrderOfASortByComparisonWhateverTheSpread)
{
    struct Item {
        double Value = 0;
        int Tag = 0;
    };
    const auto place = [](const Item& x) { return x.Value; };
    const auto less = [](const Item& x, const Item& y) { return x.Value < y.Value; };
    std::mt19937 random(20261231);
    std::uniform_real_distribution<double> share(0, 1);
    SortRoom<Item> room;
    for (const Spread spread : {Spread::Any, Spread::Evenly})
        for (const int count : {5, 16, 63, 64, 65, 200, 3000})
            for (const bool clustered : {false, true}) {
                SCOPED_TRACE(testing::Message() << "count " << count << (clustered ? ", clustered" : ", even")
                                                << (spread == Spread::Evenly ? ", counted evenly" : ""));
                std::vector<Item> items;
                for (int i = 0; i < count; ++i) {
                    double value = share(random);
                    if (clustered)
                        value = i % 50 == 0 ? 1e6 * value : 1 + 1e-7 * std::floor(100 * value);
                    items.push_back({value, i});
                }
                // Ties of equal values.
                for (int i = 3; i < count; i += 7)
                    items[std::size_t(i)].Value = items[std::size_t(i - 3)].Value;
                std::vector<Item> expected = items;
                std::ranges::stable_sort(expected, less);
                SortByPlace(items, room, place, less, spread);
                ASSERT_EQ(items.size(), expected.size());
                for (std::size_t i = 0; i < items.size(); ++i)
                    ASSERT_EQ(items[i].Value, expected[i].Value) << "at " << i;
                std::vector<int> tags;
                for (const Item& item : items)
                    tags.push_back(item.Tag);
                std::ranges::sort(tags);
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(tags[std::size_t(i)], i);
            }
}

} // namespace
} // namespace kelo
