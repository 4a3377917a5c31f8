// The least-squares refinement of a unit cell from reflections that are matched to the peaks of PeakList.
// It is linear in the reciprocal metric, with Q = 1/d^2 as the observations, so that a pass is one solution; the
// caller repeats passes and matches the reflections anew in between.
#pragma once

#include "engine/model/calibration.h"
#include "engine/processing/calibration/linematching.h"
#include "numlib/cell/cellrec.h"

#include <span>

namespace kelo {

/// The lines at the wavelength in use, unmatched.
ReflList SetReflLines(std::span<const LineRec> lines);

/// Puts every reflection where the cell puts it, without the zero offset and displacement.
void SetCellAngles(const CellRec& cell, ReflList& reflections);

/// Matches the reflections to the peaks under the cell's zero offset and displacement, and gives the current pattern's
/// matched peaks their Miller indices. Returns the number of matches.
int CalibratePeakList(const CellRec& cell, ReflList& reflections);

/// Renews the differences of the matched reflections, and unmatches those beyond the error window. Returns the rest.
int RecalcLineAngles(const CellRec& cell, ReflList& reflections);

/// The terms that a pass refines: the cell's own, its zero offset and its displacement where they are refined.
int ParameterCount(const CellRec& cell);

/// One pass over the reflections between the cell's TwoThetaLo and TwoThetaHi. On success it sets the cell, with
/// variance factors in its Esd, and the angles of all reflections; otherwise the cell stays as it was.
bool RefineCell(CellRec& cell, ReflList& reflections);

/// After a pass: sets settings.StdDev, and excludes or readmits outliers. When there were none it turns the cell's
/// variance factors into standard deviations and returns true; otherwise another pass is due.
bool CellEsds(CellRec& cell, ReflList& reflections, CalibSetRec& settings);

/// The indices of the used lines that a fit of the cell over them passes through whatever their peaks: alone, or with
/// as many others as the terms they fix, they fix a term that no other line checks. Of an error of such a line's peak,
/// the residuals of all the lines in 2-theta keep a tenth or less; the fit takes the rest into its terms. Empty where
/// the lines are no more than the terms, and where they fix no cell.
std::vector<int> LinesFixingATermAlone(const CellRec& cell, const ReflList& reflections);

/// Sets the cell's FN, the figure of merit of G. S. Smith and R. L. Snyder, J. Appl. Cryst. 12 (1979) 60, from its
/// lines by falling d. Returns the number of peaks that took part.
int CellFigureOfMerit(CellRec& cell, std::span<const LineRec> lines);

} // namespace kelo
