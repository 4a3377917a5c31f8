// The atoms of a structure phase as the fitting window sets them up and edits them: which may be refined, the ties
// of their special positions and shared sites, typed values within their limits, constraint equations, and the
// refine flags and rounds of groups of atoms.
#pragma once

#include "engine/model/wholefit.h"
#include "engine/structures/symmetry/operators.h"

namespace kelo {

/// The longest constraint equation: the stored form keeps 16 characters. The field takes up to 32, and a longer
/// equation than the stored form holds is refused rather than cut.
constexpr int MaxEquationLength = 16;
constexpr int EquationFieldLength = 32;

/// The kinds of atom parameters, in the order of WPFAtomRec::AtomParam.
enum AtomParamKind { AtomX = 0, AtomY = 1, AtomZ = 2, AtomB = 3, AtomOcc = 4 };

/// The refinement set-up of the atoms of a structure phase that has just joined the model: hydrogens and vacancies
/// are not refined; a refinable atom gets the ties of its special position, round 4 for what may move and round 0
/// for a coordinate fixed by symmetry; then atoms that share a site are found.
void InitPhaseAtoms(WPFModel& model, int phase, const SymmetryOps& ops);

/// Gives each free atom of the phase the first later free atom at exactly its position as a partner on its site.
void FindSharedSites(WPFModel& model, int phase);

/// The refinement record of atom `atom` (1..AtomCount) of a structure phase.
WPFAtomRec& PhaseAtomRefine(WPFModel& model, int phase, int atom);
const WPFAtomRec& PhaseAtomRefine(const WPFModel& model, int phase, int atom);

/// Whether a coordinate is free: not fixed by symmetry and not tied to another.
bool CoordinateFree(const WPFAtomRec& atom, int kind);

/// Whether the B of an atom is shown as anisotropic: the phase has anisotropic terms, the atom has some, and the
/// isotropic option is off.
bool AnisotropicB(const WPFModel& model, int phase, int atom);

/// Whether a parameter may be flagged and typed: the atom is refinable, a coordinate is free and its atom on no
/// shared site, a B is isotropic.
bool AtomParamEditable(const WPFModel& model, int phase, int atom, int kind);

/// What one row of the atom table shows of a parameter of an atom.
struct AtomRowText {
    QString Caption;       ///< "x1", "B3", "B3*" for an isotropic B of an anisotropic atom, "t3" for an anisotropic one
    QString Value;         ///< a coordinate or an occupancy as a fraction where one fits, a B as a number, or "B(i,j)"
    QString Round;         ///< "0" where the parameter has no round of its own
    QString Link;          ///< the equation of a B or n, the tie of a y or z, "Wyckoff = m" for an x
    QString Label;         ///< the atom's label and, with a table of scattering factors, "<Fe+3>"
    bool Editable = false; ///< flag, value and round may be changed
    bool LinkOn = false;   ///< a B or n row that is not anisotropic: its link is an equation and may be typed
};

/// The texts and states of the row of parameter `kind` of atom `atom` (1..AtomCount) of a structure phase.
AtomRowText ConstraintText(const WPFModel& model, int phase, int atom, int kind, bool fractions);

/// The text of the ESD of a refined entry: "(esd)" before any refinement, " ?" for a negative variance or an ESD of
/// nine times the value or more; `doubtful` is set when the ESD exceeds the value. The ESD has `decimals` decimals
/// when that is above 0, else as many as its magnitude asks.
QString EsdText(const WPFParamRec& param, bool* doubtful = nullptr, int decimals = 0);

/// Whether a refined coordinate moved from its start by more than `threshold` angstrom along its axis.
bool DisplacedTooFar(const WPFModel& model, int phase, int atom, int kind, double threshold);

/// Flags or unflags one parameter; flagging an atom's B or occupancy leaves the phase's overall B unrefined.
void SetAtomFlag(WPFModel& model, int phase, int atom, int kind, bool on);

/// Stores a typed value as value and start: false, storing nothing, when it lies outside its limits (|x| < 1; B at
/// most 99 and not negative unless allowed; occupancy 0..1 unless negative ones are allowed) or moved by 1e-5 or
/// less. The coordinates tied to it and those of the partners on its site follow, the equations of B and occupancy
/// are evaluated again, and with `ops` a moved atom gets its new multiplicity: when that changes, its x is no longer
/// refined, as after any change of the text of its constraint field.
bool SetAtomValue(WPFModel& model, int phase, int atom, int kind, double value, const SymmetryOps* ops);

/// Stores the equation of a B or an occupancy, trimmed, and leaves that parameter unrefined; false, storing
/// nothing, when it is longer than MaxEquationLength. The values that the equations give follow.
bool SetAtomEquation(WPFModel& model, int phase, int atom, int kind, const QString& text);

/// Stores a round of 1 to 9; the coordinates tied to an x or y take it too. False for another round.
bool SetAtomRound(WPFModel& model, int phase, int atom, int kind, int round);

enum class AtomGroup { All = 0, Coordinates = 1, B = 2 };
/// The atoms that a group button acts on: all, cations and neutral atoms (Ctrl), or anions (Shift).
enum class AtomIons { All, Cations, Anions };

/// Unflags the selected parameters of the phase's refinable atoms when any is flagged, else flags all of them that
/// may be refined (free coordinates, isotropic B's, occupancies other than 1). Groups All and B leave the phase's
/// overall B unrefined.
void FlipAtomGroup(WPFModel& model, int phase, AtomGroup group, AtomIons ions);

/// Moves the rounds of a group of every refinable atom by `delta`, from 9 round to 1 and back; coordinates fixed by
/// symmetry keep theirs.
void SpinAtomRounds(WPFModel& model, int phase, AtomGroup group, int delta);

/// Empties the equations of B and occupancy of every atom of the phase.
void ClearAtomEquations(WPFModel& model, int phase);

/// The five refinement entries of every atom of the phase again from its atom data: unflagged, without ESDs, with
/// the rounds of a new atom. Ties, partners and equations stay.
void ResetAtomParams(WPFModel& model, int phase);

/// The values that the ties and equations of the phase give, written into its atoms and their records.
void ApplyAtomConstraints(WPFModel& model, int phase);

/// The structure of a phase with its cell constants and atoms as they stand in the model, and its intensity cut-off.
Structure RefinedPhaseStructure(const WPFModel& model, int phase);

/// Takes out the atoms of every structure phase whose atomic number is 1 or less (hydrogens and vacancies), with
/// their records; the partners on shared sites and the atom numbers of the equations follow the new numbering. The
/// number of atoms taken out.
int RemoveHydrogens(WPFModel& model);

/// Takes the atoms of a structure phase, or the reference lines of a structureless one, out of the model's lists;
/// the later phases' runs in the same list move down. The phase itself stays. The phase's signed atom count.
int DropPhaseData(WPFModel& model, int phase);

} // namespace kelo
