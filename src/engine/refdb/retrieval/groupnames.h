#pragma once

#include <QStringList>

namespace kelo {

/// "OH - Hydroxide" to "Urea": the chemical groups 1 to ChemGroupCount.
QStringList ChemGroupNames();

} // namespace kelo
