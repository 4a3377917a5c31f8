#pragma once

// A list of diffraction lines as a continuous pattern.

#include <span>
#include <vector>

namespace kelo {

struct ProfileLine {
    double TwoTheta = 0;  // degrees
    double Intensity = 0; // on the list's own scale
};

struct LinePlotFrame {
    double From = 0; // degrees, of the first point
    double To = 0;
    double Step = 0;
    int PointCount = 0;
    double FullScale = 100; // the intensity whose line gets 10,000 counts
};

/// The counts of the lines strictly between From and To, each a Pearson VII of exponent 2 and width `fwhm` (five steps
/// when that is under two). No count is below 1, so that the curve can be shown on a logarithmic axis.
std::vector<int> ProfileFromLines(const LinePlotFrame& frame, std::span<const ProfileLine> lines, double fwhm);

} // namespace kelo
