// What the tabs of the fitting window share: the current phase, the choices that only the window keeps, and the
// work that several tabs start. The model itself is CurrentWPFModel.
#pragma once

#include "engine/model/cards.h"
#include "engine/structures/scatteringcurves.h"
#include "engine/wholefit/paramtable.h"
#include "engine/wholefit/sizestrain.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfsettings.h"
#include "gui/kit/controls.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kelo {

struct WholeFitView {
    int CurPhase = -1;
    int GraphMode = 0;                 // R%, Pies, Bars, FWHM
    int StartRound = 1;                // the round that the next refinement begins with
    int Region = 0;                    // selected in the list of excluded regions, from 0
    int CurAmorph = 0;                 // the amorphous hump shown, 0..9
    int CurScan = 0;                   // the overlaid scan shown, from 0 for scan 2
    std::vector<float> SeenScanScales; // the overlaid scans' display scales as last seen
    QStringList ComponentScans;        // the overlaid scans that the scan components are of, by ScanIdentity
    bool IgnoreRegions = false;
    bool AllPhases = true;      // flags and rounds of phase parameters go to every phase
    bool ListsEnlarged = false; // the option and correlation lists take their whole panes
    bool ResizeHint = true;     // their tip says how, until it has been done once
    bool GraphFullSize = false; // the result graph takes the whole Display tab
    bool SinglePhase = false;   // only the current phase is calculated and shown
    bool BackLocked = false;
    bool ShowDifference = true;
    bool ProfileCorrelations = false; // "Show Profile Correlations"
    bool WidthStartChecked = false;   // the f0 box as last shown; it stays so while individual widths are on
    bool ShowAtoms = false;           // the atom table of the phase page, in place of the phase's parameters
    bool ShowReflections = false;     // the reflection listing of the phase page
    bool ShowCorrelations = true;     // the correlation table of the EPS tab
    bool ShowOutputs = false;         // the report's output options in place of the refinement options
    bool BackgroundInR = false;
    bool ThetaSlit = false;                   // "Theta Compensating Slit": from the program's slit setting at the load
    bool LogValues = false;                   // the log has the values and shifts of every iteration
    bool RirFromWeights = false;              // the weights are known and the RIRs computed
    bool TitleTyped = false;                  // the graph and report title is the user's, not the pattern's
    QString ReadOut;                          // of the FWHM graph under the mouse
    QStringList ShiftLabels;                  // the largest shifts of the last refinement, beside its R graph
    QString CycleLine;                        // of the running refinement
    bool Refining = false;                    // a refinement runs: the parameter table follows its steps
    ParamTable Params;                        // the parameter table of the EPS tab
    std::vector<std::array<int, 5>> ParamsOf; // what its rows stand for
    std::vector<int> LinesUsed; // of each phase in the range, by the last calculation; none for a phase left out
    double PeakAreaSum = 0;     // the net counts of the peaks by the last calculation; minus all counts without peaks
    std::vector<std::pair<int, double>> RHistory; // round and R of the iterations since the rounds began
    std::optional<bool> Converged;                // how the last refinement ended
    WPFModel Saved;                               // as last loaded or saved
    /// The saved copy's atoms stay on their curves as the live ones do, so that deleting a curve changes nothing.
    CurveDeletionFollower SavedFollowsCurves{Saved.Atoms};
    WPFWindowOptions Settings; // the saved values that no control shows
    QString ControlFile;       // its path, which Ctrl and the load button reload; empty for none
    QString Loaded;            // what the model was loaded from, for the caption: a control file's path or the overlays
    /// The control file last saved and the pattern it was saved for: it reads back for that pattern as it was saved.
    std::pair<QString, QString> SavedFor;
    /// The polarisation of the structure calculation when the window opened: the start of the monochromator term.
    float SavedPolarization = 1;

    WPFPhase* Phase();
    /// The iteration history begins again, and with it the file of the parameter states.
    void ClearHistory();
    /// A model of other phases has no refinement yet: the history goes, with how the last refinement ended and its
    /// results, which the prints, the report and the correlations would else give as this model's. The log stays.
    void ForgetRefinement();
    /// The control file is no longer the model's: the load button does not reload it, and the prints and reports do not
    /// name it.
    void ForgetControlFile();
    /// Puts back the parameters of iteration `iteration` (from 1) of the history, with the round it was in.
    bool PutBackIteration(int iteration);
    bool Unsaved() const { return CurrentWPFModel.LastPhase() >= 0 && !(CurrentWPFModel == Saved); }
    /// The refine flags that new terms take while the phase model is locked; none while it is not.
    const LockStore* PhaseLock() const { return Settings.PhaseLocked ? &Settings.Locked : nullptr; }
    WPFOptions Options() const;

    /// The saved options, read at the window's load into the model and the window; and written at its close.
    void LoadSettings();
    void SaveSettings();
    /// The options of the refinement and the display back at their built-in values, and the choices that go with
    /// them: the graph, the size analysis, the K-alpha-2 lines, the range.
    void ResetOptions();
};

/// Phases whose linear absorption differs by more than this ask for the Brindley correction.
constexpr double LargestAbsorptionSpread = 5;
/// Says so, on the status line and in the notes, when the Brindley correction is off.
void CheckAbsorptionSpread();

/// The phases and the overlaid scans whose scale is refined.
int ComponentCount();
/// Whether the RIRs can be computed from known weights: a phase takes part and an overlaid scan's scale is refined,
/// or two phases take part and one of them has no structure.
bool RirFromWeightsOffered();
/// Whether the model has something to calculate: a phase, or an overlaid scan that takes part.
bool HasComponents();
/// Whether the phases in use give the specimen a linear absorption, which the absorption corrections need.
bool HasAbsorptionData();

/// A copy of the model in which only the current phase takes part.
WPFModel CurrentPhaseAlone(const WholeFitView& view);
/// The calculated pattern of the model, shown over the pattern; of the current phase alone while only it is shown.
void SynthesizeProfile(WholeFitView& view);
/// The lines of phase `phase` in the range by the last calculation, and those of all the phases that take part.
int PhaseLinesUsed(const WholeFitView& view, int phase);
int UsedLineTotal(const WholeFitView& view);
/// "L>Show One (Ctrl: Refine One) | R>Show All (Ctrl: Refine All)": `one` the current phase, else all. With Ctrl
/// the phases that take part are refined, the current one or all, and the others held.
void SetPhaseUseMode(WholeFitView& view, bool one, bool refine);
/// Refines in the rounds from the start round; `oneRound` only the current one.
void RefineModel(WholeFitView& view, bool oneRound);
/// The structure window, on the current structure phase as refined unless the user keeps an edited structure there.
void ShowPhaseStructure(WholeFitView& view);
/// The instrument terms start again, with the flags of a locked phase model.
void InitInstrumentTerms(WholeFitView& view);
/// The profile shape and skewness terms start again for the model's shape function, with the flags of a locked
/// phase model.
void InitShapeTerms(WholeFitView& view);
/// After the choice of the FWHM function: the phases' width terms start again in it.
void WidthFunctionChanged(WholeFitView& view);
/// After a change of the background's model or order: the rounds from the first, the coefficients from their start
/// values and the calculated pattern anew.
void BackgroundModelChanged(WholeFitView& view);
/// A background curve that the pattern has now takes the place of the polynomial background.
void FixedBackgroundType(WholeFitView& view);
/// Back to the first round, for a change that makes the progress of the rounds invalid.
void RestartRounds(WholeFitView& view);
/// After a change of the slit or of the geometry: the scale factors and overall B's of the phases start again.
void ResetScaleAndB(WholeFitView& view);

/// Adds a structure phase, unless all its atoms are excluded or the list is full; asks to remove an earlier phase of
/// the same name and formula.
bool AddPhase(WholeFitView& view, const Structure& structure, const QString& file = {});
void RemoveCurrentPhase(WholeFitView& view);
/// Adds the selected reference overlay as a structureless phase, unless it lacks indexed lines or a cell or is one
/// already.
bool AddOverlayAsPhase(WholeFitView& view);
/// Turns the current structure phase into a structureless phase of its own reflections, which becomes the last and
/// current phase with the set-up of a new one, and calculates the pattern again. False when it has no reflections.
bool ConvertCurrentPhase(WholeFitView& view);
/// The refinement set-up of a phase that has just joined: the defaults, or the flags of a locked phase model.
void SetUpNewPhase(WholeFitView& view, int phase);

/// The overlaid scans as components of the fit again, after their list changed.
void FillScans(WholeFitView& view);
/// A display scale of an overlaid scan changed in the main window: its component takes it as its scale, and the
/// pattern is calculated again when that component takes part.
void FollowScanScales(WholeFitView& view);
/// The scan components follow the overlaid scans: made again for scans that are not those they were made for (added,
/// removed, in other places, or one of them swapped with the pattern), else taking the scans' display scales.
void FollowScans(WholeFitView& view);
/// The components that the model holds now are those of the scans overlaid now, as those that a control file brings.
void TakeComponentsAsOfScans(WholeFitView& view);

/// A note on the status line and in the notes of the set-up.
void StatusNote(const QString& text);
/// A line in the notes of the set-up alone.
void AddNote(const QString& text);
/// Says when the upper limit of the range lies beyond the reference lines of the structureless phases: before a
/// refinement in a message while warnings are shown as messages, else in the notes; otherwise on the status line and
/// in the notes.
void WarnLineListLimit(const WholeFitView& view, bool beforeRefine);
/// Adds the phases of every structure of the structure files among `paths`, in their order, until the list is full;
/// returns whether one was added. A file that cannot be read says so, and the others are still read.
bool AddStructureFiles(WholeFitView& view, const QStringList& paths);
/// Adds the phase of a reference card dragged from a card list: the structure of a card calculated from a
/// structure database, or else the card's indexed lines as a structureless phase.
bool AddCardPhase(WholeFitView& view, const CardEntry& card);
/// Adds the structure of the text of a structure exchange file.
bool AddStructureText(WholeFitView& view, const QString& text);

/// The text of a phase in the phase list: "name - formula", or what it joined with from an overlay, "caption (card,
/// 2T=..)", or from an indexed cell, "[file] title (2T=..)".
QString PhaseListText(const WPFPhase& phase);

/// A fresh model for the current pattern.
void ResetModel(WholeFitView& view);
/// The model without its phases, as unchanged, for a new one to be built; the window-wide settings and the notes stay.
/// `withNote` says so in the notes.
void ClearRefineDialog(WholeFitView& view, bool withNote);
/// The title of the graphs and the report as the user types it: marked as the user's when it is not the pattern's.
void SetGraphTitle(WholeFitView& view, const QString& title);
/// A new pattern gives its title, unless the user's stands.
void TitleForNewPattern(WholeFitView& view);
/// A new pattern drops what the window shows of the last refinement, which was of the pattern before: the agreement,
/// the ESDs, the shifts and the history of R. The refined values stay, to start from.
void ForgetFitOfOtherPattern(WholeFitView& view);
/// Loads a control file; its reference overlays are shown again when none are.
bool LoadControl(WholeFitView& view, const QString& path);
/// Saves the set-up, with the card overlays shown when `overlays` is set. A file bound to the pattern keeps the
/// pattern's background points too, while the background is the fixed curve through them.
bool SaveControl(WholeFitView& view, const QString& path, bool overlays, bool patternBound);

/// The reference overlays shown over the pattern: none while they are hidden.
int ShownOverlayCount();
/// With `all`, the shown reference overlays as phases, in their order, until the list is full: the structure of a
/// card that has one, else the overlay's indexed lines with its cell; a structure that cannot be read is said once.
/// Without, the structure of the selected overlay's card alone.
bool TakeOverlayPhases(WholeFitView& view, bool all);
/// Whether the selected reference overlay's card has a structure.
bool SelectedOverlayHasStructure();
/// At the window's opening: the pattern's own control file or the shown overlays, asking when both are there.
void PickStartModel(WholeFitView& view);

class GroundPanel;
class ReadOut;
/// The controls of a refinable parameter: its refine flag, its value, its ESD and its round. `param` answers null while
/// there is no such parameter, which disables them.
struct ParamFields {
    CheckBox& Flag;
    NumberField& Value;
    ReadOut& Esd;
    NumberField& Round;
};
using ParamRef = std::function<WPFParamRec*()>;
/// Runs `action` when the field is double-clicked.
void OnDoubleClick(NumberField& field, const std::function<void()>& action);
/// A double click writes the default into the field, which takes it as a typed number, within its limits.
void OnDoubleClickType(NumberField& field, const std::function<double()>& value);
/// The same with the text of the default.
void OnDoubleClickWrite(NumberField& field, const QString& text);
/// `limit`, when given, brings a typed value into the parameter's limits before it is stored; `stored`, when given,
/// runs after a typed value is stored and before the pattern is calculated again. While `usable`, when given, is false
/// the fields are disabled and the refine box shows no check, though the parameter keeps its flag. `flag`, when given,
/// is what the refine box shows and changes in place of the parameter's flag.
ParamFields MakeParamFields(WholeFitView& view, const QString& name, LiveText caption, ParamRef param, int decimals,
                            std::function<float(double)> limit = {}, std::function<void()> stored = {},
                            std::function<bool()> usable = {}, std::optional<Bound<bool>> flag = {});
/// The field of a round, 1 to 9.
NumberField& RoundField(const QString& name, const std::function<int()>& get, const std::function<void(int)>& set);
/// The same, in a row: flag, value, round.
Item ParamRow(const ParamFields& fields);

/// The crystallite size and strain of a phase from its refined widths, as the settings of size analysis ask.
QString PhaseSizeStrainText(const WholeFitView& view, int phase);

/// A right click on a list that can take its whole pane: it does, or gives it back.
void ToggleListSize(WholeFitView& view);
LiveText ResizeListHint(const WholeFitView& view);

/// The rows of the parameters that a refinement would take, unless the table has them: after a change of the
/// parameters, but not while a refinement runs, whose steps it shows.
void EnsureParamTable(WholeFitView& view);
/// Empties the parameter table, which shows the parameters anew when it is next seen.
void ClearShiftList(WholeFitView& view);

/// Whether the correlation table has rows to show.
bool HasCorrelations(const WholeFitView& view);
/// The first part of the split keeps the length that the divider gives it in `length` (twips), from `least` up, each
/// time its page is shown.
void KeepSplitLength(const Split& split, int& length, int least);

/// The pages of the tabs.
Item DisplayPage(WholeFitView& view);
Item GlobalPage(WholeFitView& view);
Item PhasePage(WholeFitView& view);
Item NotePage(WholeFitView& view);
Item EpsPage(WholeFitView& view);
/// The reflection listing of the current phase while `shown` answers true, with its holds and typed widths.
Item ReflectionListing(WholeFitView& view, const std::function<bool()>& shown);
/// The atom table of the current structure phase, with its group buttons and commands.
Item AtomPanel(WholeFitView& view);
/// The parameters of the current phase: cell, phase terms, widths and shapes, RIR and weight.
Item PhasePanel(WholeFitView& view);
/// Whether the current phase is left out, added but held, or refined.
Item PhaseUseOptions(WholeFitView& view);
/// `content` on the ground and under the tip of the current phase's use.
GroundPanel& PhaseUsePanel(WholeFitView& view, const QString& name, Item content);
/// What the refine box of width term `k` (0 to 2) of the current phase shows.
bool WidthBoxChecked(WholeFitView& view, int k);

} // namespace kelo
