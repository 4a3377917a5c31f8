#pragma once

#include <QString>

namespace kelo {

/// The calculated sticks of a structure as a powder pattern: a new pattern named `fileName` when none is loaded,
/// else the comparison curve of the loaded one. `scale` below 1 brings the curve to that fraction of the pattern's
/// largest count. False, with nothing changed, when no stick lies in the range.
bool SimulateFromStructure(const QString& fileName, const QString& title, float scale);

} // namespace kelo
