// For layouts: what must hold of values that were read, before the program relies on them.
#pragma once

#include "platform/codec.h"

#include <cmath>

namespace kelo {

/// A reader throws the Error of a damaged file unless `sound`.
inline void Require(const Codec& c, bool sound)
{
    if (c.Reading() && !sound)
        ThrowBadData();
}

/// Whether a number or an enum lies in 0..last.
template <class T>
bool UpTo(T value, T last)
{
    return value >= T{} && value <= last;
}

template <class... T>
bool Finite(T... values)
{
    return (std::isfinite(values) && ...);
}

} // namespace kelo
