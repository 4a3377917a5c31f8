// The radius of a species, and the stored form of the radii table. The build writes the shipped file with it too.
#pragma once

#include "platform/codec.h"
#include "platform/list.h"

#include <QString>

namespace kelo {

struct RadiusRec {
    QString Key;          // element symbol in 2 characters, then sign and digit of the charge, or blanks
    float StdRadius = 0;  // angstrom
    float UserRadius = 0; // angstrom; 0 for none

    float Radius() const { return UserRadius != 0 ? UserRadius : StdRadius; }
};

constexpr QByteArrayView RadiiTag = "G6";

/// The tag, the count, each species' key and standard radius, then the number and radius of each species that has a
/// user's radius, ended by 0.
inline QByteArray RadiiFileBytes(const NumberedList<RadiusRec>& table)
{
    Codec out;
    out.Tag(RadiiTag).Write<std::int32_t>(table.Count());
    for (RadiusRec r : table)
        out.Text(r.Key, 4).F32(r.StdRadius);
    for (int i = 1; i <= table.Count(); ++i) {
        if (table[i].UserRadius == 0)
            continue;
        float radius = table[i].UserRadius;
        out.Write<std::int16_t>(std::int16_t(i)).F32(radius);
    }
    out.Write<std::int16_t>(0);
    return out.Bytes();
}

} // namespace kelo
