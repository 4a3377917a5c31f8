#pragma once

// The symbols that tell the series of a graph apart.

#include "engine/surface/surface.h"

namespace kelo {

/// In the order of SymbolNames(). Settings store the numbers.
enum class MarkerSymbol {
    OpenCircle,
    FilledCircle,
    OpenSquare,
    FilledSquare,
    OpenDiamond,
    FilledDiamond,
    OpenTriangle,
    FilledTriangle,
    Plus,
    Cross,
};

struct MarkerLook {
    MarkerSymbol Symbol = MarkerSymbol::OpenCircle;
    QColor Color = Qt::black;   // of the lines of an open symbol, and of the inside of a filled one
    QColor Outline = Qt::black; // of a filled one
};

/// The symbol reaches `size` twips from its centre each way. A number that stands for no symbol draws nothing.
void DrawMarker(Surface& surface, const MarkerLook& look, QPointF centre, double size);

} // namespace kelo
