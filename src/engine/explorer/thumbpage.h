// Where printed thumbnails go on the pages.
#pragma once

#include <vector>

namespace kelo {

struct ThumbPageGrid {
    int Columns = 1;
    int Rows = 2;
    int FontSize = 8;
};

/// From the choices of 1 to 4 per row and 2 to 9 per column (indexes from 0), which a landscape page exchanges.
ThumbPageGrid ThumbGrid(int perRowIndex, int perColumnIndex, bool landscape);

struct ThumbCell {
    int Entry = 0; ///< In the list of thumbnails.
    int Page = 0;
    int Column = 0;
    int Row = 0;
};

/// The cell of the one that is printed as number `placed` (from 0).
ThumbCell CellOf(int placed, int entry, const ThumbPageGrid& grid);

/// The printed ones fill the cells in order, row by row; one that cannot be read takes none.
std::vector<ThumbCell> PlaceThumbnails(const std::vector<bool>& readable, const ThumbPageGrid& grid);

} // namespace kelo
