#include "engine/searchmatch/peakassignment.h"

#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/searchmatch/strings.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelo {
namespace {

constexpr int MostQuantPhases = 16;
constexpr float Withdrawn = -1; // the angle of a line that is not to be matched again

using Lines = std::vector<LineRec>;

/// Empties LineList, which holds the lines of the last matching.
Lines LinesOf(std::span<const int> overlays)
{
    LineList.Clear();
    return LinesOfOverlays(overlays);
}

std::vector<int> ShownOverlays(int most)
{
    std::vector<int> overlays;
    for (int overlay = 1; overlay <= OverlayCount() && std::ssize(overlays) < most; ++overlay) {
        if (RefOverlay[overlay].IsShown())
            overlays.push_back(overlay);
    }
    return overlays;
}

struct Nearest {
    std::size_t Line = 0;
    float Distance = 0;
};

/// Of two lines at the same distance, the upper.
std::optional<Nearest> NearestLine(const Lines& lines, float angle, std::size_t first = 0)
{
    std::optional<Nearest> nearest;
    float tolerance = CalibSet.ErrorWindow;
    for (std::size_t i = first; i < lines.size() && lines[i].TwoTheta - angle <= tolerance; ++i) {
        if (lines[i].TwoTheta - angle > -tolerance) {
            tolerance = std::abs(lines[i].TwoTheta - angle);
            nearest = {i, tolerance};
        }
    }
    return nearest;
}

/// A peak that loses its line to a nearer one falls back on the line below.
void Displace(PeakRec& peak, const Lines& lines, std::size_t lost)
{
    AssignPeakLine(peak, {.TwoTheta = peak.LineTwoTheta});
    if (lost > 0 && std::abs(lines[lost - 1].TwoTheta - ZeroShiftedAngle(peak)) < CalibSet.ErrorWindow)
        AssignPeakLine(peak, lines[lost - 1]);
}

/// Degrees, line minus peak.
float Distance(const RefLine& line, int peak)
{
    return line.Line.TwoTheta - ZeroShiftedAngle(PeakList[peak]);
}

/// The lines within the window of a peak.
std::span<RefLine> Candidates(std::span<RefLine> lines, int peak)
{
    const auto distance = [&](const RefLine& line) { return Distance(line, peak); };
    return {std::ranges::upper_bound(lines, -CalibSet.ErrorWindow, {}, distance),
            std::ranges::upper_bound(lines, CalibSet.ErrorWindow, {}, distance)};
}

/// A peak that has lost its line of an overlay takes the nearest free line of that overlay within its window, the
/// upper of two at the same distance.
void Retake(int peak, int overlay, std::span<RefLine> lines)
{
    RefLine* nearest = nullptr;
    float nearestDistance = 0;
    for (RefLine& line : Candidates(lines, peak)) {
        const float distance = Distance(line, peak);
        if (line.Overlay == overlay && line.Peak == 0 &&
            (!nearest || std::abs(distance) <= std::abs(nearestDistance))) {
            nearest = &line;
            nearestDistance = distance;
        }
    }
    if (nearest) {
        nearest->Peak = peak;
        nearest->Distance = nearestDistance;
    }
}

/// The peak takes each line that lies nearer to it than to the peak that holds it, and than the line of the same
/// overlay that it holds already: it keeps one line of each overlay. A free line is weighed only against the line
/// that this peak holds: a line of that overlay held by an earlier peak is that peak's own, and weighing against it
/// would either leave the free line unmatched or take the earlier peak's nearest line from it. A peak that loses its
/// line falls back on a free one of that overlay.
void OfferPeak(int peak, std::span<RefLine> lines)
{
    struct Loss {
        int Peak;
        int Overlay;
    };
    std::vector<Loss> losses;
    const std::span<RefLine> candidates = Candidates(lines, peak);
    for (auto line = candidates.begin(); line != candidates.end(); ++line) {
        const float distance = Distance(*line, peak);
        const auto nearer = [&](const RefLine& held) { return std::abs(held.Distance) <= std::abs(distance); };
        if (line->Peak > 0 && nearer(*line))
            continue;
        const auto own = std::find_if(candidates.begin(), line, [&](const RefLine& earlier) {
            return earlier.Overlay == line->Overlay && earlier.Peak == peak;
        });
        if (own != line && nearer(*own))
            continue;
        if (own != line)
            own->Peak = 0;
        if (line->Peak > 0)
            losses.push_back({line->Peak, line->Overlay});
        line->Peak = peak;
        line->Distance = distance;
    }
    for (const Loss& loss : losses)
        Retake(loss.Peak, loss.Overlay, lines);
}

void TakeLine(FitProfileRec& profile, const LineRec& line)
{
    profile.RefIntensity = line.Intensity;
    profile.H = line.H;
    profile.K = line.K;
    profile.L = line.L;
}

/// Returns whether a profile has lost its line to a nearer one, and must look for another.
bool AssignProfiles(Lines& lines, std::span<FitProfileRec*> waiting)
{
    bool displaced = false;
    std::optional<Nearest> last;
    FitProfileRec* holder = nullptr;
    for (FitProfileRec*& profile : waiting) {
        const auto nearest = profile ? NearestLine(lines, ZeroShiftedAngle(*profile)) : std::nullopt;
        const bool isTaken = nearest && last && nearest->Line == last->Line;
        if (!nearest || (isTaken && nearest->Distance >= last->Distance))
            continue;
        profile->Phase = lines[nearest->Line].Tag;
        TakeLine(*profile, lines[nearest->Line]);
        if (isTaken) {
            lines[nearest->Line].TwoTheta = Withdrawn;
            holder->Phase = holder->RefIntensity = 0;
            displaced = true;
        }
        last = nearest;
        holder = isTaken ? std::exchange(profile, nullptr) : profile; // the winner of a line is settled
    }
    return displaced;
}

} // namespace

void MatchPeaksToLines(LineListAfter lineList)
{
    PeakHeader.LineMatch = 0;
    if (PeakList.Empty() || RefOverlay.Empty())
        return;
    const Lines lines = LinesOf(ShownOverlays(MaxOverlays));

    std::optional<Nearest> last;
    PeakRec* holder = nullptr;
    for (PeakRec& peak : PeakList) {
        peak.LinePhase = 0;
        // A peak of an overlaid scan is another sample's: it would take a line of this pattern's phases, at its raw
        // angle, from the pattern's own peak beside it.
        if (!peak.InCurrentPattern())
            continue;
        const auto nearest = NearestLine(lines, ZeroShiftedAngle(peak), last ? last->Line : 0);
        const bool isTaken = nearest && last && nearest->Line == last->Line;
        if (!nearest || (isTaken && nearest->Distance >= last->Distance))
            continue;
        if (isTaken)
            Displace(*holder, lines, nearest->Line);
        AssignPeakLine(peak, lines[nearest->Line]);
        last = nearest;
        holder = &peak;
    }

    PeakHeader.LineMatch = last ? 1 : 0;
    if (!last)
        ShowStatus(Status::Logged, Str::UnableToMatchLines);
    if (lineList == LineListAfter::Kept)
        LineList.Assign(lines);
}

void AssignPeakLine(PeakRec& peak, const LineRec& line)
{
    peak.LineTwoTheta = line.TwoTheta;
    peak.LinePhase = line.Tag;
    peak.LineIntensity = line.Intensity;
    peak.H = line.H;
    peak.K = line.K;
    peak.L = line.L;
}

std::vector<LineRec> PeakLineChoices(const PeakRec& peak)
{
    if (!RefOverlay.Has(peak.LinePhase))
        return {};
    Lines lines = LinesOf(ShownOverlays(MaxOverlays));
    std::erase_if(lines, [&](const LineRec& line) {
        const float distance = line.TwoTheta - ZeroShiftedAngle(peak);
        return distance <= -CalibSet.ErrorWindow || distance > CalibSet.ErrorWindow;
    });
    return lines;
}

std::vector<RefLine> BuildRefLineList(int maxPhases)
{
    const std::vector<int> overlays = ShownOverlays(maxPhases);
    std::vector<RefLine> lines;
    for (const LineRec& line : LinesOf(overlays))
        lines.push_back({line, static_cast<int>(std::ranges::find(overlays, line.Tag) - overlays.begin()), line.Tag});

    for (int peak = 1; peak <= PeakList.Count(); ++peak) {
        if (PeakList[peak].InCurrentPattern()) // as the peaks take their lines
            OfferPeak(peak, lines);
    }
    return lines;
}

void CollectOverlayLines()
{
    if (FitProfile.Empty() || RefOverlay.Empty()) {
        for (OverlayRec& overlay : RefOverlay)
            overlay.FitLines = overlay.LineCount();
        return;
    }
    std::vector<int> overlays;
    for (int overlay = 1; overlay <= std::min(OverlayCount(), MostQuantPhases); ++overlay) {
        overlays.push_back(overlay);
        RefOverlay[overlay].FitLines = 0;
    }
    Lines lines = LinesOf(overlays);
    if (lines.empty())
        return;

    std::vector<FitProfileRec*> waiting;
    for (FitProfileRec& profile : FitProfile) {
        profile.Phase = 0;
        waiting.push_back(&profile);
    }
    while (AssignProfiles(lines, waiting)) {
    }
    for (const FitProfileRec& profile : FitProfile) {
        if (profile.Phase > 0)
            ++RefOverlay[profile.Phase].FitLines;
    }
    LineList.Assign(lines);
    Notify(Changed::Fits);
}

void AssignFitLine(int fit, int overlay)
{
    const Lines lines = LinesOf(std::array{overlay});
    const auto nearest = NearestLine(lines, ZeroShiftedAngle(FitProfile[fit]));
    if (nearest && nearest->Distance < CalibSet.ErrorWindow)
        TakeLine(FitProfile[fit], lines[nearest->Line]);
}

} // namespace kelo
