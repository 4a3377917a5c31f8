// Colours and drawing styles, in the form in which records hold them and files store them.
#pragma once

#include <array>
#include <cstdint>

class QColor;

namespace kelo {

/// 0x00BBGGRR (red in the low byte), or a reference to a colour of the desktop's theme (SystemColor).
using ColorRef = std::uint32_t;

constexpr ColorRef MakeRgb(int red, int green, int blue)
{
    return static_cast<ColorRef>(red | green << 8 | blue << 16);
}

constexpr ColorRef NoColor = 0xFFFFFFFF;

namespace Colors {
constexpr ColorRef Black = 0x000000, Blue = 0x800000, Green = 0x008000, Cyan = 0x808000;
constexpr ColorRef Red = 0x000080, Magenta = 0x800080, Brown = 0x008080, LightGrey = 0xC0C0C0;
constexpr ColorRef DarkGrey = 0x808080, LightBlue = 0xFF0000, LightGreen = 0x00FF00, LightCyan = 0xFFFF00;
constexpr ColorRef LightRed = 0x0000FF, LightMagenta = 0xFF00FF, Yellow = 0x00FFFF, White = 0xFFFFFF;
} // namespace Colors

namespace SystemColor {
constexpr ColorRef WindowBackground = 0x80000005, WindowText = 0x80000008;
constexpr ColorRef Highlight = 0x8000000D, HighlightText = 0x8000000E;
constexpr ColorRef ButtonFace = 0x8000000F, ButtonText = 0x80000012;
} // namespace SystemColor

/// Colour 0..15 of the standard palette.
constexpr ColorRef BasicColor(int number)
{
    using namespace Colors;
    constexpr std::array palette{Black,    Blue,      Green,      Cyan,      Red,      Magenta,      Brown,  LightGrey,
                                 DarkGrey, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White};
    return palette.at(static_cast<std::size_t>(number));
}

/// Resolves references to the theme's colours.
QColor ToQColor(ColorRef color);
ColorRef ToColorRef(const QColor& color);

enum class LineStyle { Solid, Dash, Dot, DashDot, DashDotDot, Invisible };

enum class FillStyle { Solid, Transparent, Horizontal, Vertical, DiagonalUp, DiagonalDown, Cross, DiagonalCross };

} // namespace kelo
