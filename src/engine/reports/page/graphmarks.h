#pragma once

// Small marks of the graphs of analyses, the same on the screen, on paper and in a picture.

#include "engine/surface/surface.h"

namespace kelo {

/// An upright error bar that reaches `half` twips up and down. One shorter than a dot is left out.
void DrawOutLine(Surface& surface, QPointF centre, double half, const Pen& pen);

} // namespace kelo
