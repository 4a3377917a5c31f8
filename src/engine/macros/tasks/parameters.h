#pragma once

// The steps whose text is a list of settings. Each pair of functions writes and reads one list, in the same order.
// A value that is missing leaves its setting as it is, and one out of range is brought within it. A list with an item
// that is no number is not read at all, and its reader returns false: the step would run with the settings that an
// earlier step or pattern left in that item's place.

#include "numlib/cell/cellrec.h"

#include <QString>

#include <optional>

namespace kelo {

QString CharacterizeParameters();
bool SetTaskCharacterize(const QString& text);

QString SmoothingParameters();
bool SetTaskSmoothing(const QString& text);

QString LineSearchParameters();
bool SetTaskLineSM(const QString& text);

/// Stands for a standard that is a reference overlay, and no entry of the file of standards.
constexpr int OverlayAsStandard = -1;

QString CalibrationParameters(int standard, const QString& name);

/// Returns the standard, or none for a list that cannot be read.
std::optional<int> SetTaskCalibration(const QString& text);

/// The space group, the depth, the six crystal systems, the largest cell, the cutoff and the error window of indexing.
QString IndexingParameters();
bool SetTaskIndexing(const QString& text);

/// The lock flag, the system and its setting, the constants unless locked, the refinement options, and " (Z=formula)".
QString CellRefineParameters(bool locked);
bool SetTaskRefine(const QString& text);

/// Whether a cell refinement's list keeps the starting cell, and the crystal system that it names.
bool LocksCell(const QString& text);
CrystalSystem CellSystemOf(const QString& text);

/// The fit type, the origin switch and the outlier limit of a size-strain fit.
QString SizeStrainParameters();
bool SetTaskSizeStrain(const QString& text);

/// Where a search for similar files looks: the folder, then a listing file and its keyword in angle brackets, or the
/// mask of the file type and its code in parentheses. Without a folder of its own, the pattern's folder and "*.*".
QString SimilarSearchParameters();
/// Returns whether the folder exists. An empty text leaves the settings as they are.
bool SetTaskSimilar(const QString& text);

/// The words after " = " of a lattice step that fits the profiles first, and of a stress step that corrects for
/// Lorentz, polarisation and absorption.
constexpr auto RefineWithProfilesWord = "&Refine";
constexpr auto LpaCorrectionWord = "LPA";

/// The name that follows a list in parentheses.
QString NameAfterParameters(const QString& text);

} // namespace kelo
