// The set-up rules of whole pattern fitting that the fitting window applies to the model: the refinement range and
// its excluded regions, the background model with its start values, the instrument terms and the profile shape of a
// new model. Pure functions of the model and of the pattern's span.
#pragma once

#include "engine/model/wholefit.h"
#include "engine/wholefit/wpfrun.h"
#include "engine/wholefit/wpfsettings.h"

#include <QStringList>

#include <span>
#include <utility>
#include <vector>

namespace kelo {

/// The 2-theta span of the current pattern.
struct ScanSpan {
    double First = 0;
    double Last = 0;
    double Step = 0;
};
/// The span of a pattern's data.
ScanSpan SpanOf(const WPFData& data);

/// The highest usable 2-theta: the end of the pattern, or just above the last reference line of a structureless
/// phase in use when that is lower.
float UpperLimit2T(const WPFModel& model, ScanSpan scan);

/// The upper end of the range that a refinement reaches when the range grows per round (`RangeStep` above 1 degree
/// and room for a step below the usable upper limit): To2T plus a step for each round from the third to the last
/// round of a refined parameter, at most the usable upper limit. To2T otherwise. Its passes, and the start values of
/// the polynomial background, cover the range up to it from the first round on.
float RoundLimit2T(const WPFModel& model, ScanSpan scan);

/// Sets (reset) the range to the pattern, at most to 120 degrees when it starts below 90, clearing the regions and
/// the growth per round; or only limits it to the pattern and the usable upper limit. The lower end is at least 1.
void InitRange2T(WPFModel& model, ScanSpan scan, bool reset);

/// The narrowest refinement range, degrees: a typed limit keeps this far from the other.
constexpr double MinRangeWidth = 5;

/// Limits the range to the pattern; a range then narrower than MinRangeWidth becomes the whole pattern.
void ClampRange2T(WPFGlobalRec& global, ScanSpan scan);

/// True when the upper limit exceeds the usable one, which the warning then names.
bool RangeBeyondLineLists(const WPFModel& model, ScanSpan scan);

/// The warning that the upper limit exceeds the usable one; empty when it does not.
QString LineListLimitWarning(const WPFModel& model, ScanSpan scan);

/// The regions in use: those before the first with From = To.
int ExclRegionsInUse(const WPFGlobalRec& global);
/// The items of the region list: "01: 10.0_12.0", ...
QStringList ExclRegionItems(const WPFGlobalRec& global);
/// Adds the typed pairs of 2-theta values: a pair at least 1 degree wide, inside the pattern and not wholly inside a
/// region in use. True when one was added.
bool AddExcludedRegions(WPFGlobalRec& global, QString text, ScanSpan scan);
/// Adds a zoom range narrower than 45 degrees as a region, unless a region in use holds it or none is free.
bool AddZoomRegion(WPFGlobalRec& global, double from, double to, ScanSpan scan);
/// Deletes region k; the later ones move up.
void EraseExclRegion(WPFGlobalRec& global, int k);

/// Background points, 2-theta and counts, to which the polynomial start values are fitted.
using BackgroundSample = std::span<const std::pair<double, double>>;

/// Picks the model of a new window: the fixed curve when the pattern has one, else the polynomial, whose order
/// follows the width of the range unless the model is locked; then re-initialises it.
void ChooseBackgroundModel(WPFGlobalRec& global, bool hasCurve, bool locked, ScanSpan scan, BackgroundSample points);
/// Resets the coefficients, flags those of the polynomial (the inverse terms for a range starting low, unless
/// locked) and fits their start values up to `fitTo`.
void InitBackgroundModel(WPFGlobalRec& global, bool locked, ScanSpan scan, BackgroundSample points, float fitTo);
/// Fits coefficients 0..order to the points from the lower end of the range up to To2T, or to `fitTo` when that is
/// higher (the `RoundLimit2T` of a range that grows per round; 0 for none); the others become 0. False, changing
/// nothing, when the points are too few.
bool FitStartBackground(WPFGlobalRec& global, ScanSpan scan, BackgroundSample points, float fitTo);
/// The coefficients as they stand become the start of a refinement: their start values, without variance.
void MarkBackgroundStart(WPFGlobalRec& global);
/// The polynomial background of a control file just read, for the current pattern: a file of the earlier layout has
/// it re-initialised; a file of another pattern keeps its flags and takes start values fitted to this pattern up to
/// `fitTo`. A file saved for this pattern, and a fixed background, stay as stored.
void FitLoadedBackground(WPFGlobalRec& global, bool earlierLayout, bool forThisPattern, bool locked, ScanSpan scan,
                         BackgroundSample points, float fitTo);
/// The flag of c0 goes with those of c1..cn; c-1 (entry 9) and c-2 (entry 8) have their own.
void SetBackgroundFlag(WPFGlobalRec& global, int entry, bool on);
/// Whether the inverse term of an entry (8 or 9) exists at the model's order.
bool HasInverseTerm(const WPFGlobalRec& global, int entry);

/// The instrument terms of a new model: rounds 2 (4 for MC and A2), no flags but SD once a phase exists; with the
/// store of a locked phase model, their flags, the absorption corrections and the external weights from it.
void InitInstrumentTerms(WPFModel& model, float monochromator, const LockStore* locked = nullptr);
/// Empties the model of its phases with their atoms and lines, for a new one to be built. The range, the options, the
/// background, the instrument terms with their flags (those of a locked phase model as well as any others), the
/// amorphous humps, the profile shape, the overlaid scans, the title and the notes stay; only no individual width is
/// limited. A `note`, when given, joins the notes.
void ClearPhases(WPFModel& model, const QString& note = {});
/// Appends a line to the notes of the set-up, unless they hold it already.
void AddNoteLine(QString& notes, const QString& line);
/// The mixing and skewness terms of a new model, and the Caglioti FWHM function for a scan that ends above 130.
void InitProfileShape(WPFGlobalRec& global, float mixing, float skewness, ScanSpan scan);

/// The refinement set-up of a phase that has just joined the model: its scale from the first round, its free cell
/// constants from the second, f0 and f1 from the second and third, f2 from the fourth when the range is wider than 45
/// degrees; the other phase terms not refined. The first phase also has the specimen displacement refined. Widths that
/// follow the instrument's FWHM curve (`followsCurve`) refine f2 too, from the third round.
void InitPhaseParams(WPFModel& model, int phase, bool followsCurve = false);

/// The profile functions of a 2-theta x (degrees): the exponent or Lorentzian fraction p0 + p1 x, the skewness
/// s0 exp(-s1 x^2) (x in radians), and the FWHM f0 + f1 t + f2 t^2 with t = tan(x/2) for the Caglioti function and
/// x in radians otherwise.
float ShapeAt(double x, float p0, float p1);
float SkewAt(double x, float s0, float s1);
float FwhmAt(double x, float f0, float f1, float f2, bool caglioti);

/// The limits of the profile functions at one angle: the shape 0.5..4 for Pearson VII and 0..1 for the others; the
/// skewness at most 0.9 either way; the FWHM at most 30 degrees and at least a step of the pattern.
bool ShapeOK(const WPFGlobalRec& global, double x, float p0, float p1);
bool SkewOK(double x, float s0, float s1);
bool FwhmOK(const WPFGlobalRec& global, double x, const std::array<float, 3>& f, double step);
/// Raises the first width term of each phase whose FWHM polynomial comes below the scan's step within the range that
/// the rounds reach on it, as a model fitted to another pattern's range or step can leave it, to a hundredth above
/// the step there. Whether any was raised.
bool RaiseNarrowWidths(WPFModel& model, ScanSpan scan);
/// Whether the shape, skewness or FWHM terms with term i set to v (or the terms f) keep inside their limits at the
/// start, the middle and the end of the range, which is first limited to the pattern. A zero slope (i > 0) of the
/// shape or FWHM is always taken.
bool MixValid(WPFGlobalRec& global, ScanSpan scan, int i, double v);
bool SkewValid(WPFGlobalRec& global, ScanSpan scan, int i, double v);
bool UvwValid(WPFGlobalRec& global, ScanSpan scan, int i, const std::array<float, 3>& f);

/// A typed instrument term: MC and A2 0..1, the others below 1 in size.
bool InstrumentTermValid(int term, double v);
/// A typed phase term: the scale, B (negative too when allowed) and absorption not negative, the March
/// coefficients 0.2..5.
bool PhaseTermValid(int term, double v, bool negativeB);
/// A typed cell edge (1 up to 1000 angstrom) or angle (20..160 degrees).
bool CellEdgeValid(double v);
bool CellAngleValid(double v);
/// Stores a typed cell constant (0..2 the edges, 3..5 the angles) into the phase's cell and its parameter, with the
/// constants that its crystal system ties to it: b and c follow a in a cubic or rhombohedral cell, b follows a in a
/// hexagonal or tetragonal one, and beta and gamma follow alpha in a rhombohedral one.
void SetCellConstant(WPFPhase& phase, int index, float v);

/// The largest uncertainty of a typed RIR, percent.
constexpr int MaxRirUncertainty = 10;

/// The reflections of phase `phase` as the phase panel counts them: its lines at the last calculation, half of them
/// for a structure whose space group has no inversion at the origin while anomalous scattering is on, and the
/// reference lines of a structureless phase not yet calculated.
int ReflectionCount(const WPFModel& model, int phase);

/// A new model for the pattern: its range, instrument terms, background and profile shape function with its terms.
WPFModel DefaultWPFModel(ScanSpan scan, bool hasCurve, BackgroundSample points, WPFShape shape = WPFShape::PseudoVoigt,
                         float mixing = 0.5F, float skewness = 0);

} // namespace kelo

namespace kelo {

struct ControlFile;

/// The span of the current pattern.
ScanSpan CurrentScanSpan();
/// Background points of the current pattern between two angles, for the start values of the polynomial.
std::vector<std::pair<double, double>> CurrentBackgroundSample(double from, double to);
/// Re-initialises the background of the program's model for the current pattern.
void InitCurrentBackground(bool locked);
/// The polynomial background of the program's model fitted anew to the current pattern, within the range limited to
/// it: the coefficients start from 0 and take the fit's values as their start; the order, flags and rounds stay. A
/// fixed background curve is the pattern's own and needs nothing.
void RefitCurrentBackground();
/// Chooses the background model of the program's model afresh, as for a new model: the pattern's curve, taken as
/// sampled, when it has one, else the polynomial.
void ChooseCurrentBackground(bool locked);
/// A new model for the current pattern. Its shape function is `shape` when that is the Gaussian, else the profile
/// fitting's; the shape terms start from the simulation settings. A background curve of the pattern that is lowered
/// below the counts is computed again without the lowering, for the fixed background.
WPFModel CurrentDefaultModel(WPFShape shape);
/// The shape and skewness terms for the model's shape function, from the simulation settings.
void InitCurrentProfileShape(WPFGlobalRec& global);
/// The polynomial background of the program's model, read from the control file at `path`, for the current pattern;
/// a file whose name holds the pattern's name was saved for it, and so was one that the window saved for the pattern
/// under any name (`savedHere`).
void FitLoadedBackground(bool earlierLayout, const QString& path, bool locked, bool savedHere);

/// Makes a control file just read from `path` the program's model for the current pattern: the background points
/// it holds become the pattern's (unless all lie beyond one end of its scan, as another measurement's, which it says),
/// a fixed background over a pattern without a curve has one sampled, the refined range is kept inside the pattern and
/// a polynomial background saved for another pattern starts from this one, and scan components saved for another
/// number of overlaid scans start again for the scans overlaid now (`locked` and `savedHere` as for
/// FitLoadedBackground).
void TakeControlFile(const ControlFile& file, const QString& path, bool locked, bool savedHere);
/// The peaks of the current pattern, up to 500, by the program's search settings, when the model has widths to take
/// from them; none otherwise.
std::vector<PeakWidth> CurrentSeedPeaks(const WPFModel& model);

} // namespace kelo

namespace kelo {

struct WPFSynthesis;

/// Shows a calculated pattern over the current one, as derived patterns are shown, with the difference when asked.
void ShowWholeFitPattern(const WPFSynthesis& pattern, bool difference);

} // namespace kelo
