// Whether a pattern is like the current one, judged from the peak lists behind their thumbnails.
#pragma once

#include "engine/services/formats/thumbfile.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace kelo {

enum class FindLevel { Close = 0, Closer = 1, Closest = 2 };

/// A peak that a candidate must have: near Angle, and stronger than Pct.
struct PeakTarget {
    int Angle = 0; // 2-theta in hundredths of a degree
    int Pct = 0;   // the candidate's peak must be above it
};

struct FindCriteria {
    FindLevel Level = FindLevel::Closer;
    int Tolerance = 10; // hundredths of a degree, of the peak targets
    std::vector<PeakTarget> Targets;
    std::optional<std::array<float, 2>> PeakToNoise; // least and greatest P/N of a candidate

    /// Targets or a P/N range choose the test of peak locations, else peak lists are compared.
    bool ByLocation() const { return !Targets.empty() || PeakToNoise.has_value(); }
};

struct PeakComparison {
    bool Similar = false;
    float Fm = 0; // figure of merit: 0 for identical lists, larger for less alike
    int N0 = 0;   // matched reference peaks
    int N1 = 0;   // reference peaks without a partner
    int N2 = 0;   // candidate peaks without a partner, within 2 degrees of the reference's range
    /// Whether the lists were compared peak by peak as far as these figures: not by the test of peak locations, nor
    /// where too few peaks matched. Without, they are no figures of the file.
    bool Counted = false;
    std::vector<PeakPair> UnmatchedReference;
    std::vector<PeakPair> UnmatchedCandidate;
};

/// Both lists in ascending 2-theta, as thumbnails keep them.
PeakComparison ComparePeakLists(std::span<const PeakPair> reference, std::span<const PeakPair> candidate,
                                float candidatePeakToNoise, const FindCriteria& criteria);

} // namespace kelo
