/*
 * Reads how many digits to drop from the text that the grid shows, then changes the stored floats.
 * Rounding finds the most decimals among the chosen rows, writes the shorter values through
 * PutValue and notes each replaced one in `undo`. Undoing writes the notes back the same way and
 * wipes each one used. The notes are indexed by atom number, so they fit only while the atom list
 * keeps its order.
 */
#include "engine/structures/atomrounding.h"

#include "engine/structures/atomcolumns.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/sitesteps.h"
#include "engine/structures/symmetry/positions.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

// The pointer is null for a column without a number, and the callers use it untested: the column
// must have passed IsNumericColumn.
float* ColumnValue(AtomRec& atom, int column)
{
    if (column == OccupancyColumn)
        return &atom.Occupancy;
    if (column >= FirstCoordinateColumn && column < BisoColumn)
        return &atom.Xyz.at(std::size_t(column - FirstCoordinateColumn));
    if (column == BisoColumn)
        return &atom.Biso;
    if (column >= FirstAnisoColumn && column < AtomColumnCount)
        return &atom.Aniso.at(std::size_t(column - FirstAnisoColumn));
    return nullptr;
}

/// The digits that the text shows behind its decimal point; -1 without a point.
int ShownDecimals(const QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return -1;
    // Counting stops at the first character that is no digit: "0.250(3)" gives 3, "12." gives 0.
    int digits = 0;
    for (qsizetype i = point + 1; i < text.size() && text[i].isDigit(); ++i)
        ++digits;
    return digits;
}

/// Gives the atom `value` in the column; a coordinate takes along those that the atom's site ties to it.
void PutValue(const Structure& structure, const SymmetryOps& ops, AtomRec& atom, int column, float value)
{
    if (column < FirstCoordinateColumn || column >= BisoColumn) {
        *ColumnValue(atom, column) = value;
        return;
    }
    // The ties are taken while the atom still stands at its old position; once one coordinate has
    // moved alone, the atom may no longer lie on its site.
    const SiteTies ties = SiteConstraints(ops, structure.Cell.CrystalSystem, atom);
    const int axis = column - FirstCoordinateColumn;
    atom.Xyz.at(std::size_t(axis)) = value;
    TieFromCoordinate(atom, axis, ties);
}

bool IsNumericColumn(int column)
{
    return column >= OccupancyColumn && column < AtomColumnCount;
}

} // namespace

RoundingOutcome RoundOneDecimalFewer(Structure& structure, const SymmetryOps& ops, int first, int last, int column,
                                     AtomRounding& undo)
{
    RoundingOutcome outcome;
    if (!IsNumericColumn(column) || column >= AtomGridColumns(structure.Header))
        return outcome;
    first = std::max(first, 1);
    last = std::min(last, structure.AtomCount());
    const Table shown = AtomGridTable(structure, false);
    std::vector<int> decimals(std::size_t(structure.AtomCount() + 1), -1);
    int most = 1;
    for (int row = first; row <= last; ++row) {
        const QStringList& cells = shown.Rows.at(std::size_t(row - 1)).Cells;
        decimals.at(std::size_t(row)) = column < cells.size() ? ShownDecimals(cells[column]) : -1;
        most = std::max(most, decimals.at(std::size_t(row)));
    }
    // From here on the notes of an earlier rounding are gone, even when nothing is rounded.
    undo = {.Column = column, .Old = std::vector<float>(std::size_t(structure.AtomCount() + 1), 0.0F)};
    if (most == 1)
        return outcome;
    const bool coordinate = column >= FirstCoordinateColumn && column < BisoColumn;
    for (int row = first; row <= last; ++row) {
        if (decimals.at(std::size_t(row)) < 0)
            continue;
        AtomRec& atom = structure.Atoms[row];
        const float old = *ColumnValue(atom, column);
        // With 0.1234 and 0.25 shown, `most` is 4 and both go to three decimals: 0.1234 becomes
        // 0.123, while 0.25 reads back as the same float and is skipped.
        const float rounded = QString::number(double(old), 'f', most - 1).toFloat();
        if (rounded == old)
            continue;
        const AtomRec before = atom;
        PutValue(structure, ops, atom, column, rounded);
        // PutValue may have moved tied coordinates too, so a refusal restores the whole atom.
        // Without operators there is nothing to count, and the value stands.
        if (coordinate && !ops.Ops.empty() && CountEquivPositions(ops, atom.Xyz) != std::abs(before.Multiplicity)) {
            atom = before;
            outcome.Refused = true;
            continue;
        }
        undo.Old.at(std::size_t(row)) = old;
        outcome.Changed = true;
    }
    return outcome;
}

bool UndoRounding(Structure& structure, const SymmetryOps& ops, int first, int last, int column, AtomRounding& undo)
{
    if (undo.Column == 0 || undo.Column != column)
        return false;
    bool changed = false;
    first = std::max(first, 1);
    last = std::min({last, structure.AtomCount(), int(undo.Old.size()) - 1});
    for (int row = first; row <= last; ++row) {
        float& old = undo.Old.at(std::size_t(row));
        // 0 can mark "nothing replaced" because a value of 0 rounds to itself and is never noted.
        if (old == 0)
            continue;
        PutValue(structure, ops, structure.Atoms[row], column, old);
        old = 0;
        changed = true;
    }
    return changed;
}

} // namespace kelo
