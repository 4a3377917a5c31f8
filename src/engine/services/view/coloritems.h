// What the user can give a colour, and the names of the styles of fills, lines and symbols.
#pragma once

#include "engine/model/colortables.h"

#include <QStringList>

#include <vector>

namespace kelo {

struct ColorItem {
    enum Kind { Palette, Annotations, PeakPaint, AllScans, AllOverlays, Scan, Overlay };

    QString Text;
    Kind What = Palette;
    PlotColor Entry = PlotColor::Pattern; ///< Of Palette, AllScans and AllOverlays.
    int Number = 0;                       ///< Of Scan and Overlay.
};

std::vector<ColorItem> ScreenColorItems();
/// `withAnnotations` puts the colour of the print page's annotations first.
std::vector<ColorItem> PageColorItems(bool withAnnotations);
/// The colour that an item has on the page, in the present colour mode.
ColorRef& PrintColorOf(const ColorItem& item);

/// Scan 0 stands for the difference pattern.
constexpr int DifferenceScan = 0;
ColorRef ScanFillColor(int scan);
/// Gives a scan its fill colour, and a solid fill if it had none.
void SetScanFillColor(int scan, ColorRef color);

// In the order of the styles' numbers.
QStringList FillStyleNames();
QStringList LineStyleNames();
QStringList SymbolNames();

} // namespace kelo
