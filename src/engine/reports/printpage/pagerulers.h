#pragma once

namespace kelo {

class Surface;

/// Ticks of the page unit along the top and the left edge of a preview, numbered if the print set-up says so.
void DrawPageRulers(Surface& page);

} // namespace kelo
