#pragma once

#include "engine/core/commands/hitlists.h"

namespace kelo {

/// A list for the scatter plot, with the one column "Density". The cell edges of an item are its value, 10 and 20.
inline XYSource DensitySource(std::vector<float>& values, int& selected)
{
    const auto points = [&](int, int yColumn) {
        std::vector<float> y = values;
        if (yColumn == 0) {
            y.resize(2 * values.size(), 10);
            y.resize(3 * values.size(), 20);
        }
        return XYSource::Points{{}, y};
    };
    const auto select = [&](bool erase, int point) {
        selected = (point - 1) % int(values.size()) + 1;
        if (erase)
            values.erase(values.begin() + selected - 1);
    };
    return {[] { return std::vector<XYSource::Column>{{7, "Density"}}; }, points, select};
}

} // namespace kelo
