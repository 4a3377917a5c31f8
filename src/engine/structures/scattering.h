// The table of atomic scattering factors, and the check that both structure tables are there.
#pragma once

#include "engine/structures/tablerecords.h"
#include "platform/list.h"

namespace kelo {

/// Atoms name their entry by its index; entry 0 is hydrogen. Empty until ReadSFTable.
inline List<ScatFactorRec> ScatFactorTable;

/// Reads the user's copy of the table, else the shipped one, unless it is loaded. A damaged file leaves it empty.
void ReadSFTable();

/// Reads the space-group and scattering-factor tables unless they are loaded. Returns whether both are there.
bool StructureTablesRead();

/// Reports each of the space-group and scattering-factor tables that is not loaded, and returns true if one is missing.
bool LoadSGTables(bool readFirst);

} // namespace kelo
