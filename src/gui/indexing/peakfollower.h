// The cell windows keep the lines of their cell assigned to the peaks of the moment.
#pragma once

#include "engine/indexing/indexinghits.h"

#include <functional>
#include <utility>
#include <vector>

namespace kelo {

/// Runs `follow` whenever peaks have moved, come or gone since the last `Take`: a peak search, a peak edit in the zoom
/// pane, a trim. Miller indices that an assignment writes into the peaks are no such change, so that following does
/// not follow itself. Its window hands it each notice of changed peaks while the window is open (`Follow`), so that a
/// window that has closed follows nothing.
class PeakFollower {
public:
    using Peaks = PeakPlaces;

    /// `follow` is told the peaks as they were before.
    explicit PeakFollower(std::function<void(const Peaks& before)> follow);

    /// At a notice of changed peaks.
    void Follow();

    /// The peaks as they are now are those that the lines are assigned to.
    void Take();

private:
    Peaks m_peaks;
    std::function<void(const Peaks&)> m_follow;
};

} // namespace kelo
