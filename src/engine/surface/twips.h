#pragma once

// The twip (1/1440 inch) is the unit of all drawing. A logical pixel of the screen counts as 15 twips.

#include <QRectF>

namespace kelo {

constexpr double TwipsPerInch = 1440;
constexpr double TwipsPerPoint = 20;
constexpr double TwipsPerPixel = 15;

/// Between the logical pixels of a widget or an image and twips.
constexpr double ToTwips(double pixels)
{
    return pixels * TwipsPerPixel;
}
constexpr QPointF ToTwips(const QPointF& pixels)
{
    return pixels * TwipsPerPixel;
}
constexpr QSizeF ToTwips(const QSizeF& pixels)
{
    return pixels * TwipsPerPixel;
}
constexpr QRectF ToTwips(const QRectF& pixels)
{
    return {ToTwips(pixels.topLeft()), ToTwips(pixels.size())};
}

constexpr double ToPixels(double twips)
{
    return twips / TwipsPerPixel;
}
constexpr QPointF ToPixels(const QPointF& twips)
{
    return {ToPixels(twips.x()), ToPixels(twips.y())};
}
constexpr QSizeF ToPixels(const QSizeF& twips)
{
    return {ToPixels(twips.width()), ToPixels(twips.height())};
}
constexpr QRectF ToPixels(const QRectF& twips)
{
    return {ToPixels(twips.topLeft()), ToPixels(twips.size())};
}

} // namespace kelo
