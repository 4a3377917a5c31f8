// Taking the background, K-alpha-2 or the peaks off the current pattern. Without a background these do nothing.
#pragma once

namespace kelo {

/// Removes the background, with K-alpha-2 if BackSet says so; or else K-alpha-2 alone.
void PurgeBack(bool withBackground);

/// Replaces what stands more than two standard deviations above the background by the background with noise.
void StripPeaks();

} // namespace kelo
