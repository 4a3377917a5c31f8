// Whole pattern fitting: a refinement of a model against a measured pattern by damped least squares, round by
// round, and the calculated pattern of a model. Pure functions of their arguments: no window and no program-wide
// data; progress and stop go through the callback.
#pragma once

#include "engine/core/messages.h"
#include "engine/wholefit/wpfrun.h"

#include <functional>
#include <optional>
#include <utility>

namespace kelo {

struct Pattern;

/// The calculated pattern of the model, with the model's lines and the weight fractions that follow from it.
/// `model` receives the starting scales of new phases and the weight fractions.
WPFSynthesis SynthesizeWholePattern(WPFModel& model, const WPFData& data, const WPFOptions& options);

/// The scale factor of phase `phase` estimated afresh from the pattern and the background, as for a phase that has
/// just joined: its strongest line reaches the observed peak there. Answers the warning when no peak stands there.
QStringList EstimateScale(WPFModel& model, int phase, const WPFData& data, const WPFOptions& options);

/// Whether a phase to be refined refines the March coefficients of two parallel orientation vectors.
bool BadOrientationPair(const WPFModel& model);

/// Refines the model in its rounds, from options.StartRound, until the shifts are small against their ESDs or the
/// rounds end, and returns the refined model with the calculated pattern, the ESDs and the correlations. It does not
/// start, and fails with the model as it was, for a bad orientation pair.
WPFResult RefineWholePattern(const WPFModel& model, const WPFData& data, const WPFOptions& options,
                             const WPFProgress& progress = {});

/// The model with the parameters of an accepted iteration of `result` (whose model it starts from) put back, and
/// the round of that iteration; nothing when the result kept no such iteration.
std::optional<std::pair<WPFModel, int>> InstallParamState(const WPFResult& result, const WPFData& data,
                                                          const WPFOptions& options, int iteration);

/// The refined cell of a phase with the refined zero offset and displacement and all their ESDs, as the windows
/// that supplied the cell take it back.
CellRec RefinedCell(const WPFResult& result, int phase);

/// The FWHM (degrees) of a phase's lines at a 2-theta by its FWHM polynomial.
double PhaseFwhm(const WPFGlobalRec& global, const WPFPhaseRec& phase, double twoTheta);

/// The points that the passes of a refinement of the model take, 0-based and inclusive: from From2T to To2T, or to the
/// end of its last round when the range grows per round. An angle a hundredth of a step below a point takes it.
std::pair<int, int> FitPointRange(const WPFModel& model, const WPFData& data);

/// The highest round of a refined parameter of the model: the number of rounds of a refinement.
int LastRoundOf(const WPFModel& model);

/// The parameters that a refinement of the model would take, as its first step has them: the model numbered, with
/// the round and starting value of every parameter.
struct WPFParamList {
    WPFModel Model;
    ParamNumbering Numbering;
    std::vector<int> Rounds;    // 1..NPT; NeverRound for one that is not refined
    std::vector<double> Values; // 1..NPT
};
WPFParamList RefinedParams(const WPFModel& model, const WPFData& data, const WPFOptions& options);

/// The lines of a structure from the program's reflection calculator, without the corrections that the fitting
/// applies itself: the calculator of WPFOptions when none is given. The structure tables must be loaded.
StructureLines CalculateStructureLines(const Structure& structure, double lambda, double from2T, double to2T,
                                       const std::vector<ParamDescRec>& params);

/// The phase's title and "Invalid Temperature Factor" with the labels of the atoms of its structure whose anisotropic
/// values are no ellipsoid, so that its lines are calculated with their Biso; empty when there are none. The
/// space-group tables must be loaded.
QString InvalidTemperatureNote(const WPFPhase& phase, const Structure& structure);

/// Adds a structure phase with the set-up of a new phase: its scale from the first round, its free cell constants
/// from the second, its widths from the second and third; the atoms fixed.
WPFPhase& AddStructurePhase(WPFModel& model, const Structure& structure, const QString& source = {});

/// How the standard rounds refine. Over a pattern the zero offset and the specimen displacement shift the lines by
/// terms (1 and cos theta) so nearly alike that refined together they trade against each other and the cell: one of
/// them is refined.
struct StandardRounds {
    bool Displacement = false; // the specimen displacement in place of the zero offset
    bool OverallB = false;     // the overall temperature factor of each phase, with the profile shape
};

/// A model of the structures in the standard rounds: scales, background and zero offset (or displacement) first;
/// cells and the first width term; the other width terms and the March coefficients of the orientation vectors
/// that a structure's header gives; then the profile shape (and the overall temperature factors). The background
/// is a polynomial of the fourth order with the 1/(2-theta) term, in the diffractometer's geometry; the refinement
/// options are the fitting window's built-in ones.
WPFModel StandardRoundsModel(const WPFData& data, const std::vector<Structure>& structures, const StandardRounds& how);

/// "K-alpha2 Peak Present" of the fitting window: false when the user leaves the K-alpha-2 lines out of the fit.
/// The window sets it again for every new pattern.
inline bool WPFKa2On = true;
/// The colour of the amorphous part in the weight graphs (RGB): white until the user chooses one.
inline int WPFAmorphPen = 0xFFFFFF;

/// Whether the current pattern can have K-alpha-2 lines: the counts that the fit takes hold them, and the anode has
/// them.
bool PatternHasKa2();
/// A pattern that the removal of its background or K-alpha-2 left, while that removal is the operation in force, goes
/// back to its counts as measured, as the undo button does, with its background curve: the fit models both itself.
void RestoreMeasuredCounts();

/// The current pattern with its radiation: K-alpha-2 lines while the pattern has them and WPFKa2On.
WPFData CurrentWPFData();

/// The last refinement of the program's model, which the reports and macro steps read. Its figures are of the pattern
/// that it ran on: when another pattern becomes the current one, it is forgotten but for its log.
inline WPFResult LastWPFResult;
/// What tells the current pattern from another, also two of one name: a file read again, a simulation made again.
QString PatternIdentity();
/// What tells an overlaid scan from another, also two scans of one file: its file with its date, and its own tilt and
/// range; not its title, which the user may retype.
QString ScanIdentity(const Pattern& scan);
/// The refinement log holds at most this many characters, each line counted with its line break of two.
constexpr int RefinementLogLimit = 20479;
/// Adds a message of the refinement log to its lines, each of its own lines a line of the log. A log that would pass
/// its limit first loses its older half: it starts again after the first line that ends at or after its middle.
void AppendWPFLog(QStringList& log, const QString& message);
/// Adds each of the messages in turn.
void AppendWPFLog(QStringList& log, const QStringList& messages);
/// The control file that the last refinement started from; empty for none.
inline QString LastWPFControlFile;
/// Whether the model refines the cell that the pattern's indexing handed over, which is then its one phase.
inline bool LastWPFIndexingCell = false;

/// Refines CurrentWPFModel against the current pattern with the progress gauge, keeps the result in LastWPFResult
/// and the refined model in CurrentWPFModel (after a stop, that of the last accepted iteration); the closing message
/// goes to the status line. The result's log is the refinement's lines after those that LastWPFResult had.
/// `cycle` receives the line of every iteration, with its R, as the refinement reaches it.
const WPFResult& RefineCurrentModel(const WPFOptions& options = {},
                                    const std::function<void(const QString& line)>& cycle = {});

/// Keeps the signs of an unsound model that `warnings` gives (as RefineWarnings makes them) in LastWPFResult, a sign to
/// a line, for the fit's reports and printed page, and notes each sign and each doubt of the fit on a line of its own.
void KeepUnsoundSigns(const QString& warnings);

/// How a refinement that ended so says it beyond the status line: in a message of that style; none for one that ran to
/// its end or was stopped.
std::optional<Msg> WPFEndMessageStyle(WPFEnd end);

/// The warnings of a calculation, in messages with "Show Warning Messages" in `displayFlags`, else on the status line.
void ShowWPFWarnings(const QStringList& warnings, int displayFlags);

/// Weight fractions of the phases, the overlaid scans and the amorphous part from the scales of the model.
/// `amorphArea` is the summed area of the amorphous profiles and `netCalcTotal` the net calculated counts.
void CalcWeightPercent(WPFModel& model, double amorphArea, double netCalcTotal, bool rirMode = false);

/// The background of the model at a point of the pattern: its polynomial, or the fixed curve.
double ModelBackground(const WPFGlobalRec& global, const WPFData& data, int point);
/// The reference intensity that line `line` (from 1) of a structureless phase is fitted from: the column of a
/// variable slit when `thetaSlit` says the pattern was measured with one and the reference has that column.
int ReferenceIntensity(const WPFModel& model, const WPFPhaseRec& phase, int line, bool thetaSlit);

/// That background with the amorphous profiles on it.
double BackgroundWithAmorphous(const WPFGlobalRec& global, const WPFData& data, int point);

/// Whether a phase counts in the weight fractions: in use and not left out of them.
bool IsQuantPhase(const WPFPhaseRec& phase);

/// The size (micrometres) of a phase's particles as Brindley's correction takes it: the global size, or else the
/// phase's own; 0 without one.
float BrindleyParticleSize(const WPFGlobalRec& global, const WPFPhaseRec& phase);

/// The density (g/cm^3) and linear absorption coefficient (1/cm) of the specimen from the weight fractions of the
/// phases that count and the densities and mass absorption coefficients of their structures.
struct SpecimenDensity {
    double Density = 0;
    double Lac = 0;
    bool Valid = false;         // the coefficient is positive
    bool HeavyElements = false; // a phase that counts holds an element beyond bismuth, which the tables lack
    // A phase that weighs in the sample lacks its density, or its absorption: the figure is that of the others.
    bool DensityPartial = false;
    bool LacPartial = false;
};
SpecimenDensity SpecimenDensityLac(const WPFModel& model);

} // namespace kelo
