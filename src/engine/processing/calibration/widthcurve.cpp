#include "engine/processing/calibration/widthcurve.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/processing/calibration/linematching.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/strings.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

#include <algorithm>
#include <ranges>
#include <vector>

namespace kelo {

namespace {

constexpr int FewestPoints = 3;
constexpr int CurveOrder = 2;

std::vector<PeakRec> ProfilesAsPeaks()
{
    std::vector<PeakRec> peaks;
    for (const FitProfileRec& profile : FitProfile)
        peaks.push_back({.TwoTheta = profile.TwoTheta,
                         .FWHM = SkewedPeakValue(SkewedValue::Width, profile),
                         .FWHMESD = profile.Esd[EsdFwhm],
                         .Height = profile.TopCounts,
                         .Area = profile.AreaCounts,
                         .Background = profile.BackCounts});
    return peaks;
}

float WidthOf(const PeakRec& peak)
{
    const bool breadth = FitSetup.SizeBasis == SizeBasis::IntegralBreadth && peak.NetHeight() > 1;
    return breadth ? ScanOfPeak(peak).StepSize * float(peak.Area) / float(peak.NetHeight()) : peak.FWHM;
}

/// The width points of a list of peaks, and how many of its peaks would give one but for the selected overlay.
struct WidthPoints {
    ReflList Points;
    int Lone = 0; // strong, narrow, lone and well determined, at the overlay's lines or not
};

/// The strong, narrow, lone and well determined peaks; with a reference overlay, only those at its lines.
WidthPoints CollectPeakWidths(std::span<const PeakRec> peaks, const NumberedList<LineRec>& lines)
{
    WidthPoints widths;
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        const PeakRec& peak = peaks[i];
        const int lowest = ToInt(0.02 * ScanOfPeak(peak).MaxCount); // of the peak's own scan
        const float width = WidthOf(peak);
        const float variance = peak.FWHMESD;
        // A neighbour crowds a peak in its own scan: the list may hold the peaks of overlaid scans between them.
        const auto crowds = [&](int step) {
            for (auto other = std::ptrdiff_t(i) + step; other >= 0 && other < std::ssize(peaks); other += step)
                if (peaks[other].Tag == peak.Tag)
                    return std::abs(peaks[other].TwoTheta - peak.TwoTheta) < 2 * width;
            return false;
        };
        const auto isAtPeak = [&](const LineRec& line) {
            return std::abs(line.TwoTheta - peak.TwoTheta) < CalibSet.ErrorWindow;
        };
        if (peak.Height <= lowest || 2 * width > 1 || crowds(-1) || crowds(1) || std::sqrt(variance) > 0.2F * width)
            continue;
        ++widths.Lone;
        if (lines.Count() <= 2 || std::ranges::any_of(lines, isAtPeak))
            widths.Points.Add({.TwoThetaCalc = WidthCurveX(peak.TwoTheta, Prefs.FwhmTanAxis),
                               .DeltaTwoTheta = width,
                               .Weight = variance > 0 ? 1 / variance : 1,
                               .State = ReflState::Used});
    }
    return widths;
}

/// The selected overlay, whose lines alone give widths, was kept from another pattern and its lines leave out most
/// of the peaks that would give one: its phase is then not this pattern's, and a standard's curve is left to those
/// of its peaks that lie near that phase's lines by chance. A standard's own card, kept from the standard measured
/// before, lies at nearly all of its peaks and says nothing.
QString KeptOverlayNote(const WidthPoints& widths, const NumberedList<LineRec>& lines)
{
    if (!RefOverlay.Has(OverlayIndex) || !RefOverlay[OverlayIndex].IsKept() || lines.Count() <= 2 ||
        2 * widths.Points.Count() >= widths.Lone)
        return {};
    const OverlayRec& overlay = RefOverlay[OverlayIndex];
    return ResTextSub(Str::WidthsAtKeptOverlay, RefOverlayCaption(overlay, false), FilePart(overlay.KeptFrom));
}

CurveFit FitWidthCurve(ReflList& points)
{
    CurveFit constant;
    for (const ReflRec& point : points)
        constant.Coef[0] += point.DeltaTwoTheta / float(points.Count());
    const CurveFit fit = FitRejectingOutliers(points, CurveOrder, 2).value_or(constant);

    const auto [narrowest, widest] = std::ranges::minmax(points | std::views::transform(&ReflRec::DeltaTwoTheta));
    points[0] = {.TwoThetaCalc = fit.StdDev, .DeltaTwoTheta = (narrowest + widest) / 2, .Weight = widest - narrowest};
    return fit;
}

/// Where over the pattern's range the fitted curve gives no width, as a parabola through few or scattered widths
/// may: there the instrument has no share to take off a peak's width. A parabola gives none over one stretch of
/// angles or, bent down, at both ends of the pattern with widths between.
QString WhereNoWidthNote(const InstrumentProfile& curve)
{
    std::vector<bool> none;
    for (int i = 0; i < CurrentScan.NumPoints(); ++i)
        none.push_back(!(ProfileWidthAt(curve, CurrentScan.AngleAt(i)) > 0));
    const auto first = std::ranges::find(none, true);
    if (first == none.end())
        return {};
    const auto last = std::ranges::find(none.rbegin(), none.rend(), true).base() - 1;
    const auto angle = [&](auto at) { return FormatNum(CurrentScan.AngleAt(int(at - none.begin())), 2); };
    if (const auto gap = std::find(first, last, false); gap != last)
        return ResTextSub(Str::WidthCurveGivesNoWidthAtEnds, angle(gap - 1), angle(std::find(gap, last, true)));
    return ResTextSub(Str::WidthCurveGivesNoWidth, angle(first), angle(last));
}

} // namespace

void BuildFWHMCurve(WidthSource source)
{
    ResetPeakViews();
    const NumberedList<LineRec> lines =
        RefOverlay.Has(OverlayIndex) ? BuildLineList(RefOverlay[OverlayIndex]) : NumberedList<LineRec>();
    WidthPoints widths;
    if (source != WidthSource::Peaks)
        widths = CollectPeakWidths(ProfilesAsPeaks(), lines);
    if (source != WidthSource::Profiles && widths.Points.Count() < FewestPoints)
        widths = CollectPeakWidths(PeaksNotKept(), lines);
    ReflList& points = widths.Points;
    const QString keptOverlay = KeptOverlayNote(widths, lines);
    if (points.Count() < FewestPoints) {
        // Peaks kept from another pattern are why there are none of this one's: the list says so.
        QStringList said{GetResText(Str::TooFewResolvedPeaks)};
        said << (source != WidthSource::Profiles ? KeptPeaksNote() : QString()) << keptOverlay;
        said.removeAll(QString());
        return ShowMsg(said.join('\n'));
    }

    const CurveFit fit = FitWidthCurve(points);
    InstrumentProfile& built = InstrumentProfiles[0];
    built.Coef = fit.Coef;
    built.TanTheta = Prefs.FwhmTanAxis;
    built.IsBreadth = FitSetup.SizeBasis == SizeBasis::IntegralBreadth;

    Refl = points;
    CalibSet.ReflKind = ReflContent::WidthCurve;
    // A parabola through three widths meets them all and tells no scatter about it.
    CalibSet.StdDev = CountUsed(points) > CurveOrder + 1 ? fit.StdDev : 0;
    CalibSet.MatchCount = -1;
    CalibStdName = CurrentScan.FileName;
    QStringList notes{WhereNoWidthNote(built), keptOverlay};
    notes.removeAll(QString());
    if (!notes.isEmpty())
        HeldNote(notes.join(' '));
    Notify(Changed::Calibration);
}

bool IsWidthCurveOutlier(float twoTheta)
{
    if (CalibSet.ReflKind != ReflContent::WidthCurve || Refl.Empty() || CalibStdName != CurrentScan.FileName ||
        FwhmCurveIndex == 0 || !InstrumentProfiles.Has(FwhmCurveIndex) ||
        InstrumentProfiles[FwhmCurveIndex].Coef != InstrumentProfiles[0].Coef ||
        InstrumentProfiles[FwhmCurveIndex].TanTheta != InstrumentProfiles[0].TanTheta)
        return false; // the curve in use was not measured on these peaks
    const float x = WidthCurveX(twoTheta, InstrumentProfiles[0].TanTheta);
    return std::ranges::any_of(
        Refl.Items(), [&](const ReflRec& point) { return point.State != ReflState::Used && point.TwoThetaCalc == x; });
}

bool CanBuildFWHMCurve()
{
    // A list kept from another pattern holds the widths of that pattern's peaks.
    return FitCount() >= FewestPoints ||
           (std::ssize(PeaksNotKept()) >= FewestPoints && (PeakHeader.OptionBits & PeakOption::EstimateFwhm) != 0);
}

bool CanAnalyzeSizeStrain()
{
    return FitCount() > 1;
}

} // namespace kelo
