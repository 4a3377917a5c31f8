// The tables of calculated reflections and merged lines, as the structure window, the atoms window and whole
// pattern fitting list them.
#pragma once

#include "engine/core/table.h"
#include "engine/model/calcpattern.h"
#include "numlib/cell/cellrec.h"

#include <QString>

#include <vector>

namespace kelo {

struct ReflTableOptions {
    /// Whole pattern fitting: ESDs, reference intensities and differences in place of F, the phase columns and m;
    /// a reflection whose Multiplicity field is positive is marked "*" (excluded).
    bool Fitting = false;
    bool ShowPhaseColumns = true; // A, B and phi
    bool ShowLpColumn = false;
    int PhaseDecimals = 1;
    bool ThetaCompSlit = false;
    /// Of a fitting phase whose line widths are shown: per reflection from 0, its width and the ESD of it.
    std::vector<std::pair<QString, QString>> LineWidths;
};

/// "#0.0", "#0.00", "#0.000" or "#0" for A, B and |F|: more decimals for small factors, fewer for large ones.
QString PhaseColumnMask(float largestF, int phaseDecimals);

/// The phase angle of the structure factor, degrees with one decimal.
QString PhaseAngleText(const CalcReflRec& refl);

/// " #", h k l, 2-theta, d, I, |F| (or the ESD), A, B, phi, m, and Abs, POC and Lp where they apply.
Table ReflectionTable(const ReflectionList& reflections, const ReflTableOptions& options);

/// " #", h k l, 2-theta, d, I%, theta, 1/(2d), 2pi/d and the merged count; whole pattern fitting adds the source.
Table LineTable(const MergedLineList& lines, bool fitting, bool thetaCompSlit);

/// The reflections equivalent to `hkl` in the Laue class, one "h k l" column; each followed by its Friedel mate
/// unless `friedelApart` (anomalous scattering in a group without a centre of symmetry).
Table LaueEquivalentTable(LaueClass laue, Miller hkl, bool friedelApart);

} // namespace kelo
