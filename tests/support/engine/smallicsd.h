#pragma once

#include <QString>

namespace kelo {

/// A small ICSD in its database form, in the scratch folder: the mineral periclase (60000), sodium chloride (99) and
/// an entry without atoms (500). Returns its path.
QString WriteSmallIcsd();

} // namespace kelo
