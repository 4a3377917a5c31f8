#include "engine/processing/operations/intensity.h"

#include "engine/core/activitylog.h"
#include "engine/core/messages.h"
#include "engine/model/globals.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/numberprompt.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/pointweights.h"
#include "engine/processing/resampling.h"
#include "engine/processing/strings.h"
#include "engine/processing/undocopy.h"
#include "engine/services/formats/checks.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/workfile/workchunk.h"
#include "numlib/crystal/lorentz.h"
#include "numlib/maths/scalar.h"
#include "numlib/vectorregisters.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <vector>

namespace kelo {

namespace {

const WorkData resetSlit{LastSlitConversion};

// Which way the corrections of intensity last went, so that the next one of work read again takes them off as it would
// have in the run that saved it. A file written before says neither.
const WorkChunk directions{"CORR",
                           [](WorkCodec& c) {
                               bool& lp = c.Use(LPState);
                               std::optional<SlitConversion>& slit = c.Use(LastSlitConversion);
                               int code = slit ? int(*slit) + 1 : 0;
                               if (c.Reading()) {
                                   lp = false;
                                   code = 0;
                               }
                               if (!c.Reading() || !c.AtEnd())
                                   c.Bits16(lp).I16(code);
                               Require(c, UpTo(code, int(SlitConversion::FixedToVariable) + 1));
                               if (c.Reading())
                                   slit = code > 0 ? std::optional(SlitConversion(code - 1)) : std::nullopt;
                           },
                           WorkChunk::Since::Later};

/// Multiplies the counts of scan `number` by `factorAt` their angle, and all of them by the factor that keeps their
/// largest. Its peaks, the background of the current pattern and the profiles fitted to the scan go with its counts.
void MultiplyKeepingLargest(int number, auto factorAt)
{
    ReadyVectorRegisters();
    Pattern& scan = PatternRecs(number);
    std::vector<double> values(scan.Counts.size());
    for (int i = 0; i < scan.NumPoints(); ++i)
        values[i] = double(scan.Counts[i]) * factorAt(scan.AngleAt(i));
    const int largest = std::ranges::max(scan.Counts);
    const double top = std::ranges::max(values);
    ScaleWeights(scan, [&](int i) { return factorAt(scan.AngleAt(i)) * largest / top; });
    scan.Counts = ScaledTo(values, largest);
    if (!(top > 0))
        return;
    const auto scaled = [&](float angle) { return factorAt(angle) * largest / top; };
    ScalePeakIntensities(number - 1, scaled);
    if (number == 1) {
        ScaleBackground(scaled);
        ScaleFitIntensities(scaled);
    } else {
        ScaleStoredFits(scan, scaled);
    }
}

double LossPerCount(const Pattern& scan, double microseconds)
{
    return microseconds / 1e6 / (CountsPerSecond ? 1 : scan.SecondsPerStep());
}

/// A count n becomes n / (1 - n loss), which grows by 1 / (1 - n loss)^2 for each count more: its deviation too.
List<float> DeadTimeWeights(const Pattern& scan, double microseconds)
{
    const double loss = LossPerCount(scan, microseconds);
    return ScaledWeights(scan.Weights, [&](int i) { return 1 / Scalar::Square(1 - scan.Counts[i] * loss); });
}

/// The peaks of scan `tag` + 1 take its correction for the dead time, which made each count n of `before` the count
/// n / (1 - n loss) of `after`. Their tops and backgrounds are counts and take it as such. Their areas take it as the
/// net counts within a width of the top did, where the counts grew the more the higher they stood; so do their widths,
/// which the search measures as area over net height.
void CorrectPeaksForDeadTime(int tag, const Pattern& scan, const CountArray& before, double loss)
{
    const auto corrected = [loss](double count) { return count / (1 - count * loss); };
    ChangePeaksOf(tag, [&](PeakRec& peak) {
        const double background = corrected(peak.Background);
        const auto [first, last] = PointsAboutPeak(peak, scan);
        double netBefore = 0;
        double netAfter = 0;
        for (int i = first; i <= last && i < before.Count(); ++i) {
            netBefore += before[i] - peak.Background;
            netAfter += scan.Counts[i] - background;
        }
        const int height = ClampToInt(corrected(peak.Height));
        const int netHeight = height - ClampToInt(background);
        // A count that grows by one grows by 1 / (1 - n loss)^2 corrected: so does a net count on the background.
        const double areaFactor = netBefore > 0 && netAfter > 0 ? netAfter / netBefore
                                  : peak.NetHeight() > 0        ? double(netHeight) / peak.NetHeight()
                                                                : 1 / Scalar::Square(1 - peak.Background * loss);
        if (peak.NetHeight() > 0 && netHeight > 0)
            peak.FWHM = float(peak.FWHM * areaFactor * peak.NetHeight() / netHeight);
        peak.Area = ClampToInt(peak.Area * areaFactor);
        peak.Height = height;
        peak.Background = ClampToInt(background);
    });
}

/// The largest of the counts as they stand: an inverted pattern keeps the largest count it was read with, from which a
/// second inversion gives back its counts, while its own top lies elsewhere.
int LargestOfCounts()
{
    return WorkCounts.empty() ? 0 : std::ranges::max(WorkCounts);
}

bool WithinBraggRange(const Pattern& scan)
{
    return scan.StartAngle > 0 && scan.EndAngle < 180;
}

} // namespace

QString SlitObjection()
{
    return WithinBraggRange(CurrentScan) ? QString() : GetResText(Str::OutOfRangeForSlit);
}

float LPFactor(bool withCos, float twoTheta)
{
    // sin^2(theta) cos(theta) / (1 + cos^2(2 theta)) is half the reciprocal of the diffractometer's factor.
    const double lp = LPFactor(LPTerms{}, twoTheta);
    const double factor = 0.5 / lp / (withCos ? 1 : std::cos(Scalar::Theta(twoTheta)));
    return factor == 0 || !std::isfinite(factor) ? 1 : float(factor);
}

float LPAFactor(float twoTheta, float tilt)
{
    return float(LPFactor(false, twoTheta) / (1 - std::tan(tilt * Scalar::Radian) / std::tan(Scalar::Theta(twoTheta))));
}

void SlitConvert(SlitConversion direction)
{
    if (const QString objection = SlitObjection(); !objection.isEmpty())
        return MsgNote(objection);
    const bool toFixed = direction == SlitConversion::VariableToFixed;
    const auto factorAt = [toFixed](float angle) {
        const double sine = std::sin(Scalar::Theta(angle));
        return toFixed ? 1 / sine : sine;
    };
    const SlitConversion reverse = toFixed ? SlitConversion::FixedToVariable : SlitConversion::VariableToFixed;
    // The reverse of the pattern's conversion is taken only by the scans converted with it; otherwise each scan that
    // has not been converted so already is.
    const bool undoing = CurrentScan.SlitConverted == reverse;
    const auto takes = [&](const Pattern& scan) {
        return undoing ? scan.SlitConverted == reverse : scan.SlitConverted != direction;
    };
    int unconverted = 0; // overlaid scans where sin(theta) reaches 0, whose counts stay as they are
    for (int number = 1; number <= ScanCount(); ++number) {
        Pattern& scan = PatternRecs(number);
        if (!takes(scan))
            continue;
        if (!WithinBraggRange(scan)) {
            ++unconverted;
            continue;
        }
        MultiplyKeepingLargest(number, factorAt);
        if (scan.SlitConverted == reverse)
            scan.SlitConverted.reset();
        else
            scan.SlitConverted = direction;
    }
    LastSlitConversion = direction;
    EraseOops();
    WriteLog(toFixed ? Str::VariableToFixedSlit : Str::FixedToVariableSlit, u' ' + GetResText(Str::Intensity));
    if (unconverted > 0)
        HeldNote(ResTextSub(Str::OverlaysNotSlitConverted, NumText(unconverted)));
}

void LPCorrection()
{
    const bool correcting = !LPState;
    // At 0 and 180 degrees the factor is 0, which LPFactor gives as 1: such a count, kept whole beside counts taken
    // down to a ten-thousandth of theirs at the lowest angles, would become the largest and take the scan down with it.
    // It goes to 0, as the factor does, and stays so when the correction is taken off.
    const auto factorAt = [correcting](float angle) {
        if (!(angle > 0 && angle < 180))
            return correcting ? 0.0F : 1.0F;
        return correcting ? LPFactor(true, angle) : 1 / LPFactor(true, angle);
    };
    for (int number = 1; number <= ScanCount(); ++number) {
        Pattern& scan = PatternRecs(number);
        if (scan.LPCorrected == correcting)
            continue;
        MultiplyKeepingLargest(number, factorAt);
        scan.LPCorrected = correcting;
    }
    LPState = correcting;
    EraseOops();
    WriteLog(Str::ApplyLPCorrection, SpInAngles(LPState ? "-1" : "0"));
}

bool RescaleMaxCounts()
{
    const auto objection = [](double value) {
        return value < 100 || value > 99'999'999 ? GetResText(Str::InvalidMaximumCounts) : QString();
    };
    const std::optional<double> largest = InputNumber(Str::ScaleToNewMaximum, NumText(LargestOfCounts()), objection);
    return largest && RescaleMaxCounts(ToInt(*largest));
}

bool RescaleMaxCounts(int largest)
{
    const int top = LargestOfCounts();
    if (largest == top || top <= 0)
        return false;
    SaveUndoCopy(false);
    for (int& count : WorkCounts)
        count = ClampToInt(double(count) * largest / top);
    const double factor = double(largest) / top;
    ScaleWeights(CurrentScan, [factor](int) { return factor; });
    CurrentScan.ScanScale = 1;
    CurrentScan.CountOffset = 0;
    UpdateScanRange(Recount::Yes);
    NoteRescaled(factor);
    ScalePeakIntensities(0, [factor](float) { return factor; });
    ScaleBackground([factor](float) { return factor; });
    WriteLog(Str::RescaleMaxCounts, " = " + NumText(largest));
    return true;
}

std::optional<CountArray> DeadTimeCorrected(const Pattern& scan, double microseconds)
{
    ReadyVectorRegisters();
    constexpr double LargestLoss = 0.9;
    const double lossPerCount = LossPerCount(scan, microseconds);
    if (!(lossPerCount * std::ranges::max(scan.Counts) < LargestLoss))
        return std::nullopt;
    CountArray corrected = scan.Counts;
    for (int& count : corrected)
        count = ClampToInt(count / (1 - count * lossPerCount));
    return corrected;
}

std::optional<DeadTimeOutcome> DeadTimeCorrect()
{
    if (Prefs.DeadTime < 1 || ScanCount() == 0)
        return std::nullopt;
    const std::optional<CountArray> corrected = DeadTimeCorrected(CurrentScan, Prefs.DeadTime);
    if (!corrected) {
        ShowMsg(Str::InvalidDeadTime);
        return std::nullopt;
    }
    DeadTimeOutcome outcome;
    for (int number = 2; number <= ScanCount(); ++number) {
        Pattern& scan = PatternRecs(number);
        const CountArray before = scan.Counts;
        const bool corrected = scan.DeadTimeCorrected;
        if (DeadTimeCorrect(scan)) {
            CorrectPeaksForDeadTime(number - 1, scan, before, LossPerCount(scan, Prefs.DeadTime));
            DropStoredFits(scan);
            outcome.CorrectedTwice += corrected ? 1 : 0;
        } else
            ++outcome.Uncorrected;
    }
    ReplaceCounts(*corrected, DeadTimeWeights(CurrentScan, Prefs.DeadTime));
    KeepPeaksForUndo();
    CorrectPeaksForDeadTime(0, CurrentScan, UndoCounts, LossPerCount(CurrentScan, Prefs.DeadTime));
    return outcome;
}

bool DeadTimeCorrect(Pattern& scan)
{
    if (Prefs.DeadTime < 1)
        return true;
    std::optional<CountArray> counts = DeadTimeCorrected(scan, Prefs.DeadTime);
    if (!counts)
        return false;
    scan.Weights = DeadTimeWeights(scan, Prefs.DeadTime);
    scan.Counts = std::move(*counts);
    scan.MaxCount = std::ranges::max(scan.Counts);
    scan.DeadTimeCorrected = true;
    return true;
}

} // namespace kelo
