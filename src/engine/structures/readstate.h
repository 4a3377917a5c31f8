// What a structure reader hands to the space-group interpretation, and what the interpretation and the completion of
// the atoms find. Readers return it with the structure that they filled.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/equivalentpositions.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kelo {

struct StructureReadState {
    /// As the file gives them.
    QString SGSymbolIn;                    // a Hermann-Mauguin symbol in any of its written forms
    int SGNumberIn = 0;                    // International Tables number; 0 for none; -k names entry k of the table
    std::vector<SymOperator> SymOperators; // the file's own operators, all of them; empty when it has none
    int BadOperators = 0;                  // operator texts that could not be read
    QString HallSymbol;                    // such as "-P 2ybc"
    bool FormulaUnitsGiven = false;        // otherwise Z follows from the cell contents
    bool Trial = false;                    // a read that the reader weighs against another: it tells the user nothing
    bool OccupanciesTimesMultiplicity = false; // the file gives each occupancy multiplied by its site's multiplicity
    std::vector<int> CountedAtoms; // those of multiplicity 0 in the file, whose occupancy is their number in the cell
    std::vector<int> VacantAtoms;  // those whose type names a vacancy, whatever their label

    /// Found by InterpretSpaceGroup and CompleteAtoms.
    QString OriginalSGText;          // the symbol as given
    QString GroupAsRead;             // "P21/c (14)", "P21/c" or "SG#14"
    bool OperatorsUnmatched = false; // the file's operators are those of no entry of the table
    bool CentringAdded = false;      // so the entry of their rotations took an atom at each lattice translation
    bool SGUnrecognised = false;     // the setting named is not in the table, and the closest entry was taken
    bool OriginPreferred = false;    // a group of two origins named without one took the preferred second
    int NumberOfOtherGroup = 0;      // the number given, where it was another group's than the symbol's
    bool LatticeInvalid = false;     // the cell does not fit the crystal system of the group
    bool AnionFree = false;          // NeutraliseCharges found no anion
    bool ChargesCleared = false;     // and made at least one atom neutral
    QStringList Warnings;            // what the read left out or took otherwise than written; also in the notes
    int AtomsBeyondLimit = 0;        // sites after the most atoms that a structure holds, left out
    bool AtomsMissing = false;       // the file ends before the atoms that it counts
};

/// A structure as a reader made it. The caller commits Value when it is content with it.
struct StructureRead {
    Structure Value;
    StructureReadState State;
};

/// What belongs to the structure shown rather than to the options, as each structure starts it: no overall B, scale 1,
/// no I/Ic and no preferred orientation.
void ClearShownValues(StructRec& header);

/// A fresh structure with the options of `options`, emptied for a read.
StructureRead StartStructureRead(const StructRec& options);

/// Appends an atom to a structure being read, as AddAtom does; a structure that holds the most atoms already counts
/// the site as left out instead, and false is returned.
bool AddReadAtom(Structure& structure, StructureReadState& state);

/// Tells the read's warning, and notes it in the structure unless its notes hold it already.
void NoteOnce(Structure& structure, StructureReadState& state, const QString& text);

/// Notes in the structure, and among the read's warnings, a file that ends before the `stated` atoms that it counts,
/// such as one cut short, which would pass for a structure of fewer atoms; `read` counts the atoms read and those
/// beyond the limit.
void NoteMissingAtoms(Structure& structure, StructureReadState& state, int read, int stated);

/// Notes in the structure, and among the read's warnings, the labels of the atoms that keep the default B: those
/// without anisotropic values whose file gives no B or U for them, or one of 0 or less; nothing when there are none.
/// The atoms labelled in `toldOtherwise` (a B that is no number, say) are left to a note of their own.
/// Notes that already say so, as those of a file written with them, are not given the note again.
void NoteDefaultB(Structure& structure, StructureReadState& state, const QStringList& toldOtherwise = {});

/// Takes the atoms that the structure's own notes name as given the default B, as a file or record that this program
/// wrote them to says of them beside the B that it writes, as not given again where they still hold the default B; a B
/// written so would otherwise read as one that the atom's file gave. An atom of another B, or anisotropic, is left. A
/// label that no atom bears names the one atom that bears one of the four-character forms of it that a record keeps,
/// but those known to be other atoms that the notes name, and none while two such atoms bear them. Returns the labels
/// of the atoms so taken.
QStringList TakeDefaultBOfNotes(Structure& structure);

/// Notes in the structure, and among the read's warnings, the atoms whose occupancy exceeds 1 and, joined by " + ",
/// the atoms of one site (at one place, or at places that the group makes one) whose occupancies together exceed it,
/// as a site listed twice; nothing when there are none. Occupancies that the file gave times the multiplicity are
/// weighed divided. Then, in a note of their own, the atoms whose positions and those of others, or of their own
/// copies, nearer than split atoms of one site lie (0.5 angstrom) hold more than 1 together, with what they hold. Comes
/// after the interpretation of the group, which gives the sites; a note that the structure holds already, as one of a
/// file written with it, is not given again. Returns whether the first note was given: the atoms are then not those of
/// the file's formula, which need not be said again. Last, in a note of their own, the atoms of an occupancy below 0,
/// which no site holds: kept as written, as a refinement allowed to go below 0 may have written them.
bool NoteOccupanciesNoSiteHolds(Structure& structure, StructureReadState& state);

/// Notes in the structure, and among the read's warnings, a Z that the file gives where its atoms hold another whole
/// number of its formulas in the cell; nothing where they hold no whole number of them, or where atoms were left out
/// or are missing, which is told of its own. Occupancies that stand for
/// numbers of atoms in the cell are weighed as the sites will hold them. Comes after the interpretation of the group,
/// which gives the multiplicities.
void NoteUnitsOfOtherCell(Structure& structure, StructureReadState& state);

/// Whether the occupancy that the file gave the atom of that row is a number of its atoms in the cell, for
/// SiteCountToOccupancy: an atom of multiplicity 0 whose file counted it, or any atom of a file that multiplied the
/// occupancies by the multiplicities.
bool OccupancyIsSiteCount(const StructureReadState& state, const AtomRec& atom, int row);

/// Takes an atom's occupancy for the number of its atoms in the cell: divided by the multiplicity, or, where that is
/// not known (0), the multiplicity becomes the number rounded and the occupancy 1.
void SiteCountToOccupancy(AtomRec& atom);

/// Throws Error when a lattice constant, Z or a value of an atom is no number or lies far beyond any real structure.
void CheckStructureValues(const Structure& structure);

} // namespace kelo
