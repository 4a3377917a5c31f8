#pragma once

// The steps whose text is a list of settings. Each pair of functions writes and reads one list, in the same order.
// A value that is missing leaves its setting as it is, and one out of range is brought within it, which the reader
// says. A list with an item that is no number is not read at all: the step would run with the settings that an earlier
// step or pattern left in that item's place.

#include "numlib/cell/cellrec.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kelo {

/// What a step's list gave: nothing when an item is no number, else the values that lay outside their ranges, each as
/// the list gave it and as its setting took it ("500 as 250"). The step runs with the values so taken.
using StepValues = std::optional<QStringList>;

/// The one number of a step's text, brought within its limits. An empty text leaves `value` as it is.
StepValues TakeNumber(const QString& text, double& value, double lowest, double highest);

QString CharacterizeParameters();
StepValues SetTaskCharacterize(const QString& text);

QString SmoothingParameters();
StepValues SetTaskSmoothing(const QString& text);

QString LineSearchParameters();
StepValues SetTaskLineSM(const QString& text);

/// Stands for a standard that is a reference overlay, and no entry of the file of standards.
constexpr int OverlayAsStandard = -1;

QString CalibrationParameters(int standard, const QString& name);

/// Sets `standard`, which the list names, beside the calibration's settings.
StepValues SetTaskCalibration(const QString& text, int& standard);

/// The space group, the depth, the six crystal systems, the largest cell, the cutoff and the error window of indexing.
QString IndexingParameters();
StepValues SetTaskIndexing(const QString& text);

/// The lock flag, the system and its setting, the constants unless locked, the refinement options, and " (Z=formula)".
QString CellRefineParameters(bool locked);
StepValues SetTaskRefine(const QString& text);

/// Whether a cell refinement's list keeps the starting cell, and the crystal system that it names.
bool LocksCell(const QString& text);
CrystalSystem CellSystemOf(const QString& text);

/// The fit type, the origin switch and the outlier limit of a size-strain fit.
QString SizeStrainParameters();
StepValues SetTaskSizeStrain(const QString& text);

/// Where a search for similar files looks: the folder, then a listing file and its keyword in angle brackets, or the
/// mask of the file type and its code in parentheses. Without a folder of its own, the pattern's folder and "*.*".
QString SimilarSearchParameters();
/// Returns whether the folder exists. An empty text leaves the settings as they are.
bool SetTaskSimilar(const QString& text);

/// The words after " = " of a lattice step that fits the profiles first, and of a stress step that corrects for
/// Lorentz, polarisation and absorption.
constexpr auto RefineWithProfilesWord = "&Refine";
constexpr auto LpaCorrectionWord = "LPA";

/// Whether the word after " = " of a step's text is `word`, its "&" and case aside; none when the step has another,
/// which it cannot read.
std::optional<bool> StepWord(const QString& text, const char* word);

/// The name that follows a list in parentheses.
QString NameAfterParameters(const QString& text);

} // namespace kelo
