/*
 * Converts between stored colour numbers and Qt's colours, looking theme references up in the
 * application's palette at each call.
 */
#include "engine/model/colorref.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace kelo {
namespace {

constexpr ColorRef SystemColorFlag = 0x80000000;

QPalette::ColorRole ThemeRole(ColorRef color)
{
    switch (color) {
    case SystemColor::WindowBackground:
        return QPalette::Base;
    case SystemColor::Highlight:
        return QPalette::Highlight;
    case SystemColor::HighlightText:
        return QPalette::HighlightedText;
    case SystemColor::ButtonFace:
        return QPalette::Button;
    case SystemColor::ButtonText:
        return QPalette::ButtonText;
    // Takes WindowText and any flagged value without a case of its own, NoColor among them.
    default:
        return QPalette::Text;
    }
}

} // namespace

QColor ToQColor(ColorRef color)
{
    if (color & SystemColorFlag)
        return QGuiApplication::palette().color(ThemeRole(color));
    // Red is the low byte: 0x800000 gives 0, 0 and 128, a dark blue.
    const auto channel = [color](int shift) { return static_cast<int>(color >> shift & 0xFF); };
    return {channel(0), channel(8), channel(16)};
}

// The result is a plain RGB value without alpha, so a theme reference that went through ToQColor
// does not come back as a reference.
ColorRef ToColorRef(const QColor& color)
{
    return MakeRgb(color.red(), color.green(), color.blue());
}

} // namespace kelo
