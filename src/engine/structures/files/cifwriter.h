// Crystal structures as CIF files.
#pragma once

#include "engine/model/structure.h"

#include <QStringList>

namespace kelo {

/// "5.4309(2)": the value with up to 5 decimals, and with `PrintEsd` its uncertainty in units of its last decimal,
/// with more decimals where the uncertainty needs them; padded to `width` (0 for none), never cut.
QString CifNumber(float value, float esd, int width, bool printEsd);

/// The lines of the file: texts, the group with its origin or axes and all its operators, the cell, and the atom-site
/// and anisotropic loops.
QStringList CifLines(const Structure& structure);

/// Writes the file, and says so; throws Error.
void WriteCif(const QString& path, const Structure& structure);

} // namespace kelo
