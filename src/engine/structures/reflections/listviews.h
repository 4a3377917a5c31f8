// The tables of calculated reflections and merged lines, as the structure window, the atoms window and whole
// pattern fitting list them.
#pragma once

#include "engine/core/table.h"
#include "engine/model/calcpattern.h"
#include "numlib/cell/cellrec.h"

#include <QString>

#include <span>
#include <vector>

namespace kelo {

/// The order of the structure window's two lists, the sort key of its settings: by d, by intensity, by |F| (the
/// lines then by 2-theta). The values are stored.
enum class ReflSort { ByD = 0, ByIntensity = 1, ByF = 2 };

/// The element numbers, from 1, of the reflections (or lines) in the order of `key`: intensity and |F| falling,
/// else d falling. Equal values keep the order of the list.
std::vector<int> ReflectionOrder(const ReflectionList& reflections, int key);
std::vector<int> LineOrder(const MergedLineList& lines, int key);

/// The sort key that a click on column `column` of the reflection table (or, with `lines`, of the line table)
/// chooses: 2-theta and d by d, I by intensity, |F| by |F|; -1 for the columns that sort nothing.
int SortKeyOfColumn(int column, bool lines);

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
    /// The element numbers to list, in turn (ReflectionOrder); empty lists them all as they are stored.
    std::vector<int> Order;
};

/// "#0.0", "#0.00", "#0.000" or "#0" for A, B and |F|: more decimals for small factors, fewer for large ones.
QString PhaseColumnMask(float largestF, int phaseDecimals);

/// The phase angle of the structure factor, degrees with one decimal.
QString PhaseAngleText(const CalcReflRec& refl);

/// " #", h k l, 2-theta, d, I, |F| (or the ESD), A, B, phi, m, and Abs, POC and Lp where they apply.
Table ReflectionTable(const ReflectionList& reflections, const ReflTableOptions& options);

/// " #", h k l, 2-theta, d, I%, theta, 1/(2d), 2pi/d and the merged count; whole pattern fitting adds the source.
/// `order` as for the reflections.
Table LineTable(const MergedLineList& lines, bool fitting, bool thetaCompSlit, std::span<const int> order = {});

/// The reflections equivalent to `hkl` in the Laue class, one "h k l" column; each followed by its Friedel mate
/// unless `friedelApart` (anomalous scattering in a group without a centre of symmetry).
Table LaueEquivalentTable(LaueClass laue, Miller hkl, bool friedelApart);

} // namespace kelo
