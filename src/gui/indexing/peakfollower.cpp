/*
 * Compares the current peak places with a stored snapshot and calls back on a difference.
 */
#include "gui/indexing/peakfollower.h"

#include <utility>

namespace kelo {

PeakFollower::PeakFollower(std::function<void(const Peaks&)> follow)
    : m_peaks(PeakPlacesNow()), m_follow(std::move(follow))
{
}

void PeakFollower::Follow()
{
    if (PeakPlacesNow() != m_peaks) {
        // Stored before the call, so a notice raised within `m_follow` does not repeat it for the
        // same change.
        const Peaks before = std::exchange(m_peaks, PeakPlacesNow());
        m_follow(before);
    }
}

void PeakFollower::Take()
{
    m_peaks = PeakPlacesNow();
}

} // namespace kelo
