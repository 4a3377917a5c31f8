// The pattern calculated from the current structure, as the structure window and the main window's sticks show it.
#pragma once

#include "engine/core/table.h"
#include "engine/model/overlays.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/geometry/bonds.h"

namespace kelo {

/// The last calculation of the current structure; empty until one succeeds.
struct StructurePatternRec : CalcResult {
    double Seconds = 0;   // that the calculation took
    StructRec Calculated; // the structure's settings as they were calculated with: the range, the cut-off and I/Ic
};
inline StructurePatternRec StructurePattern;

enum class CalcOutcome {
    Calculated,
    NoSpaceGroup,
    NoAtoms,
    NoCell,
    NoReflections, // none in the 2-theta range
    NoIntensity,   // reflections, but every |F| is 0: atoms without scattering factors
    Stopped,
    ParallelDirections, // both preferred-orientation directions given and parallel; the user was told
};

/// What the calculation would lack; Calculated when it can run.
CalcOutcome StructureCalcFault(const Structure& structure);

/// A calculation that takes less is fast: the structure window then recalculates after every edit.
constexpr double FastCalcSeconds = 0.2;

/// Marks the atoms whose anisotropic values the calculation found invalid (their grid cells are highlighted), and
/// takes the mark from those that it tested and found valid.
void MarkInvalidAtoms(Structure& structure, const CalcResult& result);

/// "Invalid Temperature Factor" with the labels of the atoms that the calculation found invalid or calculated with a B
/// below zero, in brackets.
QString InvalidTemperatureText(const Structure& structure, const CalcResult& result);

/// "1 Reflection(s) Given No Intensity: within 0.1 Degrees of 47.30 Degrees Two-Theta, Where the LP Factor Has No
/// Value" of a calculation with the factor `lp`; empty where it gave every reflection one.
QString UndefinedLpText(const CalcResult& result, const LpSettings& lp);

/// What a calculation with these temperature-factor options says it left out: "Calculate Pattern Using Default *B's
/// Only", or with anisotropic atoms "... Biso Values Only"; empty while the values are used as read.
QString ThermalModeNote(const StructRec& header);

/// What a calculation that asks for the absorption correction says where it cannot apply it: "LAC Unavailable for
/// User-Specified Wavelength", or "... for Elements of Atomic Numbers > 83"; empty where none is asked or it applies.
QString AbsorptionNote(const StructRec& header, int anode);

/// Why no linear absorption coefficient is known at this anode: "LAC Unavailable for User-Specified Wavelength" for
/// the user's own, else "LAC Unavailable for Elements of Atomic Numbers > 83".
QString LacUnavailableText(int anode);

/// Calculates the current structure's pattern with the program's radiation. A structure that cannot be calculated
/// leaves the last result as it was, and one without reflections in its range empties it; Step and Quiet show no gauge.
/// On success the merged lines become the main window's calculated sticks. Then Changed::Structure. Interactive refuses
/// a structure whose orientation correction has two parallel directions. A fast Interactive calculation turns the
/// window's instant recalculation on, unless whole pattern fitting is open; an Interactive one says what
/// ThermalModeNote and AbsorptionNote say. A Quiet one adds to the structure's note that its intensities were
/// calculated with invalid temperature factors or occupancies below 0, naming the atoms.
CalcOutcome CalcStructurePattern(CalcPurpose purpose);

/// The message of an outcome; empty for Calculated and for ParallelDirections, whose message is shown at once.
QString CalcOutcomeText(CalcOutcome outcome);

/// The structure's settings as the last calculation took them, which fields edited since do not change; before any,
/// those of the structure.
const StructRec& CalculatedSettings();

/// The head line of the calculated reflections or, with `lines`, of the merged lines: their number with the range,
/// the cut-off and I/Ic of the calculation that gave them, which fields edited since do not change; before any, those
/// of the structure.
QString CalculatedSummaryText(bool lines);

/// The merged lines as sticks of the main window, in tenths of a thousandth of the strongest.
void ShowStructureSticks(const CalcResult& result);

/// The label of the structure: "GCS" and its number in the program's structure database, else "FIZ" and its ICSD
/// number, each after `separator`; else the name of its file, unless `numbersOnly`.
QString StructureLabel(const StructRec& header, const QString& separator, bool numbersOnly);

/// The merged lines as a reference overlay on a scale of 10000: all of them, or where there are more than the 999
/// that a card holds, the 999 strongest in their order, so that no line left out is stronger than one kept.
OverlayRec StructureOverlay(const Structure& structure, const CalcResult& result);

/// The intensity of the weakest line that the overlay keeps, on the lines' scale of 10000; 0 where it keeps them all.
int WeakestOverlayLine(const CalcResult& result);

/// What the overlay leaves out of the lines, said where it is made; empty where it holds them all.
QString OverlayLinesLeftOutText(const CalcResult& result);

/// Says that text, held on the status line and among a macro's notes, where the overlay leaves lines out.
void NoteOverlayLinesLeftOut(const CalcResult& result);

/// Every equivalent reflection and its Friedel mate listed alone: the structure window's switch, off whenever the
/// window opens.
inline bool IndividualReflections = false;

/// Whether reflection (or, with `lines`, line) `row` is strong enough to scale the listed intensities to: 1 % of
/// the strongest.
bool CanScaleListedTo(const CalcResult& result, bool lines, int row);

/// Scales the listed intensities so that reflection (or line) `row` shows `percent`; the calculated ones stay.
void ScaleListedTo(CalcResult& result, bool lines, int row, float percent);

/// The bond distances and angles of the last search in the current structure; they go with its other results.
inline BondTables StructureBonds;

/// Searches and lists the bonds of the current structure, with its limits and switches; a structure without atoms or
/// space group has none.
void SearchStructureBonds();

/// The rows of the structure window's lists: the element numbers of the last calculation's reflections (or lines),
/// in the order of the window's sort key.
std::vector<int> ListedReflections();
std::vector<int> ListedLines();

/// The lists in that order, with the columns of the structure's options, as the window shows, prints and saves them.
Table StructureReflectionTable();
Table StructureLineTable();

/// Empties the result, the sticks and the bond lists.
void ClearStructurePattern();

} // namespace kelo
