// The colours of the rows of the structure database list, by cell type or by structure category. The colours of the
// cell types are those of the card lists (CardClasses.SystemColors).
#pragma once

#include "engine/model/colorref.h"

#include <array>

namespace kelo {

enum class StructColoring {
    CellType = 0,
    Category = 1,
};

/// In the order of the settings line "CSDC".
struct StructColorsRec {
    StructColoring ColorBy = StructColoring::CellType;
    /// Of categories 1 to 15; element 0 is not shown.
    std::array<ColorRef, 16> CategoryColors = [] {
        std::array<ColorRef, 16> colors{};
        colors.fill(SystemColor::WindowText);
        return colors;
    }();
    bool Apply = false; // the rows are coloured
};
inline StructColorsRec StructColors;

} // namespace kelo
