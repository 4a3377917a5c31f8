/*
 * Draws one series symbol as a circle, rectangle, polygon or pair of lines, all built from the
 * centre and one size. Whether the symbol is filled decides first which of the look's colours goes
 * to the pen and which to the fill.
 */
#include "engine/graphics/plot/symbols.h"

#include <array>

namespace kelo {

void DrawMarker(Surface& surface, const MarkerLook& look, QPointF centre, double size)
{
    using enum MarkerSymbol;
    const MarkerSymbol symbol = look.Symbol;
    const bool filled =
        symbol == FilledCircle || symbol == FilledSquare || symbol == FilledDiamond || symbol == FilledTriangle;
    const Pen pen{filled ? look.Outline : look.Color};
    const Fill fill = filled ? Fill{look.Color} : Fill::None();
    // Takes steps of `size` from the centre, with down positive: for centre (500, 500) and size
    // 60, at(-1, 1) is (440, 560), the lower left corner.
    const auto at = [=](int right, int down) { return centre + size * QPointF(right, down); };

    switch (symbol) {
    case OpenCircle:
    case FilledCircle:
        return surface.PlotCircle(centre, size, pen, fill);
    case OpenSquare:
    case FilledSquare:
        return surface.PlotRect({at(-1, -1), at(1, 1)}, pen, fill);
    case OpenDiamond:
    case FilledDiamond:
        return surface.PlotPolygon(std::array{at(0, -1), at(-1, 0), at(0, 1), at(1, 0)}, pen, fill);
    case OpenTriangle:
    case FilledTriangle:
        return surface.PlotPolygon(std::array{at(0, -1), at(-1, 1), at(1, 1)}, pen, fill);
    case Plus:
        surface.PlotLine(at(0, -1), at(0, 1), pen);
        return surface.PlotLine(at(-1, 0), at(1, 0), pen);
    case Cross:
        surface.PlotLine(at(-1, -1), at(1, 1), pen);
        return surface.PlotLine(at(1, -1), at(-1, 1), pen);
    }
}

} // namespace kelo
