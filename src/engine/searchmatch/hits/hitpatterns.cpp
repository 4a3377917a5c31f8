#include "engine/searchmatch/hits/hitpatterns.h"

#include "engine/core/activitylog.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration.h"
#include "engine/processing/peaksearch.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/hitlist.h"
#include "engine/searchmatch/hits/strings.h"
#include "engine/searchmatch/searchinput.h"
#include "numlib/plot/lineprofile.h"
#include "platform/convert.h"

namespace kelo {
namespace {

/// The lines at their shown angles, on a scale where the pattern's tallest peak is 1.
void AddProfileLines(std::vector<ProfileLine>& lines, const OverlayRec& phase)
{
    const Sm::Pattern pattern = SearchPattern();
    for (const LineRec& line : phase.Lines) {
        const double angle = OverlayLineTwoTheta(phase, line);
        const double height = double(phase.IScale) * LineIntensity(line) / std::max(phase.ScaleBase, 1);
        lines.push_back({angle, height});
        if (pattern.Wavelength2 > 0 && TwoThetaToD(angle) > 0)
            lines.push_back({SinToTwoTheta(pattern.Wavelength2 / 2 / TwoThetaToD(angle)), height / 2});
    }
}

std::vector<ProfileLine> LinesToSimulate()
{
    std::vector<ProfileLine> lines;
    for (const CardEntry& hit : SMHits) {
        if (hit.Checked)
            AddProfileLines(lines, OverlayOfCard(hit));
    }
    for (int overlay = 1; SMState.ShowMainOverlays && overlay <= OverlayCount(); ++overlay) {
        if (!HiddenByHits(overlay))
            AddProfileLines(lines, RefOverlay[overlay]);
    }
    return lines;
}

NumberedList<PeakRec> CalibrationPeaks()
{
    constexpr int ShortestFilter = 4;
    PeakHeaderRec header = PeakHeader;
    header.Filter = std::max(header.Filter, ShortestFilter);
    NumberedList<PeakRec> peaks;
    peaks.Assign(FindPeaks(PeakSearchMode::WholeScan, header, CurrentScan));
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

CountArray SimulateHits()
{
    constexpr double FullHeight = 10000; // of ProfileFromLines
    const std::vector<ProfileLine> lines = LinesToSimulate();
    if (lines.empty() || ScanCount() == 0)
        return {};
    PeakHeaderRec header = PeakHeader;
    PeakSearch(header);

    const double shift = CurrentScan.ScanShift + PlotState.ZeroShift;
    const LinePlotFrame frame{CurrentScan.StartAngle + shift, CurrentScan.EndAngle + shift, CurrentScan.StepSize,
                              CurrentScan.NumPoints(), FullHeight / TallestPeak(WorkCounts)};
    return ProfileFromLines(frame, lines, header.MeanFWHM);
}

CountArray ResidualPattern(std::span<const int> simulated)
{
    constexpr float LeastScale = 0.01F;
    CountArray counts = WorkCounts;
    for (int point = 0; point < std::min(counts.Count(), CountOf(simulated)); ++point)
        counts[point] = std::max(counts[point] - simulated[point], 0);
    for (const CardEntry& hit : SMHits) {
        if (simulated.empty() && hit.Checked && hit.IScale > LeastScale)
            SubtractHitLines(hit, counts);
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
        ShowMsg(Str::TooFewHitMatches);
        return false;
    }
    ReplaceCounts(ApplyCalibrationCurve(settings, CurrentScan));
    WriteLog(ResTextSub(Str::CalibratedWithHit, hit.Name.trimmed()));
    return true;
}

} // namespace kelo
