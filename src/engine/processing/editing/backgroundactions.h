// The background of the current pattern as a whole: sampling and removing it, and stripping K-alpha-2.
#pragma once

#include <functional>

namespace kelo {

/// Brings the curve, and the area above it, up to date with the points.
void RefitBackground();

/// Multiplies the counts of the background points by `factorAt` their angle, as the counts of the pattern were, and
/// fits the curve to them again: the background is a part of the counts.
void ScaleBackground(const std::function<double(float)>& factorAt);

enum class Sampling { Quiet, Reported };

/// Chooses the points automatically and fits the curve. Too few points leave no background.
bool SampleBackground(Sampling sampling);
inline bool ResampleBackground()
{
    return SampleBackground(Sampling::Reported);
}

void LogBackgroundFit();

/// Subtracts the curve, and strips K-alpha-2 if BackSet says so and it is still there. The former counts become the
/// undo copy, and the background is cleared.
void RemoveBackground();

/// A macro's run begins: a removal of a curve that stands above the counts says so in its notes until a fit in the run
/// has said it of the same curve.
void ForgetCurveNoted();

/// Whether the counts still hold K-alpha-2, and no stripping or removal has been applied to them.
bool HasKa2ToStrip();

/// Whether K-alpha-2 can be stripped from the current scan: not from one that reaches below 0 or up to 180 degrees.
bool RangeAllowsStripping();

/// Strips K-alpha-2 from the counts above the curve, once. A refusal changes nothing.
bool StripKa2Only();

/// Replaces what stands more than two standard deviations above the background by the background with noise.
void StripPeaks();

} // namespace kelo
