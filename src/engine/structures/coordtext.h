// Coordinates as text: whole numbers, simple fractions such as 1/4 or 2/3, or decimal numbers.
#pragma once

#include <QString>

namespace kelo {

/// "0", "-1", "1/4", "-2/3", or the value with up to 5 decimals. Fractions only with `fractions` on, and only the
/// proper fractions of halves to eighths that lie within 0.0001, the smallest numerator first; sevenths never.
QString CoordText(float value, bool fractions);

/// The value in |width| columns with a blank in front when it is 0 or more, left-aligned and cut: as CoordText for a
/// negative width, with 5 decimals otherwise. Width 0 gives an empty text.
QString CoordField(float value, int width, bool fractions);

/// The number that a text begins with, divided by the number after a "/" when that is above 0: "1/3", "-11/12",
/// "0.125".
float ParseFraction(QStringView text);

} // namespace kelo
