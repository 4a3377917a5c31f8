#pragma once

// Drawing a card: its texts in rows and columns, and its lines as sticks.

#include "engine/graphics/plot/plotmap.h"
#include "engine/refdb/card/formattedcard.h"
#include "engine/surface/surface.h"

namespace kelo {

/// A text, and where it begins as a share of the row's width.
struct CardField {
    static constexpr double AtRight = 1; ///< It ends with the row.

    QString Text;
    double Start = 0;
};
using CardFieldRow = std::vector<CardField>;

/// A field that is too long moves the next ones along; what then finds no room is shortened.
void DrawCardRow(Surface& surface, const QRectF& box, const CardFieldRow& fields, const TextStyle& style);

/// The texts in four ruled blocks, from the top of the surface: the phase, the measurement, the crystal, and the
/// strongest lines.
void PaintCard(Surface& surface, const FormattedCard& card, const TextStyle& style);
/// The room that they take, in twips.
double PaintedCardHeight(const Font& font);

/// For a card that has lines: their angles with two degrees to spare, and some room above the strongest.
PlotMap StickMap(const QRectF& box, const FormattedCard& card);
/// The sticks across the whole surface, and a frame around the range of the current pattern.
void PaintCardSticks(Surface& surface, const FormattedCard& card);

} // namespace kelo
