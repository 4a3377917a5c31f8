#pragma once

// Small marks of the graphs of analyses, the same on the screen, on paper and in a picture.

#include "engine/surface/surface.h"

namespace kelo {

/// Error bars that reach `half` twips to both sides, upright and lying. One shorter than a dot is left out.
void DrawOutLine(Surface& surface, QPointF centre, double half, const Pen& pen);
void DrawOutLineX(Surface& surface, QPointF centre, double half, const Pen& pen);

/// The square of a colour key, for the line of text whose top left corner is `at`.
void PrintFilledBox(Surface& surface, QPointF at, double size, const QColor& border, const QColor& fill);

} // namespace kelo
