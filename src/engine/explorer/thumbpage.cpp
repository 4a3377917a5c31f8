/*
 * Turns the chosen page layout into a grid and deals the readable thumbnails out over its cells,
 * page after page.
 */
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
    // The font shrinks with the columns, not the rows: 8, 7, then 6 from three columns on. The
    // swap comes first, so a landscape page can have 8 columns.
    return {a + 1, b + 2, std::max(8 - a, 6)};
}

ThumbCell CellOf(int placed, int entry, const ThumbPageGrid& grid)
{
    const int perPage = grid.Columns * grid.Rows;
    const int onPage = placed % perPage;
    return {entry, placed / perPage, onPage % grid.Columns, onPage / grid.Columns};
}

std::vector<ThumbCell> PlaceThumbnails(const std::vector<bool>& readable, const ThumbPageGrid& grid)
{
    std::vector<ThumbCell> cells;
    for (std::size_t entry = 0; entry < readable.size(); ++entry) {
        // The count of cells so far is the print number: with entry 1 unreadable, entry 2 takes
        // place 1.
        if (readable[entry])
            cells.push_back(CellOf(int(cells.size()), int(entry), grid));
    }
    return cells;
}

} // namespace kelo
