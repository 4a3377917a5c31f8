// What a whole pattern refinement takes and gives: the measured pattern, the options that the fitting window
// reads from its controls, the progress and stop callback, and the result.
#pragma once

#include "engine/model/wholefit.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace kelo {

/// A reflection line of a phase.
struct WPFLineRec {
    std::array<int, 3> Hkl{};
    int Mult = 0;
    double InvD = 0;     // 1/angstrom
    double TwoTheta = 0; // degrees, before the instrument corrections
    double RawI = 0;     // before the intensity corrections
    double CorrI = 0;    // after them
};

/// The lines of a structure phase and the derivatives of their intensities by the phase's refined atom
/// parameters: Derivs[line * Params.size() + j] for parameter j.
struct StructureLines {
    std::vector<WPFLineRec> Lines;
    std::vector<ParamDescRec> Params; // Owner -atom number within the phase, Code 0..4
    std::vector<double> Derivs;
    double RIR = 0;
    double CutAtTwoTheta = 0; // degrees; of more reflections than are calculated, only those below here
};

/// The reflection calculator: lines of a structure between two angles at a wavelength, with the derivatives by
/// `params` when that is not empty. The intensities carry no Lorentz-polarisation factor.
using StructureCalculator = std::function<StructureLines(const Structure& structure, double lambda, double from2T,
                                                         double to2T, const std::vector<ParamDescRec>& params)>;

/// The measured pattern and the radiation.
struct WPFData {
    double Start = 0;            // degrees 2-theta of the first point
    double Step = 0.02;          // degrees
    std::vector<double> Counts;  // point k at Start + k Step
    std::vector<double> Weights; // external point weights, or empty
    bool OwnWeights = false;     // the weights came with the pattern's file, not from a weight file
    /// The seconds by which a count of Counts is multiplied to give counted photons: 1 for counts, the count time of a
    /// step for counts per second.
    double CountingTime = 1;
    std::vector<double> FixedCurve; // the fixed background curve, or empty
    /// The counts of the overlaid scans at the points of this pattern, entry k for OverlayPhases[k].
    std::vector<std::vector<double>> Overlays;
    double Lambda1 = 1.540562;   // angstrom
    double Lambda2 = 1.544390;   // angstrom
    double Ka2Ratio = 2;         // intensity of K-alpha-1 over K-alpha-2
    bool Ka2Lines = true;        // the pattern has K-alpha-2 lines; false for a single wavelength
    bool UserWavelength = false; // the anode is the user's own wavelength, which has no absorption table
    /// A weight file whose lines give weights for more or fewer points than the pattern has, as one left by another
    /// measurement under the pattern's name: its name and those points; empty and 0 for one of the pattern's points.
    QString WeightFile;
    int WeightFilePoints = 0;

    /// Whether the fit weighs the points by Weights, unchanged: those of the pattern's file always, those of a
    /// weight file with the option that reads it; none where the first point has no weight.
    bool UsesWeights(bool fileWeightsOption) const
    {
        return !Weights.empty() && Weights.front() > 0 && (fileWeightsOption || OwnWeights);
    }
    int Points() const { return static_cast<int>(Counts.size()); }
    /// The variance that counting gives point k, in the squared units of Counts: that of its photons, but of one where
    /// the point counted nothing, so that the point keeps a finite weight while the fit matches the count as it was
    /// measured.
    double CountingVariance(int k) const
    {
        return std::max(Counts[static_cast<std::size_t>(k)] * CountingTime, 1.0) / (CountingTime * CountingTime);
    }
    double TwoTheta(int k) const { return Start + k * Step; }
    double End() const { return TwoTheta(Points() - 1); }
};

struct WPFSynthesis;

/// The parameters of a refinement as they stand after a step: for the table that follows its progress.
struct WPFStep {
    const WPFModel& Model;
    const ParamNumbering& Numbering;
    const std::vector<int>& Rounds;    // 1..NPT; NeverRound for a parameter that is not refined
    const std::vector<double>& Values; // 1..NPT, as refined (reciprocal-metric terms for the lattices)
    /// Of the parameters of the rounds up to CurrentRound, in the order of the numbering: the shift of the step and
    /// its variance (0 or below when unknown). Empty when the refinement starts.
    std::vector<double> Shifts;
    std::vector<double> Variances;
    int CurrentRound = 1;
    int LastRound = 1;
};

/// A peak that a search found in the pattern: where it is and how wide.
struct PeakWidth {
    double TwoTheta = 0; // degrees
    double Fwhm = 0;     // degrees
};

/// The refinement options as the fitting window lists them, from "K-alpha2 Peak Present" to "Instrument FWHM Curve".
constexpr int WPFOptionCount = 24;
using WPFOptionStates = std::array<bool, WPFOptionCount>;

/// The options that the fitting window reads from its controls.
struct WPFOptions {
    double Eps = 0.5;               // a parameter has converged when its last shift is at most Eps times its ESD
    double CorrelationCutoff = 0.7; // correlations listed above this
    bool ShowShifts = false;        // "Show Parameter Shift%": track the largest shifts, halve large late ones
    bool LogValues = false;         // log the value and shift of every refined parameter in each iteration
    bool RirFromWeights = false;    // the weights of the phases and scans are known: their RIRs are computed
    bool OneRound = false;          // refine the current round only (Ctrl held)
    bool IgnoreExcluded = false;    // "Depress to Ignore the Excluded Regions"
    bool BackgroundInR = false;     // "Include Background in R%"
    bool ThetaSlit = false;         // "Theta Compensating Slit"
    double GuinierAngle = 0;        // degrees: the beam inclination of the Guinier camera, negative in transmission
    bool InstrumentCurve = false;   // "Instrument FWHM Curve"
    /// The widths follow an instrument curve: "Instrument FWHM Curve" with a curve other than the constant FWHM. A new
    /// weak phase then keeps its width terms refined.
    bool WidthsFollowCurve = false;
    /// Peaks of the pattern, by rising 2-theta, from which a new phase takes its first width, and the model the upper
    /// limit of the individual widths while it has none; empty for none. The fitting window gives them before it
    /// refines, in the first round.
    std::vector<PeakWidth> SeedPeaks;
    /// Degrees 2-theta about the strongest line of a new phase within which its peak is looked for: the program's error
    /// window of matching lines to peaks.
    double PeakWindow = 0.3;
    bool InitBackground = false; // "Initialize BG for New Data"
    bool InitScale = false;      // "Initialize SF for New Data"
    int DisplayFlags = WPFDisplay::Default;
    int StartRound = 1;             // the round to begin with
    unsigned Threads = 0;           // 0 for every core
    StructureCalculator Structures; // for structure phases
    /// Called after every accepted iteration with the model as it stands and its calculated pattern over all
    /// points, for a window that shows the refinement as it goes. Each call costs a pass.
    std::function<void(const WPFModel& model, const WPFSynthesis& pattern)> Accepted;
    /// Called when the refinement starts, after every accepted iteration with its shifts and after the final pass
    /// with the shifts that it would still make.
    std::function<void(const WPFStep& step)> Stepped;
    /// Asked at every trial while "Show Parameter Shift%" is on: whether the largest shifts of the trial are reported,
    /// in the log and to `Shifted`. The fitting window says no while it shows its FWHM graph. Unset: always.
    std::function<bool()> ReportShifts;
    /// Called after every trial that reported its largest shifts, with their labels by slot ("SF(2)=12%").
    std::function<void(const QStringList& labels)> Shifted;
    /// Called with every entry that the refinement adds to its R history, as it adds it.
    std::function<void(int round, double r)> Recorded;
    /// The R of the first entry of the history that this refinement continues; 0 for a history that begins with it.
    double HistoryFirstR = 0;
    /// The lines of the log after its title that say how the refinement is set up; unset: none.
    std::function<QStringList(const WPFGlobalRec& global, const WPFOptionStates& states)> SetupLines;
    /// The lines of the log after each calculated pattern that say what took part: every overlaid scan and phase
    /// with its weight, given the model with its new weights and the lines that each phase had in the range (by
    /// its place in the model); unset: none.
    std::function<QStringList(const WPFModel& model, const std::vector<int>& linesUsed)> SynthesisLines;
};

/// Progress of a refinement: a line of text and the share done; false asks it to stop.
using WPFProgress = std::function<bool(const QString& line, double share)>;

/// The agreement of a calculated pattern with the measured one.
struct WPFAgreement {
    double R = 0;         // sqrt(sum (y - yc)^2 / v over sum (y - b)^2 / v), points above the background
    double Rwp = 0;       // sqrt(sum w (y - yc)^2 / sum w y^2) of the last pass
    double ExpectedR = 0; // sqrt((N - P) / sum y), with a file's weights w sqrt((N - P) / sum w y^2)
    double NetCalcTotal = 0;
    /// The share of the net signal of those points that the calculated pattern misses beyond what counting explains:
    /// sqrt(max(sum (y - yc)^2 / v - N, 0) / sum (y - b)^2 / v), with N the sum of each point's counting variance (a
    /// file's 1 / w) over v, its weighting in 1 / sqrt(I) or in sin(theta) too.
    double Excess = 0;
    int Standing = 0; // the points above the background, N
    int Refined = 0;  // the parameters refined, P
};

/// The mark of a reflection over the pattern: it stands at the line's corrected position on the background with the
/// amorphous profiles, and reaches up to the line's calculated peak. Reflections within 0.001 degree make one mark.
struct WPFTick {
    double TwoTheta = 0; // degrees, corrected
    double Base = 0;     // counts
    double Top = 0;      // counts
    std::array<int, 3> Hkl{};
    double Intensity = 0; // of the reflections at the mark, after their corrections
    bool operator==(const WPFTick&) const = default;
};

/// The marks of the reflections of a phase in use, by rising 2-theta.
struct WPFPhaseTicks {
    int Phase = 0; // in the model
    std::vector<WPFTick> Ticks;
    bool operator==(const WPFPhaseTicks&) const = default;
};

/// A calculated pattern.
struct WPFSynthesis {
    std::vector<double> Calc;       // per point; the observed counts outside the fitted range and in excluded regions
    std::vector<double> Background; // background and amorphous profiles
    std::vector<int> LinesUsed;     // in the range, per phase of the model; 0 for one left out
    WPFAgreement Agreement;
    std::vector<WPFPhaseTicks> Ticks; // of the phases in use
    WPFGlobalRec Global;              // of the model it was calculated from: its background and amorphous profiles
    QStringList Log;                  // what the calculation wrote to the refinement log
};

/// A pass of the normal equations whose agreement factor is below this goes into the R history, accepted or not.
constexpr double RecordedR = 0.3;

/// How a refinement ended.
enum class WPFEnd {
    Converged,      // "Fitting Converged at Iteration %1"
    Halted,         // "Fitting Halted at Iteration %1": the rounds ended without every shift within Eps ESDs
    Stopped,        // by the callback
    NoParameters,   // "There is no parameter to be refined!"
    TooFewLines,    // "Insufficient Reflections in Fitting Range"
    BadProfile,     // "Invalid Profile Parameters"
    BadLattice,     // "Invalid Lattice Constants"
    Diverged,       // "Check Refinement Model or Reinitialize"
    SingularMatrix, // the final normal matrix could not be inverted: no ESDs
    Failed,         // an error ended it; the model is that of the last accepted step
};

/// Whether a refinement that ended so ran its final pass: its figures have their ESDs and are judged, and its refined
/// cell goes back to the window that handed it over. One that was stopped or gave up leaves the model of its last
/// accepted step.
constexpr bool EndedWithFinalPass(WPFEnd end)
{
    return end == WPFEnd::Converged || end == WPFEnd::Halted;
}

/// A parameter whose shift in the final pass was more than Eps times its ESD: that multiple, none where it has no ESD.
struct WPFUnconverged {
    ParamDescRec Desc;
    std::optional<double> Ratio;
};

/// The parameter vector after an accepted step: what the R% plot puts back when the user picks that iteration.
struct WPFParamState {
    int Iteration = 0;
    int Round = 0;
    std::vector<int> Rounds;    // 1..NPT
    std::vector<double> Values; // 1..NPT
};

/// A refined parameter that a bound held in the final pass, and the value and ESD that its equations would give it
/// without the bound.
struct WPFHeldValue {
    ParamDescRec Desc;
    double Value = 0;
    double Esd = 0;
};

struct WPFResult {
    WPFModel Model; // refined, with variances
    WPFSynthesis Pattern;
    ParamNumbering Numbering;
    std::vector<int> Rounds;         // 1..NPT; NeverRound when not refined
    std::vector<double> Values;      // 1..NPT, as refined (reciprocal-metric terms for the lattices)
    std::vector<double> Esd;         // 1..NPT, 0 for a parameter that was not refined
    std::vector<double> Correlation; // NPT+1 by NPT+1, row by row; 0 for parameters that were not refined
    double CorrelationCutoff = 0.7;  // the reports list the correlations above it
    double Eps = 0.5;                // the convergence limit it ran with
    WPFOptionStates Options{};       // the refinement options it ran with
    bool IgnoredExcluded = false;    // it fitted the excluded regions too
    double GoodnessOfFit = 0;        // chi^2 per degree of freedom
    /// Round and R of the passes: every accepted iteration, and the other passes of the normal equations whose R is
    /// below RecordedR or below that of the history's first entry; when the last of them is not at the values that
    /// the refinement leaves, an entry of those closes it. A refinement in the window that goes on from the round that
    /// the one before reached has the passes of the runs since the history began in front of its own.
    std::vector<std::pair<int, double>> RHistory;
    std::vector<WPFParamState> States; // of every accepted iteration, when NPT is above 10
    int Iterations = 0;                // the entries of RHistory that this run added
    int CurrentRound = 1;
    WPFEnd End = WPFEnd::Halted;
    /// Halted with shifts above Eps ESDs that would lower the weighted sum of squares by less than its noise.
    bool HaltedAtMinimum = false;
    /// The fall of the weighted sum of squares that the shifts left at the end foretell, in units of its noise (the
    /// goodness of fit, at least 1): at most 1 where the fit stands at its minimum as far as the counts can tell.
    double FallLeft = 0;
    std::vector<WPFUnconverged> Unconverged; // shift above Eps ESDs in the final pass
    std::vector<WPFHeldValue> HeldAtBound;   // in the final pass
    QString Message;
    QStringList Warnings; // "[name] doesn't seem to match data ...": a new phase whose strongest line has no peak
    /// What the figures of a fit that ended say against themselves: refined values that no crystal can have, and an
    /// agreement that the counts cannot explain, each a line naming the phase and the value; empty for a sound fit.
    QStringList Doubts;
    /// The signs of an unsound model that the window pointed out after the run, a line each.
    QStringList UnsoundSigns;
    QStringList Log; // the refinement log: a line for every iteration, then the closing message
    /// With "Show Parameter Shift%", of the last trial that reported them: per slot the parameter with the largest
    /// relative shift, "SF(2)=12%", or "PH(2)<1%" and "GPS<1%" where every shift rounds to 0 %.
    QStringList LargestShifts;
};

} // namespace kelo
