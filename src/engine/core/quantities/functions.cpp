/*
 * Evaluates polynomials, logarithms and arc cosines in single precision, giving a finite answer
 * where the plain function has none.
 */
#include "engine/core/quantities/functions.h"

#include "numlib/maths/scalar.h"
#include "platform/convert.h"

namespace kelo {

float PolyValue(int order, float x, std::span<const float> c)
{
    // Read untested, so the span must not be empty; an order beyond its end stops at the last
    // coefficient.
    float value = c[0];
    double power = 1;
    for (int i = 1; i <= order && i < CountOf(c); ++i) {
        power *= x;
        value = float(value + c[i] * power);
    }
    return value;
}

float Log10(float x)
{
    return x > 0 ? std::log10(x) : 0;
}

float ArcCos(float x)
{
    return std::acos(std::clamp(x, -1.0F, 1.0F));
}

} // namespace kelo
