// Cutting the current pattern at the edges of the view. This cannot be undone.
#pragma once

namespace kelo {

enum class Trim { ToZoom, OffZoom };

/// Whether the view cuts into the current pattern, so that a trim would change it.
bool ViewCutsIntoPattern();
/// Whether the view holds the whole of the current pattern, so that a trim to it leaves the pattern as it is.
bool ViewHoldsPattern();
/// Whether the pattern may be trimmed: it has no background points, paints or fitted profiles, which stand on its
/// points, and keeps enough of them.
bool CanTrim(Trim trim);

/// Peaks outside the new range are dropped.
void TrimPattern(Trim trim);

} // namespace kelo
