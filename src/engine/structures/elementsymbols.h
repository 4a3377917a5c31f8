// Elements and scattering-factor entries of atoms, from their labels and type symbols.
#pragma once

#include "engine/model/structure.h"

#include <QString>

namespace kelo {

/// The two-character element symbol that a label or type symbol begins with: "fe1" gives "Fe", "C" gives "C ".
/// Water and hydroxide groups ("Wat", "OH", "H2O") count as oxygen. Throws Error for an empty text.
QString NormalizeSymbol(QStringView text);

/// The atomic number (1 to 103, or Deuterium) of the element that the text begins with, by its first two letters or,
/// when they name none, its first; 0 when no element has that symbol.
int ElementFromLabel(QStringView text);

/// The charge of a scattering-factor species such as "Fe+3" or "O -2".
int ScatCharge(const QString& species);

/// The entry of ScatFactorTable for the atom: that of its element whose charge lies nearest its own, the earlier on a
/// tie. The atom takes the entry's charge when none has its own. An atom of neither element nor label keeps its entry.
void AssignScatFactors(AtomRec& atom);

} // namespace kelo
