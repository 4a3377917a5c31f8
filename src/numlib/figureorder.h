#pragma once

// The order of figures in a list: a figure that is not a number (the 0/0 of an empty match, a failed fit) follows
// every number, of either sign, and such figures are equal among themselves, so that a sort over them stays a
// strict weak order.

#include <cmath>
#include <concepts>

namespace kelo {

/// Whether `a` comes before `b` in a rising order. Negated figures make a falling order that still ends with those
/// that are not numbers; a falling order that swaps `a` and `b` must test them first.
template <class T>
constexpr bool RisesBefore(T a, T b)
{
    if constexpr (std::floating_point<T>) {
        if (std::isnan(a))
            return false;
        if (std::isnan(b))
            return true;
    }
    return a < b;
}

} // namespace kelo
