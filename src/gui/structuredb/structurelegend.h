#pragma once

#include <QStringList>

namespace kelo {

/// Lets the user choose how the structure list is coloured; answers whether anything changed. `categories` holds
/// the names of categories 1, 2 and so on.
bool OpenStructureLegend(const QStringList& categories);

} // namespace kelo
