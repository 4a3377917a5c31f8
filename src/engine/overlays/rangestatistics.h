#pragma once

// Statistics of the current pattern's counts, background and peaks within the view.

#include "engine/core/table.h"

#include <optional>

namespace kelo {

struct RangeStatistic {
    QString Label;
    QString Value;
    std::optional<float> Angle = {}; ///< Where the value occurs, degrees.
};

using StatisticGroup = std::vector<RangeStatistic>;

/// The counts; then the background, the peaks and the agreement with a derived pattern, each if there is one.
/// Nothing for a view of less than two points.
std::vector<StatisticGroup> RangeStatistics();
Table StatisticsTable();

/// Writes them as text, or into an XML document.
bool SaveSTA(const QString& path);
/// Asks for the name first.
void SaveStatisticsAs();

} // namespace kelo
