// A row of numbers in a text file, described once for writing and reading by a std::tie of its fields.
// Bools are written as 0 and 1, and enums as their numbers.
#pragma once

#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <tuple>

namespace kelo {

template <class... T>
QString ValuesText(std::tuple<T&...> fields)
{
    const auto text = []<class Field>(Field field) {
        return PrintNum(static_cast<std::conditional_t<std::is_floating_point_v<Field>, Field, int>>(field));
    };
    return std::apply([&](const T&... field) { return (text(field) + ...); }, fields);
}

/// Takes the values off the front of `list`; those that it lacks are 0. Throws Error for one that is too large.
template <class... T>
void TakeValues(QString& list, std::tuple<T&...> fields)
{
    const auto take = [&]<class Field>(Field& field) {
        if constexpr (std::is_floating_point_v<Field>)
            field = ToFloat(NextListVal(list));
        else
            field = static_cast<Field>(ToInt(NextListVal(list)));
    };
    std::apply([&](T&... field) { (take(field), ...); }, fields);
}

} // namespace kelo
