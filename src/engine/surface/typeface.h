#pragma once

// Text measurement. It does not depend on the device, so a page breaks alike on screen, on paper and in a file.

#include "engine/surface/style.h"

#include <QFont>
#include <QRectF>
#include <QStringList>

namespace kelo {

/// The toolkit's font, one pixel of which is one twip.
QFont TwipFont(const Font& font);

double PlotTextWidth(const QString& text, const Font& font);
double PlotTextHeight(const Font& font); // of one line

/// The text, cut and ended with "..." when it is wider than `width`; "..." alone when no character fits.
QString ElidedText(const QString& text, const Font& font, double width);

/// The text and the `tail` after it within `width`: where both are too wide, the text is cut and the tail stays whole,
/// and where the tail alone is, both are cut as one.
QString ElidedBefore(const QString& text, const QString& tail, const Font& font, double width);

/// The lines of a text that is broken at its blanks to fit `width`. A word that is wider has a line of its own.
QStringList WrapText(const QString& text, const Font& font, double width);

/// Where the baseline of a text starts whose anchor is placed at `at`.
QPointF BaselineStart(QPointF at, const QString& text, const TextStyle& style);

/// The upright box around a text whose anchor is placed at `at`.
QRectF TextBounds(QPointF at, const QString& text, const TextStyle& style);

} // namespace kelo
