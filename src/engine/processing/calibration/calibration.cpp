#include "engine/processing/calibration/calibration.h"

#include "engine/core/activitylog.h"
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/functions.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/calibcurves.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/processing/calibration/standards.h"
#include "engine/processing/leastsquares.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/resampling.h"
#include "engine/processing/strings.h"
#include "numlib/maths/scalar.h"
#include "numlib/vectorregisters.h"
#include "platform/convert.h"
#include "platform/numbertext.h"

#include <cmath>
#include <ranges>
#include <utility>

namespace kelo {

namespace {

constexpr int MostOverlays = 4;
// Lines matched at random lie evenly within the error window, ±W, and scatter by W/√3 about their places; about a fit
// of p terms through n of them by W/√3·√((n-p)/(n-1)), as the fit's ESD divides by n-1. A fit whose lines scatter by
// half of that or more has not found the pattern's lines. The sound calibrations of the open patterns of corundum,
// zincite, LaB6, quartz, rutile and silver against their standards scatter by 0.02° at most, a fifth of this at the
// default window of 0.3°; against the lines of another standard, by 0.07 to 0.21°.
constexpr float RandomMatchShare = 0.5F;
// A window wider than the default lets lines be matched farther from their places, but the lines of a sound fit
// scatter no more for it: they are judged as if matched within the default window at the widest. Cells refined from
// the open patterns of LaB6, corundum, zincite, quartz and rutile, started up to 1 % off with windows of 0.3 to 1
// degree, scatter by 0.052 degree at most where they come within 0.11 % of the certified cells (153 refinements); LaB6
// started from 4.19 angstrom with a window of 1 degree and its zero offset refined meets two wrong peaks and scatters
// by 0.095 degree, 0.4 % off, which a window of 1 degree held to be less than half of random.
constexpr float WidestJudgedWindow = 0.3F;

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

} // namespace

/// Where over the scan, beyond the lines that a curve of order 1 or 2 was fitted to, the curve is so uncertain that
/// within three of its ESDs it could take any correction that the error window holds it to: the curve there is not
/// known. Its ESD at an angle comes from the covariance of its terms and the scatter of its lines about it. LaB6 fitted
/// by a parabola from 21 to 49 degrees is uncertain by 0.20 degree at 125; the curves of the open standards' patterns
/// fitted over all their lines stay well within the window, also below the first line of a scan from 5 degrees.
QString CurveBeyondLinesDoubt(const CalibSetRec& settings, const Pattern& scan, const ReflList& lines)
{
    constexpr double Sigmas = 3;
    const int order = std::clamp(settings.PolyOrder, 0, 2);
    auto used = lines | std::views::filter(IsUsed);
    const auto weight = [](const ReflRec& line) { return line.Weight == 0 ? 1.0 : double(line.Weight); };
    const int count = CountUsed(lines);
    if (order == 0 || count <= order + 1)
        return {}; // a constant is as certain everywhere; an exact fit has no scatter to tell
    // The weights are taken relative to their mean, to which the scatter of the lines about the curve belongs.
    double meanWeight = 0;
    for (const ReflRec& line : used)
        meanWeight += weight(line) / count;
    NormalEquations equations(std::size_t(order) + 1);
    for (const ReflRec& line : used)
        equations.AddPolynomial(line.TwoThetaCalc, line.DeltaTwoTheta, weight(line) / meanWeight);
    const auto fit = equations.GaussSolve();
    if (!fit)
        return {};
    const double unitVariance = Scalar::Square(settings.StdDev) * (count - 1) / (count - order - 1);
    const auto esd = [&](double x) {
        const std::array<double, 3> powers{1, x, x * x};
        double variance = 0;
        for (int i = 0; i <= order; ++i)
            for (int j = 0; j <= order; ++j)
                variance += powers[i] * powers[j] * fit->Covariance[std::size_t(i * (order + 1) + j)];
        return std::sqrt(std::max(variance, 0.0) * unitVariance);
    };
    const auto [first, last] = std::ranges::minmax(used | std::views::transform(&ReflRec::TwoThetaCalc));
    double worst = 0;
    float where = 0;
    for (int i = 0; i < scan.NumPoints(); ++i) {
        const float angle = scan.AngleAt(i);
        if ((angle < first || angle > last) && esd(angle) > worst) {
            worst = esd(angle);
            where = angle;
        }
    }
    if (Sigmas * worst <= std::abs(settings.ErrorWindow))
        return {};
    return ResTextSub(Str::CurveBeyondLines, FormatNum(Sigmas * worst, 3), FormatNum(where, 2),
                      FormatNum(first, 2) + u'-' + FormatNum(last, 2));
}

namespace {

// A failure of the calibration that the status line still shows, from a message that closed by itself unread, is
// over once a calibration succeeds: the line no longer says that it failed.
void ClearCalibrationFailure()
{
    for (const ResText failure :
         {Str::TooFewPeaksToCalibrate, Str::TooFewLinesToCalibrate, Str::TooFewMatchesToCalibrate})
        if (StatusLine().Text == OnOneLine(GetResText(failure))) {
            ShowIdle();
            return;
        }
}

void SortWithoutDuplicates(ReflList& lines)
{
    std::ranges::stable_sort(lines, {}, &ReflRec::TwoThetaCalc);
    lines.Resize(lines.Count() - CountOf(std::ranges::unique(lines, {}, &ReflRec::TwoThetaCalc)));
}

// The wavelength at which the calibration lines of Refl were put at their angles, and the pattern that they are of:
// lines read with another pattern, as from a work file, are at its own, which each pattern installed notes.
float LinesLambda = 0;
QString LinesPattern;

QString PatternPath()
{
    return ScanCount() > 0 ? CurrentScan.Folder + CurrentScan.FileName : QString();
}

void NoteLinesPlaced()
{
    LinesLambda = Lambda();
    LinesPattern = PatternPath();
}

// With the calibration window closed, the lines of a fit follow another wavelength, as a relabelled anode, a typed
// wavelength or another line of the anode give; the window itself fits to the lines it takes again. Lines shown with
// no pattern are of no fit, and stay where they are.
void FollowWavelength()
{
    const float previous = LinesLambda;
    const bool samePattern = LinesPattern == PatternPath();
    NoteLinesPlaced();
    if (ScanCount() > 0 && samePattern && previous > 0 && previous != Lambda() && !FormOpen(WindowId::xTheta))
        MoveCalibrationLines(previous);
}

const Registration registration{
    [] { static const Subscription wavelength(Changed::Wavelength | Changed::Scans, FollowWavelength); }};

} // namespace

void AutoCalibrate()
{
    if (EnsurePeakList(PeakListNeed::Search, PeakScope::AllScans) <= CalibSet.PolyOrder)
        ShowMsg(Str::TooFewPeaksToCalibrate);
    else if (LoadCalibrationLines()) {
        CalibrateFromPeaks();
        // Asked for, the calibration says what it doubts; its renewals after each change of the peaks show it in the
        // derived pattern's description and the report alone.
        PatternNote(CurrentCalibrationDoubts());
    }
}

bool LoadCalibrationLines()
{
    Refl = OverlayCount() > 0 ? ShownOverlayLines() : ReadSRMLines();
    CalibSet.ReflKind = ReflContent::Calibration;
    NoteLinesPlaced();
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
    // A count or spacing of 0 or less is a fault of the file, which would leave the standard short of its lines.
    const auto isFaulty = [](const Standard& standard) {
        return standard.Declared < 0 || std::ranges::any_of(standard.Spacings, [](float d) { return !(d > 0); });
    };
    Guarded("srm", [&] {
        standards = ReadStandards();
        if (standards.Has(CalibSet.SRMIndex) && isFaulty(standards[CalibSet.SRMIndex])) {
            const QString name = standards[CalibSet.SRMIndex].Name;
            standards = {};
            throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::FaultyStandard, name, StandardsFile()));
        }
    });
    ReflList lines;
    if (!standards.Has(CalibSet.SRMIndex))
        return lines;
    CalibStdName = standards[CalibSet.SRMIndex].Name;
    for (const float d : standards[CalibSet.SRMIndex].Spacings) {
        const float angle = SinToTwoTheta(HalfLambda() / d);
        if (angle > CurrentScan.StartAngle && angle < CurrentScan.EndAngle)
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
    // A curve through no more lines than it has terms meets them all: what is left of them is rounding, no scatter,
    // and its ESD is not known.
    settings.StdDev = settings.MatchCount > settings.PolyOrder + 1 ? fit->StdDev : 0;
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
        ClearCalibrationFailure();
        Notify(Changed::Calibration);
    } else {
        ResetPeakViews();
        ShowMsg(Str::TooFewMatchesToCalibrate);
    }
}

void MoveCalibrationLines(float previousLambda)
{
    if (Refl.Empty() || CalibSet.ReflKind != ReflContent::Calibration || !(previousLambda > 0))
        return;
    const bool fitted = CalibrationFitted();
    const double ratio = double(Lambda()) / previousLambda;
    for (ReflRec& line : Refl)
        line.TwoThetaCalc = SinToTwoTheta(std::sin(Scalar::Theta(line.TwoThetaCalc)) * ratio);
    // As read at this wavelength, the lines are those within the pattern.
    Refl.RemoveIf([](const ReflRec& line) {
        return !(line.TwoThetaCalc > CurrentScan.StartAngle && line.TwoThetaCalc < CurrentScan.EndAngle);
    });
    NoteLinesPlaced();
    if (fitted && !Refl.Empty())
        CalibrateFromPeaks();
    else if (Refl.Empty())
        ResetPeakViews();
    else
        Notify(Changed::Calibration);
}

CountArray ApplyCalibrationCurve(const CalibSetRec& settings, const Pattern& scan)
{
    ReadyVectorRegisters();
    const float limit = std::abs(settings.ErrorWindow);
    return ShiftedCounts(scan, [&](float angle) {
        return std::clamp(PolyValue(settings.PolyOrder, angle, settings.Coef), -limit, limit);
    });
}

QStringList CalibrationDoubts(const CalibSetRec& settings, const Pattern& scan, const ReflList& lines,
                              const NumberedList<PeakRec>& peaks)
{
    QStringList doubts;
    const float window = std::abs(settings.ErrorWindow);
    float worst = 0;
    float where = 0;
    for (int i = 0; i < scan.NumPoints(); ++i) {
        const float angle = scan.AngleAt(i);
        const float correction = PolyValue(settings.PolyOrder, angle, settings.Coef);
        if (std::abs(correction) > std::abs(worst)) {
            worst = correction;
            where = angle;
        }
    }
    if (std::abs(worst) > window)
        doubts << ResTextSub(Str::CorrectionClamped, FormatNum(worst, 3), FormatNum(where, 2), FormatNum(window, 3));
    if (const QString beyond = CurveBeyondLinesDoubt(settings, scan, lines); !beyond.isEmpty())
        doubts << beyond;
    doubts << MatchDoubts(settings, lines, settings.PolyOrder + 1, MatchedFit::CalibrationCurve);
    const auto residual = [&](const ReflRec& line) {
        return line.DeltaTwoTheta - PolyValue(settings.PolyOrder, line.TwoThetaCalc, settings.Coef);
    };
    if (const QString rejected =
            MostRejectedDoubt(settings, lines, settings.RangeFrom, settings.RangeTo, scan.StepSize, residual);
        !rejected.isEmpty())
        doubts << rejected;
    if (const QString few = FewStandardLinesDoubt(settings, scan, lines, peaks); !few.isEmpty())
        doubts << few;
    return doubts;
}

QString FewStandardLinesDoubt(const CalibSetRec& settings, const Pattern& scan, const ReflList& lines,
                              const NumberedList<PeakRec>& peaks)
{
    constexpr int FewestLines = 5;
    constexpr double Spreads = 2;
    // The lines of a standard carry no intensities; those of overlays do.
    if (std::ranges::any_of(lines, [](const ReflRec& line) { return line.Strength != 0; }))
        return {};
    const float from = std::max(settings.RangeFrom, scan.StartAngle);
    const float to = std::min(settings.RangeTo, scan.EndAngle);
    if (!(to > from))
        return {};
    const auto within = [&](float angle) { return angle >= from && angle <= to; };
    int count = 0;
    int found = 0;
    for (const ReflRec& line : lines) {
        if (within(line.TwoThetaCalc)) {
            ++count;
            found += line.PeakIndex != 0;
        }
    }
    const auto peakCount = std::ranges::count_if(
        peaks, [&](const PeakRec& peak) { return peak.InCurrentPattern() && within(peak.TwoTheta); });
    if (count < FewestLines || peakCount == 0)
        return {};
    const double chance = 1 - std::exp(-2.0 * std::abs(settings.ErrorWindow) * double(peakCount) / (to - from));
    const double atRandom = count * chance + Spreads * std::sqrt(count * chance * (1 - chance));
    if (found > atRandom)
        return {};
    return ResTextSub(Str::FewStandardLinesFound, QString::number(found), QString::number(count),
                      QString::number(peakCount));
}

bool CalibrationFitted()
{
    return !Refl.Empty() && CalibSet.ReflKind == ReflContent::Calibration && CalibSet.MatchCount > CalibSet.PolyOrder;
}

QStringList CurrentCalibrationDoubts()
{
    return CalibrationFitted() ? CalibrationDoubts(CalibSet, CurrentScan, Refl, PeakList) : QStringList();
}

QStringList MatchDoubts(const CalibSetRec& settings, const ReflList& lines, int terms, MatchedFit fitted)
{
    QStringList doubts;
    const float window = std::min(std::abs(settings.ErrorWindow), WidestJudgedWindow);
    const bool cell = fitted == MatchedFit::RefinedCell;
    const bool displacement = fitted == MatchedFit::SampleDisplacement;
    const int used = CountUsed(lines);
    // A cell is refined only from more lines than its terms; fewer are the matches of a calculation, which no fit
    // judged.
    if (!cell && used > 0 && used <= terms)
        doubts << ResTextSub(displacement ? Str::DisplacementOnOneLine : Str::NoLineToSpare, QString::number(used),
                             QString::number(terms));
    if (used > terms) {
        const float random = window / std::sqrt(3.0F) * std::sqrt(float(used - terms) / float(used - 1));
        if (settings.StdDev >= RandomMatchShare * random)
            doubts << ResTextSub(cell           ? Str::CellLinesAtRandom
                                 : displacement ? Str::DisplacementLinesAtRandom
                                                : Str::MatchesAtRandom,
                                 FormatNum(settings.StdDev, 3), FormatNum(window, 3));
    }
    return doubts;
}

QStringList DisplacementDoubts(const ReflList& lines, float shift)
{
    // The scatter about the shift, as a calibration curve's ESD takes it.
    const int used = CountUsed(lines);
    double squares = 0;
    for (const ReflRec& line : lines | std::views::filter(IsUsed))
        squares += Scalar::Square(line.DeltaTwoTheta - shift * std::cos(Scalar::Theta(line.TwoThetaCalc)));
    const CalibSetRec settings{.ErrorWindow = DisplacementWindow,
                               .StdDev = used > 1 ? float(std::sqrt(squares / (used - 1))) : 0};
    return MatchDoubts(settings, lines, 1, MatchedFit::SampleDisplacement);
}

QString MostRejectedDoubt(const CalibSetRec& settings, const ReflList& lines, float from, float to, float step,
                          const std::function<float(const ReflRec&)>& residual)
{
    constexpr float StepShare = 0.25F;
    const float limit = std::abs(settings.OutlierFactor) * std::max(settings.StdDev, StepShare * step);
    int used = 0;
    int rejected = 0;
    int beyond = 0; // of those left out, the ones beyond the limit
    for (const ReflRec& line : lines) {
        if (line.PeakIndex == 0 || line.TwoThetaCalc < from || line.TwoThetaCalc > to)
            continue; // no match, or left out by the range
        used += IsUsed(line);
        if (line.State == ReflState::Excluded) {
            ++rejected;
            beyond += std::abs(residual(line)) > limit;
        }
    }
    if (beyond <= used)
        return {};
    return ResTextSub(Str::MostLinesRejected, QString::number(rejected), QString::number(used + rejected));
}

void ApplyThetaCalibration(bool clearPeaks, DerivedKind kind)
{
    // A stored curve has no lines on this pattern to judge it by, but those that its report lists it was fitted to;
    // the lines of a fitted one are judged by the peaks that they were matched to, before those are cleared.
    QStringList doubts = kind == DerivedKind::Calibration ? CalibrationDoubts(CalibSet, CurrentScan, Refl, PeakList)
                                                          : CalibrationDoubts(CalibSet, CurrentScan);
    if (kind == DerivedKind::StoredCurve)
        if (const QString beyond = StoredCurveBeyondLines(CalibSet, CurrentScan); !beyond.isEmpty())
            doubts << beyond;
    if (clearPeaks)
        ClearPeakList();
    // The doubts come first: the status line, which cuts a long text at its end, would keep only the formula.
    TurnOnOops(kind, ApplyCalibrationCurve(CalibSet, CurrentScan),
               (doubts << ResTextSub(Str::ThetaCalibrated, CurveFormulaText())).join(' '));
}

void SwapCali(DerivedKind kind)
{
    ApplyThetaCalibration(true, kind);
    AcceptDerived();
}

QString CurveFormulaText()
{
    return CurveFormulaOf(CalibSet);
}

QString CurveFormulaOf(const CalibSetRec& settings)
{
    const int order = std::clamp(settings.PolyOrder, 0, 2);
    const QStringList names{Str::ZeroOffset, Str::LinearFit, Str::ParabolicFit};
    QString text = names[order] + " = " + FormatNum(settings.Coef[0], 3);
    for (int power = 1; power <= order; ++power) {
        const float coefficient = settings.Coef[power];
        text += (coefficient >= 0 ? " +" : " ") + Format(coefficient, "0.000E+00") + u'x' + GetResText(Str::TwoT);
        if (power > 1)
            text += u'^' + NumText(power);
    }
    return text + GetResText(Str::InDegrees);
}

QString FitEsdText()
{
    // Lines not fitted yet, or a single one, tell no scatter about the fit: the ESD is unknown, not nought.
    return CalibSet.StdDev > 0 ? FormatNum(CalibSet.StdDev, 4) : QString(u'?');
}

QString FitEsdLine()
{
    return GetResText(Str::EsdOfFit) + (CalibSet.StdDev > 0 ? ValueUnitText(CalibSet.StdDev, 4) : FitEsdText());
}

} // namespace kelo
