/*
 * Finds the peaks of the pattern that neither the checked hits nor the overlays account for, and
 * lets the user look at them or search on them. It starts from all clear peaks, strikes out those
 * near a line, and shortens what remains. The angles returned are data angles, without the shifts
 * of the plot, and the zoom and the painting expect them so.
 */
#include "engine/searchmatch/unmatchedpeaks.h"

#include "engine/core/changes.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/processing/peaks/peakwindow.h"
#include "engine/searchmatch/hitlist.h"
#include "engine/searchmatch/searchinput.h"
#include "engine/services/view/viewrange.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

std::vector<UnmatchedPeak> ClearPeaks()
{
    constexpr int ShortestFilter = 4;
    constexpr float LeastPercent = 0.5F;
    constexpr double LeastSigmas = 5;
    // A copy, so that the user's own settings for the peak search stay as they are.
    PeakHeaderRec header = PeakHeader;
    header.FilterType = PeakFilterShape::Parabolic;
    header.Filter = std::max(header.Filter, ShortestFilter);
    const std::vector<PeakRec> found = FindPeaks(PeakSearchMode::WholeScan, header);

    // Starting from 1 keeps the percentage below from dividing by zero.
    int highest = 1;
    for (const PeakRec& peak : found)
        highest = std::max(highest, peak.NetHeight());
    std::vector<UnmatchedPeak> peaks;
    for (const PeakRec& peak : found) {
        const float percent = 100.0F * static_cast<float>(peak.NetHeight()) / static_cast<float>(highest);
        // A peak must rise above its background by more than five times the root of its height: at
        // a height of 400, by more than 100. It must also exceed 0.5 % of the highest peak, which
        // may itself lie beyond the search range.
        if (peak.TwoTheta < static_cast<float>(SearchUpperTwoTheta()) && percent > LeastPercent &&
            peak.NetHeight() > LeastSigmas * std::sqrt(peak.Height))
            peaks.push_back({peak.TwoTheta, percent});
    }
    return peaks;
}

/// Peaks are found at the data angles of the pattern; the lines of hits and overlays stand where the plot shows it,
/// moved by the pattern's own shift and the zero shift of the view.
void ErasePeakNear(std::vector<UnmatchedPeak>& peaks, float shownAngle, float tolerance)
{
    const float shift = CurrentScan.ScanShift + PlotState.ZeroShift;
    const auto peak = std::ranges::find_if(
        peaks, [&](const UnmatchedPeak& p) { return std::abs(shownAngle - p.TwoTheta - shift) < tolerance; });
    if (peak != peaks.end())
        peaks.erase(peak);
}

/// A line explains one peak at most, and the K-alpha-2 peak beside that.
void Explain(std::vector<UnmatchedPeak>& peaks, float lineAngle)
{
    ErasePeakNear(peaks, lineAngle, MatchTolerance(SMParams));
    // The spacing d of the line gives the place of its K-alpha-2 peak by Bragg's law, as
    // sin(theta) = wavelength / 2d. A d of 0 would divide by zero.
    if (const float d = TwoThetaToD(lineAngle); Ka2Present && d > 0)
        ErasePeakNear(peaks, SinToTwoTheta(CurrentAnode().KAlpha2 / 2 / d), SMParamsRec::WindowStep);
}

void ExplainByOverlays(std::vector<UnmatchedPeak>& peaks)
{
    for (int number = 1; number <= OverlayCount(); ++number) {
        const OverlayRec& overlay = RefOverlay[number];
        // The current overlay counts even when it is hidden, but none does without a positive
        // scale.
        if (overlay.IScale > 0 && (overlay.IsShown() || number == OverlayIndex)) {
            for (const LineRec& line : BuildLineList(overlay))
                Explain(peaks, line.TwoTheta);
        }
    }
}

/// High angles say little, so they only fill up a short list.
void Shorten(std::vector<UnmatchedPeak>& peaks)
{
    constexpr std::size_t Fewest = 8, Most = 32;
    constexpr float HighAngle = 45;
    const auto low = static_cast<std::size_t>(
        std::ranges::count_if(peaks, [](UnmatchedPeak peak) { return peak.TwoTheta <= HighAngle; }));
    // Cuts from the end, so the peaks must be in order of rising angle. Of 20 peaks, 3 low ones
    // leave 8 and 12 low ones leave 13; 40 low ones are cut to 32.
    peaks.resize(std::min(peaks.size(), std::clamp(low + 1, Fewest, Most)));
}

} // namespace

std::vector<UnmatchedPeak> UnmatchedPeaks()
{
    const BusyCursor busy;
    std::vector<UnmatchedPeak> peaks = ClearPeaks();
    for (const CardEntry& hit : SMHits) {
        for (const float angle : hit.Checked ? HitLinePositions(hit) : std::vector<float>())
            Explain(peaks, angle);
    }
    if (SMState.ShowMainOverlays)
        ExplainByOverlays(peaks);
    // Shortened last, so that peaks already explained take up none of the places.
    Shorten(peaks);
    return peaks;
}

void ZoomToRange(float width, float centre)
{
    // The view takes the zero shift itself, but not the pattern's own.
    const PeakWindow window = FindPeakWindow(CurrentScan, centre, width);
    // The tenth added to the top leaves room above the peak.
    SetPlotRange(window.From + CurrentScan.ScanShift, window.To + CurrentScan.ScanShift, 0,
                 ClampToInt(1.1 * window.Top));
}

void SearchSelectedPeaks(std::span<const UnmatchedPeak> peaks)
{
    // A zoomed view leaves the painted areas and the input mode untouched.
    if (IsZoomedIn())
        return;
    PaintList.Clear();
    for (const UnmatchedPeak& peak : peaks) {
        // Each peak becomes one painted range, in data angles and with the background at both
        // ends; earlier ranges have been cleared.
        const PeakWindow window = FindPeakWindow(CurrentScan, peak.TwoTheta, PeakHeader.BGRange);
        PaintList.Add(StorePaint({window.From, window.To, float(window.LeftBase), float(window.RightBase)}));
    }
    SMParams.SMInputMode = SMFocus::PaintedPeaks;
    // Sent last, when the ranges and the input mode are both in place.
    Notify(Changed::Areas);
}

} // namespace kelo
