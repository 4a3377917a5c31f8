#pragma once

// When a refined or calibrated value counts as outside the range that a crystal, a specimen or a count allows: only
// beyond a few of its ESDs, so that a sound value near a bound, as a strain-free sample's strain near 0, is not
// doubted.

namespace kelo {

/// A value counts as outside its physical range only beyond this many of its ESDs.
constexpr double DoubtEsds = 3;

/// `value` lies below `least` or above `most` by more than DoubtEsds of its `esd`.
constexpr bool IsBeyond(double value, double esd, double least, double most)
{
    return value + DoubtEsds * esd < least || value - DoubtEsds * esd > most;
}

} // namespace kelo
