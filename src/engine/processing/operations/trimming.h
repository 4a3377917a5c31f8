// Cutting the current pattern at the edges of the view. This cannot be undone.
#pragma once

namespace kelo {

enum class Trim { ToZoom, OffZoom };

bool CanTrim(Trim trim);

/// Peaks outside the new range are dropped.
void TrimPattern(Trim trim);

} // namespace kelo
