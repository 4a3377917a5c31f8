#include "engine/surface/style.h"

#include <algorithm>
#include <cmath>

namespace kelo {

LineStyle LineStyleOf(int code)
{
    return code >= 0 && code <= static_cast<int>(LineStyle::Invisible) ? LineStyle{code} : LineStyle::Solid;
}

FillStyle FillStyleOf(int code)
{
    return code >= 0 && code <= static_cast<int>(FillStyle::DiagonalCross) ? FillStyle{code} : FillStyle::Transparent;
}

QColor ScaleColor(const QColor& color, double factor)
{
    constexpr int RaisedEmptyChannel = 125;
    const auto scale = [factor](int channel) {
        const int start = factor > 1 && channel == 0 ? RaisedEmptyChannel : channel;
        return static_cast<int>(std::clamp(std::nearbyint(start * factor), 0.0, 255.0));
    };
    return {scale(color.red()), scale(color.green()), scale(color.blue())};
}

QColor MixColors(const QColor& from, const QColor& to, double share)
{
    const auto mix = [share](int a, int b) { return static_cast<int>(std::lround(std::lerp(a, b, share))); };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())};
}

QColor WithOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace kelo
