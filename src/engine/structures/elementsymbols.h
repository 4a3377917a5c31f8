// Elements and scattering-factor entries of atoms, from their labels and type symbols.
#pragma once

#include "engine/model/structure.h"

#include <QString>
#include <QStringList>

namespace kelo {

/// The two-character element symbol that a label or type symbol begins with: "fe1" gives "Fe", "C" gives "C ".
/// Water and hydroxide groups ("Wat", "OH", "H2O") count as oxygen. Throws Error for an empty text.
QString NormalizeSymbol(QStringView text);

/// Whether the label or type symbol names a vacancy, "Va", "Vac" or "\u25a1", with or without a number after it.
bool IsVacancySymbol(QStringView text);

/// The atomic number (1 to 103, or Deuterium) of the element that the text begins with, by its first two letters or,
/// when they name none, its first; 0 when no element has that symbol or the text names a vacancy.
int ElementFromLabel(QStringView text);

/// The charge of a scattering-factor species such as "Fe+3" or "O -2".
int ScatCharge(const QString& species);

/// How the entry that an atom took stands to the atom.
enum class ScatFactorFit {
    Own,          // its element and charge, or nothing to assign (no table, an atom of neither element nor label)
    OtherCharge,  // its element, with another charge that the atom took
    OtherElement, // no entry of its element: entry 0, whose element and charge the atom scatters with
};

/// The entry of ScatFactorTable for the atom: that of its element whose charge lies nearest its own, the earlier on a
/// tie. The atom takes the entry's charge when none has its own, and entry 0 when its element has none. An atom of
/// neither element nor label keeps its entry.
ScatFactorFit AssignScatFactors(AtomRec& atom);

/// For an atom kept with the index of its entry, as a structure database or a control file keeps it: assigns the
/// entry again when the index names another species than the atom's element, by its number or its label, and charge.
/// Deleting an added curve moves the entries behind it, and the index then names the next one.
void FindStoredScatFactors(AtomRec& atom);

/// Assigns the entries of atoms and tells, once for all of them, of the atoms whose entry is not their own: an atom
/// of an element without an entry scatters as another element without it, and a charge that no entry has is gone
/// from the atom.
class ScatFactorNotes {
public:
    ScatFactorFit Assign(AtomRec& atom);
    /// One text for the atoms of other elements and one for those of other charges; none when all have their own.
    QStringList Texts() const;

private:
    QStringList m_otherElement; // "Es1: H"
    QStringList m_otherCharge;  // "S1 +6: S"
};

} // namespace kelo
