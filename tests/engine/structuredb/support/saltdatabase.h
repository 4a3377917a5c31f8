// Structure databases of any size, written at once as a conversion writes them.
#pragma once

#include "engine/structures/database/gcsd.h"
#include "engine/structures/support/teststructures.h"

namespace kelo {

/// A user database of `count` rock salts, numbered from 1 and named "salt 1", "salt 2", ..., whose cell edge grows by a
/// thousandth of an ångström from 5 Å. The space-group table must be loaded. Returns the path.
inline QString WriteSaltDatabase(const QString& gcsdPath, int count)
{
    Structure salt = RockSalt();
    GcsdWriter writer(gcsdPath, GcsdSource::User);
    for (int i = 1; i <= count; ++i) {
        const float a = 5.0F + 0.001F * float(i);
        salt.Cell.Lengths = {a, a, a};
        writer.Append(salt, {.PhaseId = "salt " + QString::number(i), .Formula = "Na Cl", .Source = {}, .Note = {}});
    }
    writer.Close();
    return gcsdPath;
}

} // namespace kelo
