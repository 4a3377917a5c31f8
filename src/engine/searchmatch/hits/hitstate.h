#pragma once

// A copy of the hit list on disk, to which the user can return after trimming the list. Failures are reported.

namespace kelo {

/// Writes nothing for a list of fewer than three hits. Returns whether it wrote.
bool SaveHitState();

/// A missing or damaged file leaves the list as it is. Returns whether the list was replaced.
bool RestoreHitState();

bool HasHitState();
/// Whether the user may go back to the copy: the last save wrote it, so it is the list as last searched or added to.
bool HitStateOffered();
void DeleteHitState();

} // namespace kelo
