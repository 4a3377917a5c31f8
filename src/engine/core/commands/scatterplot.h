#pragma once

// Plotting two columns of a list against each other.

#include "engine/core/command.h"

#include <array>
#include <vector>

namespace kelo {

/// Each has its own remembered choice of columns.
enum class ScatterList { Cards = 1, Structures, Hits };

struct ScatterColumn {
    QString Caption;
    std::function<float(int item)> Value;
    bool IsPearson = false; ///< The value is 10000 x crystal system + 1000 x centring + atoms.
};

/// A list whose items are numbered from 1.
struct ScatterSource {
    ScatterList Kind = ScatterList::Cards;
    std::function<int()> Count;
    std::vector<ScatterColumn> Columns;
    std::function<std::array<float, 3>(int item)> CellEdges;
    std::function<void(int item, bool remove)> SelectItem;
};

namespace Command {
/// Returns when the user has closed the plot.
inline Action<const ScatterSource&> ShowScatterPlot{"ShowScatterPlot"};
} // namespace Command

} // namespace kelo
