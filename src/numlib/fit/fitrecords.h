#pragma once

// The records of a profile fit. The program keeps one FitSetupRec, `FitSetup`, and one list of FitProfileRec,
// `FitProfile`, whose length is the number of profiles. The values of the enums are stored in files.

#include <array>
#include <cstdint>

namespace kelo {

constexpr int MaxFitProfiles = 500;
constexpr int MaxBackTerms = 5;
constexpr int FitGroupCount = 32;
constexpr int ScanFitSlotCount = 16; // profiles that a scan keeps of its own fit

enum class ProfileShape { PearsonVII = 0, PseudoVoigt = 1 };

// Indices of FitProfileRec::Refine.
enum RefineIndex { RefineHeight, RefineTwoTheta, RefineFwhm, RefineExponent, RefineMixing, RefineSkewness };

// Indices of FitProfileRec::Esd.
enum EsdIndex { EsdHeight, EsdTwoTheta, EsdFwhm, EsdShape, EsdSkewness };

// Indices of FitSetupRec::InitialShape.
enum InitialIndex { InitialSkewness, InitialExponent, InitialMixing };

// Indices of FitSetupRec::LockFlags.
enum LockIndex {
    // One value is refined for all profiles that are not amorphous.
    LockFwhm,
    LockShape,
    LockSkewness,
    // All profiles are drawn alike.
    LockFillPattern,
    LockLineStyle,
    LockColor,
    // New profiles do not refine the value.
    FixSkewness,
    FixExponent,
    FixMixing,
};

struct FitProfileRec {
    ProfileShape ShapeKind = ProfileShape::PearsonVII;
    float TwoTheta = 0; // degrees, of K-alpha-1, without the view's zero shift; 0 marks an empty slot
    int TopCounts = 0;  // at the top, background included
    int BackCounts = 0; // background under the top
    int AreaCounts = 0; // net counts, summed over the points
    float Fwhm = 0;     // degrees
    float Exponent = 0; // of a Pearson VII
    float Mixing = 0;   // Lorentzian fraction of a pseudo-Voigt
    float Skewness = 0; // -0.9 to 0.9; a positive value steepens the high-angle side

    std::array<float, 5> Esd{};   // VARIANCES, by EsdIndex; 0 for no estimate
    std::array<bool, 6> Refine{}; // by RefineIndex
    bool InRange = true;          // took part in the last fit; stored as 0 when true, else -1
    bool Amorphous = false;
    int GroupNo = 0; // the fit group that holds its background, 0 for none

    // The reference line that it is matched to
    int Phase = 0; // number of the overlay, 0 for none
    int RefIntensity = 0;
    int H = 0;
    int K = 0;
    int L = 0;

    // Drawing
    int FillPattern = 0;            // 0 to 7
    int LineStyle = 0;              // 0 to 4
    std::uint32_t ProfileColor = 0; // 0x00BBGGRR
    int HandleX = 0;                // twips, of the top in the pane that drew it last; -999 when out of view
    int HandleY = 0;

    int NetHeight() const { return TopCounts - BackCounts; }
    bool IsPseudoVoigt() const { return ShapeKind != ProfileShape::PearsonVII; }
    float ShapeValue() const { return IsPseudoVoigt() ? Mixing : Exponent; }
    bool operator==(const FitProfileRec&) const = default;
};

// Coefficients of a polynomial in 2-theta / 100, lowest power first.
using BackCoefficients = std::array<float, MaxBackTerms>;

// The range and background of a past fit, over which its profiles are drawn after the fit range has moved on.
struct FitGroup {
    int BackTerms = 0;   // 0 for a free entry
    float RangeFrom = 0; // degrees
    float RangeTo = 0;
    BackCoefficients BackCoef{};
    // How its last fit ended; a work file keeps that of the current fit
    struct Halt {
        float TwoTheta = 0; // degrees, of the profile whose value lies farthest from where fitting on takes it
        double Esds = 0;    // how far, in the standard deviations of that value
        bool operator==(const Halt&) const = default;
        /// A value further than 3 of its standard deviations from where fitting on takes it is not known to be where
        /// it is within them: the fit is doubted as halted short of its minimum.
        bool Doubted() const { return Esds > 3; }
    };
    Halt HaltedShort{}; // where the most iterations ended its fit

    bool operator==(const FitGroup&) const = default;
};

// What crystallite sizes are computed from.
enum class SizeBasis { Fwhm = 0, IntegralBreadth = 1 };

enum class SizeStrainMode { SizeOnly = 0, StrainOnly = 1, SizeAndStrain = 2 };

// The value of FitSetupRec::FitControl while clicks add profiles.
constexpr int AddingProfiles = -1;

struct FitSetupRec {
    int FitControl = 0; // number of the selected profile, 0 for none, or AddingProfiles

    // New profiles
    ProfileShape NewShape = ProfileShape::PseudoVoigt;
    bool FromOverlays = false;                        // start at the overlays' lines, not at the peaks
    bool UseInitialWidth = false;                     // else the instrument's FWHM
    float InitialWidth = 0.1F;                        // degrees
    std::array<float, 3> InitialShape{0, 1.5F, 0.5F}; // by InitialIndex
    int NewFillPattern = 7;
    int NewLineStyle = 0;

    // The model
    bool FitKa2 = true;              // profiles are K-alpha doublets
    std::array<bool, 9> LockFlags{}; // by LockIndex
    int BackTerms = 0;               // refined background coefficients; 0 takes the pattern's background curve
    BackCoefficients BackCoef{};
    float AmorphousWidth = 3; // degrees; a wider profile is amorphous
    float NoiseFactor = 1;    // noise of calculated data, in standard deviations

    // The fit range and the result
    float RangeFrom = 0; // degrees
    float RangeTo = 0;
    int FirstPoint = 0; // counted from 1
    int LastPoint = 0;
    int MaxCount = 0; // largest count in the range
    float RValue = 0; // weighted R as a fraction; negative when only evaluated, 0 for none
    std::array<FitGroup, FitGroupCount> FitGroups{};

    // What is drawn
    bool OverOption = true;            // the sum of the profiles
    bool PeakOption = true;            // each profile
    bool DiffOption = true;            // the difference curve
    bool FillOption = false;           // profiles are filled
    bool BackCurveOption = true;       // the background
    bool LineOption = true;            // a marker at each position
    bool ColorPhases = false;          // matched profiles take their overlay's colour
    std::uint32_t FitColor = 0x800000; // 0x00BBGGRR

    // Lists and reports
    bool HideEsd = false;
    bool Centroids = false; // positions are centroids, not tops
    bool OptionsHidden = false;
    kelo::SizeBasis SizeBasis = kelo::SizeBasis::Fwhm;

    // Size and strain
    SizeStrainMode SizeFitMode = SizeStrainMode::SizeAndStrain;
    bool ZeroXY = false;    // the plot includes the origin
    float FwhmExponent = 2; // n of (B^n - b^n)^(1/n), which removes the instrument's width b

    bool operator==(const FitSetupRec&) const = default;
};

} // namespace kelo
