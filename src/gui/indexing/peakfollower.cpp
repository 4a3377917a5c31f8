#include "gui/indexing/peakfollower.h"

#include "engine/model/peaks.h"

#include <utility>

namespace kelo {
namespace {

PeakFollower::Peaks PeaksNow()
{
    PeakFollower::Peaks peaks;
    for (const PeakRec& peak : PeakList)
        peaks.emplace_back(peak.TwoTheta, peak.Tag);
    return peaks;
}

} // namespace

PeakFollower::PeakFollower(std::function<void(const Peaks&)> follow) : m_peaks(PeaksNow()), m_follow(std::move(follow))
{
}

void PeakFollower::Follow()
{
    if (PeaksNow() != m_peaks) {
        const Peaks before = std::exchange(m_peaks, PeaksNow());
        m_follow(before);
    }
}

void PeakFollower::Take()
{
    m_peaks = PeaksNow();
}

} // namespace kelo
