#pragma once

// Lattice constants from up to six indexed peaks, without a least-squares fit: a peak whose indices fix a constant
// gives it directly; every subset of as many peaks as the system has free terms is solved exactly, each peak keeps
// the first solution found for it, and the constants are the means over the peaks. An internal standard's line
// corrects all positions by its shift.

#include "engine/model/latticeset.h"
#include "numlib/lines/linerec.h"

#include <QString>
#include <QStringList>

#include <array>

namespace kelo {

struct OverlayRec;

enum class LatticeSystem { Cubic, Hexagonal, Tetragonal, Orthorhombic, Monoclinic, Triclinic };

/// The title of the window and its reports.
QString LatticeTitleText();

/// The crystal systems of LatticeRec::CellType.
QStringList LatticeSystemNames();

/// The calculated 2-theta of the standard's line; 0 without one, or, with `onlyWhenUsed`, when it is not used.
float StandardTwoTheta(bool onlyWhenUsed);

/// A row with a position and indices.
bool IsLatticeRow(const LatticeRowRec& row);

/// Fills the constants of the rows of LatticeSet, and its angles. Returns a message for the status line, if any.
QString RefineLattice();

struct LatticeMeans {
    std::array<int, 3> Count{}; // rows that gave a, b and c
    std::array<double, 3> Value{};
    std::array<double, 3> Variance{};
    bool Found() const { return Count[0] > 0 || Count[1] > 0 || Count[2] > 0; }
    /// Every constant that the system leaves free.
    bool Complete() const;
};

LatticeMeans LatticeAverages();

/// What the constants say against their peaks: each peak whose line the cell of the means puts further from it than
/// the error window. Empty for a sound calculation, or one without a complete cell.
QStringList LatticeDoubts(const LatticeMeans& means);

/// "4.5937(0.0012)"; the ESD is left out as LatticeSet.HideEsd asks, and is "?" for a variance of 0.
QString LatticeEsdText(double value, double variance);

/// Gives the working cell the complete constants, with their volume and without the ESDs of a refinement before; its
/// zero offset and displacement stay as they were, with their ESDs.
/// Returns whether it took them.
bool HandOverCell(const LatticeMeans& means);

/// A rhombohedral overlay whose lines are indexed on rhombohedral axes: some of its indices meet neither the obverse
/// nor the reverse condition of hexagonal axes, which every line of such a lattice meets there.
bool OnRhombohedralAxes(const OverlayRec& overlay);

/// The indices of the same plane on the hexagonal axes of the obverse setting, on which the hexagonal terms take it.
Miller HexagonalIndices(const Miller& rhombohedral);

/// The selected overlay lists Miller indices that the cell can place.
bool CanApplyLattice(const LatticeMeans& means);

/// Gives the working cell the constants, and moves the lines of the selected overlay to its d-spacings.
void ApplyLatticeToOverlay();

/// Empties row `row` and moves the ones below it up.
void RemoveLatticeRow(int row);

/// Moves the rows with a peak up over the empty ones before them, in their order: the table, its reports and the fit
/// of the rows' peaks end at the first empty row.
void CloseLatticeRows();

} // namespace kelo
