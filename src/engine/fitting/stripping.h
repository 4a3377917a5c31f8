#pragma once

// Changing the counts of the current pattern by what was fitted. Each keeps an undo copy, and leaves no count negative.

namespace kelo {

/// Subtracts one profile and erases it.
void StripProfile(int number);

/// Subtracts the profiles that are assigned to an overlay, if there are any, and erases them.
void StripPhase(int overlay);

/// Subtracts the K-alpha-2 lines of all profiles.
void StripKa2ByFit();

/// Replaces the counts of the fit range by the calculated ones, with noise.
void ReplaceDataByFit();

} // namespace kelo
