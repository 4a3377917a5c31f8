#pragma once

// All that the search knows of a pattern: its peaks, and how strong a line could be anywhere without making one.

#include "numlib/searchmatch/curve.h"
#include "numlib/searchmatch/decomposition.h"
#include "numlib/searchmatch/options.h"

#include <optional>
#include <vector>

namespace kelo::Sm {

struct Pattern {
    Curve Counts;              // with or without the background
    double Wavelength = 0;     // Å
    double Wavelength2 = 0;    // of K-alpha-2; 0 when the counts are known to be free of it
    double WavelengthBeta = 0; // of the tube's K-beta, which a filter leaves a little of; 0 when unknown
    // Of counts that a smoothing made, the counts that it was made from, at the same points, whose noise is that of the
    // smoothed ones in sums over many; empty for counts as measured, or where they are not at hand.
    std::vector<double> Unsmoothed;
};

constexpr double Alpha2Share = 0.5; // of the intensity of K-alpha-1

// A pattern without its background.
struct NetPattern {
    Curve Counts;
    std::vector<double> Variance;
    Resolution Widths;
};

// Nothing for a pattern that is too short, or has no scale of angles.
std::optional<NetPattern> NetPatternOf(const Pattern& pattern);

struct Evidence {
    double Wavelength = 0;
    Resolution Widths;
    std::vector<Peak> Peaks; // by rising angle
    Curve Ceiling;           // the greatest height that a line can have there
    double TallestPeak = 0;
    // Whether the ends of the range cut the peaks there, as those of measured counts do; a peak list's are whole.
    bool CutsPeaksAtEnds = false;
};

// K-alpha-2 is stripped only when the peaks show it.
Evidence EvidenceOfPattern(const Pattern& pattern, const Options& options);

// For a peak list without its pattern. A line is taken to be missed only when it is as weak as the weakest peaks.
Evidence EvidenceOfPeaks(std::vector<Peak> peaks, AngleRange range, double wavelength);

} // namespace kelo::Sm
