// The reflections of a phase as the fitting computes them, and the crystallite size and micro-strain that their
// refined widths give by a weighted Williamson-Hall line: the pure breadth times cos(theta) against 4 sin(theta).
#pragma once

#include "engine/wholefit/wpfrun.h"
#include "numlib/fit/fitrecords.h"

#include <functional>
#include <vector>

namespace kelo {

/// A reflection of a phase: its number among the phase's lines (from 1; the reference line of a structureless phase),
/// index and multiplicity, 2-theta before the instrument corrections, d, the intensity before and after its
/// corrections and the FWHM that the phase's width model gives there.
struct PhaseReflection {
    int Line = 0;
    std::array<int, 3> Hkl{};
    int Mult = 0;
    double TwoTheta = 0; // degrees
    double D = 0;        // angstrom
    double RawI = 0;
    double Intensity = 0;
    double Fwhm = 0; // degrees
    double FwhmVariance = 0;
    int Source = 1; // in a listing of the lines of all phases, the phase's number from 1
};

/// The reflections of phase `phase` of the model over the pattern's span, by rising 2-theta. Empty for a phase that
/// is excluded or has no lines.
std::vector<PhaseReflection> PhaseReflections(const WPFModel& model, const WPFData& data, const WPFOptions& options,
                                              int phase);

struct SizeStrainResult {
    int Size = 0;      // in the unit asked for; 0 when too large to tell
    int SizeEsd = 0;   // 0 unknown: no variances, or beyond 1000 angstrom
    double Strain = 0; // percent
    double StrainEsd = 0;
    double Correlation = 0;            // of the points of the line
    double Intercept = 0;              // of the line: the breadth of size, K lambda / size, in radians
    double InterceptEsd = 0;           // 0 unknown
    std::vector<double> NoWidthAngles; // the 2-theta of lines of the fit at which the instrument's curve gives no width
    int Lines = 0;                     // taken into the fit
    double OnlyLine = 0;               // the 2-theta of the one line taken, where only one was
};

struct SizeStrainSetup {
    SizeStrainMode Mode = SizeStrainMode::SizeOnly;
    double Lambda = 1.540562; // angstrom
    double ScherrerK = 0.9;
    double Exponent = 2;                                    // of the breadth deconvolution; outside 1 to 3 it is 2
    bool Nanometre = false;                                 // sizes in nm, else angstrom
    std::function<double(double twoTheta)> InstrumentFwhm;  // degrees
    std::function<bool(double twoTheta)> NoInstrumentWidth; // the curve has no width to give there
};

/// The program's settings of size analysis: its Scherrer constant, breadth exponent, size unit and instrument curve.
SizeStrainSetup ProgramSizeStrainSetup(SizeStrainMode mode, double lambda);

/// The variance of the width of line `line` (from 1; 0 for none) at `twoTheta`: that of its individual FWHM when the
/// phase has them, else that of the FWHM terms there; never below 0.
double FwhmVariance(const WPFGlobalRec& global, const WPFPhaseRec& phase, int line, double twoTheta);

/// The line through the strong reflections (above 5 % of the strongest, more than 2 degrees apart, within the
/// refinement range, broader than the instrument), weighted by the variances of their widths.
SizeStrainResult SizeStrainFit(const std::vector<PhaseReflection>& lines, const WPFGlobalRec& global,
                               const SizeStrainSetup& setup);
/// The same of phase `phase` of the model, by the model's analysis and the program's settings of size analysis.
SizeStrainResult SizeStrainFit(const WPFModel& model, const WPFData& data, int phase, const WPFOptions& options = {});

/// The doubts on the crystallite sizes of the phases of a finished fit, by the model's analysis: an intercept of the
/// line below zero by more than three of its ESDs, a size that no crystal has, from widths whose breadths grow with
/// angle faster than any strain makes them, as an instrument's width too large at low angles leaves them. One within
/// its ESDs of zero is a size too large to tell. Lines of the fit at which the instrument's curve gives no width, whose
/// whole widths pass for the sample's, make size and strain alike doubtful. Size and strain from one line alone are no
/// fit at all.
QStringList SizeDoubts(const WPFModel& model, const WPFData& data, const WPFOptions& options);

/// "250 (12)": the crystallite size with its ESD, ">1000" (">100" in nm) when too large to tell; "250 (?)" where no ESD
/// is known or it is as large as the size.
QString SizeText(const SizeStrainResult& result, bool nanometre);
/// "0.120 (0.010)": the strain in percent with its ESD; "0.120 (?)" where none is known or it is as large as the
/// strain, and the strain alone where such a strain is below 0.
QString StrainText(const SizeStrainResult& result);

/// "XS(Å)=250 (12), ST(%)=0.120 (0.010), LC=0.987" as the mode asks; `unit` is "(Å)" or "(nm)".
QString SizeStrainText(const SizeStrainResult& result, SizeStrainMode mode, bool nanometre, const QString& unit);
/// The same of phase `phase` of the model, in the program's size unit.
QString SizeStrainText(const WPFModel& model, const WPFData& data, int phase, const WPFOptions& options = {});

} // namespace kelo
