#pragma once

#include <QString>

namespace kelo {

enum class StructureCurve {
    BesideLoaded, ///< the comparison curve of the loaded pattern, or a new pattern when none is loaded
    NewPattern,   ///< a new pattern in place of any that is loaded
};

/// The calculated sticks of a structure as a powder pattern named `fileName`, or as the comparison curve of the
/// loaded one. `scale` below 1 brings the curve to that fraction of the pattern's largest count. False, with nothing
/// changed, when no stick lies in the range.
bool SimulateFromStructure(const QString& fileName, const QString& title, float scale,
                           StructureCurve curve = StructureCurve::BesideLoaded);

} // namespace kelo
