#include "engine/fitting/fitwindows.h"

#include "engine/core/keystate.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/startprofiles.h"
#include "engine/fitting/strings.h"
#include "engine/model/macros.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/macroranges.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/peaks/peakwindow.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/view/visiblepoints.h"
#include "numlib/sorts.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

namespace kelo {

namespace {

constexpr int TicksToShowResult = 9;
constexpr float WindowMargin = 0.5F;     // degrees; peaks whose windows come this close are fitted together
constexpr std::size_t CrowdedWindow = 6; // peaks, after which a window grows without margin
// Peaks of one window, with five values each, so that the fit stays within the variables that it refines at once
// together with the background and the profiles of the window before that reach into it.
constexpr std::size_t FullWindow = 30;
constexpr int LeastStepsOfRange = 20;
// Of a line's start width: how far in from each end of a window the counts lie that start its background.
constexpr float EndMeanWidths = 0.5F;
// Of a line's start width: steady windows whose edges come nearer than this meet in one valley.
constexpr float MeetWidths = 2;

struct PlannedWindow {
    float From = 0;
    float To = 0;
    std::vector<float> Positions;
    FitReach Reach = FitReach::Near; // Range where the positions are only known roughly
};

/// Refines the view if it has got new profiles. Returns whether to go on.
bool RefitIfAdded(int countBefore, FitEnd end = FitEnd::Statistics, FitReach reach = FitReach::Near)
{
    if (FitCount() <= countBefore)
        return true;
    if (FitProfiles(FitBackground::Keep, end, reach) == FitStatus::Stopped)
        return false;
    // So that the user sees each window's result; without the main window, as in batch mode, nobody would.
    if (FormOpen(WindowId::xMain))
        PauseTicks(TicksToShowResult);
    return !EscPressed();
}

bool FitPositions(const PlannedWindow& window, FitEnd end = FitEnd::Statistics, WindowEdges edges = WindowEdges::Peak)
{
    const int before = FitCount();
    SetZoomFitRange(window.From, window.To);
    // A steady window ends on the background at either side. Its start background is the line through the counts
    // there, taken as far in degrees at any step: the background points that a search picks over a wide range are
    // counted in points, and a start that differs with the step leads the fit of crowded lines to another minimum.
    if (edges == WindowEdges::Steady)
        StartBackgroundFromEnds(EndMeanWidths * StartWidth((window.From + window.To) / 2));
    AddFitProfilesAt(window.Positions);
    return RefitIfAdded(before, end, window.Reach);
}

void FitPeaksOfRange(float from, float to)
{
    const int before = FitCount();
    SetZoomFitRange(from, to);
    AddFitPeaks();
    RefitIfAdded(before);
}

/// A line of an overlay has the height 1, and is always kept.
bool TooWeakToFit(const PeakRec& peak)
{
    return peak.Height > 1 && peak.NetHeight() < 6 * std::sqrt(peak.Height);
}

/// The scan with each count, within a reach of a point, the mean of the counts over a stretch as wide in degrees at any
/// step. Whether a count lies as low as the lowest before it is a matter of its noise, and over a reach of points the
/// lowest count lies the lower the more points there are to choose it from: judged point by point, a steady edge
/// would go on further at a coarser step, and windows that stay apart at a fine step would meet.
Pattern SteadyCounts(int point, int reach, float centre)
{
    Pattern smoothed = CurrentScan;
    const std::vector<int>& counts = CurrentScan.Counts;
    const int last = CurrentScan.NumPoints() - 1;
    const int half = std::max(TruncToInt(EndMeanWidths * StartWidth(centre) / 2 / CurrentScan.StepSize), 0);
    for (int i = std::max(point - reach, 0); i <= std::min(point + reach, last); ++i) {
        const int from = std::max(i - half, 0);
        const int to = std::min(i + half, last);
        const double sum = std::accumulate(counts.begin() + from, counts.begin() + to + 1, 0.0);
        smoothed.Counts[i] = ToInt(sum / (to - from + 1));
    }
    return smoothed;
}

/// The window of a peak, as a peak window spans it, with the edges asked for. Steady edges lie as far out in degrees at
/// any step.
std::pair<float, float> OwnWindow(float centre, float span, WindowEdges edges)
{
    if (edges == WindowEdges::Peak) {
        const PeakWindow window = FindPeakWindow(CurrentScan, centre, span);
        return {window.From, window.To};
    }
    const int last = CurrentScan.NumPoints() - 1;
    const int point = std::clamp(CurrentScan.PointAt(centre) - 1, 0, last);
    // The span and the window in degrees alone, without the points that a peak window adds to them.
    const int reach = ToInt(span / CurrentScan.StepSize);
    const Pattern steady = SteadyCounts(point, reach, centre);
    const PeakEdge left = FindPeakEdge(steady, point, reach, -1, EdgeRule::Steady);
    const PeakEdge right = FindPeakEdge(steady, point, reach, 1, EdgeRule::Steady);
    return {CurrentScan.AngleAt(std::max(point - left.Distance, 0)),
            CurrentScan.AngleAt(std::min(point + right.Distance, last))};
}

/// The point of the lowest count between two angles, the first of equal ones.
int LowestPointBetween(float from, float to)
{
    const int last = CurrentScan.NumPoints() - 1;
    const int first = std::clamp(CurrentScan.PointAt(from), 0, last);
    const int end = std::clamp(CurrentScan.PointAt(to), first, last);
    int lowest = first;
    for (int point = first + 1; point <= end; ++point)
        if (WorkCounts[point] < WorkCounts[lowest])
            lowest = point;
    return lowest;
}

/// A window that holds as many peaks as a fit takes, while the next peak still lies within its reach, ends at the
/// deepest valley among its last peaks, and the peaks after that valley go on into the next window. Were it to end
/// where its own peaks' windows end, its range would take in the flank of the next peak with no profile to fit it,
/// and its profiles, their shared width and its background would bend to that flank.
void SplitFullWindow(std::vector<PlannedWindow>& windows, float next)
{
    PlannedWindow& full = windows.back();
    const std::vector<float>& positions = full.Positions;
    std::size_t cut = positions.size() - 1; // the last peak that stays
    int valley = LowestPointBetween(positions.back(), next);
    for (std::size_t k = CrowdedWindow; k + 1 < positions.size(); ++k) {
        const int point = LowestPointBetween(positions[k - 1], positions[k]);
        if (WorkCounts[point] < WorkCounts[valley]) {
            valley = point;
            cut = k - 1;
        }
    }
    PlannedWindow rest{.From = CurrentScan.AngleAt(valley), .To = full.To};
    rest.Positions.assign(positions.begin() + std::ptrdiff_t(cut) + 1, positions.end());
    full.Positions.resize(cut + 1);
    full.To = rest.From;
    windows.push_back(std::move(rest));
}

std::vector<PlannedWindow> PlanWindows(const std::vector<PeakRec>& peaks, WindowEdges edges)
{
    std::vector<PlannedWindow> windows;
    float margin = WindowMargin;
    for (const PeakRec& peak : peaks) {
        if (TooWeakToFit(peak))
            continue;
        const auto [from, to] = OwnWindow(peak.TwoTheta, PeakHeader.BGRange + margin, edges);
        // Steady windows that meet in a valley no wider than a few lines are fitted together, however crowded: which
        // of its points each edge reaches is the noise's, and a window that ends there ends on the flanks of its
        // peaks, where its background bends to their tails.
        const float apart =
            edges == WindowEdges::Steady ? std::max(margin, MeetWidths * StartWidth(peak.TwoTheta)) : margin;
        if (windows.empty() || from > windows.back().To + apart) {
            windows.push_back({from, to});
            margin = WindowMargin;
        } else if (windows.back().Positions.size() >= FullWindow) {
            SplitFullWindow(windows, peak.TwoTheta);
            windows.back().From = std::min(windows.back().From, from);
            margin = WindowMargin;
        } else if (windows.back().Positions.size() >= CrowdedWindow) {
            margin = 0;
        }
        windows.back().To = std::max(windows.back().To, to);
        windows.back().Positions.push_back(peak.TwoTheta);
    }
    return windows;
}

/// Gathers the positions of a range text into windows, and fits each when the next begins.
class PositionWindows {
public:
    void Add(float position)
    {
        float from = std::max(position - m_span, CurrentScan.StartAngle);
        if (m_open && position > m_open->To + m_span / 2) {
            from = std::max(from, m_open->To);
            Finish();
        }
        if (!m_open)
            m_open = {.From = from, .Reach = FitReach::Range};
        m_open->To = std::min(position + m_span, CurrentScan.EndAngle);
        m_open->Positions.push_back(position);
    }

    void Finish()
    {
        if (const auto window = std::exchange(m_open, std::nullopt))
            FitPositions(*window);
    }

private:
    const float m_span = PeakHeader.BGRange < 0.5F ? 1 : PeakHeader.BGRange; // degrees to each side
    std::optional<PlannedWindow> m_open;
};

} // namespace

void FitAllProfiles(bool refine)
{
    if (!HasFits()) {
        SetFitRange();
        AddFitPeaks();
    }
    if (refine && HasFits())
        FitProfiles();
}

void SetupFitPeaks(FitEnd end, WindowEdges edges)
{
    const BusyCursor busy;
    ShowWorking();
    // The windows that show profiles close when profiles are erased; where there are none yet they stay, so that the
    // quantification window that asked for the fit shows it. The fit starts from no fit groups either way.
    if (HasFits())
        EraseFits();
    FitSetup.FitGroups = {};
    FitSetup.FitControl = 0;
    FitSetup.RValue = 0;
    FitSetup.BackTerms = std::min(FitSetup.BackTerms, 2);

    // The start peaks are collected over shown angles; the peak search's own range is of the pattern's.
    PeakHeaderRec header = PeakHeader;
    if (header.RangeFrom >= header.RangeTo) {
        header.RangeFrom = DataFrom();
        header.RangeTo = DataTo();
    } else {
        header.RangeFrom += PlotState.ZeroShift;
        header.RangeTo += PlotState.ZeroShift;
    }
    std::vector<PeakRec> peaks = CollectFitPeaks(header);
    SortPeak(std::span(peaks)); // the lines of several overlays come one overlay after the other
    for (const PlannedWindow& window : PlanWindows(peaks, edges)) {
        if (FitCount() >= MaxFitProfiles || !FitPositions(window, end, edges))
            break;
    }
    SetPlotRange(CurrentScan.StartAngle, CurrentScan.EndAngle, 0, GetFullScale());
    // The windows' own lines are gone by now: those that missed a line say so once more.
    if (const QStringList doubts = ProfileFitDoubts(); !doubts.isEmpty())
        ShowStatus(Status::Plain, doubts.join("; "));
    else
        ShowIdle();
}

void FitMacroRanges()
{
    QString text = MacroOptions.RangeSpec.trimmed();
    if (text.isEmpty()) {
        ShowStatus(Status::Logged, Str::RangeNotSpecified);
        return;
    }
    PositionWindows positions;
    while (!text.isEmpty() && FitCount() < MaxFitProfiles) {
        const auto [from, to, form] = NextRangeToken(text);
        if (to < CurrentScan.StartAngle || from > CurrentScan.EndAngle)
            continue;
        if (to - from < LeastStepsOfRange * CurrentScan.StepSize)
            positions.Add((from + to) / 2);
        else
            FitPeaksOfRange(from, to);
    }
    positions.Finish();
}

} // namespace kelo
