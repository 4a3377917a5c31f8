// Entries of the ICSD's binary entry file: tagged items of texts, cell, group, atoms and their anisotropic values.
#pragma once

#include "engine/structures/icsd/icsdentry.h"

namespace kelo {

/// The entry of collection code `code` at `offset` of the file, into `entry`. Throws Error for an entry that is not
/// there or is another's.
void ReadIcsdEntryFile(const QString& icsdPath, int code, qint64 offset, IcsdEntry& entry);

} // namespace kelo
