/*
 * Lists the phases that take part in a simulation and sets their crystallite sizes, from measured
 * peak widths or by steps of the common size. EstimateSizes makes a new peak search, takes the
 * list from SimulatedPhases and writes each size found through the entry's pointer into the hit or
 * overlay itself. Only if no phase gets one does the mean peak width set the common size. Sizes
 * are in Angstrom, and 0 stands for none.
 */
#include "engine/simulation/phasesizes.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/services/files/reportlines.h"
#include "engine/simulation/simulation.h"
#include "engine/simulation/strings.h"
#include "platform/convert.h"

namespace kelo {
namespace {

constexpr int SmallestSize = 10;  // Angstrom
constexpr int Unbroadened = 1000; // Angstrom: no larger size shows in a peak's width
constexpr int LargestEstimate = 900;
constexpr double SignificantSigmas = 9;

std::optional<float> StrongLineAngle(const std::vector<LineRec>& lines, const auto& angleOf)
{
    // The test for an empty list must come first, as the maximum of an empty range is undefined.
    // Of equally strong lines the first counts.
    return lines.empty() ? std::nullopt : std::optional(angleOf(std::ranges::max(lines, {}, &LineRec::Intensity)));
}

SizedPhase PhaseOf(CardEntry& hit)
{
    const auto angle = [&](const LineRec& line) {
        // Bragg's law, sin theta = lambda / 2d, with the card's d multiplied by DRatio: a ratio
        // above 1 moves the line to a lower angle. The hit's own shift is added to the angle
        // afterwards.
        return SinToTwoTheta(HalfLambda() / hit.DRatio / line.D) + hit.Shift2T;
    };
    return {&hit.CrystalSize, CardPDFNum(hit), PhaseCaption(hit), StrongLineAngle(hit.Lines, angle)};
}

SizedPhase PhaseOf(OverlayRec& overlay)
{
    const auto angle = [&](const LineRec& line) { return OverlayLineTwoTheta(overlay, line); };
    return {&overlay.CrystalSize, RefOverlayLabel(overlay), RefOverlayCaption(overlay, false),
            StrongLineAngle(overlay.Lines, angle)};
}

/// `twoTheta` is where the line is drawn, beside the pattern as the display zero shift shows it.
std::optional<int> PeakSizeAt(float twoTheta, const std::vector<PeakRec>& peaks)
{
    const auto distance = [twoTheta](const PeakRec& peak) { return std::abs(ZeroShiftedAngle(peak) - twoTheta); };
    const auto peak = std::ranges::min_element(peaks, {}, distance);
    // The scan is tested at the angle without the display shift, and the end iterator before the
    // peak is read. Only the nearest peak is considered, even if a stronger one also lies within
    // the window. A peak of height 400 needs a net height above 9 * 20 = 180.
    if (!CurrentScan.Covers(twoTheta - PlotState.ZeroShift) || peak == peaks.end() ||
        distance(*peak) > CalibSet.ErrorWindow || peak->NetHeight() <= SignificantSigmas * std::sqrt(peak->Height))
        return std::nullopt;
    const int size = CrystalliteSize(peak->FWHM, twoTheta);
    return size != UnknownSize && size < LargestEstimate ? std::optional(size) : std::nullopt;
}

} // namespace

int TypedCrystalSize(double typed, int largest)
{
    const double size = Prefs.SizeUnit == LengthUnit::Nanometre ? 10 * typed : typed;
    // A size below the smallest becomes 0 and is not raised to 10: 0.5 nm is 5 Angstrom and gives
    // 0, while 25 nm gives 250. Sizes above the largest are cut to it.
    return size < SmallestSize ? 0 : ClampToInt(size, SmallestSize, largest);
}

std::vector<SizedPhase> SimulatedPhases(PhaseSource source)
{
    const bool ofSearch = source == PhaseSource::SearchMatch;
    std::vector<SizedPhase> phases;
    for (CardEntry& hit : SMHits) {
        if (ofSearch && hit.Checked)
            phases.push_back(PhaseOf(hit));
    }
    for (int number = 1; number <= OverlayCount(); ++number) {
        // For the overlays as source, the selected one is listed even while it is hidden, so that
        // its size can be set.
        if (ofSearch ? SMState.ShowMainOverlays && !HiddenByHits(number)
                     : RefOverlay[number].IsShown() || number == OverlayIndex)
            phases.push_back(PhaseOf(RefOverlay[number]));
    }
    // Checked hits were added first, so overlays are the first to go when there are too many
    // phases.
    phases.resize(std::min(phases.size(), size_t(MostSimulatedPhases)));
    return phases;
}

SizeEstimate EstimateSizes(PhaseSource source)
{
    ShowBusy(Status::Logged, Str::LocatingPeaks);
    const std::vector<PeakRec> peaks = PeakSearch(PeakHeader);
    ShowIdle();
    SayIfPeakSearchStopped(peaks);
    // The mean width of the header is then that of an earlier search, maybe of another pattern.
    if (peaks.empty()) {
        ShowStatus(Status::Logged, ResTextSub(Str::NoPeaksFound, CurrentPeakSearchLine()));
        return SizeEstimate::None;
    }

    SizeEstimate estimate = SizeEstimate::None;
    for (const SizedPhase& phase : SimulatedPhases(source)) {
        if (const auto size = phase.StrongLineAngle ? PeakSizeAt(*phase.StrongLineAngle, peaks) : std::nullopt) {
            *phase.CrystalSize = *size;
            // A single phase with a size is enough to leave the common size alone; phases without
            // a usable peak keep the size they had.
            estimate = SizeEstimate::PerPhase;
        }
    }
    // The mean width belongs to no one angle, so the middle of the searched range stands for it.
    const int common = CrystalliteSize(PeakHeader.MeanFWHM, (PeakHeader.RangeFrom + PeakHeader.RangeTo) / 2);
    if (estimate == SizeEstimate::PerPhase || common == UnknownSize || common >= Unbroadened)
        return estimate;
    SimSettings.CrystalSize = common;
    return SizeEstimate::Common;
}

bool StepCrystalSize(int direction)
{
    // No size is taken as 1000, where broadening stops showing, so a first step down from 0 gives
    // 950 and one up gives 1050.
    const int size = SimSettings.CrystalSize == 0 ? Unbroadened : SimSettings.CrystalSize;
    const int step = size < 100 ? 1 : size < 200 ? 2 : size < 500 ? 5 : size < Unbroadened ? 10 : 50;
    const int next = direction == 0 ? 0 : std::clamp(size + direction * step, SmallestSize, LargestCommonSize);
    // The exchange stores the new size and returns the old one; at either limit the two are equal
    // and the result is false.
    return std::exchange(SimSettings.CrystalSize, next) != next;
}

bool StepStrain(int direction)
{
    const float strain = SimSettings.Strain;
    // A step is 2 % of the strain but at least 0.001, without which a strain of 0 could never
    // grow: 0 goes to 0.001, and 1 to 1.02.
    const float next =
        direction == 0 ? 0 : std::clamp(strain + float(direction) * std::max(strain / 50, 0.001F), 0.0F, 25.0F);
    return std::exchange(SimSettings.Strain, next) != next;
}

} // namespace kelo
