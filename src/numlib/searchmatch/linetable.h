#pragma once

// The evidence that a single line gives for its card, by the line's angle and area: a rough form of the phase fit's
// statistics that costs one look-up a line.

#include "numlib/searchmatch/explanation.h"
#include "numlib/searchmatch/options.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kelo::Sm {

class LineTable {
public:
    static constexpr int Levels = 48;

    LineTable(const Evidence& evidence, const Explanation& explanation, const Options& options);

    // Areas are counted in steps of KeyLines::LevelStep, downward from a little above the greatest peak's.
    int LevelOf(double area) const;

    // Null outside the part of the pattern that is searched; else ln of the likelihood ratio, by level.
    const float* Row(float twoTheta) const
    {
        const float place = (twoTheta - m_start) * m_binsPerDegree;
        return place >= 0 && place < m_bins ? m_rows[static_cast<std::size_t>(place)] : nullptr;
    }

    LineTable(const LineTable&) = delete;
    LineTable& operator=(const LineTable&) = delete;

private:
    std::size_t Bin(double twoTheta) const;
    double BinAngle(std::size_t bin) const { return m_start + (static_cast<double>(bin) + 0.5) / m_binsPerDegree; }
    // The chances that a line of each level hides under the ceiling, from far above it to far below it.
    using Hiding = std::array<float, 2 * Levels>;
    Hiding HidingChances() const;
    // Each bin's first level among them, which it starts from.
    std::vector<int> AddHiding(const Evidence& evidence, const Hiding& hidden);
    // Marks the bins that the peak reaches.
    void AddPeak(const Peak& peak, const Explanation::PeakState& state, std::vector<bool>& reached);

    float m_start;
    float m_binsPerDegree;
    float m_bins;
    double m_topLogArea;
    double m_scatterVariance;
    double m_areaVariance;
    std::vector<float> m_ratios;
    std::vector<const float*> m_rows;
};

} // namespace kelo::Sm
