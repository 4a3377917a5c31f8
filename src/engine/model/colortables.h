// The colour schemes of the screen, the printed page and the graphs in dialogs.
#pragma once

#include "engine/model/colorref.h"

#include <array>

namespace kelo {

/// What an entry of a plot palette colours.
enum class PlotColor {
    Pattern,
    PatternBackground,
    DataPoints,
    Derived,    // a derived pattern or a fitted profile
    Foreground, // of the window or page: rulers, captions
    Background, // of the window or page
    PeakMarkers,
    Difference,
    BackgroundDots,
    BackgroundCurve,
    Crosshair, // on paper: the overlaid scans as a group
    ZoomBox,   // on paper: the reference overlays as a group
    Reflections,
    Blinker,
    Message,
    Spare,
};

struct PlotPalette {
    std::array<ColorRef, 16> Entries{};

    ColorRef& operator[](PlotColor item) { return Entries.at(static_cast<std::size_t>(item)); }
    ColorRef operator[](PlotColor item) const { return Entries.at(static_cast<std::size_t>(item)); }
    bool operator==(const PlotPalette&) const = default;
};

PlotPalette DarkScreenPalette();
PlotPalette SystemScreenPalette(); // follows the desktop's theme
PlotPalette ColorPrintPalette();
PlotPalette GreyPrintPalette();

/// The built-in colour of the scan or reference overlay of that number: six colours in turn.
constexpr ColorRef DefaultOverlayColor(int number)
{
    return BasicColor(9 + number % 6);
}

constexpr ColorRef PrintOverlayColor(int number)
{
    return BasicColor(1 + number % 6);
}

/// Colours by scan or overlay number. Numbers beyond the table wrap round.
template <std::size_t Size, ColorRef (*Default)(int)>
struct ColorCycle {
    std::array<ColorRef, Size> Entries = [] {
        std::array<ColorRef, Size> entries{};
        for (std::size_t i = 0; i < Size; ++i)
            entries[i] = Default(static_cast<int>(i));
        return entries;
    }();

    ColorRef& operator[](int number) { return Entries[static_cast<std::size_t>(number) % Size]; }
    ColorRef operator[](int number) const { return Entries[static_cast<std::size_t>(number) % Size]; }
    bool operator==(const ColorCycle&) const = default;
};

struct DisplayColorSet {
    PlotPalette Palette = DarkScreenPalette();
    ColorCycle<100, DefaultOverlayColor> Scans;
    ColorCycle<100, DefaultOverlayColor> Overlays; // reference overlays, hits and fitted phases

    bool operator==(const DisplayColorSet&) const = default;
};

struct PrintColorSet {
    PlotPalette Color = ColorPrintPalette();
    PlotPalette Grey = GreyPrintPalette();
    ColorCycle<32, PrintOverlayColor> Scans;
    ColorCycle<32, PrintOverlayColor> Overlays;

    bool operator==(const PrintColorSet&) const = default;
};

struct WindowColorSet {
    // The pattern panes.
    bool PatternFade = false; // the zoom pane has a gradient background
    bool TopFade = false;     // the overview pane has one
    bool FadeHorizontal = false;
    ColorRef FadeColor1 = Colors::Black; // top or left
    ColorRef FadeColor2 = Colors::LightBlue;

    // Lists, and the graphs in dialogs.
    ColorRef ListLineColor = Colors::LightBlue; // the 100% line and other marked cells
    ColorRef GraphLineColor = Colors::Green;
    ColorRef GraphAxisColor = Colors::Black;
    ColorRef GraphBackColor = MakeRgb(255, 255, 235);
    bool GraphFade = false;
    bool GraphFadeHorizontal = false;
    ColorRef GraphFadeColor1 = Colors::Black;
    ColorRef GraphFadeColor2 = MakeRgb(255, 0, 128);
    ColorRef GraphTextColor = Colors::White; // text and pens on a gradient
};

extern DisplayColorSet DisplayColors;
extern PrintColorSet PrintColors;
extern WindowColorSet WindowColors;

/// The ready colours that the colour pickers offer.
extern const std::array<ColorRef, 48> ColorPalette;

} // namespace kelo
