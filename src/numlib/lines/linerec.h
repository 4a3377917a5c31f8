#pragma once

// The entries of d-I line lists and of reflection lists.

namespace kelo {

/// Miller indices.
struct Miller {
    int H = 0;
    int K = 0;
    int L = 0;

    bool operator==(const Miller&) const = default;
};

/// One line of a d-I list: of a reference card, an overlay, a hit or a cell.
struct LineRec {
    float D = 0;        // angstrom
    float TwoTheta = 0; // degrees; 180 or more when the wavelength cannot reach the line
    int Intensity = 0;  // on the list's own scale; the multiplicity of a line made by CalcHKL
    int H = 0;
    int K = 0;
    int L = 0;
    int AltIntensity = 0; // the intensity as a variable slit gives it
    int Tag = 0;          // each list's own: an overlay or peak number, or that lines were merged into this one

    Miller Hkl() const { return {H, K, L}; }
    bool operator==(const LineRec&) const = default;
};

/// How a reflection stands to the peak list. The values are stored in work files.
enum class ReflState {
    UnindexedPeak = -9, // not a reflection, but a peak that none explains
    Unmatched = -1,
    Excluded = 0, // not considered yet, outside the range, or rejected as an outlier
    Used = 1,
};

/// One calculated or reference line that is compared with the peaks, as in calibration and cell refinement.
struct ReflRec {
    float TwoThetaCalc = 0;  // degrees, without zero offset and displacement
    float DeltaTwoTheta = 0; // degrees, corrected calculated minus observed
    float Weight = 0;        // in a least-squares fit; 0 counts as 1
    int Spare = 0;           // each list's own
    int Strength = 0;        // multiplicity of a generated reflection, else relative intensity
    int H = 0;
    int K = 0;
    int L = 0;
    int PeakIndex = 0; // number of the matched peak, 0 for none
    ReflState State = ReflState::Excluded;

    Miller Hkl() const { return {H, K, L}; }
    bool operator==(const ReflRec&) const = default;
};

} // namespace kelo
