#pragma once

// The colours and the typeface of a plot: those of the screen, or those of a page in colour, grey or black.

#include "engine/model/colortables.h"
#include "engine/model/printlayout.h"
#include "engine/surface/style.h"

#include <optional>

class QImage;

namespace kelo {

class PlotInk {
public:
    static PlotInk Screen();
    /// For paper, its preview and exported pictures.
    static PlotInk Page(PrintColoring coloring = PrintLayout.PrintColorMode);

    bool OnPage() const { return m_coloring.has_value(); }
    /// False when all is drawn in black on white.
    bool ColorOutput() const { return m_coloring != PrintColoring::BlackAndWhite; }
    bool GreyScale() const { return m_coloring == PrintColoring::GreyScale; }
    bool FullColor() const { return ColorOutput() && !GreyScale(); }

    QColor operator[](PlotColor item) const;
    /// A colour that the user gave to one thing.
    QColor Own(ColorRef color) const;

    QColor ScanColor(int scan) const;
    QColor OverlayColor(int overlay) const;

    Font FontOf(double points) const;

    /// A black-and-white picture of a pattern, such as a thumbnail, in the pattern's colour on its ground.
    QImage InPatternColors(const QImage& blackOnWhite) const;

    /// The palette can be changed for one plot, as the enlarged view does.
    PlotPalette Palette;

private:
    std::optional<PrintColoring> m_coloring;
};

} // namespace kelo
