/*
 * Draws the results of profile fitting over one or several scans: curves through PlotFit, vertical
 * lines at the profile tops, parabolas and asterisks. The current scan's fit comes from the shared
 * FitProfile and FitSetup, while overlaid scans keep theirs in the ScanFits of their pattern
 * record. StressSet decides whether the scans count as a tilt series and which peak gets a tilt
 * label. Lines and asterisks both take their place from ProfileMarkerAt and are left out when it
 * finds the top out of view.
 */
#include "engine/graphics/layers/fittedprofiles.h"

#include "engine/graphics/layers/fitcurves.h"
#include "engine/graphics/layers/scancurves.h"
#include "engine/graphics/plot/curves.h"
#include "engine/model/fits.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "numlib/maths/scalar.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

/// Whether the overlaid scans are tilts with profile fits of their own.
bool IsTiltSeries()
{
    return StressSet.StressFitted && !StressSet.ParabolicFit && !StressSet.TiltScanView;
}

/// The number of the peak whose shift the series measures.
int StressPeak()
{
    // Peaks count from 1, and a number outside the slots falls back to 1, so StressPeak() - 1 can
    // serve as a slot index.
    return StressSet.PeakIndex >= 1 && StressSet.PeakIndex <= ScanFitSlotCount ? StressSet.PeakIndex : 1;
}

// A TwoTheta of 0 marks an unused slot.
bool ShowsStoredProfiles(const Plot& plot, int scan)
{
    const auto& profiles = PatternRecs(scan).ScanFits.Profiles;
    return ShowsScan(plot, scan) && profiles.Has(StressPeak() - 1) && profiles[StressPeak() - 1].TwoTheta != 0;
}

// The span ends before the first slot whose TwoTheta is 0. It views the slots without copying
// them, so the result must not outlive them.
ScanFit StoredFit(const Plot& plot, int scan)
{
    const ScanFitSlots& slots = PatternRecs(scan).ScanFits;
    ScanFit fit{
        scan, FitSetup, {slots.Profiles.begin(), std::ranges::find(slots.Profiles, 0.0F, &FitProfileRec::TwoTheta)}};
    fit.Setup.BackCoef = slots.BackCoef;
    fit.Setup.DiffOption = FitSetup.DiffOption && plot.Options.PageScan != 0;
    return fit;
}

void DrawMarker(Plot& plot, int scan, const FitProfileRec& profile, bool withPsi)
{
    const Pattern& pattern = PatternRecs(scan);
    FitProfileRec shown = profile;
    // An overlaid scan is drawn shifted and scaled, so its marker must follow, on a copy that
    // leaves the stored fit alone: with a ScanScale of 2, a top of 150 counts is marked at 300.
    if (scan > 1) {
        shown.TwoTheta += pattern.ScanShift;
        shown.TopCounts = Scalar::Nearest(double(pattern.ScanScale) * profile.TopCounts);
    }
    const auto top = ProfileMarkerAt(plot.Map, shown, plot.ScanYOffset(scan));
    if (!top)
        return;
    const QColor color =
        scan == 1 || plot.Ink.GreyScale() ? plot.Ink[PlotColor::PeakMarkers] : plot.Ink.ScanColor(scan);
    plot.Target.PlotVLine(top->x(), plot.Box().bottom(), top->y(), plot.PenOf(color, PrintPen::Marker));
    if (withPsi && StressSet.ZoomPsiLabels)
        plot.Labels.Add({*top, "ψ=" + FormatNum(pattern.Psi, 1), {plot.Ink.FontOf(8), color}, 30});
}

void DrawScanFit(Plot& plot, const ScanFit& fit)
{
    PlotFit(plot, fit);
    if (!FitSetup.LineOption)
        return;
    int number = 0;
    // The count starts at 1 to agree with StressPeak(), so at most one profile of a scan carries
    // the tilt label.
    for (const FitProfileRec& profile : fit.Profiles)
        DrawMarker(plot, fit.Scan, profile, ++number == StressPeak() && IsTiltSeries() && ScanCount() > 1);
}

/// The parabola of a peak top is kept in the place of a profile's shape: the number of its first point, and the
/// coefficients of its counts over the points from there on.
void DrawParabola(const Plot& plot, int scan, const FitProfileRec& record)
{
    const Pattern& pattern = PatternRecs(scan);
    std::vector<double> counts;
    // Evaluates Exponent + Mixing * k + Skewness * k * k: with 100, 20 and -2, the point k = 5
    // gets 100 + 5 * (20 - 10) = 150.
    for (int k = 0; k < StressSet.FitPoints; ++k)
        counts.push_back(record.Exponent + k * (record.Mixing + k * double(record.Skewness)));

    CurveFrame frame = ScanFrame(plot, pattern, Scalar::Nearest(record.Fwhm) - 1);
    frame.Factor = scan > 1 ? pattern.ScanScale : 1;
    frame.Offset = plot.ScanYOffset(scan);
    plot.Target.PlotPolyline(ToCurve(plot, Calc2D(frame, counts)),
                             plot.PenOf(plot.Ink[PlotColor::Derived], PrintPen::Scan));
}

} // namespace

std::optional<QPointF> ProfileMarkerAt(const PlotMap& map, const FitProfileRec& profile, int offset)
{
    const double angle = map.Shown(CurrentScan, profile.TwoTheta);
    const double top = double(profile.TopCounts) + offset;
    // The offset is already in `top`, so a lifted scan is judged by the height at which it is
    // seen.
    if (top <= map.View().ViewLo || angle < map.View().ViewFrom || angle > map.View().ViewTo)
        return {};
    return map.MarkTop(angle, top);
}

void DrawFittedProfiles(Plot& plot)
{
    const bool ofCurrentScan = plot.Options.PageScan < 2;
    if (FitProfile.Empty() || (!ofCurrentScan && !IsTiltSeries()))
        return;
    if (FitSetup.DiffOption)
        PlotBaseLine(plot, LevelRow(plot, PlotState.DiffBaseline));
    if (ofCurrentScan)
        DrawScanFit(plot, {1, FitSetup, FitProfile.Items(), !IsTiltSeries()});
    for (int scan = 2; scan <= ScanCount() && IsTiltSeries(); ++scan) {
        if (ShowsStoredProfiles(plot, scan))
            DrawScanFit(plot, StoredFit(plot, scan));
    }
}

void DrawPeakTopParabolas(Plot& plot)
{
    // Writes the valid peak number back, so later readers of StressSet find the peak that is drawn
    // here.
    StressSet.PeakIndex = StressPeak();
    const int lastScan = StressSet.TiltScanView ? 1 : ScanCount();
    for (int scan = 1; scan <= lastScan; ++scan) {
        if (!ShowsStoredProfiles(plot, scan))
            continue;
        const FitProfileRec& record = PatternRecs(scan).ScanFits.Profiles[StressPeak() - 1];
        DrawParabola(plot, scan, record);
        if (FitSetup.LineOption)
            DrawMarker(plot, scan, record, true);
    }
}

void DrawProfileStars(const Plot& plot, const ProfileFilter& starred)
{
    constexpr int LeastHeight = 9; // counts
    const TextStyle style{plot.Ink.FontOf(10), plot.Ink[PlotColor::PeakMarkers], Qt::AlignHCenter | Qt::AlignBaseline};
    const int offset = plot.ScanYOffset(1);
    for (const FitProfileRec& profile : FitProfile) {
        const auto top = ProfileMarkerAt(plot.Map, profile, offset);
        // An empty filter stars each profile that is in view and high enough.
        if (!top || profile.NetHeight() < LeastHeight || (starred && !starred(profile)))
            continue;
        // Rows grow downwards, so the larger y keeps the asterisk at least one text height below
        // the top of the plot.
        const double y = std::max(plot.Map.YOf(MaxCountsNear(profile.TwoTheta) + offset),
                                  plot.Box().top() + PlotTextHeight(style.Face));
        plot.Target.PlotTextOut({top->x(), y}, "*", style);
    }
}

int MaxCountsNear(double angle)
{
    const int point = CurrentScan.PointAt(angle);
    const std::span<const int> counts = CountsOf(WorkCounts, {point - 2, point + 2});
    // The maximum of an empty range is undefined, hence the 0.
    return counts.empty() ? 0 : std::ranges::max(counts);
}

} // namespace kelo
