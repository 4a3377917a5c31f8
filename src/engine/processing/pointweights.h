// The weights that a pattern file gives its points, carried through the operations that change the counts.
//
// A weight is the reciprocal of the variance of its count. When a count is multiplied by f, its standard deviation
// is multiplied by f too, and its weight divided by f squared. An operation whose effect on the standard deviations
// cannot be told drops the file's weights, and a fit then takes the counting statistics of the counts themselves.
#pragma once

#include "engine/model/pattern.h"

#include <cmath>

namespace kelo {

/// The weights of counts whose standard deviations were multiplied by `factorAt(point)`. None when a factor is not
/// finite and positive, which leaves that point's standard deviation unknown. A weight of 0, which the file left
/// unset, stays so.
List<float> ScaledWeights(const List<float>& weights, auto factorAt)
{
    List<float> scaled(weights.size());
    for (int i = 0; i < scaled.Count(); ++i) {
        const double factor = factorAt(i);
        const double weight = weights[i] / (factor * factor);
        if (!(factor > 0) || !std::isfinite(factor) || !std::isfinite(weight))
            return {};
        scaled[i] = float(weight);
    }
    return scaled;
}

/// Carries the scan's weights along counts that were multiplied by `factorAt(point)`.
void ScaleWeights(Pattern& scan, auto factorAt)
{
    scan.Weights = ScaledWeights(scan.Weights, factorAt);
}

/// After an operation whose effect on the standard deviations cannot be told.
inline void DropWeights(Pattern& scan)
{
    scan.Weights.clear();
}

} // namespace kelo
