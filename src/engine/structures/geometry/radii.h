// Atomic radii: by species for the bond check, with the user's own radii, and by atomic number for the 3D view.
#pragma once

#include "engine/core/table.h"
#include "engine/structures/geometry/radiirecords.h"
#include "platform/list.h"

#include <QString>

#include <array>

namespace kelo {

/// Empty until ReadRadiiBin.
inline NumberedList<RadiusRec> RadiiTable;

/// Loads the user's radii file, else the shipped one, unless the table is loaded. A damaged file gives what was
/// read before the damage; a missing one, an empty table.
void ReadRadiiBin();

/// Writes the table, with the user's radii, to the user's file. Throws Error.
void WriteRadiiFile();

/// The radius of a species key; 1.0 for a species without an entry.
float SpeciesRadius(const QString& key);

/// Ignores a value below -1 or above 4; one equal to the standard radius, or 0, clears the user's radius.
void SetUserRadius(int species, float radius);

/// " " without a user radius, else the radius as "0.00".
QString UserRadiusText(int species);

/// Key ("ID"), standard radius ("R(G)") and user radius ("R(U)") of every species, in the order of the table.
Table ListRadii();

/// The radii of the 3D view by atomic number 0 to 103: of a neutral atom, and of an ion.
using ViewRadii = std::array<std::array<float, 2>, 104>;

/// From the shipped text file; all 0 when it is missing.
ViewRadii ReadRadiiText();

float ViewRadius(const ViewRadii& radii, int atomicNumber, int charge);

} // namespace kelo
