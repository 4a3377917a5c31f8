#pragma once

#include "engine/structures/database/icsdconversion.h"

#include <QString>

namespace kelo {

/// A small ICSD in its database form, in the scratch folder: the mineral periclase (60000), sodium chloride (99) and
/// an entry without atoms (500), padded to the length of a real one. Returns its path.
QString WriteSmallIcsd();

/// A conversion of the small ICSD into the scratch folder "csd/", at Cu K-alpha-1 to 90 degrees, whose database opens
/// with any password.
IcsdConversion SmallIcsdConversion();

} // namespace kelo
