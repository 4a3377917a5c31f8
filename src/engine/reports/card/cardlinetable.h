#pragma once

// The lines of a card as a table.

#include "engine/core/table.h"
#include "engine/refdb/card/formattedcard.h"

namespace kelo {

/// For the window, the clipboard and the text file. Its title is CardHeaderLine.
Table CardLineTable(const FormattedCard& card);
/// The order that a click on a column of it, from 0, asks for.
std::optional<LineOrder> OrderOfColumn(int column);

enum class ExtraColumns { Without, With };
/// For the printed card.
Table PrintedLineTable(const FormattedCard& card, ExtraColumns extra);

} // namespace kelo
