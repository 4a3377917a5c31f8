#include "gui/indexing/peakfollower.h"

#include "engine/model/peaks.h"

namespace kelo {
namespace {

std::vector<std::pair<float, int>> PeaksNow()
{
    std::vector<std::pair<float, int>> peaks;
    for (const PeakRec& peak : PeakList)
        peaks.emplace_back(peak.TwoTheta, peak.Tag);
    return peaks;
}

} // namespace

PeakFollower::PeakFollower(std::function<void()> follow)
    : m_peaks(PeaksNow()), m_follow(std::move(follow)), m_subscription(Changed::Peaks, [this] {
          if (PeaksNow() != m_peaks) {
              Take();
              m_follow();
          }
      })
{
}

void PeakFollower::Take()
{
    m_peaks = PeaksNow();
}

} // namespace kelo
