#pragma once

// The strongest lines of a reference pattern, coded as the search index holds them.

#include "numlib/lines/linerec.h"

#include <span>
#include <vector>

namespace kelo {

constexpr float SmallestCodedD = 1.14F; // angstrom; 85 degrees 2-theta for copper

/// LineCode::Angle for a spacing of at least SmallestCodedD.
int AngleCodeOf(double d);

struct LineCode {
    int Angle = 0;     // theta for copper K-alpha-1, in hundredths of a degree
    int Intensity = 0; // the strongest line is 100

    bool operator==(const LineCode&) const = default;
};

struct StrongestLines {
    int MaxIntensity = 0;        // on the list's own scale
    std::vector<LineCode> Codes; // strongest first; of equal ones, the lower angle first
};

/// Codes the lines with d above 1.14 angstrom in list order, until there are 32 and one of them is above 90.
StrongestLines SortL16(std::span<const LineRec> lines);

} // namespace kelo
