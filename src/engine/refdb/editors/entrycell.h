#pragma once

#include "engine/model/cards.h"
#include "engine/structures/cellrules.h"

namespace kelo {

/// Edits the crystal data of a card, and keeps its system, centring, space group and constants in agreement. What the
/// user leaves alone stays as it is. Choices are positions in the lists that it offers.
class EntryCell {
public:
    explicit EntryCell(CardSummary& summary);

    /// Of FillSystemList, with "(Unknown)".
    int SystemChoice() const { return static_cast<int>(m_cell.CrystalSystem); }
    void ChooseSystem(int choice);

    QStringList Centrings() const;
    int CentringChoice() const;
    /// It takes the place of a space group.
    void ChooseCentring(int choice);

    const QStringList& SpaceGroups() const { return m_groupNames; }
    int SpaceGroupChoice() const;
    void ChooseSpaceGroup(int choice);

    CellFields Fields() const { return CellFieldsFor(m_cell.CrystalSystem, m_cell.SpaceGroup, m_cell); }
    void SetEdge(int axis, double length);
    void SetAngle(int axis, double angle);

private:
    void ListSpaceGroups();
    void StoreConstants();

    CardSummary& m_summary;
    CellRec m_cell;
    std::vector<CellChoice> m_groups;
    QStringList m_groupNames;
};

} // namespace kelo
