// What a crystal system allows when a unit cell is typed in: which constants are free, which follow from others, and
// which centrings and space groups are offered. Every window with cell boxes shows what these functions return.
#pragma once

#include "numlib/cell/cellrec.h"

#include <QStringList>

#include <array>
#include <vector>

namespace kelo {

/// The names in the order of their codes.
QStringList FillSystemList(bool withUnknown);

/// An item of a list, with the code or table entry that it stands for.
struct CellChoice {
    QString Text;
    int Code = 0;
};

/// The texts of a list's items.
QStringList ChoiceTexts(const std::vector<CellChoice>& choices);

/// The centrings of a system. Codes: 1 primitive, 2 A, 3 B, 4 C, 5 I, 6 F.
std::vector<CellChoice> FillCentringList(CrystalSystem system);

/// "(Unknown)" and the system's entries of SpaceGroupTable; without that table, one item that says it is missing.
std::vector<CellChoice> LoadSGList(CrystalSystem system);

/// The position in LoadSGList of the cell's space group; 0 when it is not there.
int ShowCellSystem(const CellRec& cell);

/// The position in FillCentringList that goes with an entry of SpaceGroupTable.
int PickSpaceGroup(CrystalSystem system, int entry);

struct CellField {
    QString Text;
    bool Enabled = false;
};

/// The six boxes.
struct CellFields {
    std::array<CellField, 3> Edges;
    std::array<CellField, 3> Angles;
};

/// How `cell` is shown under a system and a space group (0 for none). The cell itself is not changed.
CellFields CellFieldsFor(CrystalSystem system, int entry, const CellRec& cell);

/// Gives the constants that a system and a space group fix their values: the equal edges, and the angles of 90 and
/// 120 degrees or equal to alpha. The free constants keep theirs.
void ApplyCellSystem(CrystalSystem system, int entry, CellRec& cell);

/// Takes the text of edge box `index` into `cell` if it is valid, and makes the dependent edges follow.
void CheckCellABC(CrystalSystem system, int index, CellFields& fields, CellRec& cell);

/// The same for an angle.
void CheckCellAngles(CrystalSystem system, int index, CellFields& fields, CellRec& cell);

} // namespace kelo
