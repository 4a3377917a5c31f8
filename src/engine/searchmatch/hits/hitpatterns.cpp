#include "engine/searchmatch/hits/hitpatterns.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/hitlist.h"
#include "engine/searchmatch/hits/strings.h"
#include "platform/convert.h"

namespace kelo {
namespace {

NumberedList<PeakRec> CalibrationPeaks()
{
    constexpr int ShortestFilter = 4;
    PeakHeaderRec header = PeakHeader;
    header.Filter = std::max(header.Filter, ShortestFilter);
    NumberedList<PeakRec> peaks;
    peaks.Assign(FindPeaks(PeakSearchMode::WholeScan, header));
    return peaks;
}

/// Where the card has its lines: the offset of the match is the error that a calibration takes out.
ReflList CalibrationLines(const CardEntry& hit)
{
    OverlayRec standard = OverlayOfCard(hit);
    standard.Shift2T = 0;
    ReflList lines;
    AddOverlayCalibLines(standard, lines);
    return lines;
}

} // namespace

CountArray ResidualPattern(std::span<const int> simulated)
{
    constexpr float LeastScale = 0.01F;
    CountArray counts = WorkCounts;
    for (int point = 0; point < std::min(counts.Count(), CountOf(simulated)); ++point)
        counts[point] = std::max(counts[point] - simulated[point], 0);
    if (simulated.empty()) {
        std::vector<CardEntry> phases(SMHits.begin(), SMHits.end());
        std::erase_if(phases, [](const CardEntry& hit) { return !hit.Checked || hit.IScale <= LeastScale; });
        SubtractHitLines(phases, counts);
    }
    return counts;
}

bool CalibrateWithHit(const CardEntry& hit)
{
    const BusyCursor busy;
    const NumberedList<PeakRec> peaks = CalibrationPeaks();
    if (peaks.Empty()) {
        ShowMsg(Str::NoPeaksForHitCalibration);
        return false;
    }
    CalibSetRec settings = CalibSet;
    settings.RangeFrom = CurrentScan.StartAngle;
    settings.RangeTo = CurrentScan.EndAngle;
    ReflList lines = CalibrationLines(hit);
    if (!CalibrationCurve(settings, lines, peaks, {.Zero = -PlotState.ZeroShift})) {
        ShowMsg(Str::TooFewMatchesToCalibrate);
        return false;
    }
    const QString name = hit.Name.trimmed();
    const int standard = FindHit(hit);
    ReplaceCounts(ApplyCalibrationCurve(settings, CurrentScan));
    SetPeaksAside(); // found at the angles before, as after any calibration
    // The calibration took out the offset of its match: the peaks are now where the card has its lines, and those of
    // the other hits have moved with them.
    if (standard > 0) {
        const float offset = SMHits[standard].Shift2T;
        for (CardEntry& other : SMHits)
            other.Shift2T -= offset;
        SMHits[standard].Shift2T = 0;
        NoteHitsShifted(offset);
        Notify(Changed::Hits);
    }
    WriteLog(ResTextSub(Str::ThetaCalibrated, name));
    return true;
}

} // namespace kelo
