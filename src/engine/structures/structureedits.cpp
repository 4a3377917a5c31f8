/*
 * Carries out the edits of a structure: its cell constants, space group, axes, origin, charges and
 * temperature factors. Edits of the cell or the symmetry end in StructureChanged, which brings
 * volume, contents, formula and bonds up to date and then notifies the rest of the program. The
 * smaller edits, from TypeCellEsd on, change only the record, so their caller has to see to that
 * step. Edits of symmetry load the operators into the shared SymOps before the multiplicities of
 * the atoms are worked out from them.
 */
#include "engine/structures/structureedits.h"

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/structures/atomcompletion.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/axissettings.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/cellmass.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/geometry/cellmatrix.h"
#include "engine/structures/geometry/splitatoms.h"
#include "engine/structures/readstate.h"
#include "engine/structures/sitesteps.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/operators.h"
#include "numlib/cell/metric.h"
#include "platform/numberparse.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kelo {

// The lock protects atoms, so a structure without any counts as not locked.
bool StructureNotLocked(bool force)
{
    return !StructureLocked || CurrentStructure.AtomCount() == 0 || force;
}

// The question appears only for a locked structure that has atoms; otherwise the first test
// already settles the answer.
bool MayReplaceStructure()
{
    return StructureNotLocked() || AskYesNo(Str::StructureToBeErased, Msg::OkCancel | Msg::Question) == Answer::Ok;
}

// Works for any structure, but the bond search takes no argument and serves the current one, hence
// the comparison of addresses.
void StructureChanged(Structure& structure)
{
    // Comes first, so that the contents are worked out for the cell as it now is.
    CalcVolume(structure.Cell);
    StoreCellContents(structure.Header, CalcCellContents(structure, PlotState.AnodeIndex, StructSettings.ExtrapolateMac,
                                                         RefDbOptions.PearsonHydrogens));
    // A typed "SiO2" with the flag off skips this. Once the text is blank, the formula is made
    // from the atoms and the flag goes on, so later edits of the atoms make it anew.
    if (structure.Formula.trimmed().isEmpty() || FormulaFromAtoms) {
        // A typed formula stays; one made here follows the atoms, and goes with the last of them.
        structure.Formula =
            structure.AtomCount() > 0 && structure.Header.Density > 0 ? CellFormulaText(structure) : QString();
        FormulaFromAtoms = !structure.Formula.isEmpty();
    }
    // Listed bonds are those of the cell, space group and atoms as they are now.
    if (&structure == &CurrentStructure && structure.Header.BondCount > 0)
        SearchStructureBonds();
    // Last, so that whoever listens finds volume, contents, formula and bonds already renewed.
    Notify(Changed::Structure);
}

// The structure is taken by value, so one derived from CurrentStructure can be passed in and moved
// into its place.
void ShowNewStructure(Structure structure, const QString& path)
{
    CurrentStructure = std::move(structure);
    // The new structure's formula is its own; one made from the atoms of the last does not carry over.
    FormulaFromAtoms = false;
    StructureLocked = false;
    StructureFilePath = path;
    StructureFileSymbol.clear();
    RememberCell(CurrentStructure);
    ClearStructurePattern();
    LoadSymOps(CurrentStructure);
    // Counted before StructureChanged notifies, so that listeners can already tell a new structure
    // from an edited one.
    ++StructuresShown;
    StructureChanged(CurrentStructure);
}

CellFields StructureCellFields(const Structure& structure)
{
    return CellFieldsFor(structure.Cell.CrystalSystem, structure.Cell.SpaceGroup, structure.Cell);
}

namespace {

/// Changes the cell constants; b(i,j) that are to follow the cell are rescaled to the new one.
void ChangeCell(Structure& structure, const std::function<void(CellRec&)>& change)
{
    // Copied before the change runs, since the rescaling needs the reciprocal cell of both the old
    // and the new constants.
    const CellRec before = structure.Cell;
    change(structure.Cell);
    FollowCellWithBetas(structure, before);
    StructureChanged(structure);
}

} // namespace

// Beta(i,j) contain the reciprocal edges, so the same displacement needs other numbers in another
// cell. With right angles, an a going from 5 to 10 takes a*² from 0.04 to 0.01, and beta11 to a
// quarter. The old cell comes by value because CalcVolume writes into it.
void FollowCellWithBetas(Structure& structure, CellRec before)
{
    if (structure.Header.ThermalKind != ThermalKind::Beta || !structure.Header.UpdateBetas)
        return;
    CalcVolume(before);
    CalcVolume(structure.Cell);
    const std::array<float, 3>& oldRecipSq = before.RecipSq;
    // An old cell with a zero among these values offers no ratio to scale by, so the b(i,j) then
    // stay as they are.
    if (structure.Cell.RecipSq != oldRecipSq && std::ranges::all_of(oldRecipSq, [](float s) { return s > 0; }))
        RescaleBetaIJ(oldRecipSq, structure.Cell, structure.Atoms.Items());
}

// Index 0 to 2 is an edge, 3 to 5 an angle. An edge of 2 is taken, 1.9 and 1000 are not; an angle
// of 170 lies 80 from 90 and is taken, 171 is not. False means that nothing was changed, whether
// the text was refused or gave the value already held.
bool TypeCellValue(Structure& structure, int index, const QString& text)
{
    constexpr double ShortestEdge = 2;   // angstrom; below it an edge counts as not known
    constexpr double EdgeBelow = 1000;   // angstrom, not included
    constexpr double MostFromRight = 80; // degrees from 90: 10 to 170
    const double value = Val(text);
    const bool edge = index < 3;
    const bool valid = edge ? value >= ShortestEdge && value < EdgeBelow : std::abs(value - 90) <= MostFromRight;
    if (!valid || index < 0 || index > 5)
        return false;
    const float stored = edge ? structure.Cell.Lengths.at(index) : structure.Cell.Angles.at(index - 3);
    // Compared as float: a double 5.43 differs from the stored float 5.43, so without the
    // conversion retyping a value would count as a change and wipe its ESD.
    if (float(value) == stored)
        return false;
    SetCellConstant(structure, index, float(value));
    return true;
}

// For tied constants the index must be the first of them, 0 or 3, as only the later ones are
// filled in. An edge of 5 at index 0 gives a = b = c = 5 in a cubic cell, but only a = b = 5 in a
// hexagonal one.
void SetCellConstant(Structure& structure, int index, float value)
{
    // A rhombohedral lattice on hexagonal axes keeps its own c, as a hexagonal cell does.
    const bool hexagonalAxes =
        structure.Cell.CrystalSystem == CrystalSystem::Rhombohedral && StructureCellFields(structure).Edges[2].Enabled;
    ChangeCell(structure, [&](CellRec& cell) {
        const CrystalSystem system = cell.CrystalSystem;
        const bool oneEdge =
            system == CrystalSystem::Cubic || (system == CrystalSystem::Rhombohedral && !hexagonalAxes);
        // The ESD belonged to the value now replaced.
        cell.Esd.at(index) = 0;
        if (index < 3) {
            cell.Lengths.at(index) = value;
            if (oneEdge)
                cell.Lengths[1] = cell.Lengths[2] = value;
            else if (index == 0 &&
                     (system == CrystalSystem::Hexagonal || system == CrystalSystem::Tetragonal || hexagonalAxes))
                cell.Lengths[1] = value;
        } else {
            cell.Angles.at(index - 3) = value;
            if (oneEdge && system == CrystalSystem::Rhombohedral)
                cell.Angles[1] = cell.Angles[2] = value;
        }
    });
}

// Takes over only the constants and their ESDs; space group, system and axis setting stay as they
// are now. Equal constants return false without a recalculation.
bool RestoreCellConstants(Structure& structure, const CellRec& shown)
{
    if (shown.Lengths == structure.Cell.Lengths && shown.Angles == structure.Cell.Angles)
        return false;
    ChangeCell(structure, [&shown](CellRec& cell) {
        cell.Lengths = shown.Lengths;
        cell.Angles = shown.Angles;
        // The ESDs that the steps took from the constants they changed come back with them.
        std::copy(shown.Esd.begin(), shown.Esd.begin() + 6, cell.Esd.begin());
    });
    return true;
}

// Works on a copy, so the argument keeps its atoms; cell and space group carry over to the empty
// one.
Structure EmptiedStructure(const Structure& structure)
{
    Structure empty = structure;
    empty.Atoms.Clear();
    ClearStructureTexts(empty);
    StructRec& h = empty.Header;
    h.GcsNumber = 0;
    h.IcsdCode = 0;
    h.Density = 0;
    h.FormulaUnits = 1;
    ClearShownValues(h);
    return empty;
}

namespace {

/// Whether a group's cell is another kind of cell than the structure's: another crystal system, or a rhombohedral
/// lattice on the other kind of axes.
bool ChangesKindOfCell(const CellRec& cell, int entry)
{
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    if (group.CrystalSystem != cell.CrystalSystem)
        return true;
    // Only whether the axes are rhombohedral is compared, so a change from hexagonal to
    // rhombohedral axes counts although the crystal system stays the same. With no known group
    // before, there is nothing to compare and the answer is no.
    const auto rhombohedralAxes = [](int e) { return CellDescriptionOf(e) == RhombohedralCell::Rhombohedral; };
    return group.CrystalSystem == CrystalSystem::Rhombohedral && SpaceGroupTable.Has(cell.SpaceGroup) &&
           rhombohedralAxes(cell.SpaceGroup) != rhombohedralAxes(entry);
}

} // namespace

void ChooseSpaceGroup(Structure& structure, int entry)
{
    if (SpaceGroupTable.Has(entry)) {
        // A cell of another kind takes the ties of the new one, since its fixed boxes cannot be typed in: a cubic
        // group after a hexagonal structure gets gamma 90, not the hexagonal 120.
        const bool fit = ChangesKindOfCell(structure.Cell, entry);
        // Overwrites the system and group in the cell, so the comparison with the old ones has to
        // be made before it.
        SetSpaceGroup(structure.Cell, entry);
        if (fit)
            ApplyCellSystem(structure.Cell.CrystalSystem, entry, structure.Cell);
        if (LoadSymOps(structure))
            for (int atom = 1; atom <= structure.AtomCount(); ++atom)
                UpdateMultiplicity(structure, SymOps, atom);
    } else {
        // Only the group is dropped; system and constants remain for a cell whose group is not
        // known.
        structure.Cell.SpaceGroup = 0;
    }
    StructureChanged(structure);
}

void PermuteAxes(Structure& structure, int code)
{
    SwapSetting(structure, code, true);
    structure.Cell.AxisSetting = 0;
    // Operators already loaded for this group are used again; otherwise they are loaded, and the
    // multiplicities are left alone if that fails.
    if (SymOps.Entry == structure.Cell.SpaceGroup || LoadSymOps(structure))
        for (int atom = 1; atom <= structure.AtomCount(); ++atom)
            UpdateMultiplicity(structure, SymOps, atom);
    StructureChanged(structure);
}

// Goes by the lattice letter of the symbol: R-3c qualifies, P-3 does not, though both are
// trigonal.
bool HasRhombohedralCells(const Structure& structure)
{
    return SpaceGroupTable.Has(structure.Cell.SpaceGroup) &&
           SpaceGroupTable[structure.Cell.SpaceGroup].Symbol.startsWith(u'R');
}

// Does not test the group itself; HasRhombohedralCells answers that beforehand. A site that is
// 18-fold on hexagonal axes becomes 6-fold on rhombohedral ones.
void ChangeRhombohedralCell(Structure& structure, RhombohedralCell to)
{
    ConvertRhombohedralCell(structure, to);
    // The atoms keep their sites, whose multiplicities are those of the new cell: a third on rhombohedral axes.
    if (LoadSymOps(structure))
        for (int atom = 1; atom <= structure.AtomCount(); ++atom)
            UpdateMultiplicity(structure, SymOps, atom);
    StructureChanged(structure);
}

// Returns false, with nothing touched, for a group without a second origin. Without moveAtoms the
// coordinates keep their numbers and are read from the other origin, which describes a different
// arrangement.
bool FlipOrigin(Structure& structure, bool moveAtoms)
{
    const std::optional<int> other = OtherOriginEntry(structure.Cell.SpaceGroup);
    if (!other)
        return false;
    SetSpaceGroup(structure.Cell, *other);
    if (moveAtoms)
        ShiftOrigin(structure);
    if (LoadSymOps(structure))
        for (int atom = 1; atom <= structure.AtomCount(); ++atom)
            UpdateMultiplicity(structure, SymOps, atom);
    StructureChanged(structure);
    return true;
}

// An ESD outside 0 to 0.1 is stored as 0 instead of being refused: 0.1 stays, 0.15 becomes 0.
// False means a bad index or a value already stored.
bool TypeCellEsd(Structure& structure, int index, double esd)
{
    constexpr double MostCellEsd = 0.1;
    if (index < 0 || index > 5)
        return false;
    const float value = esd >= 0 && esd <= MostCellEsd ? float(esd) : 0;
    std::array<float, 8>& stored = structure.Cell.Esd;
    if (stored.at(std::size_t(index)) == value)
        return false;
    const CrystalSystem system = structure.Cell.CrystalSystem;
    const bool oneEdge = system == CrystalSystem::Cubic || system == CrystalSystem::Rhombohedral;
    if (index < 3 && oneEdge) {
        stored[1] = stored[2] = value;
    } else if (index == 0 && (system == CrystalSystem::Hexagonal || system == CrystalSystem::Tetragonal)) {
        stored[1] = value;
    } else if (index == 3 && system == CrystalSystem::Rhombohedral) {
        stored[4] = stored[5] = value;
    }
    stored.at(std::size_t(index)) = value;
    return true;
}

void ClearCellEsds(Structure& structure)
{
    std::fill_n(structure.Cell.Esd.begin(), 6, 0.0F);
}

bool NeutralizeMetals(Structure& structure)
{
    // Needed only for the call and dropped afterwards.
    StructureReadState state;
    return NeutraliseCharges(structure, state, true);
}

bool NeutralizeAllAtoms(Structure& structure)
{
    bool changed = false;
    for (AtomRec& atom : structure.Atoms.Items()) {
        if (atom.Charge == 0)
            continue;
        atom.Charge = 0;
        // Scattering factors depend on the charge, so they are chosen again once it is 0.
        AssignScatFactors(atom);
        changed = true;
    }
    return changed;
}

// When the structure's kind is Biso every atom is reset; otherwise atoms whose first anisotropic
// value is not 0 are passed over.
bool ResetBisoToDefault(Structure& structure)
{
    const bool everyAtom = structure.Header.ThermalKind == ThermalKind::Biso;
    bool changed = false;
    for (AtomRec& atom : structure.Atoms.Items()) {
        if (!everyAtom && atom.Aniso[0] != 0)
            continue;
        // Losing the mark counts as a change even if the number stays: an atom given exactly the
        // default B will from now on follow it.
        changed |= atom.BisoGiven || atom.Biso != structure.Header.DefaultB;
        atom.Biso = structure.Header.DefaultB;
        atom.BisoGiven = false;
    }
    return changed;
}

// Leaves given values alone, unlike ResetBisoToDefault. If the default goes from 0.5 to 1, an atom
// given 0.7 keeps it and one without a value of its own gets 1.
bool FollowDefaultB(Structure& structure)
{
    bool changed = false;
    for (AtomRec& atom : structure.Atoms.Items()) {
        if (atom.BisoGiven || atom.Biso == structure.Header.DefaultB)
            continue;
        atom.Biso = structure.Header.DefaultB;
        changed = true;
    }
    return changed;
}

// Atoms with atomic number 0 are removed as well.
bool RemoveHydrogenAtoms(Structure& structure)
{
    return structure.Atoms.RemoveIf([](const AtomRec& atom) { return atom.AtomicNumber <= 1; }) > 0;
}

// Replaces even a typed formula, and the flag makes StructureChanged keep it in step with the
// atoms from then on.
void MakeFormulaFromAtoms(Structure& structure)
{
    structure.Formula = CellFormulaText(structure);
    FormulaFromAtoms = !structure.Formula.isEmpty();
}

} // namespace kelo
