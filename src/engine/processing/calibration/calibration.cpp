#include "engine/processing/calibration/calibration.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/functions.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/processing/calibration/standards.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/resampling.h"
#include "engine/processing/strings.h"
#include "platform/convert.h"
#include "platform/numbertext.h"

#include <ranges>

namespace kelo {

namespace {

constexpr int MostOverlays = 4;

ReflList ShownOverlayLines()
{
    ReflList lines;
    QStringList labels;
    for (const OverlayRec& overlay : RefOverlay) {
        if (overlay.IsShown() && labels.size() < MostOverlays) {
            AddOverlayCalibLines(overlay, lines);
            labels << RefOverlayLabel(overlay);
            CalibStdName = labels.size() > 1 ? labels.join(u'+') : RefOverlayCaption(overlay, true);
        }
    }
    return lines;
}

void SortWithoutDuplicates(ReflList& lines)
{
    std::ranges::stable_sort(lines, {}, &ReflRec::TwoThetaCalc);
    lines.Resize(lines.Count() - CountOf(std::ranges::unique(lines, {}, &ReflRec::TwoThetaCalc)));
}

} // namespace

void AutoCalibrate()
{
    if (EnsurePeakList(PeakListNeed::Search) <= CalibSet.PolyOrder)
        ShowMsg(Str::TooFewPeaksToCalibrate);
    else if (LoadCalibrationLines())
        CalibrateFromPeaks();
}

bool LoadCalibrationLines()
{
    Refl = OverlayCount() > 0 ? ShownOverlayLines() : ReadSRMLines();
    CalibSet.ReflKind = ReflContent::Calibration;
    if (Refl.Count() > CalibSet.PolyOrder)
        return true;
    if (FormOpen(WindowId::xTheta)) {
        ResetPeakViews();
        ShowMsg(Str::TooFewLinesToCalibrate);
    }
    if (Refl.Empty())
        return false;
    CalibSet.PolyOrder = Refl.Count() - 1;
    return true;
}

ReflList ReadSRMLines()
{
    List<Standard> standards;
    Guarded("srm", [&] { standards = ReadStandards(); });
    ReflList lines;
    if (!standards.Has(CalibSet.SRMIndex))
        return lines;
    CalibStdName = standards[CalibSet.SRMIndex].Name;
    for (const float d : standards[CalibSet.SRMIndex].Spacings) {
        const float angle = d > 0 ? SinToTwoTheta(HalfLambda() / d) : 0;
        if (d > 0 && angle > CurrentScan.StartAngle && angle < CurrentScan.EndAngle)
            lines.Add({.TwoThetaCalc = angle});
    }
    return lines;
}

void AddOverlayCalibLines(const OverlayRec& overlay, ReflList& lines)
{
    for (const LineRec& line : BuildLineList(overlay)) {
        const int percent = ToInt(100.0 * line.Intensity / std::max(overlay.ScaleBase, 1));
        lines.Add({.TwoThetaCalc = line.TwoTheta, .Strength = percent, .H = line.H, .K = line.K, .L = line.L});
    }
}

bool CalibrationCurve(CalibSetRec& settings, ReflList& lines, const NumberedList<PeakRec>& peaks,
                      const AngleErrors& errors)
{
    SortWithoutDuplicates(lines);
    MatchLines(lines, peaks, errors, settings.ErrorWindow);
    for (ReflRec& line : lines)
        if (IsUsed(line) && (line.TwoThetaCalc < settings.RangeFrom || line.TwoThetaCalc > settings.RangeTo))
            line.State = ReflState::Excluded;

    const std::optional<CurveFit> fit = FitRejectingOutliers(lines, settings.PolyOrder, settings.OutlierFactor);
    settings.MatchCount = CountUsed(lines);
    if (!fit)
        return false;
    settings.Coef = fit->Coef;
    settings.StdDev = fit->StdDev;
    settings.MeanDeviation = 0;
    for (const ReflRec& line : lines | std::views::filter(IsUsed))
        settings.MeanDeviation += std::abs(line.DeltaTwoTheta) / float(settings.MatchCount);
    return true;
}

void CalibrateFromPeaks()
{
    CalibSet.ReflKind = ReflContent::Calibration;
    CalibSet.CalibBusy = false;
    if (CalibrationCurve(CalibSet, Refl, PeakList, {.Zero = -PlotState.ZeroShift})) {
        ApplyThetaCalibration(false, DerivedKind::Calibration);
        Notify(Changed::Calibration);
    } else {
        ResetPeakViews();
        ShowMsg(Str::TooFewMatchesToCalibrate);
    }
}

CountArray ApplyCalibrationCurve(const CalibSetRec& settings, const Pattern& scan)
{
    const float limit = std::abs(settings.ErrorWindow);
    return ShiftedCounts(scan, [&](float angle) {
        return std::clamp(PolyValue(settings.PolyOrder, angle, settings.Coef), -limit, limit);
    });
}

void ApplyThetaCalibration(bool clearPeaks, DerivedKind kind)
{
    if (clearPeaks)
        ClearPeakList();
    TurnOnOops(kind, ApplyCalibrationCurve(CalibSet, CurrentScan),
               ResTextSub(Str::ThetaCalibrated, CurveFormulaText()));
}

void SwapCali(DerivedKind kind)
{
    ApplyThetaCalibration(true, kind);
    AcceptDerived();
}

QString CurveFormulaText()
{
    const int order = std::clamp(CalibSet.PolyOrder, 0, 2);
    const QStringList names{Str::ZeroOffset, Str::LinearFit, Str::ParabolicFit};
    QString text = names[order] + " = " + FormatNum(CalibSet.Coef[0], 3);
    for (int power = 1; power <= order; ++power) {
        const float coefficient = CalibSet.Coef[power];
        text += (coefficient >= 0 ? " +" : " ") + Format(coefficient, "0.000E+00") + u'x' + GetResText(Str::TwoT);
        if (power > 1)
            text += u'^' + NumText(power);
    }
    return text + GetResText(Str::InDegrees);
}

QString FitEsdLine()
{
    return GetResText(Str::EsdOfFit) + ValueUnitText(CalibSet.StdDev, 4);
}

} // namespace kelo
