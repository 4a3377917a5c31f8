#pragma once

// The pages of the structure window. Each control shows the current structure and changes it at once.

#include "engine/core/table.h"
#include "engine/model/colorref.h"
#include "engine/structures/geometry/bonds.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/symmetry/operators.h"
#include "gui/kit/controls.h"

namespace kelo {

class TableView;

Item PhasePage();

/// Reads a structure file into the window, calculates its pattern and puts the file first among the recent ones.
bool ReadChosenFile(const QString& path);
/// The first file dropped on the field is read as a structure file, when the structure shown may be replaced; what
/// is no file is refused.
void ReadFilesDroppedOn(QPlainTextEdit& field);

/// A read-out whose text takes a colour that tells something of its value; NoColor leaves it in the window's own.
LabelField& Tinted(const QString& name, LiveText text, std::function<ColorRef()> color);

/// The space-group box: its text is the group's name, its items the operator lines of the group (those of `ops` when
/// they are the group's), or "Missing File [name]" when the operator file is missing. Picking an item leaves the
/// name in place. It is empty while the structure has no group.
EditableCombo& SpaceGroupBox(std::function<int()> group, std::function<const SymmetryOps*()> ops);

/// "(esd)" for an ESD of 0, else the ESD.
QString EsdText(float esd, int decimals);
/// A box for an ESD: `stored` gives it, `take` takes a typed value. What was typed stays as typed while the ESD is
/// the one that it gave, until the box is left.
TextField& EsdField(const QString& name, const std::function<float()>& stored, const std::function<void(double)>& take,
                    int decimals);

/// The number shown in the recall box of the structure database (GCS) or the ICSD (FIZ), and its recall.
void ShowRecallNumber(bool fiz, const QString& number);
bool RecallTypedNumber(bool fiz);
/// The structure can be calculated, compared and searched for bonds: it has a space group and atoms, and no macro
/// holds the program.
bool StructureReady();
/// Whether the clipboard's text is long enough to be pasted as an atom list.
bool ClipboardHoldsAtomList();
Item AtomsPage();
/// Hides the list of the selected atom's equivalent positions.
void HideRelatedAtoms();
/// What a double click on a tab or a list does while there is nothing to show: "DblClick to Calculate Reflection
/// Intensities" while the structure has atoms and no reflections, "DblClick to Calculate Bond Distances" while it
/// has atoms and no bonds; empty otherwise.
QString CalcHint();
QString BondsHint();
/// A double click on the list where it has no row runs `action`.
void OnDoubleClickBelowRows(TableView& list, std::function<void()> action);
Item ReflectionsPage();
Item LinesPage();
Item BondsPage();
/// The head of the bond page: the count of the bonds listed, if any, and what the page lists.
QString BondsCaption(const StructRec& header);

/// The distance list of the last bond search, and with it the angles.
const Table& BondDistances();
const BondTables& BondLists();
/// Searches the bonds of the structure.
void CalculateBonds();
/// Forgets the bonds of the last search, as a window that opens does.
void ClearBonds();
/// Writes the user's radii when they were changed in the radius table.
void SaveEditedRadii();
Item CalcPage();

/// Recalculates the pattern when instant recalculation is on and a pattern has been calculated.
void AutoRecalc();
/// Calculates the pattern as the window's own commands do: with "Generate Profile on d-I Lines" on, or while no
/// pattern is loaded, the profile of the lines follows, over the loaded pattern or as a new one.
CalcOutcome CalcInWindow(CalcPurpose purpose);
/// The profile of the calculated lines, over the loaded pattern or as a new one; nothing without intensity.
void SimulateLines();

} // namespace kelo
