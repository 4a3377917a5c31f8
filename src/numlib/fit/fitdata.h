#pragma once

// The measurement that profiles are fitted to, and the part of it that a fit covers.

#include "numlib/fit/fitrecords.h"
#include "numlib/fit/profilecurve.h"
#include "numlib/signal/kalpha2.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace kelo {

struct FitData {
    double StartAngle = 0; // degrees
    double StepSize = 0;
    std::span<const int> Counts;     // starts with point 1
    std::span<const int> Background; // likewise; used when no background terms are refined; may be empty
    Doublet Anode;
    /// The seconds by which a count is multiplied to give counted photons: 1 for counts, the count time of a step
    /// for counts per second.
    double CountingTime = 1;
};

/// Indices Begin <= i < End.
struct IndexSpan {
    std::size_t Begin = 0;
    std::size_t End = 0;

    bool operator==(const IndexSpan&) const = default;
    /// The points of both, and those between them.
    IndexSpan Hull(const IndexSpan& other) const { return {std::min(Begin, other.Begin), std::max(End, other.End)}; }
};

/// A run of points, with the weights and the R value of a fit to them.
class FitWindow {
public:
    /// The points FirstPoint to LastPoint of the set-up, as far as the scan has them.
    FitWindow(const FitSetupRec& setup, const FitData& data);

    std::size_t Size() const { return m_data.Counts.size(); }
    std::size_t Offset() const { return m_offset; } // index in the scan of the first point
    double Angle(std::size_t i) const { return m_data.StartAngle + double(i) * m_data.StepSize; }
    double Count(std::size_t i) const { return m_data.Counts[i]; }
    /// The variance that counting gives the count, in the squared units of the counts.
    double CountingVariance(std::size_t i) const { return Count(i) / m_data.CountingTime; }
    double FixedBackground(std::size_t i) const { return i < m_data.Background.size() ? m_data.Background[i] : 0; }
    /// The count itself, but no less than the root of the largest, so that empty channels do not rule the fit.
    double Variance(std::size_t i) const { return std::max(Count(i), m_leastVariance); }
    /// The doublet when the fit has K-alpha-2.
    const std::optional<Doublet>& Ka2() const { return m_doublet; }

    IndexSpan Reach(const ProfileCurve& curve) const;
    /// Adds a profile to a calculated pattern of these points: over its reach, or over the points given.
    void Add(const ProfileCurve& curve, std::span<double> pattern) const;
    void Add(const ProfileCurve& curve, IndexSpan points, std::span<double> pattern) const;
    /// Adds a profile over its reach, as Add does, and returns the sum of its K-alpha-1 line there.
    double AddWithArea(const ProfileCurve& curve, std::span<double> pattern) const;
    /// The weighted R of a calculated pattern, as a fraction.
    double RValue(std::span<const double> pattern) const;
    /// The sum of the squared residuals, each divided by the variance of its point.
    double ChiSquare(std::span<const double> pattern) const;
    double TotalVariance() const;

private:
    FitData m_data;
    std::size_t m_offset = 0;
    double m_leastVariance;
    std::optional<Doublet> m_doublet;
};

/// Whether a profile takes part in the fit of the set-up's range.
inline bool InFitRange(const FitSetupRec& setup, const FitProfileRec& profile)
{
    return profile.TwoTheta >= setup.RangeFrom && profile.TwoTheta <= setup.RangeTo;
}

} // namespace kelo
