// Weight fractions from the intensities of profile-fitted peaks by the reference intensity ratio (RIR, I/Ic), with an
// internal standard or with fractions that sum to 1; or, the other way round, RIRs from known weight fractions.
// Phase p is reference overlay p; its results go to the overlay's RIR, WtPct and WtVar.
#pragma once

#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/quant/intensities.h"

#include <QStringList>

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace kelo {

/// The anode of the radiation that the RIRs are of: copper, the first of the anode table.
constexpr int CopperAnode = 0;

/// The overlays that are phases: the first ones, at most MaxQuantPhases.
int QuantPhaseCount();

/// Brindley's correction is asked for, with a particle size, and its table can be read: the calculation makes it,
/// except for want of a phase's absorption, which its note says.
bool BrindleyApplies();

/// Gives the phases what the calculation needs and a reference does not carry: the mass absorption coefficient of
/// the formula where it has none, or where it has the formula's at another anode than the one in use, and a random
/// orientation where the March coefficient lies outside 0.5 to 2. Returns whether it changed a phase.
bool PrepareQuantPhases();

/// The reference intensity of a profile's line in per cent of the phase's strongest line, corrected for preferred
/// orientation when the phase has a March coefficient and a direction.
float RefIntensity(int phase, const FitProfileRec& profile);

/// The phase is marked as the internal standard and its weight is one known of the sample, typed or read: one that a
/// calculation gave it, as when it was weighed with the others for want of a weight, is a result of that pattern.
bool HasKnownStandardWeight(const OverlayRec& phase);

/// The first phase marked as internal standard that can serve as one; 0 for none, and with fewer than two phases.
int FindInternalStandard();
bool AllWtKnown();

enum class QuantMode {
    Weights, ///< from the RIRs
    Rirs,    ///< from the weight fractions
};

/// Runs the calculation on the phases, with the Brindley correction when it is chosen and applies. Fits the
/// profiles first when some phase has none. Returns whether it gave results; where it gave none it says why, and
/// the weight fractions that an earlier calculation gave are cleared, so that no report shows them as current.
/// Weight fractions that sum to 1 are given to the phases that can be weighed, when some can: the note names those
/// left out, whose weight is cleared.
bool CalculateQuant(QuantMode mode);

/// A phase whose peaks miss what its card foretells there by more than the whole of it, weighed by their deviations,
/// is not described by its card: its lines explain no more of what is measured there than no lines would, and the
/// weight that they give is doubtful.
constexpr double MostLineMiss = 1;

/// A phase's intensity less than this many of the deviations that its counts give above none does not stand out of the
/// counting noise: the usual limit of detection, and its weight may be that of a phase that the sample lacks. A
/// standard's intensity less than this many of its whole deviations, with the misfit of the cards, leaves every weight
/// measured against it uncertain by more than a third.
constexpr double LeastDetectedSigmas = 3;

/// The doubts on the weights: the phases that the calculation could not weigh, a phase marked as standard that could
/// not serve as one, and phases kept from another pattern; that Brindley's correction or that of preferred orientation,
/// asked for, could not be applied; under a standard, that the weights sum beyond the whole sample by more than their
/// deviations; and those that the profiles give: each phase whose peaks miss its card by more than MostLineMiss, named
/// with its miss, each whose intensity does not stand out of the counting noise by LeastDetectedSigmas, a standard
/// whose intensity does not stand out of its whole deviation so, where its counts alone leave it in the noise or no
/// card misses its lines, and each window whose profiles miss the pattern beyond what its counts explain, as the
/// profile fit judges them: the weights share out what the profiles hold, and a window that leaves peaks without a
/// profile or shapes them wrongly gives its phases other amounts. Empty where the cards describe the specimen and the
/// profiles the pattern.
QStringList AssayDoubts();
/// The same with the doubts on the corrections given: those that a calculation made, by its settings.
QStringList AssayDoubts(const QStringList& corrections);

/// The doubts on the weights that a calculation gave, or else on the RIRs that one gave, as its note gave them, which
/// the reports and the window give beside them; none where neither was calculated, or the RIRs that one gave, or the
/// lines of the profiles that they came from, have changed since.
QStringList ComputedResultDoubts();

/// Clears the weight fractions that a calculation gave, which no longer hold: typed ones stay, the standard's among
/// them.
void ForgetComputedWeights();

/// The phase and the line that a profile stands for: phase, line intensity, h, k, l.
using ProfileAssignment = std::tuple<int, int, int, int, int>;

/// Those of the profiles that stand for a line, in profile order: what the weights are worked out from.
std::vector<ProfileAssignment> ProfileAssignments();

/// What the profiles are matched to the phases' lines from: the angles at which the profiles are shown, those of the
/// lines with their intensities as shown (of a fixed or a variable slit), and the window within which a line matches.
/// A window that shows the match matches again when it changes.
struct LineMatchBasis {
    std::vector<float> Profiles;                    // with the display's zero shift
    std::vector<std::tuple<int, float, int>> Lines; // phase, 2-theta, intensity
    float Window = 0;

    bool operator==(const LineMatchBasis&) const = default;
};
LineMatchBasis CurrentLineMatchBasis();

/// The weights that the last calculation gave go when the profiles no longer stand for the lines that they were
/// worked out from, as after a profile was given another phase or line, or one that stood for a line was erased,
/// while no window showed it. Weights other than that calculation's, as a work file or another analysis brings
/// them, stay. Returns whether they went.
bool ForgetWeightsOfAnotherMatch();

/// The last calculation of weights could not weigh the phase: it has no weight fraction, which is not one of 0.
bool LeftUnweighed(const OverlayRec& phase);

/// Whether the calculation of that kind can run now: there are profiles, and a standard, or two phases with fitted
/// lines and an RIR for weights, every phase with fitted lines and a weight for RIRs.
bool CanCalculate(QuantMode mode);

/// The variance of the sum of the weights: each weight's own, and twice the covariance of each pair that a calculation
/// under a standard gave, which share the deviation of the standard's intensity. The standard's own weight is known.
double WeightSumVariance();

/// Normalised weight and volume fractions, without the internal standard, with their standard deviations.
struct NormalisedShare {
    double Weight = 0;
    double WeightSd = 0;
    double Volume = 0;
    double VolumeSd = 0;
    bool VolumeUnknown = false; // of a weighed phase, where a phase without a density leaves every volume unknown
};

/// The labels of the slices go back to the middle of their slices, at 1.25 pie radii: after a calculation, and when
/// a weight fraction, a density or the internal standard changes.
void ResetSliceLabels();

/// Of phases 1 to QuantPhaseCount(), at p - 1.
std::vector<NormalisedShare> NormalisedShares();

/// What the phases leave of 100 %: "Others + Amorphous", of the weight fractions and of the normalised ones, with
/// standard deviations; all 0 when the weight fractions sum to 99.8 % or more.
struct RestShare {
    double Weight = 0;
    double WeightSd = 0;
    double Normalised = 0;
    double NormalisedSd = 0;

    bool Any() const { return Weight > 0; }
};

RestShare OthersAndAmorphous();

} // namespace kelo
