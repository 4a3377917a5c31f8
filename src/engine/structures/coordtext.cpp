#include "engine/structures/coordtext.h"

#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {

namespace {

// A value matches a fraction within 0.0001: a Single lies up to 3e-8 from the decimal that it was read from, so that
// the test takes that much less, and a coordinate written 0.2501 stays 0.2501.
constexpr double FractionTolerance = 0.0001 - 5e-8;
constexpr int CoordDecimals = 5;

} // namespace

QString CoordText(float value, bool fractions)
{
    if (value == std::floor(value))
        return NumText(value);
    if (fractions) {
        const float a = std::abs(value);
        for (int n = 1; n <= 7; ++n) {
            for (int d = n + 1; d <= 8; ++d) {
                if (d == 7)
                    continue;
                if (std::abs(double(a) - double(n) / double(d)) < FractionTolerance)
                    return (value < 0 ? QStringLiteral("-") : QString()) + QString::number(n) + u'/' +
                           QString::number(d);
            }
        }
    }
    return FormatNum(value, CoordDecimals);
}

QString CoordField(float value, int width, bool fractions)
{
    if (width == 0)
        return {};
    QString text = width < 0 ? CoordText(value, fractions) : FormatNum(value, CoordDecimals);
    if (value >= 0)
        text.prepend(u' ');
    const int columns = std::abs(width);
    return text.size() > columns ? text.left(columns) : text.leftJustified(columns, u' ');
}

float ParseFraction(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const qsizetype slash = trimmed.indexOf(u'/');
    // The bar of a fraction follows its numerator; one further on belongs to other text.
    const bool fraction = slash > 0 && IsNumeric(trimmed.left(slash));
    float value = float(Val(fraction ? trimmed.left(slash) : trimmed));
    if (fraction) {
        const double denominator = Val(trimmed.mid(slash + 1));
        if (denominator > 0)
            value = float(value / denominator);
    }
    return value;
}

} // namespace kelo
