/*
 * Keeps a card summary in step with a working cell while the user picks the system, centring and
 * space group and types constants. Choices are positions in lists that depend on the crystal
 * system, so a new system renews the lists first and then resets the space group. Each change goes
 * through the cell, and the constants return to the summary by way of the texts of the boxes.
 */
#include "engine/refdb/editors/entrycell.h"

#include "engine/core/cardtexts/summarytexts.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/index/referencepattern.h"
#include "engine/structures/spacegroups.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

namespace kelo {

EntryCell::EntryCell(CardSummary& summary) : m_summary(summary)
{
    ReadSGTable();
    MatchSpaceGroup(summary, m_cell);
    // A known space group decides the crystal system. Without one, a summary that names no system
    // makes it Unknown; otherwise the system stays as it was matched.
    if (SpaceGroupTable.Has(m_cell.SpaceGroup))
        m_cell.CrystalSystem = SpaceGroupTable[m_cell.SpaceGroup].CrystalSystem;
    else if (summary.System == CardSystem::None)
        m_cell.CrystalSystem = CrystalSystem::Unknown;

    const CardSummary complete = WithAllConstants(summary);
    m_cell.Lengths = complete.Edge;
    m_cell.Angles = complete.Angle;
    ListSpaceGroups();
}

void EntryCell::ChooseSystem(int choice)
{
    // Choosing the same system again must not reset the space group.
    if (choice == SystemChoice())
        return;
    m_cell.CrystalSystem = CrystalSystem(choice);
    m_summary.System =
        m_cell.CrystalSystem == CrystalSystem::Unknown ? CardSystem::None : CardSystemOf(m_cell.CrystalSystem);
    // The list must be renewed first, as choice 0 is looked up in it and would otherwise yield a
    // group of the previous system.
    ListSpaceGroups();
    ChooseSpaceGroup(0);
}

QStringList EntryCell::Centrings() const
{
    return ChoiceTexts(FillCentringList(m_cell.CrystalSystem));
}

int EntryCell::CentringChoice() const
{
    const QStringList centrings = Centrings();
    const QChar lattice = QLatin1Char(LatticeLetter(m_summary));
    // Centrings are matched by the first letter of their names; without a match the first one
    // counts as chosen.
    const auto found = std::ranges::find(centrings, lattice, [](const QString& name) { return name.front(); });
    return found == centrings.end() ? 0 : int(found - centrings.begin());
}

void EntryCell::ChooseCentring(int choice)
{
    // Choosing a space group overwrites the whole symbol, so the lattice letter has to be written
    // afterwards or it would be lost.
    ChooseSpaceGroup(0);
    m_summary.SGSymbol[0] = char(FillCentringList(m_cell.CrystalSystem).at(choice).Code);
}

int EntryCell::SpaceGroupChoice() const
{
    const auto found = std::ranges::find(m_groups, m_cell.SpaceGroup, &CellChoice::Code);
    return found == m_groups.end() ? 0 : int(found - m_groups.begin());
}

void EntryCell::ChooseSpaceGroup(int choice)
{
    m_cell.SpaceGroup = m_groups.at(choice).Code;
    CardSummary chosen;
    // A scratch summary receives the converted cell, and only the group's number and symbol are
    // taken from it, which leaves the other fields of the card alone.
    CellToSummary(m_cell, chosen);
    m_summary.SGNumber = chosen.SGNumber;
    m_summary.SGSymbol = chosen.SGSymbol;
    StoreConstants();
}

void EntryCell::SetEdge(int axis, double length)
{
    CellFields fields = Fields();
    // One box is replaced among the texts of all, so the check sees the new length together with
    // the others.
    fields.Edges.at(axis).Text = NumText(length);
    CheckCellABC(m_cell.CrystalSystem, axis, fields, m_cell);
    StoreConstants();
}

void EntryCell::SetAngle(int axis, double angle)
{
    CellFields fields = Fields();
    fields.Angles.at(axis).Text = NumText(angle);
    CheckCellAngles(m_cell.CrystalSystem, axis, fields, m_cell);
    StoreConstants();
}

void EntryCell::ListSpaceGroups()
{
    // Both lists are renewed together, since a choice must mean the same row in each.
    m_groups = LoadSGList(m_cell.CrystalSystem);
    m_groupNames = ChoiceTexts(m_groups);
}

/// As the boxes show them. Without an edge there is no cell, and so no angles.
void EntryCell::StoreConstants()
{
    const CellFields fields = Fields();
    for (int axis = 0; axis < 3; ++axis) {
        // The edge is stored before the angle because the first pass must already have set
        // Edge[0], which decides about all three angles.
        m_summary.Edge[axis] = float(Val(fields.Edges[axis].Text));
        m_summary.Angle[axis] = m_summary.Edge[0] > 0 ? float(Val(fields.Angles[axis].Text)) : 0;
    }
}

} // namespace kelo
