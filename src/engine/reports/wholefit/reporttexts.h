// The small texts that the refinement log and the reports of a whole pattern refinement share: the check mark of
// a refine flag, a parameter with its ESD and round, a dotted label, the refinement options, the profile shape and
// the closing summary.
#pragma once

#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfrun.h"

#include <QString>
#include <QStringList>

namespace kelo {

/// "[x] " for a set flag, else "[ ] ".
QString CheckText(bool flag);

/// The ESD of a variance in parentheses, padded to width - 1: with decimals + 1 decimals when `decimals` is
/// positive, else as many as its size wants; "?" for a negative variance.
QString ReportEsdText(double variance, int width, int decimals);

/// "[x]ZO = 0.01234  (0.00021 ) [2] Zero Offset of Goniometer - 2Theta": the mark, the caption padded to three
/// columns, the value in a sign column, the ESD and the round; the description only for negative `decimals`.
QString ParamLine(const WPFParamRec& p, int decimals, const QString& caption, const QString& description);

/// The caption and description of a parameter as its check box in the fitting window has them.
QString ParamCaption(const WPFModel& model, const ParamDescRec& desc);
QString ParamTip(const WPFModel& model, const ParamDescRec& desc);

/// ParamLine of a parameter of the model, with its own caption and description.
QString ParamLine(const WPFModel& model, const ParamDescRec& desc, int decimals);

/// The text and one blank over a row of `width` dots, then a blank: width + 1 characters.
QString DotLabel(const QString& text, int width = 35);

/// "Two-Theta Range of Fit = 20 - 100".
QString FitRangeText(const WPFGlobalRec& global);

/// Place `i` (0..13) of the refinement options with its mark: the first twelve, then the last two of the list.
QString RefineOptionText(const WPFOptionStates& states, int i);

/// "Profile Shape Function for All Phases: pseudo-Voigt".
QString ProfileShapeText(WPFShape shape);

/// "pseudo-Voigt", "Pearson-VII" or "Gaussian".
QString ShapeName(WPFShape shape);

/// "Diffractometer LP": the powder diffraction geometry.
QString GeometryText(LPGeometry geometry);

/// The name of the background: "Level Background" to "9th-Order Polynomial", or "Fixed Background".
QString BackgroundName(const WPFGlobalRec& global);

/// The block with which a refinement's log opens after its title: the wavelength, the profile shape, the fourteen
/// refinement options and the choice of background model ("Background Curve: Polynomial").
QStringList RefinementSetupLines(const WPFGlobalRec& global, const WPFOptionStates& states);

/// "Fitting Converged at Iteration 7, Round 3", with the status "R=12.3%  (E=8.1%  , P=12  , EPS=0.5)".
QString RefinementSummaryText(const WPFResult& result, bool withStatus);

/// The lines that follow the summary of a finished fit: the signs of an unsound model that the window pointed out, then
/// what its figures say against themselves, or for a fit halted at its minimum, one that diverged, one whose final
/// matrix was singular or one that an error ended, its end line, which says so.
QStringList EndNotes(const WPFResult& result);

/// The status values of a refinement: "R=12.3%", "E=8.1%" and "P=12".
QString StatusRText(const WPFResult& result);
QString StatusEText(const WPFResult& result);
QString StatusPText(const WPFResult& result);

/// "Density of Specimen = 3.9870 (g/cm^3), LAC of Specimen = 125.3 (1/cm)", with "?" for a figure unknown.
QString SpecimenDensityText(double density, double lac);
/// That of the phases, "?" for a figure that a phase weighing in the sample lacks.
QString SpecimenDensityText(const SpecimenDensity& specimen);
/// The specimen's density and LAC as the reports give them: none where a phase that weighs lacks its own.
double ReportedDensity(const SpecimenDensity& specimen);
double ReportedLac(const SpecimenDensity& specimen);

/// The particle size of a phase for the Brindley correction: the global one when it is set. Two decimals.
QString ParticleSizeText(const WPFModel& model, int phase);

/// The linear absorption coefficient of a phase (1/cm) from its structure's density and mass absorption, "?" where
/// either is unknown.
QString LACText(const WPFPhase& phase);

/// "(0 0 1)": an orientation vector.
QString OrientationHKLText(const std::array<int, 3>& hkl);

/// "Print [Lattice Constants]": a menu command as the refinement log notes it.
QString LogMenuCommand(const QString& menu, const QString& item);

/// The formula units Z of a phase, or "?" for a phase of lines without a card that gives them.
QString FormulaUnitsText(const StructRec& header);

/// "3.45(5%)": an RIR with the error given to it, or "?" for a phase or scan without one, which weighs nothing.
QString RirText(float rir, int errorPercent);
QString PhaseRirText(const WPFPhaseRec& phase);

/// The weight fraction of a phase (index 0 or more), of the amorphous part (-1) or of overlaid scan -2 - index with
/// its ESD; `tags` adds " *PS=" and the particle size where the Brindley correction applies.
QString WeightPercentText(const WPFModel& model, int index, bool tags);
/// The lines of the refinement log after a calculated pattern: each overlaid scan that takes part, "    [a.xy]
/// [PS=0.5, 2T(0)=0.0] Wt%=..", and each phase in use, "    Quartz [L=43][A=3] Wt%=.." (the atoms of a structure
/// phase), with the lines that it had in the range (`linesUsed`, by its place in the model).
QStringList SynthesisStatusLines(const WPFModel& model, const std::vector<int>& linesUsed);

/// The same in the forms of the window: mode 0 the value alone (a phase's without its ESD), 1 with the ESD, the
/// standard's mark and the RIR of a structureless phase or a scan, 2 the full form of the report.
QString ParamText(const WPFModel& model, int mode, int index);

} // namespace kelo
