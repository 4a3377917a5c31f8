#pragma once

// Small marks of the graphs of analyses, the same on the screen, on paper and in a picture.

#include "engine/surface/surface.h"

namespace kelo {

/// An upright error bar that reaches `half` twips up and down. One shorter than a dot is left out.
void DrawOutLine(Surface& surface, QPointF centre, double half, const Pen& pen);
/// The same across, `half` twips left and right.
void DrawErrorBarX(Surface& surface, QPointF centre, double half, const Pen& pen);

/// The circle of a point that a fit used or left out: green or red on the screen and in pictures, and on paper where
/// the preferences ask for coloured marks; otherwise filled or hollow.
void DrawResultMark(Surface& surface, QPointF centre, double radius, const Pen& pen, bool used);

} // namespace kelo
