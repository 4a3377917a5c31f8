// Fast simulation: Alt with the arrow keys (or the keypad + and -) steps the value of the focused cell box, March
// box or atom cell and recalculates at once; Alt with Left or Right restores the cell as it was shown.

#include "gui/structures/faststeps.h"

#include "engine/core/status.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/sitesteps.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/positions.h"
#include "gui/kit/controls/events.h"
#include "gui/kit/lists/tableview.h"
#include "gui/structures/pages.h"
#include "gui/structures/selectedatom.h"

#include <QApplication>
#include <QRegularExpression>

namespace kelo {
namespace {

bool StepBusy = false;

/// The named control that holds the focus, and the index in its name.
std::pair<QString, int> FocusedField(const QWidget& window)
{
    static const QRegularExpression indexed(R"(^(\w+)\((\d+)\)$)");
    for (const QWidget* w = QApplication::focusWidget(); w && w != &window; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (name.isEmpty())
            continue;
        if (const QRegularExpressionMatch match = indexed.match(name); match.hasMatch())
            return {match.captured(1), match.captured(2).toInt()};
        return {name, 0};
    }
    return {};
}

bool StepCell(int index, StepKey key)
{
    Structure& s = CurrentStructure;
    const StepIncrements& steps = StructSettings.Steps;
    const std::optional<float> value =
        index < 3 ? StepCellEdge(s.Cell.Lengths.at(index), key, steps[int(StepKind::Edge)])
                  : StepCellAngle(s.Cell.Angles.at(index - 3), key, steps[int(StepKind::Angle)]);
    if (!value)
        return false;
    SetCellConstant(s, index, *value);
    // A stepped cell is the user's edit, which another structure may not replace unasked.
    StructureLocked = true;
    return true;
}

bool StepMarch(int which, StepKey key)
{
    float& coefficient = which == 1 ? CurrentStructure.Header.OrientCoeff1 : CurrentStructure.Header.OrientCoeff2;
    const std::optional<float> value = StepMarchCoefficient(coefficient, key);
    if (!value)
        return false;
    coefficient = *value;
    return true;
}

/// The ties of the atom's site; none while the operators of another group are loaded.
SiteTies TiesOf(const AtomRec& atom)
{
    const Structure& s = CurrentStructure;
    return SymOps.Entry == s.Cell.SpaceGroup ? SiteConstraints(SymOps, s.Cell.CrystalSystem, atom)
                                             : SiteTies{.X = 1, .Y = 2, .Z = 3};
}

bool StepAtom(const QWidget& window, StepKey key)
{
    auto* grid = window.findChild<TableView*>("AtomList");
    if (!grid || !grid->currentIndex().isValid())
        return false;
    const int row = grid->currentIndex().row() + 1;
    const int column = grid->currentIndex().column();
    if (!CanStepAtomParam(row, column))
        return false;
    Structure& s = CurrentStructure;
    if (!StepAtomParameter(s, row, column, key, StructSettings.Steps, TiesOf(s.Atoms[row])))
        return false;
    // A moved atom has its site's multiplicity, and the grid shows how far it now lies from the others.
    if (column >= FirstCoordinateColumn && column < BisoColumn) {
        UpdateMultiplicity(s, SymOps, row);
        ShowAtomDistances(row);
    }
    StructureChanged(s);
    return true;
}

bool IsSteppedField(const QString& field)
{
    return field == "txtABC" || field == "txtABG" || field == "txtPC1" || field == "txtPC2" || field == "AtomList";
}

} // namespace

void StepWithWheel(QWidget& window)
{
    StepWithWheel(window, [&window](int direction) {
        if (!CanStepFast() || !IsSteppedField(FocusedField(window).first))
            return false;
        FastStep(window, direction < 0 ? StepKey::Down : StepKey::Up);
        return true;
    });
}

bool CanStepFast()
{
    return !StructurePattern.Lines.Empty() && StructurePattern.Seconds < FastCalcSeconds;
}

bool CanStepAtomParam(int row, int column)
{
    const Structure& s = CurrentStructure;
    if (!CanStepFast() || !s.Atoms.Has(row) || column < OccupancyColumn || column > BisoColumn)
        return false;
    if (column == BisoColumn)
        return s.Header.ThermalKind == ThermalKind::Biso;
    const SiteTies ties = TiesOf(s.Atoms[row]);
    const int axis = column - FirstCoordinateColumn;
    return !((axis == 0 && ties.X == 0) || (axis == 1 && ties.Y == 0) || (axis == 2 && ties.Z == 0));
}

void FastStep(const QWidget& window, StepKey key)
{
    if (StepBusy)
        return;
    StepBusy = true;
    const auto [field, index] = FocusedField(window);
    bool changed = false;
    if (CanStepFast()) {
        if (field == "txtABC")
            changed = StepCell(index, key);
        else if (field == "txtABG")
            changed = StepCell(index + 3, key);
        else if (field == "txtPC1" || field == "txtPC2")
            changed = StepMarch(field == "txtPC1" ? 1 : 2, key);
        else if (field == "AtomList")
            changed = StepAtom(window, key);
    }
    if (changed)
        CalcInWindow(CalcPurpose::Step);
    else
        Beep();
    StepBusy = false;
}

void RestoreCell()
{
    if (RestoreCellConstants(CurrentStructure, StepResetCell) && !StructurePattern.Lines.Empty())
        CalcInWindow(CalcPurpose::Step);
}

} // namespace kelo
