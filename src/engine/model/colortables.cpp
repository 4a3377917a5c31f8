/*
 * Defines the colour sets of screen, print and windows, and the palettes they start from. The
 * sets' member initialisers call the palette functions and fill the overlay cycles, and the
 * registration keeps a copy of the result for LoadDefaults. Palette entries are positional, in the
 * order of PlotColor, so a change to that enumeration must be matched in each of the four lists.
 */
#include "engine/model/colortables.h"

#include "engine/model/globals.h"

namespace kelo {

using namespace Colors;

DisplayColorSet DisplayColors;
PrintColorSet PrintColors;
WindowColorSet WindowColors;
const SettingsData resetColors{DisplayColors, PrintColors, WindowColors};

PlotPalette DarkScreenPalette()
{
    return {{White, Black, Yellow, LightMagenta, White, Cyan, LightCyan, LightRed, LightRed, Yellow, Cyan,
             MakeRgb(0, 0, 200), Yellow, LightRed, LightBlue, Black}};
}

// The window and button entries stay theme references, not resolved colours, so they follow the
// desktop when ToQColor converts them. The remaining entries are fixed.
PlotPalette SystemScreenPalette()
{
    using namespace SystemColor;
    return {{WindowText, WindowBackground, Red, LightMagenta, ButtonText, ButtonFace, Blue, Red, LightRed, LightMagenta,
             DarkGrey, MakeRgb(255, 255, 128), Red, LightCyan, LightBlue, Black}};
}

PlotPalette ColorPrintPalette()
{
    // Ten colours are given, up to BackgroundCurve; the entries from Crosshair on are zero, which
    // is black.
    return {{LightRed, White, Black, Black, Black, White, Black, Black, LightBlue, LightRed}};
}

PlotPalette GreyPrintPalette()
{
    // Nine colours are given, so BackgroundCurve is black here as well.
    return {{Black, White, Black, Black, Black, MakeRgb(238, 238, 238), Black, Black, DarkGrey}};
}

// clang-format off
constexpr std::array<ColorRef, 48> ColorPalette{
    MakeRgb(16, 16, 16),    MakeRgb(33, 33, 33),    MakeRgb(51, 51, 51),    MakeRgb(67, 67, 67),
    MakeRgb(84, 84, 84),    MakeRgb(102, 102, 102), MakeRgb(119, 119, 119), MakeRgb(132, 132, 132),
    MakeRgb(152, 152, 152), MakeRgb(169, 169, 169), MakeRgb(186, 186, 186), MakeRgb(204, 204, 204),
    MakeRgb(221, 221, 221), MakeRgb(238, 238, 238), MakeRgb(255, 255, 255), MakeRgb(0, 0, 0),
    MakeRgb(255, 128, 128), MakeRgb(255, 0, 0),     MakeRgb(128, 64, 64),   MakeRgb(128, 0, 0),
    MakeRgb(255, 255, 232), MakeRgb(255, 255, 128), MakeRgb(255, 255, 0),   MakeRgb(255, 128, 0),
    MakeRgb(255, 251, 240), MakeRgb(128, 255, 0),   MakeRgb(0, 255, 0),     MakeRgb(0, 128, 0),
    MakeRgb(0, 255, 128),   MakeRgb(192, 220, 192), MakeRgb(0, 128, 128),   MakeRgb(0, 128, 64),
    MakeRgb(128, 255, 255), MakeRgb(0, 255, 255),   MakeRgb(0, 64, 128),    MakeRgb(0, 0, 255),
    MakeRgb(0, 128, 255),   MakeRgb(164, 200, 240), MakeRgb(128, 128, 255), MakeRgb(0, 0, 64),
    MakeRgb(255, 128, 192), MakeRgb(128, 128, 192), MakeRgb(128, 0, 64),    MakeRgb(128, 0, 128),
    MakeRgb(255, 128, 255), MakeRgb(255, 0, 255),   MakeRgb(255, 0, 128),   MakeRgb(128, 0, 255),
};
// clang-format on

} // namespace kelo
