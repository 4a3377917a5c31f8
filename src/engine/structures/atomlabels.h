// Atom labels made from an element and a number, the search of an atom by its label, and the completeness check.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/readstate.h"
#include "platform/restext.h"

#include <QHash>

namespace kelo {

/// The element's symbol, padded to 2, and the number: "O  1", "Fe12", "O123", "Cl100". A number below 10 gets a blank
/// in front; above 99, a one-letter symbol loses its blank.
QString AtomLabel(int element, int number);

/// How FindAtomByLabel chooses among atoms of the same label.
enum class LabelSearch {
    First = 0,       // the first
    WithoutBiso = 1, // the first without a B of its own, else the last
    Isotropic = 2,   // the first whose 11 value is 0, else the last
    Last = 3,
};

/// The atom with this label: one whose whole label is the same when there is one, else one whose label agrees in its
/// first four characters. 0 for none.
int FindAtomByLabel(const Structure& structure, const QString& label, LabelSearch mode = LabelSearch::First);

/// The labels that four characters hold, by the whole label, each distinct: a label of four or fewer as it is; a longer
/// one its first four characters, or where those are another atom's, its first and its last ones (OG171 to OG178 become
/// O171 to O178), and so on.
QHash<QString, QString> FourCharacterLabels(const Structure& structure);

/// The forms of four characters that FourCharacterLabels may give a longer label, but those it numbers; a label of
/// four or fewer as it is.
QStringList FourCharacterForms(const QString& label);

/// The labels, joined with commas, of the atoms whose B is below zero: given so, as a refinement may give it, where the
/// written forms keep a B without its sign.
QString NegativeBLabels(const Structure& structure);

/// The labels, joined with commas, of the atoms not excluded whose occupancy is below zero, which no site holds.
QString NegativeOccupancyLabels(const Structure& structure);

/// The text that names what the structure first lacks (a space group, atoms, lattice constants); Id 0 when it is
/// complete.
ResText StructureErrorId(const Structure& structure);

/// That text, then the symbol that was not recognised in brackets ("[?]" without one), or empty brackets.
QString StructureErrorText(ResText error, const StructureReadState& state);

} // namespace kelo
