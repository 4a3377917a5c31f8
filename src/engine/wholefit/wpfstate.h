// The working state of one refinement: the model being refined, the flat parameter vector with the round of
// each slot, the lines of every phase and the terms of the last pass. Only the engine's own files include it.
#pragma once

#include "engine/processing/operations/absorption.h"
#include "engine/wholefit/atomties.h"
#include "engine/wholefit/wpfrun.h"
#include "numlib/lines/linerec.h"
#include "numlib/wholefit/lineterms.h"

#include <optional>
#include <utility>
#include <vector>

namespace kelo {

/// Positions in the parameter vector of the global block, when a phase is used.
namespace Slot {
constexpr LineSlots Globals;
constexpr int Zero = Globals.Zero;
constexpr int CosTheta = Globals.CosTheta;
constexpr int CotTwoTheta = Globals.CotTwoTheta;
constexpr int TwoTheta = Globals.TwoTheta;
constexpr int Polarisation = Globals.Polarisation;
constexpr int Ka2Broad = Globals.Ka2Broad;
constexpr int SinTwoTheta = Globals.SinTwoTheta;
constexpr int Mix0 = Globals.Mix0;
constexpr int Mix1 = Globals.Mix1;
constexpr int Skew0 = Globals.Skew0;
constexpr int Skew1 = Globals.Skew1;
constexpr int GlobalsEnd = 22; // the last slot of the global block when a phase is used
constexpr int BackgroundEnd = 10;
// Offsets in a phase block.
constexpr int Scale = 1;
constexpr int OverallB = 2;
constexpr int Thickness = 3;
constexpr int R1 = 4;
constexpr int R2 = 5;
constexpr int Metric = 6; // A..F at 6..11
constexpr int Fwhm = 12;  // f0..f2 at 12..14
constexpr int Block = 14; // the fixed slots of a phase
} // namespace Slot

/// What a pass knows of a phase.
struct PhaseWork {
    int Index = 0; // in the model
    int Base = 0;  // the slot before the phase's block
    int FWCount = 0;
    int LICount = 0;
    int SPCount = 0;
    bool HasLattice = false;
    bool Ka2 = false;
    double CutAtTwoTheta = 0; // degrees; of more reflections than are calculated, the lines end here
    double WindowHigh = 0;    // reach of a line's profile below and above its position
    double WindowLow = 0;
    std::vector<WPFLineRec> Lines;
    std::vector<LineTermRec> Terms;
    std::vector<int> Order;                 // the lines by ascending position
    std::vector<double> Positions;          // their positions in that order, for the search of the lines near a point
    std::vector<double> StructDerivs;       // line * SPCount + j: d(height) by structure parameter j
    std::vector<ParamDescRec> StructParams; // the refined atom parameters, in slot order
    PhaseTies Ties;
    std::vector<ParamDescRec> CalcParams;                   // the atom values that the calculator differentiates by
    std::vector<std::vector<std::pair<int, double>>> Chain; // per refined parameter: (CalcParams index, factor)
    std::vector<double> RawStructDerivs;      // d(intensity) by structure parameter j, from the calculator
    std::vector<std::vector<Miller>> Related; // per line, its equivalents in the Laue class, for the March factor
};

/// The weighted sums and normal equations of one pass.
struct NormalSums {
    std::vector<double> Matrix; // N by N
    std::vector<double> Rhs;
    double S1 = 0;
    double S2 = 0;
};

struct WPFState {
    WPFModel Model;
    const WPFData& Data;
    const WPFOptions& Options;
    WPFProgress Progress;

    ParamNumbering Numbering;
    std::vector<double> Value; // 1..NPT
    std::vector<int> Round;    // 1..NPT
    std::vector<int> Active;   // the active slots, ascending
    int CurrentRound = 1;
    int LastRound = 1;
    bool Used = false;
    std::vector<PhaseWork> Phases;       // the phases in use, in model order
    std::vector<unsigned char> Excluded; // per point
    std::vector<double> Calc;            // of the last pass or synthesis
    std::vector<double> Background;
    int First = 0; // point range of the passes, 0-based and inclusive
    int Last = 0;
    int FitTo = 0;        // the last point with lines: that of To2T, below Last while the range grows per round
    float RoundLimit = 0; // degrees: where a range that grows per round ends, as it stood at the start
    float SetTo2T = 0;    // degrees: the model's upper limit as set, which the rounds of a growing range keep
    int Stride = 1;
    bool Stopped = false;
    QStringList Warnings; // for the user: a new phase whose strongest line has no peak
    QStringList Log;      // the refinement log: what it computes, a line for every iteration, the closing message
    std::optional<AbsTable> Absorption; // of a cylindrical or spherical specimen, 1/transmission by 2-theta

    WPFState(const WPFModel& model, const WPFData& data, const WPFOptions& options, WPFProgress progress);

    int NPT() const { return Numbering.NPT(); }
    bool IsActive(int slot) const { return Round[slot] <= CurrentRound; }
    double Lambda() const { return Data.Lambda1; }
};

// Lines and corrections (wpflines.cpp).
/// The product of the intensity corrections at a corrected position and its logarithmic derivatives.
struct AreaCorrection {
    double Factor = 1;
    double ByB = 0;   // d ln F / dB
    double ByT = 0;   // d ln F / dT
    double ByP = 0;   // d ln F / dP
    double ByPos = 0; // d ln F / d(2-theta, degrees)
};
/// `polarisation` below 0 switches the Lorentz-polarisation factor off.
AreaCorrection CorrectArea(const WPFState& state, double twoTheta, double b, double thickness, double polarisation);
/// The absorption table of the specimen from its shape, radius and the phases' absorption.
void SetupAbsorptionTable(WPFState& state);
/// Builds the lines of every phase in use.
void BuildPhaseLines(WPFState& state);
/// The intensities of a structure phase's lines and their derivatives at the atom parameters of `p`.
void RecalcStructureLines(const WPFState& state, PhaseWork& work, const std::vector<double>& p, int firstSlot);
/// What a structure phase of more reflections than are calculated says: that its lines end at `cutAtTwoTheta`.
QString CutLinesNote(const WPFPhase& phase, double cutAtTwoTheta);

// Parameters (wpfparams.cpp).
/// The occupancy that a refined atom parameter of 0 starts from, and that a trial value of 0 takes.
constexpr double OccupancyStart = 0.001;
/// The scale factor that a trial value of 0 or below takes, unless negative scales are allowed.
constexpr double LeastScale = 0.001;
/// The range that a March coefficient of preferred orientation is raised or lowered into.
constexpr double LeastMarch = 0.1;
constexpr double MostMarch = 5;
/// Whether the phase's scale has fallen to LeastScale, or below it by a step that a bound shortened: the phase adds
/// nothing to the pattern, and so the pattern says nothing of its lattice, widths or atoms.
bool ScaleVanished(const WPFState& state, const PhaseWork& work);
/// The slots of the phase's block after its scale: its other terms, lattice, widths, line intensities and atoms.
std::pair<int, int> SlotsBesideScale(const PhaseWork& work);
/// Fills Value and Round from the model for the current round; returns the number of active slots.
int CollectParams(WPFState& state);
/// The reciprocal-metric terms A..F of a cell.
std::array<double, 6> PhaseMetric(const WPFPhaseRec& phase, CrystalSystem system);

// Trial values (wpftrialvalues.cpp).
/// Trial values from the shifts of the active slots, each kept within the bounds and step limits of its kind.
/// Returns the slots whose value a bound, rather than a step limit, moved: the step that the bound cuts. `log`
/// receives the values and shifts when they are logged, and the lines of the largest-shift report; `largest` the
/// labels of that report, one per slot. The report is made with "Show Parameter Shift%" while the options'
/// ReportShifts allows it.
std::vector<int> TrialValues(const WPFState& state, int iteration, std::span<const double> shift,
                             std::vector<double>& trial, QStringList* log = nullptr, QStringList* largest = nullptr);
/// The range beyond which no sound model takes a parameter of its kind, whose bounds refuse a value outside rather
/// than raise or lower it: the goniometer's zero, displacement, axial divergence and film shrinkage within 1, the
/// monochromator's polarisation within 0 to 1, a phase's constant width term f0 within 0.001 to 20, and an amorphous
/// profile's width from 0.1, shape and skew within theirs. None for the other kinds. The refinement holds such a value
/// at its bound, as it holds the others at theirs, so that a step that would pass it does not stop the rest.
std::optional<std::pair<double, double>> RefusedBeyond(const WPFGlobalRec& g, const ParamDescRec& d);

// Writing back (wpfwriteback.cpp).
/// Writes the values of the active slots into the model with the diagonal of `covariance` (NPT+1 square) as their
/// variances; without it the values written have none yet.
void WriteBack(WPFState& state, const std::vector<double>* covariance);

// Preparation and synthesis (wpfsynthesis.cpp).
/// The range, the absorption table, the lines of the phases and the numbered parameters of the state's model.
void Prepare(WPFState& state);
/// The calculated pattern of the state's values over the fitted range, every point; its agreement factor over the
/// points of the round's stride, as the passes of the round have theirs.
WPFAgreement FullSynthesis(WPFState& state);
/// The calculated pattern, the background, the lines used and the model's figures of a synthesis, into `out` and the
/// state's model; the log says what took part and the agreement factor.
void Publish(WPFState& state, WPFSynthesis& out, const WPFAgreement& agreement);

// The bounds of a line's shape and the reach of its profile, which the line terms, the passes and the limits of a
// step share.
constexpr double ProfileReach = 15; // FWHMs beyond which a line adds nothing
constexpr double MaxLineFwhm = 30;  // degrees
constexpr double MaxSkew = 0.99;
constexpr double LineWindowMargin = 2; // degrees beyond the fitted range whose lines the profile holds

inline ProfileShape ShapeOf(WPFShape shape)
{
    return shape == WPFShape::PearsonVII ? ProfileShape::PearsonVII : ProfileShape::PseudoVoigt;
}

/// The bounds of the mixing of a profile shape: the Lorentzian share of a pseudo-Voigt, the exponent of a Pearson VII.
inline std::pair<double, double> MixLimits(ProfileShape shape)
{
    return shape == ProfileShape::PseudoVoigt ? std::pair(0.0, 1.0) : std::pair(0.5, 5.0);
}

/// Whether a line at `pos` lies in the window of the fitted range whose lines the profile holds.
inline bool InLineWindow(const WPFGlobalRec& g, double pos)
{
    return pos >= g.From2T - LineWindowMargin && pos <= g.To2T + LineWindowMargin;
}

// Line terms (wpflineterms.cpp).
/// The March-Dollase factor of a line over its equivalents, with d ln(factor) by r1 and r2.
struct MarchTerms {
    double Factor = 1;
    double ByR1 = 0;
    double ByR2 = 0;
};
/// With the reciprocal metric A..F of the phase and the orientation vectors of its header; a vector of zeros has
/// the factor 1.
MarchTerms MarchFactor(const std::vector<Miller>& related, const double* metric, const StructRec& header, double r1,
                       double r2);
enum class TermStatus { Ok, TooFewLines, BadProfile, BadLattice };
TermStatus PrepareLineTerms(WPFState& state, const std::vector<double>& p);

// Limits of a step (wpfsteplimits.cpp).
/// A limit on a step: the sum of the shifts of the slots times their coefficients is at most, in the direction of the
/// step, the change that a bound allows.
struct StepLimit {
    std::vector<std::pair<int, double>> Terms; // slot and coefficient
    double Change = 0;
    bool OneStep = false; // how far one step goes, not a bound of the values
};
/// For each term of the lines' widths, mixing and skewness whose move from `from` to `to` takes a line of the fitted
/// window beyond the bounds that the passes allow, and for each phase whose lattice moves a line of the window by
/// more than its width, the limit of the line that it takes furthest, at the positions of the last pass and
/// linear in the active slots.
std::vector<StepLimit> ProfileStepLimits(const WPFState& state, const std::vector<double>& from,
                                         const std::vector<double>& to);

// Passes (wpfpass.cpp).
/// The fitted range within the pattern, and the points that the passes of the current round take: their range, their
/// stride and the excluded ones.
void SetRange(WPFState& state);
/// One pass over the points at the values `p`: the normal equations of the active slots (when `sums` is given),
/// Calc and Background. False when stopped.
bool BuildNormals(WPFState& state, const std::vector<double>& p, NormalSums* sums);
/// The calculated counts at point `i` and their derivatives by every slot, into `d` (NPT + 1 entries).
double PointDerivatives(const WPFState& state, const std::vector<double>& p, int i, std::vector<double>& d);
/// The agreement factor of Calc.
WPFAgreement AgreementFactor(const WPFState& state);
/// The summed area of the amorphous profiles of the last calculated pattern.
double AmorphousArea(const WPFState& state);
/// Chi^2 per degree of freedom of Calc.
double GoodnessOfFit(const WPFState& state, int parameters);

// Plot layers (fitlayers.cpp).
/// The marks of the reflections of the phases at the line terms of the last pass.
std::vector<WPFPhaseTicks> PhaseTicks(const WPFState& state);

} // namespace kelo
