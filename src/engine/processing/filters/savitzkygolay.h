// Least-squares polynomial filters: A. Savitzky and M. J. E. Golay, Anal. Chem. 36 (1964) 1627.
#pragma once

#include <span>
#include <vector>

namespace kelo {

constexpr int MaxFilterHalfWidth = 49;

class SavitzkyGolay {
public:
    /// A filter of 2 halfWidth + 1 points. One of fewer than nine points is always parabolic.
    SavitzkyGolay(int halfWidth, bool quartic, int derivative = 0);

    int HalfWidth() const { return int(m_weights.size()) - 1; }

    // These need HalfWidth() points on both sides of `point`.
    float ValueAt(std::span<const int> counts, int point) const;
    /// Never negative.
    int SmoothedAt(std::span<const int> counts, int point) const;
    /// For a filter of the second derivative: its value times the half-width.
    int CurvatureAt(std::span<const int> counts, int point) const;
    /// The standard deviation of ValueAt where each count is a number of counted events.
    float SpreadAt(std::span<const int> counts, int point) const;

private:
    std::vector<float> m_weights; // of the centre and the points to its right
    float m_leftSign;             // the weights to the left are the same, or negated for the first derivative
};

} // namespace kelo
