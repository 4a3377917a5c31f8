#pragma once

// The printed card: its texts, its lines in sets of columns side by side, and perhaps the pattern that they give.

#include "engine/refdb/card/formattedcard.h"

namespace kelo {

class ReportPage;

constexpr int SmallestCardFont = 5; // points
constexpr int LargestCardFont = 9;

/// RefDbOptions.CardFontSize, or the usual size when that is out of range.
int CardFontSize();

enum class SimulatedPattern { Without, With };

void DrawPrintedCard(ReportPage& page, const FormattedCard& card, SimulatedPattern pattern);
/// Returns whether it was printed.
bool PrintPDFCard(const FormattedCard& card, SimulatedPattern pattern);

} // namespace kelo
