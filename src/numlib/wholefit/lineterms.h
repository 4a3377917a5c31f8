#pragma once

// The kernels of a whole pattern refinement: the profile of one reflection line with its K-alpha-2 companion and
// the partial derivatives of its value, the background polynomial, and the accumulation of the normal equations.
// All in double precision; nothing here allocates.

#include "numlib/fit/fitrecords.h"

#include <array>
#include <span>

namespace kelo {

/// What a pass knows of one reflection line: its position, profile and the factors that turn the profile's
/// partial derivatives into those of the refined parameters. Filled once per pass, read at every point.
struct LineTermRec {
    std::array<int, 6> Index{}; // the terms of 1/d^2 = A I1 + B I2 + C I3 + D I6 + E I5 + F I4 by crystal system
    double InvD = 0;
    double RawTwoTheta = 0; // degrees, from the lattice, before the instrument corrections
    int Group = 0;          // the individual FWHM entry that covers the line
    /// Trigonometric factors of the raw positions of K-alpha-1 and K-alpha-2: cos(theta), cot(2theta), sin(2theta).
    std::array<double, 3> Trig1{};
    std::array<double, 3> Trig2{};
    double TanTheta = 0;
    double DTwoThetaDQ = 0; // d(raw 2-theta, degrees) / d(1/d^2)
    double Position = 0;    // corrected position of K-alpha-1, degrees
    double ShapeAt = 0;     // the position at which width, mixing and skewness were taken, before any centring
    double PosSlope1 = 1;   // d(corrected position) / d(raw position), of K-alpha-1
    double PosSlope2 = 1;   // and of K-alpha-2
    /// The profile: FWHM (degrees), its width coefficient, height (counts), mixing or exponent, skewness.
    double FWHM = 0;
    double WidthConst = 0;
    double Height = 0;
    double Mix = 0;
    double Skew = 0;
    /// How width, mixing, skewness and the intensity correction move with the corrected position.
    double FwhmByPos = 0;
    double MixByPos = 0;
    double SkewByPos = 0;
    double LnHeightByPos = 0;
    /// How the position moves with the FWHM and the skewness when a skewed line is centred on its half maximum.
    double ShiftByFwhm = 0;
    double ShiftBySkew = 0;
    /// d(height) by the phase's scale, by the line's own intensity, and H dlnC by B, thickness, March r1, r2, P.
    double HeightPerScale = 0;
    double HeightPerIntensity = 0;
    double dHdB = 0;
    double dHdT = 0;
    double dHdR1 = 0;
    double dHdR2 = 0;
    double dHdP15 = 0;
    double Ka2Raw = 0;          // raw position of the companion, degrees
    double Ka2Position = 180;   // corrected; 180 when the line has no companion
    double Ka2TanRatio = 0;     // d(raw 2-theta of K-alpha-2) / d(raw 2-theta of K-alpha-1)
    double Ka2Shift = 0;        // the companion's width is FWHM (1 + broadening Ka2Shift)
    bool HeightByWidth = false; // the height is an intensity over the mean FWHM, so it falls as the line widens
    /// With HeightByWidth, the mean FWHM and its derivative by the skewness, which every point of the line reads.
    double MeanWidth = 0;
    double MeanWidthBySkew = 0;
    /// What follows from the profile alone: -2 / FWHM, which turns a slope by ln k into one by the FWHM, and the
    /// change of ln k with the mixing or exponent at constant width.
    double ByFwhmPerLogK = 0;
    double LogKByMix = 0;
    /// What follows from the profile and the pass's K-alpha-2 ratio and broadening (PreparePass): the companion's
    /// width factor and its square, height, FWHM, width coefficient and -2 / FWHM.
    double Ka2Ratio = 0;
    double Ka2Factor = 1;
    double Ka2FactorSquared = 1;
    double Ka2Height = 0;
    double Ka2Fwhm = 0;
    double Ka2WidthConst = 0;
    double Ka2ByFwhmPerLogK = 0;
    /// And from the pass's skewness terms and width function: the angle of the shape in radians, exp(-s1 T^2),
    /// -s0 T^2 exp(-s1 T^2), and the variable of the FWHM polynomial.
    double ShapeAtRadians = 0;
    double SkewDecay = 1;
    double SkewDecayByS1 = 0;
    double FwhmVariable = 0;
};

/// The partial derivatives of a line's value at a point.
struct LineSlopes {
    double ByPos1 = 0;   // by the K-alpha-1 position, all else fixed
    double ByPos2 = 0;   // by the K-alpha-2 position
    double ByHeight = 0; // value / height
    double ByFwhm = 0;   // with the height's fall by the width when HeightByWidth
    double ByMix = 0;    // at constant FWHM
    double BySkew = 0;   // with the height's change through the mean FWHM when HeightByWidth
    double ByKa2Broad = 0;
};

/// The mean FWHM of a skewed profile, by which an intensity becomes a height.
double MeanFWHM(double fwhm, double skew);
/// Its derivative by the skewness.
double MeanFWHMBySkew(double fwhm, double skew);

/// Stores FWHM, width coefficient, height, mixing and skewness into the record; with `heightByWidth` the height is
/// an intensity over the mean FWHM.
void MiscProfile(ProfileShape shape, double height, double fwhm, double mix, double skew, LineTermRec& term,
                 bool heightByWidth = false);

/// Once the profile and the companion's place are in the record, the terms that every point of a pass reads: a
/// companion `ka2Ratio` times as high over its width factor 1 + `ka2Broad` Ka2Shift, the skewness terms s0 and s1
/// of the pass, and whether the FWHM polynomial is in tan(theta).
void PreparePass(LineTermRec& term, double ka2Ratio, double ka2Broad, double skew0, double skew1, bool caglioti);

/// The value at `twoTheta` of the line and its companion (with `ka2` and a companion below 180 degrees, whose terms
/// PreparePass made). Fills `slopes` when it is given.
double CalcIYC(ProfileShape shape, bool ka2, double twoTheta, const LineTermRec& term, LineSlopes* slopes);

/// Where a line's contributions go in the derivative vector: the global slots (zero offset first, then the other
/// position terms, polarisation, K-alpha-2 width, mixing and skewness) and the slots of the line's phase.
struct LineSlots {
    int Zero = 11, CosTheta = 12, CotTwoTheta = 13, TwoTheta = 14, Polarisation = 15, Ka2Broad = 16, SinTwoTheta = 17;
    int Mix0 = 19, Mix1 = 20, Skew0 = 21, Skew1 = 22;
    int Scale = 0;      // then overall B, thickness, March r1, r2
    int Metric = -1;    // A..F, or -1 when the lattice is not refined
    int Fwhm = -1;      // f0..f2 of the FWHM polynomial, or -1
    int Width = -1;     // the line's individual FWHM, or -1
    int Intensity = -1; // the line's individual intensity, or -1
    int Structure = -1; // the first of `structure.size()` atom parameters, or -1
};

/// Adds one line's derivatives at a point, from the partial derivatives of its value, to `d` by the chain rule, with
/// the skewness and width terms that PreparePass made. `structure` holds d(height) by each atom parameter of the
/// phase.
void Add2DV(const LineTermRec& term, const LineSlopes& slopes, const LineSlots& slots,
            std::span<const double> structure, double* d);

/// The background polynomial c0 + c1 x + ... + c_order x^order, with c9 / t and c8 / t^2 while the order leaves
/// them free (t the angle in radians, positive). `coef` and `slopes` have 10 entries.
double BGYCDV(int order, double x, double t, std::span<const double> coef, std::span<double> slopes);

/// Adds one point to the normal equations of the parameters `active` (positions in the derivative vector `d`):
/// matrix[k][l] += d_k d_l w for l <= k (lower triangle, row stride `active.size()`), rhs[k] += diff d_k w.
/// Parameters whose derivative is 0 cost nothing; `columns` and `values` hold as many entries as `active`.
void BuildMatrix(double weight, double diff, std::span<const int> active, std::span<const double> d,
                 std::span<double> rhs, std::span<double> matrix, std::span<std::size_t> columns,
                 std::span<double> values);

} // namespace kelo
