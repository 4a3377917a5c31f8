// Checked conversions between number types. A value that does not fit, or is no number, throws Error.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

namespace kelo {

[[noreturn]] void ThrowOverflow();

/// `value` as another whole-number type.
template <std::integral To, std::integral From>
constexpr To Narrow(From value)
{
    if (!std::in_range<To>(value))
        ThrowOverflow();
    return static_cast<To>(value);
}

/// The nearest whole number, halves to even: 2.5 gives 2 and 3.5 gives 4.
template <std::integral To>
To RoundTo(double value)
{
    const double whole = std::nearbyint(value);
    if (!(whole >= double(std::numeric_limits<To>::min()) && whole < double(std::numeric_limits<To>::max()) + 1.0))
        ThrowOverflow();
    return static_cast<To>(whole);
}

/// The nearest int, halves to even.
inline int ToInt(double value)
{
    return RoundTo<int>(value);
}

/// The next int downward: -2.5 gives -3.
inline int FloorToInt(double value)
{
    return ToInt(std::floor(value));
}

/// The next int toward zero: -2.5 gives -2.
inline int TruncToInt(double value)
{
    return ToInt(std::trunc(value));
}

/// The nearest int within low..high; never throws, and gives `low` for what is no number.
inline int ClampToInt(double value, int low = std::numeric_limits<int>::min(),
                      int high = std::numeric_limits<int>::max())
{
    return value >= high ? high : value > low ? static_cast<int>(std::nearbyint(value)) : low;
}

/// `value` in single precision.
inline float ToFloat(double value)
{
    if (!(std::abs(value) <= std::numeric_limits<float>::max()))
        ThrowOverflow();
    return static_cast<float>(value);
}

/// The double of the shortest text that reads back as `value`: 999.99F gives 999.99, where widening it gives
/// 999.989990234375, which shows as "999.98999" with five decimals.
inline double FromFloat(float value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double wide = value;
    if (written.ec == std::errc())
        std::from_chars(text, written.ptr, wide);
    return wide;
}

/// The number of items of any container, as an int.
template <class Container>
constexpr int CountOf(const Container& items)
{
    return Narrow<int>(std::size(items));
}

} // namespace kelo
