#include "engine/explorer/thumbpage.h"

#include <algorithm>
#include <utility>

namespace kelo {

ThumbPageGrid ThumbGrid(int perRowIndex, int perColumnIndex, bool landscape)
{
    int a = std::clamp(perRowIndex, 0, 3);
    int b = std::clamp(perColumnIndex, 0, 7);
    if (landscape)
        std::swap(a, b);
    return {a + 1, b + 2, std::max(8 - a, 6)};
}

std::vector<ThumbCell> PlaceThumbnails(const std::vector<bool>& readable, const ThumbPageGrid& grid)
{
    std::vector<ThumbCell> cells;
    int placed = 0;
    const int perPage = grid.Columns * grid.Rows;
    for (std::size_t entry = 0; entry < readable.size(); ++entry) {
        if (!readable[entry])
            continue;
        const int onPage = placed % perPage;
        cells.push_back({int(entry), placed / perPage, onPage % grid.Columns, onPage / grid.Columns});
        ++placed;
    }
    return cells;
}

} // namespace kelo
