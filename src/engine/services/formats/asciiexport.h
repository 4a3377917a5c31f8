// A scan as text in the layout of a foreign ASCII definition.
#pragma once

#include "engine/model/asciidefs.h"
#include "engine/model/pattern.h"

#include <QStringList>

namespace kelo {

/// At the current wavelength. Throws Error when a number is too wide for its fixed column.
QStringList EncodeAsciiExport(const Pattern& scan, const AsciiDefRec& def);

} // namespace kelo
