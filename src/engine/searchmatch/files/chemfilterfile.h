#pragma once

// Chemistry filter files (*.cff). They lie in the user's folder, whatever folder `name` may hold.

#include <QString>

namespace kelo {

/// RefDbPaths.ChemFilterFile, or the name of the user's default filter while that is empty.
QString CurrentChemFilterFile();

/// Reads ChemFilter, and returns whether it asks for anything. A missing or damaged file changes nothing.
bool ReadChemFilter(const QString& name);

/// Writes ChemFilter. A failure is reported.
bool SaveChemFilter(const QString& name);

} // namespace kelo
