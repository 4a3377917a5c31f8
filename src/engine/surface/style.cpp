/*
 * Turns stored numbers into line and fill styles, and works out text scale and colours channel by
 * channel.
 */
#include "engine/surface/style.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace kelo {

double TextScale(const Font& face)
{
    // A face of 18 points gives 2, while one of 6 points still gives 1.
    constexpr double UsualPoints = 9;
    return std::max(1.0, face.Points / UsualPoints);
}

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
        // Zero times any factor stays zero, so at 1.2 pure red (255, 0, 0) becomes (255, 150, 150)
        // and not red again.
        const int start = factor > 1 && channel == 0 ? RaisedEmptyChannel : channel;
        return static_cast<int>(std::clamp(std::nearbyint(start * factor), 0.0, 255.0));
    };
    // The result is opaque, whatever the alpha of the colour given.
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

QColor Legible(QColor color)
{
    constexpr int LeastContrast = 145;
    constexpr int MostSteps = 8;
    const QPalette palette;
    const int ground = qGray(palette.color(QPalette::Base).rgb());
    // Each step keeps 85% of the colour, so after eight about 27% of it is left. The limit ends
    // the loop even where the text colour itself lacks the contrast.
    for (int step = 0; step < MostSteps && std::abs(qGray(color.rgb()) - ground) < LeastContrast; ++step)
        color = MixColors(color, palette.color(QPalette::Text), 0.15);
    return color;
}

} // namespace kelo
