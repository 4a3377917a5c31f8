#pragma once

// The windows that work on a list of hits.

#include "engine/core/command.h"

#include <vector>

namespace kelo {

/// A list as the scatter plot sees it. Its columns are numbered from 1.
struct XYSource {
    struct Column {
        int Number = 0; ///< Negative for Pearson symbols, coded as 10000 x system + 1000 x centring + atoms.
        QString Caption;
    };
    struct Points {
        std::vector<float> X;
        std::vector<float> Y;
    };

    /// The numeric columns.
    std::function<std::vector<Column>()> GetXYList;
    /// One point for each row; x column 0 gives zeros. With y column 0 there are three: all edges a, then b, then c.
    std::function<Points(int xColumn, int yColumn)> GetXYData;
    /// The user has picked a point, counted from 1.
    std::function<void(bool erase, int point)> SelectItem;

    /// Each has its own remembered choice of columns.
    enum { Cards = 1, Structures, Hits } Kind = Hits;
};

namespace Command {

/// Plots two columns against each other, and returns when the user has closed the plot.
inline Action<const XYSource&> ShowScatterPlot{"ShowScatterPlot"};

/// The chemistry filter as it stands, with ElemAffinity, for trimming a list. Answers whether the user accepted it.
inline Query<bool> ShowChemTrimming{"ShowChemTrimming"};

} // namespace Command

} // namespace kelo
