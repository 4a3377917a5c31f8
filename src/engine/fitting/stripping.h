#pragma once

// Changing the counts of the current pattern by what was fitted. Each keeps an undo copy, and leaves no count negative.

namespace kelo {

/// Subtracts one profile and erases it.
void StripProfile(int number);

/// Subtracts the profiles that are assigned to an overlay, if there are any, and erases them.
void StripPhase(int overlay);

/// Whether the profiles were fitted as K-alpha doublets to counts that still hold K-alpha-2: profiles fitted as single
/// lines, as before a pattern was given an anode with K-alpha-2, have no K-alpha-2 line of their own to subtract.
bool FitsHoldKa2();

/// Subtracts the K-alpha-2 lines of all profiles.
void StripKa2ByFit();

/// Replaces the counts of the fit range by the calculated ones, with noise.
void ReplaceDataByFit();

} // namespace kelo
